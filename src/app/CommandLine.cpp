#include "app/CommandLine.h"

#include "project/ProjectFile.h"
#include "project/ProjectModel.h"
#include "project/RegularFile.h"
#include "support/AppState.h"
#include "support/Dialogs.h"
#include "support/FrontEnd.h"
#include "support/PathHelpers.h"
#include "support/TextCompare.h"

#include <cstdio>
#include <optional>

namespace {
struct PendingValues {
    std::optional<QString> source, destination, reportLog, runLog, subject;
};

QString withoutQuotes(QString text)
{
    return text.remove(QLatin1Char('"'));
}

bool isAbsoluteProjectPath(const QString& path)
{
#ifdef Q_OS_WIN
    return path.contains(QLatin1String(":\\")) || path.contains(QLatin1String("\\\\"));
#else
    return path.startsWith(QLatin1Char('/'));
#endif
}

// Told once /AUTO is known, however the arguments are ordered.
void reportUnreadableProject(const QString& problem)
{
    AddToExitStatus(UnreadableProjectStatus);
    if (appState().AutoMode) {
        const QString text = problem + QStringLiteral(" Der Auftrag wird nicht ausgeführt.");
        std::fprintf(stderr, "%s: %s\n", qPrintable(appState().AppTitle), text.toLocal8Bit().constData());
        return;
    }
    ShowNotice(problem + QStringLiteral(" Das Projekt wurde nicht geladen."));
}

void applyPendingValues(const PendingValues& pending)
{
    ProjectModel& model = projectModel();
    auto nonEmpty = [](const std::optional<QString>& value) { return value && !value->isEmpty(); };
    if (nonEmpty(pending.source))
        model.change(SettingKind::SwitchOption, [&](ProjectSettings& s) { s.CopySource = *pending.source; });
    if (nonEmpty(pending.destination))
        model.change(SettingKind::SwitchOption, [&](ProjectSettings& s) { s.CopyDestination = *pending.destination; });
    if (nonEmpty(pending.reportLog))
        model.change(SettingKind::LogFile, [&](ProjectSettings& s) { s.RobocopyLogfile = *pending.reportLog; });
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
    const QString path = withoutQuotes(value);
    if (isAbsoluteProjectPath(path))
        return path;
    // An installed program's directory holds no projects: there a relative
    // name means what it means in the shell.
    return IsProgramDirectoryWritable() ? ProgramDirectory() + path : QDir::current().absoluteFilePath(path);
}

CommandLineResult ParseCommandLine(const QStringList& arguments)
{
    CommandLineResult result;
    PendingValues pending;
    for (const QString& argument : arguments) {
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
        if (has("/P:")) {
            const QString projectFile = ResolveProjectArgument(value);
            // An empty value names no project, not the program's directory.
            const bool named = !TrimText(withoutQuotes(value)).isEmpty();
            QString problem;
            if (named && FileNameIsTaken(projectFile) && !LoadProject(projectFile, &problem)
                && result.unreadableProject.isEmpty())
                result.unreadableProject = problem;
        }
        if (has("/AUTO"))
            appState().AutoMode = true;
        if (has("/RESETFORM"))
            result.resetWindowPlacement = true;
    }
    applyPendingValues(pending);
    if (!result.unreadableProject.isEmpty())
        reportUnreadableProject(result.unreadableProject);
    return result;
}
