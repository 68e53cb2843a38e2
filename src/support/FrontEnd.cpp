#include "support/FrontEnd.h"

#include "support/ConsoleFrontEnd.h"
#include "support/FileAccess.h"
#include "support/TextFileLines.h"

#include <QFile>

namespace {
FrontEnd* current = nullptr;
// The most of a RunLog that its view shows: a million lines of copy tool
// output, read in well under a second.
constexpr qint64 RunLogViewBytes = qint64(128) << 20;
}

FrontEnd& frontEnd()
{
    static ConsoleFrontEnd console;
    return current ? *current : console;
}

void ShowRunLogFile(const QString& fileName)
{
    QFile file(fileName);
    if (fileName.isEmpty() || !OpenRegularFileForReading(file))
        return;
    const qint64 size = file.size();
    if (size <= RunLogViewBytes) {
        frontEnd().showRunLogLines([&](const LineConsumer& take) { ReadTextFileLines(file, 0, size, take); });
        return;
    }
    // The end of a huge RunLog holds the latest runs; it begins with its
    // first whole line.
    const qint64 from = NextLineStart(file, size - RunLogViewBytes, size);
    const QByteArray notice = QStringLiteral("[Die RunLog-Datei ist %1 MiB groß; angezeigt werden nur ihre letzten "
                                             "128 MiB.]")
                                  .arg(size >> 20)
                                  .toUtf8();
    frontEnd().showRunLogLines([&](const LineConsumer& take) {
        take(notice);
        ReadTextFileLines(file, from, size, take);
    });
}

void setFrontEnd(FrontEnd* frontEnd)
{
    current = frontEnd;
}
