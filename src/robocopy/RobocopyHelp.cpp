#include "robocopy/RobocopyHelp.h"

#include "support/Dialogs.h"
#include "support/TextCodec.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {
// The help is printed at once; a tool that takes longer is not the copy tool.
constexpr int usageTimeoutMs = 5000;
}

QString RobocopyDocumentationPath(const QString& robocopyPath)
{
    // A bare file name (or none) stands for the current directory.
    const QDir directory(QFileInfo(robocopyPath).path());
    return QDir::cleanPath(directory.absoluteFilePath(QStringLiteral("robocopy.doc")));
}

QString OpenRobocopyDocumentation(const QString& robocopyPath)
{
    const QString documentation = RobocopyDocumentationPath(robocopyPath);
    if (!QFileInfo(documentation).isFile())
        return QStringLiteral("Datei \"") + QDir::toNativeSeparators(documentation)
               + QStringLiteral("\" wurde nicht gefunden.");
    ShellOpen(documentation);
    return QString();
}

bool ReadRobocopyUsage(const QString& robocopyPath, QString& text, QString& failure)
{
    const QFileInfo tool(robocopyPath.trimmed());
    if (robocopyPath.trimmed().isEmpty() || !tool.isFile()) {
        failure = QStringLiteral("Das Kopiermodul \"%1\" wurde nicht gefunden.").arg(robocopyPath);
        return false;
    }
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(tool.absoluteFilePath(), {QStringLiteral("/?")});
    if (!process.waitForFinished(usageTimeoutMs)) {
        failure = process.error() == QProcess::Timedout
                      ? QStringLiteral("Das Kopiermodul hat nicht innerhalb von %1 Sekunden geantwortet.")
                            .arg(usageTimeoutMs / 1000)
                      : process.errorString();
        process.kill();
        process.waitForFinished(usageTimeoutMs);
        return false;
    }
    // Console output: each line UTF-8 where valid, else code page 850.
    QStringList lines;
    for (const QByteArray& line : process.readAll().split('\n'))
        lines.append(DecodeConsoleLine(QByteArray(line).replace('\r', QByteArray())));
    // Blank lines around the text go; the indentation of its columns stays.
    while (!lines.isEmpty() && lines.first().trimmed().isEmpty())
        lines.removeFirst();
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    text = lines.join(QLatin1Char('\n'));
    if (text.isEmpty()) {
        failure = QStringLiteral("Das Kopiermodul hat keine Hilfe ausgegeben.");
        return false;
    }
    return true;
}
