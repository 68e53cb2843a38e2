#pragma once

#include <QByteArrayView>
#include <QString>

#include <functional>

// Receives one line of the program's output without its break, decoded; an
// empty text is also a poll. Setting `cancel` stops the program.
using OutputLineCallback = std::function<void(const QString& line, bool& cancel)>;
// The same with the line as UTF-8 bytes (valid UTF-8, converted from code
// page 850 where the program's bytes were not), which stay valid only during
// the call: for a caller that keeps the bytes, without a QString per line.
using OutputUtf8Callback = std::function<void(QByteArrayView utf8Line, bool& cancel)>;
using IdleCallback = std::function<void()>;

// Results of RunCaptured besides the program's own exit code.
inline constexpr int CaptureNotStarted = -2;   // no line callback given
inline constexpr int CaptureStartFailed = -1;  // the program could not be started
inline constexpr int CaptureTerminated = -3;   // stopped by us, or ended by a signal
inline constexpr int CaptureStillActive = 259; // stopped, but had not ended when its code was read

// Longest line handed over in one piece; a longer one arrives in pieces.
inline constexpr qsizetype CaptureMaxLineBytes = 1 << 20;

// Runs `command` (a program path, never searched for in PATH; a relative one
// is taken from the current directory) with `parameters`, split into
// arguments by SplitCommandLine, in `workingDirectory` (empty: the current
// one), without a shell. Standard output and standard error are captured
// together, cut into lines and decoded (UTF-8, else code page 850) while the
// program runs. The calling thread polls: at least every 30 ms, and at once
// when output arrives, `onOutputLine` gets an empty poll and then every
// complete line, and `onIdle` (optional) is called.
//
// Stop: when `onOutputLine` sets its cancel flag, the program is killed at
// once, or, with `useInputPipe`, first sent eight Ctrl+C bytes (0x03) on its
// standard input and given up to 500 ms to end. Without `useInputPipe` the
// program's standard input is the null device, so a program that reads it
// sees its end and never waits for a terminal.
//
// Returns the program's exit code, or one of the Capture… values above.
int RunCaptured(const QString& command, const QString& parameters,
                const QString& workingDirectory, bool useInputPipe,
                const IdleCallback& onIdle, const OutputLineCallback& onOutputLine);

// RunCaptured with the lines handed over as UTF-8 bytes. When the program
// could not be started, `startError` (if given) gets the system's reason,
// such as "Permission denied".
int RunCapturedUtf8(const QString& command, const QString& parameters,
                    const QString& workingDirectory, bool useInputPipe,
                    const IdleCallback& onIdle, const OutputUtf8Callback& onOutputLine,
                    QString* startError = nullptr);
