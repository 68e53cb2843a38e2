/*
 * Splits the program's arguments into "--" options and classic switches, and carries out the
 * console actions the options ask for. ParseProgramOptions walks the arguments once and stops at
 * the first error. It then checks the classic overrides for control characters. RunConsoleAction
 * does one action in a fixed order of precedence: help, version, update check, task creation, task
 * removal. After those it loads the project without a window and then restores, lists, previews,
 * or prints, saves and exports together.
 */
#include "app/ProgramOptions.h"

#include "app/CommandLine.h"
#include "app/ConsolePreview.h"
#include "app/ConsoleVersions.h"
#include "app/Startup.h"
#include "project/ControlCharacters.h"
#include "project/ProjectFile.h"
#include "project/ProjectModel.h"
#include "robocopy/CopyCommand.h"
#include "robocopy/ParameterDisplay.h"
#include "robocopy/ScriptExport.h"
#include "robocopy/SwitchBuilder.h"
#include "robocopy/VersionInfo.h"
#include "support/AppState.h"
#include "support/PathHelpers.h"
#include "support/TextCompare.h"
#include "update/ConsoleCommands.h"

#include <QFileInfo>

#include <cstdio>
#include <functional>

namespace {
void printLine(FILE* stream, const QString& text)
{
    // Written as UTF-8 bytes and followed by a newline.
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fputc('\n', stream);
}

// An option that takes a file name as its next argument.
bool takeValue(const QStringList& arguments, qsizetype& i, QString& target, QString& error)
{
    // A missing or empty next argument is an error that names the option. On success `i` moves
    // past the value, so the caller's loop does not read the value as an option.
    if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty()) {
        error = QStringLiteral("Die Option %1 erwartet einen Dateinamen.").arg(arguments[i]);
        return false;
    }
    target = arguments[++i];
    return true;
}

// The run of "--restore-version", as "--list-versions" prints it.
void takeRunName(const QStringList& arguments, qsizetype& i, QString& target, QString& error)
{
    // The same rule as takeValue, but with no result: the caller sees the failure in `error`,
    // which also ends the parse loop.
    if (i + 1 < arguments.size() && !arguments[i + 1].isEmpty())
        target = arguments[++i];
    else
        error = QStringLiteral("Die Option --restore-version erwartet den Namen einer Version wie "
                               "\"2026-12-16 020000\" (tralvisync --list-versions nennt sie).");
}

// The time of day of "--at HH:MM".
bool takeTime(const QStringList& arguments, qsizetype& i, QTime& target, QString& error)
{
    QString text;
    // Without a following argument the text stays empty, which parses as an invalid time and gives
    // the error.
    if (i + 1 < arguments.size())
        text = arguments[++i];
    target = QTime::fromString(text, QStringLiteral("HH:mm"));
    if (!target.isValid())
        error = QStringLiteral("Die Option --at erwartet eine Uhrzeit wie 02:30.");
    return target.isValid();
}

// "--help" and the short forms that users of other programs type.
bool isHelpRequest(const QString& argument)
{
    // Exact, case-sensitive comparisons: "-H" is not a help request. They are tested before the
    // "--" check, so "/?" never becomes a classic argument.
    for (const char* form : {"--help", "-h", "/?", "-?"})
        if (argument == QLatin1String(form))
            return true;
    return false;
}

// The project file of the last "/P:" argument, absolute; empty when none.
QString projectArgument(const QStringList& classicArguments)
{
    QString projectFile;
    // Matched at the start on every platform, unlike HasClassicSwitch on Windows. The value is
    // trimmed before ResolveProjectArgument, and the last "/P:" wins.
    for (const QString& argument : classicArguments)
        if (UpperAscii(argument).startsWith(QLatin1String("/P:")))
            projectFile = QFileInfo(ResolveProjectArgument(TrimText(argument.mid(3)))).absoluteFilePath();
    return projectFile;
}

// The paths as the job makes them before it runs: absolute.
int printCommands()
{
    const ProjectSettings& settings = projectModel().settings();
    const QString controlCharacter = ControlCharacterProblem(settings);
    // A control character in any setting stops the command before anything is printed, with exit
    // code 1.
    if (!controlCharacter.isEmpty()) {
        printLine(stderr, controlCharacter + QStringLiteral("; der Befehl wird nicht ausgegeben."));
        return 1;
    }
    // Done before the loop because BuildRobocopyParameters reads appState().RobocopyVersion.
    DetectRobocopyBuild();
    // One command line for each pass of the job; the paths are made absolute as the run makes
    // them.
    for (const DirPair& pass : JobPasses(settings)) {
        const QString switches =
            TrimText(BuildRobocopyParameters(settings, appState().RobocopyVersion));
        const QString source = AbsoluteCopyPath(pass.Source);
        printLine(stdout, CopyCommandLine(
            settings.RobocopyPath, EffectiveSource(source),
            EffectiveDestination(source, AbsoluteCopyPath(pass.Destination),
                                 settings.RobocopyAddLastSourceSubDirToDestDir),
            switches));
    }
    return 0;
}

// The save and the exports tell their own failures, with the reason.
int saveProject(const QString& fileName)
{
    return SaveProject(fileName) ? 0 : 1;
}

