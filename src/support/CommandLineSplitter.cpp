/*
 * Splits a parameter string into arguments, and quotes a single argument so that it splits back
 * unchanged. The splitter walks the string once, keeping a quoted flag and a count of pending
 * backslashes. The quoter escapes exactly those backslashes and quotes that the splitter would
 * otherwise read as syntax.
 */
#include "support/CommandLineSplitter.h"

namespace {
bool isSeparator(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}
}

QStringList SplitCommandLine(const QString& parameters)
{
    const QChar backslash = QLatin1Char('\\');
    const QChar quote = QLatin1Char('"');
    QStringList arguments;
    QString current;
    bool inArgument = false; // an empty quoted part still makes an argument
    bool quoted = false;
    const qsizetype size = parameters.size();
    qsizetype i = 0;
    while (i < size) {
        const QChar c = parameters[i];
        if (!quoted && isSeparator(c)) {
            if (inArgument)
                arguments.append(current);
            current.clear();
            inArgument = false;
            ++i;
            continue;
        }
        inArgument = true;
        if (c == backslash) {
            qsizetype count = 0;
            while (i < size && parameters[i] == backslash) {
                ++count;
                ++i;
            }
            if (i < size && parameters[i] == quote) {
                // Example: three backslashes and a quote give one backslash and a literal quote;
                // four give two backslashes and leave the quote to open or close a quoted part.
                current.append(QString(count / 2, backslash));
                if (count % 2 == 1) {
                    current.append(quote);
                    ++i;
                }
                // With an even count the quote is handled on the next round.
            } else {
                current.append(QString(count, backslash));
            }
            continue;
        }
        if (c == quote) {
            // Inside a quoted part, "" gives one literal quote and the part stays open; anywhere
            // else, a quote only toggles quoting.
            if (quoted && i + 1 < size && parameters[i + 1] == quote) {
                current.append(quote);
                i += 2;
                continue;
            }
            quoted = !quoted;
            ++i;
            continue;
        }
        current.append(c);
        ++i;
    }
    // The last argument has no separator after it; an input of just "" still yields one empty
    // argument, because inArgument was set before the quote was handled.
    if (inArgument)
        arguments.append(current);
    return arguments;
}

QString QuoteCommandLineArgument(const QString& argument)
{
    const QChar backslash = QLatin1Char('\\');
    const QChar quote = QLatin1Char('"');
    QString result(quote);
    qsizetype backslashes = 0;
    // Backslashes are only counted here, since how many to write depends on what follows them.
    for (const QChar c : argument) {
        if (c == backslash) {
            ++backslashes;
            continue;
        }
        if (c == quote) {
            // Backslashes before a quote are doubled, and one more escapes it.
            result.append(QString(backslashes * 2 + 1, backslash));
            result.append(quote);
        } else {
            result.append(QString(backslashes, backslash));
            result.append(c);
        }
        backslashes = 0;
    }
    // Backslashes before the closing quote are doubled so that it closes.
    result.append(QString(backslashes * 2, backslash));
    result.append(quote);
    return result;
}
