/*
 * Checks a project's settings before a trial or a job, in a fixed order: control characters, the
 * copy tool's path, the directory pairs, the versions folder, then mail. Each check reports its
 * first problem through ReportJobFailure, with an exit value of 1 for settings, 8 for a missing
 * tool or 4 for mail, and returns what that call returns. The && chain in ValidateProject stops at
 * the first check that returns false. The single pair in CopySource and CopyDestination is checked
 * when DirPairs is empty, the pair list otherwise.
 */
#include "run/Validation.h"

#include "project/ControlCharacters.h"
#include "project/ProjectModel.h"
#include "robocopy/CopyCommand.h"
#include "run/JobFailure.h"
#include "support/FileAccess.h"
#include "support/FileHelpers.h"
#include "support/PathHelpers.h"
#include "support/TextCompare.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString sameDirectoryText = QStringLiteral("Quell- und Zielverzeichnis dürfen nicht identisch sein.");

bool isDirectory(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

bool checkSinglePair(const ProjectSettings& settings)
{
    const QString source = TrimText(settings.CopySource);
    const QString destination = TrimText(settings.CopyDestination);
    // The source must exist as a directory; the destination need only be non-empty and need not
    // exist.
    if (!isDirectory(source))
        return ReportJobFailure(QStringLiteral("Es wurde kein Quellverzeichnis angegeben oder dieses existiert nicht."), 1);
    if (destination.isEmpty())
        return ReportJobFailure(QStringLiteral("Es wurde kein Zielverzeichnis angegeben."), 1);
    if (IsSameDirectory(source, destination))
        return ReportJobFailure(sameDirectoryText, 1);
    return true;
}

bool checkPairList(const ProjectSettings& settings)
{
    // Monitoring counts as on when either setting is anything other than the text "0", an empty
    // value included.
    if (settings.RobocopyMonitorChanges != QLatin1String("0")
        || settings.RobocopyMonitorMinutes != QLatin1String("0"))
        return ReportJobFailure(QStringLiteral(
            "Sie haben mehrere Quell-/Zielverzeichnisse angegeben UND das Monitoring (/MON und/oder "
            "/MOT) aktiviert. Diese Konstellation ist nicht möglich. Das Monitoring ist nur für ein "
            "Quellverzeichnis möglich."), 1);
    for (const DirPair& pair : settings.DirPairs) {
        const QString source = TrimText(pair.Source);
        const QString destination = TrimText(pair.Destination);
        if (!isDirectory(source)) {
            const QString message = QStringLiteral("Das Quellverzeichnis \"%1\" existiert nicht.").arg(source);
            // Only this failure also passes its message as a third argument.
            return ReportJobFailure(message, 1, message);
        }
        if (destination.isEmpty())
            return ReportJobFailure(QStringLiteral("Ein Zielverzeichnis wurde nicht angegeben."), 1);
        if (IsSameDirectory(source, destination))
            return ReportJobFailure(sameDirectoryText, 1);
    }
    return true;
}

// Whether `path` is `container` or lies below it: by name, and by the file
// system for every part of `path` that exists (so a link or another spelling
// of the container is seen too).
bool liesInside(const QString& path, const QString& container)
{
    // Both paths are made absolute and cleaned, so equal spellings compare equal as text.
    const QString inner = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString outer = QDir::cleanPath(QFileInfo(container).absoluteFilePath());
    // Walks from path up through each parent and compares each one with the container, by text and
    // by IsSameDirectory; it ends with false at the root, whose parent is itself. Example: /a/b/c
    // against /a tests /a/b/c, then /a/b, then /a, which matches.
    for (QString part = inner;; part = QFileInfo(part).path()) {
        if (part == outer || IsSameDirectory(part, outer))
            return true;
        if (QFileInfo(part).path() == part)
            return false;
    }
}

// The engine keeps a relative versions folder inside each destination and
// makes a subfolder per destination in an absolute one. Refused here: a
// negative day count, a relative folder that leads out of the destination
// (or is the destination), and an absolute one inside a source (its copies
// would be copied again) or the same as or around a destination. Inside a
// destination it is fine: the engine leaves it out of the mirror.
bool checkVersionsFolder(const ProjectSettings& settings)
{
    const QString folder = TrimText(settings.RobocopyVersionsFolder);
    if (folder.isEmpty())
        return true;
    // The day count is checked only when a folder is set; 0 is accepted.
    if (settings.RobocopyVersionsDays < 0)
        return ReportJobFailure(QStringLiteral("Die Aufbewahrungsdauer der Versionen (%1 Tage) darf nicht negativ sein.")
                                    .arg(settings.RobocopyVersionsDays), 1);
    if (QDir::isRelativePath(folder)) {
        const QString clean = QDir::cleanPath(folder);
        // After cleanPath, a relative folder reaches or leaves the destination only as ".", ".."
        // or a path starting with "../"; "v/.." cleans to "." and "v/../.." to "..", and both are
        // refused.
        if (clean == QLatin1String(".") || clean == QLatin1String("..") || clean.startsWith(QLatin1String("../")))
            return ReportJobFailure(QStringLiteral("Der relative Versionsordner \"%1\" muss im Zielverzeichnis liegen.")
                                        .arg(folder), 1);
        return true;
    }
    // An absolute folder is tested against every pass, with the destination formed as the run
    // would form it.
    for (const DirPair& pass : JobPasses(settings)) {
        const QString destination =
            EffectiveDestination(pass.Source, pass.Destination, settings.RobocopyAddLastSourceSubDirToDestDir);
        if (liesInside(folder, pass.Source))
            return ReportJobFailure(QStringLiteral("Der Versionsordner \"%1\" darf nicht im Quellverzeichnis \"%2\" "
                                                   "liegen: der Kopiervorgang würde ihn mitkopieren.")
                                        .arg(folder, pass.Source), 1);
        // The arguments are reversed here: this refuses a folder that is the destination or
        // contains it, not one inside it.
        if (liesInside(destination, folder))
            return ReportJobFailure(QStringLiteral("Der Versionsordner \"%1\" darf das Zielverzeichnis \"%2\" weder "
                                                   "sein noch enthalten.")
                                        .arg(folder, destination), 1);
    }
    return true;
}

bool checkMail(const ProjectSettings& settings)
{
    // Other notification modes skip every mail check.
    if (settings.EmailNotification != Always && settings.EmailNotification != OnErrors)
        return true;
    // The template is looked for in the program directory, joined without a separator, as in
    // CopyToolNotFoundMessage.
    const QString templatePath = ProgramDirectory() + QLatin1String(MailTemplateFileName);
    if (!IsExistingFile(templatePath))
        return ReportJobFailure(QStringLiteral("Die Email-Vorlagedatei \"%1\" konnte nicht gefunden werden.").arg(templatePath), 4);
    if (TrimText(settings.MailAccount.SMTPServer).isEmpty())
        return ReportJobFailure(QStringLiteral("Emailbenachrichtigung ist aktiv, aber kein SMTP-Server definiert."), 4);
    return true;
}
}

