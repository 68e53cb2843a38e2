#include "run/Validation.h"

#include "project/ControlCharacters.h"
#include "project/ProjectModel.h"
#include "run/JobFailure.h"
#include "support/FileAccess.h"
#include "support/FileHelpers.h"
#include "support/PathHelpers.h"
#include "support/TextCompare.h"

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
            return ReportJobFailure(message, 1, message);
        }
        if (destination.isEmpty())
            return ReportJobFailure(QStringLiteral("Ein Zielverzeichnis wurde nicht angegeben."), 1);
        if (IsSameDirectory(source, destination))
            return ReportJobFailure(sameDirectoryText, 1);
    }
    return true;
}

bool checkMail(const ProjectSettings& settings)
{
    if (settings.EmailNotification != Always && settings.EmailNotification != OnErrors)
        return true;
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
    const QString looked = TrimText(robocopyPath).isEmpty() ? ProgramDirectory() + QStringLiteral("robocopy") : robocopyPath;
    return QStringLiteral("ROBOCOPY.EXE wurde nicht gefunden. Gesucht wurde \"%1\".").arg(looked);
}

bool ValidateProject()
{
    const ProjectSettings& settings = projectModel().settings();
    const QString controlCharacter = ControlCharacterProblem(settings);
    if (!controlCharacter.isEmpty())
        return ReportJobFailure(controlCharacter + QStringLiteral("; der Kopiervorgang wird nicht gestartet."), 1);
    if (!IsExistingFile(TrimText(settings.RobocopyPath)))
        return ReportJobFailure(CopyToolNotFoundMessage(settings.RobocopyPath), 8);
    const bool pathsValid = settings.DirPairs.isEmpty() ? checkSinglePair(settings) : checkPairList(settings);
    return pathsValid && checkMail(settings);
}
