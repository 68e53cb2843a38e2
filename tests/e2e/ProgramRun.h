#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class QProcess;

#include <functional>
#include <string>
#include <utility>

// What one run of the built program left behind.
struct ProgramResult {
    bool finished = false;
    int exitCode = -1;
    QString out, err;
    // Exit code and both channels, for failure messages.
    std::string describe() const;
};

// A file beside the built program, such as "robocopy".
QString BuiltFile(const QString& name);

// The state home ($XDG_STATE_HOME) of every run of a Workspace, and the
// program's diagnostic log in it, which every run shares.
QString ProgramStateHome();
QString ProgramDebugLogPath();
// The texts of the diagnostic log's lines, without their time stamps.
QStringList DebugLogTexts();

// A project file in INI form; sections and keys keep the order they were
// first set in, a key set again takes the new value.
class ProjectFile {
public:
    ProjectFile& set(const QString& section, const QString& key, const QString& value);
    void save(const QString& path) const;

private:
    QList<std::pair<QString, QList<std::pair<QString, QString>>>> m_sections;
};

// A temporary directory for one test with its own directory for temporary
// files, in which the program runs as a scheduler would start it: without a
// display, with a bounded run time.
class Workspace {
public:
    Workspace();
    QString path(const QString& name) const;
    QString tempDirectory() const { return path(QStringLiteral("tmp")); }
    // `environment` adds to or replaces the program's environment.
    ProgramResult run(const QStringList& arguments, const QMap<QString, QString>& environment = {}) const;
    // The same in two steps, for a test that acts on the running program:
    // `start` does not wait, `finish` waits for the end (bounded).
    void start(QProcess& process, const QStringList& arguments, const QMap<QString, QString>& environment = {}) const;
    static ProgramResult finish(QProcess& process);

private:
    QTemporaryDir m_dir;
};

// A tree of a few files: text, binary, nested, an empty directory, a name
// with an umlaut and a blank. `salt` makes the contents of two trees differ.
void MakeSourceTree(const QString& root, const QString& salt);

// Every file (path relative to the root, content) and directory of a tree.
struct TreeContent {
    QMap<QString, QByteArray> files;
    QStringList directories;
    bool operator==(const TreeContent&) const = default;
};
TreeContent ReadTree(const QString& root);
std::string Describe(const TreeContent& tree);

// The processes that got `argument` among their arguments.
QList<qint64> ProcessesWithArgument(const QString& argument);
// Waits up to `milliseconds` for `condition`, looking every 20 ms.
bool WaitFor(const std::function<bool()>& condition, int milliseconds);

// The lines of a text file written with CR LF line ends. `ok` tells whether
// every line, the last included, ended with CR LF.
QStringList ReadCrLfLines(const QString& path, bool* ok = nullptr);
QByteArray ReadBytes(const QString& path);
// True when `lines` holds, in this order, a whole-line match of each of the
// regular expressions `patterns`, other lines between them allowed;
// `missing` names the first pattern not matched.
bool MatchesInOrder(const QStringList& lines, const QStringList& patterns, QString* missing);
