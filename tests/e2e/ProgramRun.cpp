/*
 * Helpers that run the built program as a separate process and inspect what it leaves behind.
 * Workspace gives each test a temporary directory and starts the program there without a display
 * and with its own TMPDIR. finish then bounds the run by a timeout and gathers exit code and both
 * output channels into a ProgramResult. ProjectFile builds an INI project in memory and writes it
 * with CR LF line ends. The remaining functions build and snapshot directory trees, read CR LF
 * text and the shared diagnostic log, match lines in order, find processes through /proc and poll
 * for conditions.
 */
#include "ProgramRun.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QThread>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>

namespace {
// Long enough for a slow machine, short enough that a hanging run ends the test.
constexpr int ProgramTimeout = 20000;
}

std::string ProgramResult::describe() const
{
    return QStringLiteral("finished %1, exit code %2\n--- stdout ---\n%3\n--- stderr ---\n%4")
        .arg(finished)
        .arg(exitCode)
        .arg(out, err)
        .toStdString();
}

QString BuiltFile(const QString& name)
{
    return QStringLiteral(TRALVISYNC_TEST_BIN_DIR "/") + name;
}

QString ProgramStateHome()
{
    // A fixed path beside the built program, not inside a Workspace, so its contents, the debug
    // log included, carry over between tests and runs.
    return BuiltFile(QStringLiteral("e2e-state"));
}

QString ProgramDebugLogPath()
{
    return ProgramStateHome() + QStringLiteral("/tralvisync/Tralvisync-DebugLogfile.log");
}

QStringList DebugLogTexts()
{
    QStringList texts;
    for (const QString& line : ReadCrLfLines(ProgramDebugLogPath())) {
        // Only the first " : " splits, so "T : a : b" gives "a : b"; a line without it is kept
        // whole, and a missing log gives an empty list.
        const qsizetype separator = line.indexOf(QStringLiteral(" : "));
        texts.append(separator < 0 ? line : line.mid(separator + 3));
    }
    return texts;
}

ProjectFile& ProjectFile::set(const QString& section, const QString& key, const QString& value)
{
    // Linear search keeps first-set order; an unknown section is appended with no keys.
    auto found = std::find_if(m_sections.begin(), m_sections.end(),
                              [&](const auto& entry) { return entry.first == section; });
    if (found == m_sections.end())
        found = m_sections.insert(m_sections.end(), {section, {}});
    auto& entries = found->second;
    const auto entry = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.first == key; });
    if (entry == entries.end())
        entries.append({key, value});
    else
        entry->second = value;
    return *this;
}

void ProjectFile::save(const QString& path) const
{
    QByteArray text;
    for (const auto& [section, entries] : m_sections) {
        text += "[" + section.toUtf8() + "]\r\n";
        for (const auto& [key, value] : entries)
            text += key.toUtf8() + "=" + value.toUtf8() + "\r\n";
    }
    QFile file(path);
    // ASSERT_TRUE needs a void function and returns from save only; the calling test goes on after
    // the fatal failure is recorded.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(text);
}

Workspace::Workspace()
{
    // start points TMPDIR here; QTemporaryDir removes it with the rest when the Workspace is
    // destroyed.
    QDir(m_dir.path()).mkpath(QStringLiteral("tmp"));
}

QString Workspace::path(const QString& name) const
{
    return m_dir.filePath(name);
}

ProgramResult Workspace::run(const QStringList& arguments, const QMap<QString, QString>& environment) const
{
    QProcess process;
    start(process, arguments, environment);
    return finish(process);
}

void Workspace::start(QProcess& process, const QStringList& arguments, const QMap<QString, QString>& environment) const
{
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    // Dropping the display variables runs the program headless; dropping TEMP and TMP leaves
    // TMPDIR as the only temporary-directory variable.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "TEMP", "TMP"})
        variables.remove(QString::fromLatin1(name));
    // The saved mail copies stay in the workspace; the diagnostic log and the
    // default report log go to the state directory that all runs share.
    variables.insert(QStringLiteral("TMPDIR"), tempDirectory());
    variables.insert(QStringLiteral("XDG_STATE_HOME"), ProgramStateHome());
    // Applied last, so the caller can override TMPDIR or XDG_STATE_HOME or restore a removed
    // variable.
    for (auto it = environment.begin(); it != environment.end(); ++it)
        variables.insert(it.key(), it.value());

    process.setProcessEnvironment(variables);
    process.setWorkingDirectory(m_dir.path());
    // Does not wait for the start; a program that fails to start shows up in finish as not
    // finished.
    process.start(BuiltFile(QStringLiteral("tralvisync")), arguments);
}

