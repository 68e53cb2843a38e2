/*
 * Reads the classic switches of the command line into the project and the program's state, and
 * reads the same switches again for the overrides a later run needs. ParseCommandLine walks the
 * arguments once. "/P:" loads its project at that point, "/AUTO" and "/RESETFORM" set flags, and
 * the values of the other switches are collected in PendingValues, where the last one of each
 * wins. The collected values are written into the project only after the walk, and missing or
 * unreadable projects are told then too, once AutoMode is final. OverrideArguments and
 * OverrideControlCharacterProblem only read the arguments and change nothing.
 */
#include "app/CommandLine.h"

#include "project/ProjectFile.h"
#include "project/ProjectModel.h"
#include "project/RegularFile.h"
#include "support/AppState.h"
#include "support/Dialogs.h"
#include "support/FrontEnd.h"
#include "support/PathHelpers.h"
#include "support/TextCompare.h"

#include <QDir>

#include <cstdio>
#include <optional>

namespace {
// Each field is nullopt while its switch has not been given. A later empty value replaces an
// earlier one, so "/S:a /S:" leaves "" and nonEmpty keeps the source unchanged.
struct PendingValues {
    std::optional<QString> source, destination, reportLog, runLog, subject;
};

// Removes every double quote, not only the outer ones: "\"C:\\x y\"" becomes "C:\\x y", and "a\"b"
// becomes "ab".
QString withoutQuotes(QString text)
{
    return text.remove(QLatin1Char('"'));
}

// On Windows a drive (":\\") or a UNC prefix ("\\\\") anywhere in the text counts as absolute; on
// POSIX only a leading "/" does.
bool isAbsoluteProjectPath(const QString& path)
{
#ifdef Q_OS_WIN
    return path.contains(QLatin1String(":\\")) || path.contains(QLatin1String("\\\\"));
#else
    return path.startsWith(QLatin1Char('/'));
#endif
}

void tellOnStandardError(const QString& text)
{
    // The text is converted to the local 8-bit encoding for the console, behind the program's
    // title.
    std::fprintf(stderr, "%s: %s\n", qPrintable(appState().AppTitle), text.toLocal8Bit().constData());
}

// Told once /AUTO is known, however the arguments are ordered.
void reportUnreadableProject(const QString& problem)
{
    // The status is added whether or not anyone sees the message.
    AddToExitStatus(UnreadableProjectStatus);
    if (appState().AutoMode) {
        const QString text = problem + QStringLiteral(" Der Auftrag wird nicht ausgeführt.");
        tellOnStandardError(text);
        return;
    }
    ShowNotice(problem + QStringLiteral(" Das Projekt wurde nicht geladen."));
}

// False both for a switch that was not given and for one whose value is empty.
bool nonEmpty(const std::optional<QString>& value)
{
    return value && !value->isEmpty();
}

// A list of pairs is what the job runs; a single source or destination given
// beside it would be dropped without a word.
void warnOfIgnoredOverrides(const PendingValues& pending)
{
    // Says nothing when the project has no pairs or when neither /S: nor /D: carries a value; /L:,
    // /R: and /B: are not affected by a list of pairs.
    if (projectModel().settings().DirPairs.isEmpty() || (!nonEmpty(pending.source) && !nonEmpty(pending.destination)))
        return;
    tellOnStandardError(QStringLiteral("Hinweis: Das Projekt enthält eine Liste von Quell-/Zielpaaren; sie gilt, "
                                       "/S: und /D: werden nicht verwendet."));
}

void applyPendingValues(const PendingValues& pending)
{
    ProjectModel& model = projectModel();
    if (nonEmpty(pending.source))
        model.change(SettingKind::SwitchOption, [&](ProjectSettings& s) { s.CopySource = *pending.source; });
    if (nonEmpty(pending.destination))
        model.change(SettingKind::SwitchOption, [&](ProjectSettings& s) { s.CopyDestination = *pending.destination; });
    if (nonEmpty(pending.reportLog))
        model.change(SettingKind::LogFile, [&](ProjectSettings& s) { s.RobocopyLogfile = *pending.reportLog; });
    // The run log is also passed to ShowRunLogFile, besides being stored in the settings.
    if (nonEmpty(pending.runLog)) {
        model.change(SettingKind::LogFile, [&](ProjectSettings& s) { s.RobocopyOverAllLogfile = *pending.runLog; });
        ShowRunLogFile(*pending.runLog);
    }
    if (nonEmpty(pending.subject))
        model.change(SettingKind::Mail, [&](ProjectSettings& s) { s.MailAccount.Subject = *pending.subject; });
}
}

bool HasClassicSwitch(const QString& argument, const char* switchText)
{
    // The comparison is made on the ASCII upper case of the argument, so switchText must be given
    // in upper case: "/p:x" becomes "/P:X" and matches "/P:".
    const QString upper = UpperAscii(argument);
#ifdef Q_OS_WIN
    return upper.contains(QLatin1String(switchText));
#else
    // A POSIX path is full of "/" and may hold a colon: "/srv/autojobs" must
    // not ask for /AUTO, nor a folder "r:x" for a run log.
    return upper.startsWith(QLatin1String(switchText));
#endif
}