QString CopyToolNotFoundMessage(const QString& robocopyPath)
{
    // For an empty tool path the message names the program directory joined with "robocopy";
    // otherwise it names the path as given, untrimmed.
    const QString looked = TrimText(robocopyPath).isEmpty() ? ProgramDirectory() + QStringLiteral("robocopy") : robocopyPath;
    return QStringLiteral("ROBOCOPY.EXE wurde nicht gefunden. Gesucht wurde \"%1\".").arg(looked);
}

bool ValidateProject()
{
    const ProjectSettings& settings = projectModel().settings();
    const QString controlCharacter = ControlCharacterProblem(settings);
    if (!controlCharacter.isEmpty())
        return ReportJobFailure(controlCharacter + QStringLiteral("; der Kopiervorgang wird nicht gestartet."), 1);
    // The tool path is trimmed for the check only.
    if (!IsExistingFile(TrimText(settings.RobocopyPath)))
        return ReportJobFailure(CopyToolNotFoundMessage(settings.RobocopyPath), 8);
    const bool pathsValid = settings.DirPairs.isEmpty() ? checkSinglePair(settings) : checkPairList(settings);
    // The versions folder and mail checks run only when the paths pass, and in that order.
    return pathsValid && checkVersionsFolder(settings) && checkMail(settings);
}