ProgramResult Workspace::finish(QProcess& process)
{
    ProgramResult result;
    // A crash counts as not finished, like a timeout, and exitCode then stays -1.
    result.finished = process.waitForFinished(ProgramTimeout) && process.exitStatus() == QProcess::NormalExit;
    if (!result.finished) {
        // Killed and briefly awaited; whatever output arrived before is still read below.
        process.kill();
        process.waitForFinished(5000);
    } else {
        result.exitCode = process.exitCode();
    }
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

void MakeSourceTree(const QString& root, const QString& salt)
{
    QDir dir(root);
    ASSERT_TRUE(dir.mkpath(QStringLiteral("Unterordner/tiefer")));
    ASSERT_TRUE(dir.mkpath(QStringLiteral("leer")));
    QByteArray binary;
    for (int i = 0; i < 70000; ++i)
        binary.append(char((i * 7 + salt.size()) % 256));
    const std::pair<QString, QByteArray> files[] = {
        {QStringLiteral("liesmich.txt"), "Hallo " + salt.toUtf8() + "\r\n"},
        {QStringLiteral("Unterordner/daten.bin"), binary},
        {QStringLiteral("Unterordner/tiefer/Größe mit Blank.txt"), "Umlaute: äöü " + salt.toUtf8()},
        {QStringLiteral("Unterordner/leer.txt"), QByteArray()},
    };
    // A failed ASSERT ends only this function, leaving a partial tree.
    for (const auto& [name, content] : files) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        file.write(content);
    }
}

TreeContent ReadTree(const QString& root)
{
    TreeContent tree;
    const QDir base(root);
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = base.relativeFilePath(path);
        if (it.fileInfo().isDir())
            tree.directories.append(relative);
        else
            tree.files.insert(relative, ReadBytes(path));
    }
    // Sorting the directories, with files keyed in a QMap, makes equality independent of iteration
    // order.
    tree.directories.sort();
    return tree;
}

std::string Describe(const TreeContent& tree)
{
    QStringList lines;
    for (const QString& directory : tree.directories)
        lines.append(directory + QStringLiteral("/"));
    for (auto it = tree.files.begin(); it != tree.files.end(); ++it)
        lines.append(QStringLiteral("%1 (%2 Bytes)").arg(it.key()).arg(it.value().size()));
    return lines.join(QLatin1Char('\n')).toStdString();
}

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, like an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList ReadCrLfLines(const QString& path, bool* ok)
{
    const QString text = QString::fromUtf8(ReadBytes(path));
    QStringList lines = text.split(QStringLiteral("\r\n"));
    // A text ending in CR LF leaves an empty last part, dropped here; a missing file thus gives no
    // lines and ok true, while "a\r\nb" gives a and b with ok false.
    const bool ended = lines.last().isEmpty();
    if (ended)
        lines.removeLast();
    bool clean = ended;
    for (const QString& line : lines)
        clean = clean && !line.contains(QLatin1Char('\n')) && !line.contains(QLatin1Char('\r'));
    if (ok)
        *ok = clean;
    return lines;
}

bool MatchesInOrder(const QStringList& lines, const QStringList& patterns, QString* missing)
{
    qsizetype next = 0;
    for (const QString& pattern : patterns) {
        const QRegularExpression expression(QRegularExpression::anchoredPattern(pattern));
        while (next < lines.size() && !expression.match(lines[next]).hasMatch())
            ++next;
        if (next == lines.size()) {
            if (missing)
                *missing = pattern;
            return false;
        }
        // Stepping past the matched line keeps one line from serving two patterns: lines x, a, b
        // match patterns a then b, but b then a fails with missing set to a.
        ++next;
    }
    return true;
}

QList<qint64> ProcessesWithArgument(const QString& argument)
{
    const QByteArray wanted = QFile::encodeName(argument);
    QList<qint64> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(entry));
        // The cmdline arguments are split at NUL bytes and compared whole, the program name
        // included; a process gone before the read fails to open and is skipped.
        if (number && commandLine.open(QIODevice::ReadOnly) && commandLine.readAll().split('\0').contains(wanted))
            found.append(pid);
    }
    return found;
}

bool WaitFor(const std::function<bool()>& condition, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    // Checked before any sleep, so a condition already true returns at once; the thread sleeps
    // without processing its own events.
    while (!condition()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QThread::msleep(20);
    }
    return true;
}