QString ResolveProjectArgument(const QString& value)
{
    // Only the quotes are removed here, and nothing is trimmed. Example: "proj.tsp" with the
    // current directory /home/u gives "/home/u/proj.tsp".
    const QString path = withoutQuotes(value);
    if (isAbsoluteProjectPath(path))
        return path;
    // A relative name means what it means in the shell, for every user.
    return QDir::current().absoluteFilePath(path);
}

QStringList OverrideArguments(const QStringList& arguments)
{
    struct Override {
        const char* name;
        // Set when the value is a path that is made absolute against the current directory; the
        // mail subject of /B: is not a path.
        bool isPath;
    };
    QStringList result;
    for (const Override& override : {Override{"/S:", true}, Override{"/D:", true}, Override{"/L:", true},
                                     Override{"/R:", true}, Override{"/B:", false}}) {
        QString value;
        // Every argument is scanned for each switch, so the last one that carries it sets the
        // value. An empty last value, as in "/S:a /S:", leaves the switch out altogether.
        for (const QString& argument : arguments)
            if (HasClassicSwitch(argument, override.name))
                value = TrimText(withoutQuotes(argument.mid(3)));
        if (value.isEmpty())
            continue;
        // Example: "/S:data" in /home/u becomes "/S:/home/u/data".
        result.append(QLatin1String(override.name)
                      + (override.isPath ? QDir::current().absoluteFilePath(value) : value));
    }
    return result;
}

QString OverrideControlCharacterProblem(const QStringList& arguments)
{
    const std::pair<const char*, const char*> overrides[] = {{"/S:", "CopySource"},
                                                             {"/D:", "CopyDestination"},
                                                             {"/L:", "RobocopyLogfile"},
                                                             {"/R:", "RobocopyOverAllLogfile"},
                                                             {"/B:", "Subject"}};
    // Every occurrence of a switch is checked, not only the last one that counts, and the first
    // hit in argument order ends the search.
    for (const QString& argument : arguments)
        for (const auto& [name, setting] : overrides)
            if (HasClassicSwitch(argument, name)) {
                const QString value = TrimText(withoutQuotes(argument.mid(3)));
                // Other_Control is the Unicode category Cc, which covers NUL, tab, newline and the
                // other C0 and C1 codes; c.unicode() gives the code, for example 9 for a tab.
                for (const QChar c : value)
                    if (c.category() == QChar::Other_Control)
                        return QStringLiteral("Der Schalter %1 (Einstellung \"%2\") enthält ein Steuerzeichen "
                                              "(Zeichencode %3); es wird nichts gespeichert, exportiert oder ausgeführt.")
                            .arg(QLatin1String(name), QLatin1String(setting))
                            .arg(c.unicode());
            }
    return QString();
}

CommandLineResult ParseCommandLine(const QStringList& arguments)
{
    CommandLineResult result;
    PendingValues pending;
    QStringList missingProjects;
    for (const QString& argument : arguments) {
        // mid(3) drops the three characters of a "/X:" switch; for "/AUTO" and "/RESETFORM" the
        // value is not used. `value` keeps its quotes for ResolveProjectArgument, while
        // `pendingValue` is unquoted and trimmed.
        const QString value = TrimText(argument.mid(3));
        const QString pendingValue = TrimText(withoutQuotes(value));
        auto has = [&](const char* text) { return HasClassicSwitch(argument, text); };

        if (has("/S:"))
            pending.source = pendingValue;
        if (has("/D:"))
            pending.destination = pendingValue;
        if (has("/L:"))
            pending.reportLog = pendingValue;
        if (has("/B:"))
            pending.subject = pendingValue;
        if (has("/R:"))
            pending.runLog = pendingValue;
        // Each "/P:" is handled as it comes, so several of them load in turn. Only the first load
        // failure is kept as the problem.
        if (has("/P:")) {
            const QString projectFile = ResolveProjectArgument(value);
            // An empty value names no project, not the program's directory.
            const bool named = !TrimText(withoutQuotes(value)).isEmpty();
            QString problem;
            // An empty value neither loads a file nor counts as missing. A named file that is not
            // there is only remembered and told after the walk.
            if (named && !FileNameIsTaken(projectFile))
                missingProjects.append(projectFile);
            else if (named && !LoadProject(projectFile, &problem) && result.unreadableProject.isEmpty())
                result.unreadableProject = problem;
        }
        // Set during the walk but read only after it, by reportUnreadableProject, so "/P:x /AUTO"
        // is already told as unattended.
        if (has("/AUTO"))
            appState().AutoMode = true;
        if (has("/RESETFORM"))
            result.resetWindowPlacement = true;
    }
    // Applied after the walk, whatever the order of the arguments.
    applyPendingValues(pending);
    // Passed over, as always, but named: a scheduled job would otherwise run
    // with the defaults without a trace.
    for (const QString& missing : missingProjects)
        tellOnStandardError(QStringLiteral("Die Projektdatei \"%1\" wurde nicht gefunden; "
                                           "es gelten die Vorgaben und die übrigen Schalter.").arg(missing));
    warnOfIgnoredOverrides(pending);
    if (!result.unreadableProject.isEmpty())
        reportUnreadableProject(result.unreadableProject);
    return result;
}
