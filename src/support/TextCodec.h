#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The 8-bit code pages that project files and console output may use.
QString DecodeWindows1252(QByteArrayView bytes);
// True when every character has a Windows-1252 byte; then `out` holds them.
bool EncodeWindows1252(const QString& text, QByteArray& out);
QString DecodeCodePage850(const QByteArray& bytes);

bool IsValidUtf8(QByteArrayView bytes);

// The one rule for every text file the program reads: a byte-order mark,
// else valid UTF-8, else Windows-1252.
QString DecodeTextFile(const QByteArray& bytes);
// The same rule with UTF-8 as the result; valid UTF-8 without a byte-order
// mark stays as it is, so a large file costs no round trip through QString.
QByteArray DecodeTextFileToUtf8(const QByteArray& bytes);

// A line of console output: UTF-8 where it is valid, else code page 850.
QString DecodeConsoleLine(const QByteArray& bytes);

// True when no byte has its high bit set: then the bytes are valid UTF-8 too.
bool IsAscii(QByteArrayView bytes);

// The same decision as DecodeConsoleLine, but to UTF-8 bytes, so that a line
// can be kept and written without a round trip through QString: the bytes
// themselves where they are valid UTF-8 (without a leading byte-order mark,
// which QString::fromUtf8 drops as well), else their conversion from code
// page 850, made in `scratch`. The result points into `bytes` or `scratch`.
QByteArrayView ConsoleLineToUtf8(QByteArrayView bytes, QByteArray& scratch);
