#include "robocopy/ScriptExport.h"

#include "project/ControlCharacters.h"
#include "project/ProjectModel.h"
#include "robocopy/CopyCommand.h"
#include "robocopy/ParameterDisplay.h"
#include "robocopy/SwitchBuilder.h"
#include "support/AppState.h"
#include "support/CommandLineSplitter.h"
#include "support/Dialogs.h"
#include "support/FileHelpers.h"
#include "support/FileReplace.h"
#include "support/PathHelpers.h"
#include "support/TextCompare.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace {
constexpr qsizetype boxInteriorWidth = 41;

QString boxLine(const QString& interior)
{
    return QStringLiteral("#        ***") + interior.leftJustified(boxInteriorWidth, QLatin1Char(' '), true)
           + QStringLiteral("***");
}

QString borderLine()
{
    return QStringLiteral("#        ") + QString(47, QLatin1Char('*'));
}

QString nameLine()
{
    return boxLine(QStringLiteral("    Tralvisync - Sorbellin-Software"));
}

QString addressLine()
{
    return boxLine(QStringLiteral("    www.sorbellin-software.de"));
}

QString shellCommand(const QStringList& arguments)
{
    QStringList quoted;
    for (const QString& argument : arguments)
        quoted.append(ShellQuote(argument));
    return quoted.join(QLatin1Char(' '));
}

// The same arguments the copy run passes for one pass.
QString copyCommand(const ProjectSettings& settings, const DirPair& pass, RobocopyVersion build)
{
    const QString parameters = CopyToolParameters(
        EffectiveSource(pass.Source),
        EffectiveDestination(pass.Source, pass.Destination, settings.RobocopyAddLastSourceSubDirToDestDir),
        TrimText(BuildRobocopyParameters(settings, build)));
    return shellCommand(QStringList{TrimText(settings.RobocopyPath)} + SplitCommandLine(parameters));
}

// A run bit for everyone who may read the script. A new script gets them
// when it is made (0777 less the umask); an old one that lacked them gets
// them here.
bool addRunBits(const QString& fileName, QString& error)
{
    const QByteArray name = QFile::encodeName(fileName);
    struct stat status {};
    if (::stat(name.constData(), &status) != 0 || ::chmod(name.constData(), status.st_mode | ((status.st_mode & 0444) >> 2)) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

bool writeScript(const QString& fileName, const QStringList& lines)
{
    // The script replaces the target by a rename, which would put a regular
    // file in the place of a device or FIFO.
    if (IsNoRegularFile(fileName)) {
        ShowNotice(NoRegularFileMessage(fileName));
        return false;
    }
    QString error;
    const QByteArray bytes = (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    if (ReplaceFileContents(fileName, bytes, 0777, error) && addRunBits(fileName, error))
        return true;
    ShowNotice(QStringLiteral("Das Skript \"%1\" wurde nicht geschrieben: %2").arg(fileName, error));
    return false;
}
}

QString ShellQuote(const QString& text)
{
    QString inner = text;
    inner.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

bool SaveRobocopyBatch(const QString& fileName)
{
    DetectRobocopyBuild();
    const ProjectSettings& settings = projectModel().settings();
    const QString controlCharacter = ControlCharacterProblem(settings);
    if (!controlCharacter.isEmpty()) {
        ShowNotice(controlCharacter + QStringLiteral("; das Skript wird nicht geschrieben."));
        return false;
    }
    QStringList lines = {QStringLiteral("#!/bin/sh"), borderLine(),
                         boxLine(QStringLiteral("  RoboCopy-Parameter wurden erzeugt von  ")),
                         nameLine(), addressLine(), borderLine(), QString()};
    for (const DirPair& pass : JobPasses(settings))
        lines.append(copyCommand(settings, pass, appState().RobocopyVersion));
    return writeScript(fileName, lines);
}

bool SaveSelfBatch(const QString& fileName)
{
    return SaveSelfBatchWithArguments(fileName, {});
}

bool SaveSelfBatchWithArguments(const QString& fileName, const QStringList& extraArguments)
{
    const QString projectFile = appState().ProjectFile;
    if (TrimText(projectFile).isEmpty()) {
        ShowNotice(QStringLiteral("Speichern Sie zuerst die Einstellungen als Projektdatei."));
        return false;
    }
    // The script may run from any directory, and the program takes a relative
    // /P: name relative to its own directory: the project goes in by its
    // absolute path, as the current directory names it now.
    const QStringList arguments = QStringList{TrimText(ProgramPath()), QStringLiteral("/AUTO"),
                                              QStringLiteral("/P:") + QFileInfo(projectFile).absoluteFilePath()}
                                  + extraArguments;
    return writeScript(fileName, {QStringLiteral("#!/bin/sh"), borderLine(), nameLine(), addressLine(),
                                  borderLine(), QString(), shellCommand(arguments)});
}
