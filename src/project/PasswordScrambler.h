#pragma once

#include <QByteArray>
#include <QString>

// The longest password a project stores; longer ones are cut.
inline constexpr qsizetype MaxPasswordLength = 255;

// The two scrambling constants, from TRALVISYNC_PASSWORD_KEY and
// TRALVISYNC_PASSWORD_OFFSET (decimal or "0x" hexadecimal, 0 to 255) when they
// are set, else the built-in values. Reading and writing use the same pair.
int PasswordKey();
int PasswordOffset();

// XORs every byte with the key, then with the key minus the offset (each
// taken to 8 bits). Applied to its own result with the same constants it
// gives back the input.
QByteArray ScramblePassword(int key, int offset, const QByteArray& bytes);

// The stored form of a password: its first MaxPasswordLength characters as
// UTF-8, scrambled, written as upper-case hexadecimal digits, so that no byte
// of it can be a blank, a quote, a line break or a NUL that the profile format
// would trim or cut.
QString EncodePassword(const QString& plain);
// The plain password of a stored value; empty when the value is no
// hexadecimal text of scrambled UTF-8.
QString DecodePassword(const QString& stored);