// Writes a script; SaveSelfBatch has told a missing project file.
int exportScript(const std::function<bool(const QString&)>& save, const QString& fileName)
{
    return save(fileName) ? 0 : 1;
}
}

bool ProgramOptions::hasConsoleAction() const
{
    // "--at" and the classic arguments alone do not count as a console action.
    return help || version || printCommand || preview || listVersions || !restoreVersion.isEmpty()
           || !saveProject.isEmpty()
           || !exportRobocopyScript.isEmpty() || !exportSelfScript.isEmpty() || checkUpdate || createTask
           || deleteTask;
}

ProgramOptions ParseProgramOptions(const QStringList& arguments)
{
    ProgramOptions options;
    // The condition on options.error stops the walk at the first error; later arguments are not
    // looked at.
    for (qsizetype i = 0; i < arguments.size() && options.error.isEmpty(); ++i) {
        const QString& argument = arguments[i];
        if (isHelpRequest(argument)) {
            options.help = true;
        } else if (!argument.startsWith(QLatin1String("--"))) {
            options.classicArguments.append(argument);
        } else if (argument == QLatin1String("--version")) {
            options.version = true;
        } else if (argument == QLatin1String("--print-command")) {
            options.printCommand = true;
        } else if (argument == QLatin1String("--preview")) {
            options.preview = true;
        } else if (argument == QLatin1String("--list-versions")) {
            options.listVersions = true;
        } else if (argument == QLatin1String("--restore-version")) {
            takeRunName(arguments, i, options.restoreVersion, options.error);
        } else if (argument == QLatin1String("--save-project")) {
            takeValue(arguments, i, options.saveProject, options.error);
        } else if (argument == QLatin1String("--export-robocopy-script")) {
            takeValue(arguments, i, options.exportRobocopyScript, options.error);
        } else if (argument == QLatin1String("--export-self-script")) {
            takeValue(arguments, i, options.exportSelfScript, options.error);
        } else if (argument == QLatin1String("--check-update")) {
            options.checkUpdate = true;
        } else if (argument == QLatin1String("--create-task")) {
            options.createTask = true;
        } else if (argument == QLatin1String("--delete-task")) {
            options.deleteTask = true;
        } else if (argument == QLatin1String("--at")) {
            takeTime(arguments, i, options.taskTime, options.error);
        } else {
            options.error = QStringLiteral("Unbekannte Option \"%1\". Hilfe: tralvisync --help").arg(argument);
        }
    }
    // Checked only when the options themselves parsed without an error.
    if (options.error.isEmpty())
        options.error = OverrideControlCharacterProblem(options.classicArguments);
    return options;
}

QString VersionLine()
{
    // Read from the program file's version resource; the built-in TRALVISYNC_VERSION is used when
    // that text is empty.
    const QString fileVersion = ReadVersionInfoString(ProgramPath(), FileVersion);
    return QStringLiteral("Tralvisync ")
           + (fileVersion.isEmpty() ? QStringLiteral(TRALVISYNC_VERSION) : fileVersion);
}

int RunConsoleAction(const ProgramOptions& options)
{
    if (options.help) {
        printLine(stdout, HelpText());
        return 0;
    }
    if (options.version) {
        printLine(stdout, VersionLine());
        return 0;
    }
    if (options.checkUpdate)
        return CheckForUpdateOnConsole();
    if (options.createTask)
        return CreateTaskOnConsole(projectArgument(options.classicArguments),
                                   options.taskTime.isValid() ? options.taskTime : QTime::currentTime(),
                                   OverrideArguments(options.classicArguments));
    if (options.deleteTask)
        return DeleteTaskOnConsole(projectArgument(options.classicArguments));
    // Nothing is printed, saved or exported from the defaults that stand in
    // for a project that could not be read. A putting back finds its run by
    // the project's own destination; its "/D:" names where the run goes.
    const bool restores = !options.restoreVersion.isEmpty();
    // When the project could not be read, the exit code comes from the program state and nothing
    // else runs.
    if (!StartWithoutWindow(restores ? RestoreStartArguments(options.classicArguments) : options.classicArguments)
             .unreadableProject.isEmpty())
        return ProcessExitCode(appState());
    if (restores)
        return RestoreVersionOnConsole(options.restoreVersion, options.classicArguments, options.preview);
    if (options.listVersions)
        return ListVersionsOnConsole();
    if (options.preview)
        return RunPreviewOnConsole();
    // Each step gives 0 or 1 and the results are ORed, so every requested step runs even after one
    // fails, and any failure gives 1.
    int status = 0;
    if (options.printCommand)
        status |= printCommands();
    if (!options.saveProject.isEmpty())
        status |= saveProject(options.saveProject);
    if (!options.exportRobocopyScript.isEmpty())
        status |= exportScript(SaveRobocopyBatch, options.exportRobocopyScript);
    if (!options.exportSelfScript.isEmpty())
        status |= exportScript(
            [&](const QString& fileName) {
                // The script carries the overrides, made absolute, so the script's later run means
                // what this command line meant.
                return SaveSelfBatchWithArguments(fileName, OverrideArguments(options.classicArguments));
            },
            options.exportSelfScript);
    return status;
}
