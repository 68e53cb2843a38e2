#pragma once

#include <QByteArrayView>
#include <QStringList>

// The ten string values of a VS_VERSIONINFO block, by index (see
// VersionInfoIndex), read from the string table that the first entry of
// \VarFileInfo\Translation names; an absent value is an empty text. Without
// a translation table the list is empty.
QStringList ReadVersionInfoStrings(QByteArrayView block);
