/*
 * Reads and replaces the user's crontab by running the crontab program through QProcess, with no
 * shell between them. runCrontab starts the program, feeds it standard input and waits for it to
 * end, and each public function then judges the exit code and error output. Every failure leaves a
 * German message in `error`.
 */
#include "update/Crontab.h"

#include <QProcess>

namespace {
// This limit applies to the start and to the finish separately, so one call can wait up to about
// 60 seconds.
constexpr int CommandTimeoutMs = 30000;

QString crontabProgram()
{
    const QString program = qEnvironmentVariable("TRALVISYNC_CRONTAB");
    // An empty variable counts as unset.
    return program.isEmpty() ? QStringLiteral("crontab") : program;
}

// Runs the crontab command to its end; false with a message when it could
// not run. The caller judges its exit code.
bool runCrontab(QProcess& process, const QStringList& arguments, const QByteArray& input, QString& error)
{
    process.start(crontabProgram(), arguments);
    if (!process.waitForStarted(CommandTimeoutMs)) {
        error = QStringLiteral("Das Programm \"%1\" konnte nicht gestartet werden; ist das Paket \"cron\" installiert?")
                    .arg(crontabProgram());
        return false;
    }
    // Closing the write channel gives crontab end of input: the new table for "-", nothing at all
    // for "-l".
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(CommandTimeoutMs) || process.exitStatus() != QProcess::NormalExit) {
        // A program that hangs or crashes is killed and waited for, so it is not left running when
        // the QProcess goes.
        process.kill();
        process.waitForFinished();
        error = QStringLiteral("Das Programm \"%1\" ist nicht ordnungsgemäß beendet worden.").arg(crontabProgram());
        return false;
    }
    return true;
}

QString refusal(const QProcess& process, const QByteArray& errorOutput)
{
    // The trimmed error output follows a colon; when there is none, the message ends with a full
    // stop.
    const QString reason = QString::fromLocal8Bit(errorOutput).trimmed();
    return QStringLiteral("Das Programm \"%1\" hat die Aufgabenplanung abgelehnt (Rückgabewert %2)%3")
        .arg(crontabProgram())
        .arg(process.exitCode())
        .arg(reason.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + reason);
}
}

bool ReadCrontab(QByteArray& text, QString& error)
{
    QProcess process;
    if (!runCrontab(process, {QStringLiteral("-l")}, QByteArray(), error))
        return false;
    if (process.exitCode() == 0) {
        text = process.readAllStandardOutput();
        return true;
    }
    // "no crontab for <user>" is how the command tells of an empty table.
    const QByteArray errorOutput = process.readAllStandardError();
    if (errorOutput.startsWith("no crontab for")) {
        text.clear();
        return true;
    }
    error = refusal(process, errorOutput);
    return false;
}

bool WriteCrontab(const QByteArray& text, QString& error)
{
    QProcess process;
    // With "-", crontab reads the whole new table from standard input and replaces the old one.
    if (!runCrontab(process, {QStringLiteral("-")}, text, error))
        return false;
    if (process.exitCode() == 0)
        return true;
    // Any non-zero exit code is a refusal; the table is not treated as written.
    error = refusal(process, process.readAllStandardError());
    return false;
}
