#pragma once

#include <QString>

// The names of a version resource's string values, by index 0 to 9.
enum VersionInfoIndex {
    CompanyName = 0, FileDescription, FileVersion, InternalName, LegalCopyright,
    LegalTradeMarks, OriginalFileName, ProductName, ProductVersion, Comments
};

// One string value of a file's version resource (a PE file's resources, or
// the ELF section our own builds carry), or an empty text.
QString ReadVersionInfoString(const QString& fileName, int index);
