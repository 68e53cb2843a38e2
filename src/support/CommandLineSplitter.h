#pragma once

#include <QString>
#include <QStringList>

// The one place where a parameter string becomes separate arguments, by the
// rules of the Windows C runtime, so that a copy run and an exported script
// pass exactly the same arguments:
// - blanks and tabs outside double quotes separate arguments;
// - a double quote starts or ends a quoted part, which may sit inside an
//   argument; inside a quoted part two double quotes stand for one;
// - 2n backslashes before a double quote stand for n backslashes, and the
//   quote acts as above; 2n+1 backslashes before it stand for n backslashes
//   and a literal double quote;
// - backslashes anywhere else are taken literally.
QStringList SplitCommandLine(const QString& parameters);

// The argument in double quotes, escaped so that SplitCommandLine gives back
// exactly `argument`. An ordinary path comes out as the path in quotes.
QString QuoteCommandLineArgument(const QString& argument);
