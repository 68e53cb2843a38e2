#include "run/ConsoleCapture.h"

#include "run/LineCutter.h"
#include "support/CommandLineSplitter.h"
#include "support/TextCodec.h"

#include <QFileInfo>
#include <QProcess>

namespace {
constexpr int pollMilliseconds = 30;
constexpr int ctrlCGraceMilliseconds = 500;
// A killed process ends at once; this only bounds the wait for a hung one.
constexpr int killWaitMilliseconds = 5000;

// The output read so far that has not been handed over yet.
class PendingOutput {
public:
    explicit PendingOutput(const OutputLineCallback& onOutputLine) : m_onOutputLine(onOutputLine) {}

    // A poll, then everything the process has written since the last call.
    void readAvailable(QProcess& process, bool& cancel)
    {
        m_onOutputLine(QString(), cancel);
        const QByteArray chunk = process.readAll();
        if (chunk.isEmpty())
            return;
        if (m_text.isEmpty())
            m_text = chunk;
        else
            m_text.append(chunk);
        cutLines(cancel);
    }

    // After the end: the rest, an unterminated line, as one text.
    void handOverRest(bool& cancel)
    {
        if (m_text.isEmpty())
            return;
        m_onOutputLine(DecodeConsoleLine(m_text), cancel);
        m_text.clear();
    }

private:
    void cutLines(bool& cancel)
    {
        qsizetype start = 0;
        do {
            const QByteArrayView rest = QByteArrayView(m_text).sliced(start);
            const LineBreak found = FindLineBreak(rest, CaptureMaxLineBytes);
            if (found.lineLength < 0)
                break;
            const QByteArray line = QByteArray::fromRawData(rest.data(), found.lineLength);
            start += found.lineLength + found.breakLength;
            m_onOutputLine(DecodeConsoleLine(line), cancel);
        } while (!cancel);
        // Removing each line from the front would move the rest every time.
        m_text.remove(0, start);
    }

    const OutputLineCallback& m_onOutputLine;
    QByteArray m_text;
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

    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!useInputPipe)
        process.setStandardInputFile(QProcess::nullDevice());
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(absoluteProgram(command), SplitCommandLine(parameters), QIODevice::ReadWrite);
    if (!process.waitForStarted())
        return CaptureStartFailed;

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
