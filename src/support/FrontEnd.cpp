#include "support/FrontEnd.h"

#include "support/ConsoleFrontEnd.h"
#include "support/FileAccess.h"
#include "support/TextCodec.h"

#include <QFile>

namespace {
FrontEnd* current = nullptr;
// The most of a RunLog that its view shows.
constexpr qint64 RunLogViewBytes = 16 << 20;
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
        frontEnd().showRunLogUtf8(DecodeTextFileToUtf8(file.readAll()));
        return;
    }
    // The end of a huge RunLog holds the latest runs; it begins with its
    // first whole line.
    if (!file.seek(size - RunLogViewBytes))
        return;
    QByteArray end = file.read(RunLogViewBytes);
    end.remove(0, end.indexOf('\n') + 1);
    frontEnd().showRunLogUtf8(QStringLiteral("[Die RunLog-Datei ist %1 MiB groß; angezeigt werden nur ihre letzten "
                                             "16 MiB.]\r\n")
                                  .arg(size >> 20)
                                  .toUtf8()
                              + DecodeTextFileToUtf8(end));
}

void setFrontEnd(FrontEnd* frontEnd)
{
    current = frontEnd;
}
