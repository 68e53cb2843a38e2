#include "run/ConsoleCapture.h"

#include "run/LineCutter.h"
#include "support/CommandLineSplitter.h"
#include "support/TextCodec.h"

#include <QFileInfo>
#include <QProcess>

#include <csignal>

#include <unistd.h>
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

namespace {
constexpr int pollMilliseconds = 30;
constexpr int ctrlCGraceMilliseconds = 500;
// A killed process ends at once; this only bounds the wait for a hung one.
constexpr int killWaitMilliseconds = 5000;

// The output read so far that has not been handed over yet.
class PendingOutput {
public:
    explicit PendingOutput(const OutputUtf8Callback& onOutputLine) : m_onOutputLine(onOutputLine) {}

    // A poll, then everything the process has written since the last call.
    void readAvailable(QProcess& process, bool& cancel)
    {
        m_onOutputLine({}, cancel);
        const qint64 available = process.bytesAvailable();
        if (available <= 0)
            return;
        // Read straight behind the unfinished line, into memory that is kept
        // from read to read.
        const qsizetype kept = m_text.size();
        m_text.resize(kept + available);
        const qint64 read = process.read(m_text.data() + kept, available);
        m_text.truncate(kept + qMax<qint64>(read, 0));
        cutLines(cancel);
    }

    // After the end: the rest, an unterminated line, as one text.
    void handOverRest(bool& cancel)
    {
        if (m_text.isEmpty())
            return;
        m_onOutputLine(ConsoleLineToUtf8(m_text, m_scratch), cancel);
        m_text.clear();
    }

private:
    void cutLines(bool& cancel)
    {
        // Console output is mostly ASCII: one check of the whole block then
        // spares the check of each line.
        const bool ascii = IsAscii(m_text);
        LineCutter cutter(m_text, CaptureMaxLineBytes);
        do {
            const qsizetype start = cutter.position();
            const LineBreak found = cutter.next();
            if (found.lineLength < 0)
                break;
            const QByteArrayView line = QByteArrayView(m_text).sliced(start, found.lineLength);
            m_onOutputLine(ascii ? line : ConsoleLineToUtf8(line, m_scratch), cancel);
        } while (!cancel);
        // Removing each line from the front would move the rest every time.
        m_text.remove(0, cutter.position());
    }

    const OutputUtf8Callback& m_onOutputLine;
    QByteArray m_text;
    QByteArray m_scratch; // a line converted from code page 850
};

// The program as an absolute path, so that a bare name is never looked up in
// PATH but taken from the current directory, as the path test before the run.
QString absoluteProgram(const QString& command)
{
    return QFileInfo(command).absoluteFilePath();
}

// True when the process has ended.
bool stop(QProcess& process, bool useInputPipe)
{
    if (useInputPipe) {
        process.write(QByteArray(8, '\x03'));
        process.waitForBytesWritten(ctrlCGraceMilliseconds);
        if (process.waitForFinished(ctrlCGraceMilliseconds))
            return true;
    }
    process.kill();
    return process.waitForFinished(killWaitMilliseconds);
}

// The system's reason without the name of the call that failed
// ("execvp: Permission denied").
QString startFailureReason(const QProcess& process)
{
    return process.errorString().section(QStringLiteral(": "), -1);
}

// The program ends with ours: killed (kill -9 included), we could neither
// stop it nor write its records, so it must not go on alone. Set in the
// child before the program starts; should we have ended before that, the
// child ends at once.
void endWithParent(QProcess& process)
{
#ifdef Q_OS_LINUX
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || ::getppid() != parent)
            ::_exit(127); // nobody is left to read it
    });
#else
    Q_UNUSED(process);
#endif
}

int exitCodeOf(const QProcess& process)
{
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : CaptureTerminated;
}
}

int RunCaptured(const QString& command, const QString& parameters,
                const QString& workingDirectory, bool useInputPipe,
                const IdleCallback& onIdle, const OutputLineCallback& onOutputLine)
{
    if (!onOutputLine)
        return CaptureNotStarted;
    return RunCapturedUtf8(command, parameters, workingDirectory, useInputPipe, onIdle,
                           [&](QByteArrayView line, bool& cancel) { onOutputLine(QString::fromUtf8(line), cancel); });
}

int RunCapturedUtf8(const QString& command, const QString& parameters,
                    const QString& workingDirectory, bool useInputPipe,
                    const IdleCallback& onIdle, const OutputUtf8Callback& onOutputLine,
                    QString* startError)
{
    if (!onOutputLine)
        return CaptureNotStarted;

    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!useInputPipe)
        process.setStandardInputFile(QProcess::nullDevice());
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    endWithParent(process);
    process.start(absoluteProgram(command), SplitCommandLine(parameters), QIODevice::ReadWrite);
    if (!process.waitForStarted()) {
        if (startError)
            *startError = startFailureReason(process);
        return CaptureStartFailed;
    }

    PendingOutput pending(onOutputLine);
    bool cancel = false;
    while (!cancel && process.state() != QProcess::NotRunning) {
        // Ends early when output arrives or the process ends.
        process.waitForReadyRead(pollMilliseconds);
        if (process.state() == QProcess::NotRunning)
            break;
        pending.readAvailable(process, cancel);
        if (onIdle)
            onIdle();
    }
    pending.readAvailable(process, cancel);
    pending.handOverRest(cancel);

    if (cancel && process.state() != QProcess::NotRunning && !stop(process, useInputPipe))
        return CaptureStillActive;
    return exitCodeOf(process);
}
