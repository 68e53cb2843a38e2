#include "robocopy/ScriptExport.h"

#include "project/ProjectModel.h"
#include "robocopy/CopyCommand.h"
#include "robocopy/ParameterDisplay.h"
#include "robocopy/SwitchBuilder.h"
#include "support/AppState.h"
#include "support/CommandLineSplitter.h"
#include "support/Dialogs.h"
#include "support/FileHelpers.h"
#include "support/PathHelpers.h"
#include "support/TextCompare.h"

#include <QFileInfo>
#include <QSaveFile>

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

bool writeScript(const QString& fileName, const QStringList& lines)
{
    // The script replaces the target by a rename, which would put a regular
    // file in the place of a device or FIFO.
    if (IsNoRegularFile(fileName)) {
        ShowNotice(NoRegularFileMessage(fileName));
        return false;
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    if (!file.commit())
        return false;
    // Run bit for everyone who may read the script.
    QFileDevice::Permissions permissions = QFile::permissions(fileName);
    if (permissions & QFileDevice::ReadOwner)
        permissions |= QFileDevice::ExeOwner | QFileDevice::ExeUser;
    if (permissions & QFileDevice::ReadGroup)
        permissions |= QFileDevice::ExeGroup;
    if (permissions & QFileDevice::ReadOther)
        permissions |= QFileDevice::ExeOther;
    return QFile::setPermissions(fileName, permissions);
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
