#include "update/UpdateCheck.h"

#include "project/IniProfile.h"
#include "support/Dialogs.h"
#include "support/FileHelpers.h"
#include "support/FrontEnd.h"
#include "support/PathHelpers.h"
#include "update/HttpGet.h"
#include "update/SignatureCheck.h"
#include "update/VersionNumber.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QFile>

namespace {
const QString section = QStringLiteral("UpdateInfos");

bool isHttps(const QString& address)
{
    const QUrl url(address);
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

UpdateInformation readInformation(const QString& fileName, const QString& internalName)
{
    UpdateInformation information;
    information.NewVersion = IniReadString(fileName, section, QStringLiteral("NewVersion"), QString());
    information.DownloadURL = IniReadString(fileName, section, QStringLiteral("DownloadURL"), QString());
    information.ProgName = IniReadString(fileName, section, QStringLiteral("ProgName"), QString());
    information.ForceCloseApp = IniReadBool(fileName, section, QStringLiteral("ForceCloseApp"), false);
    if (information.ProgName.isEmpty())
        information.ProgName = internalName;
    return information;
}

// The raw signature, answered with status 200; false when it could not be
// fetched. Its size is checked with the signature itself.
bool downloadSignature(const QUrl& url, int timeoutMs, QByteArray& signature)
{
    QBuffer buffer(&signature);
    buffer.open(QIODevice::WriteOnly);
    HttpGet request(url, QFileInfo(ProgramPath()).fileName(), timeoutMs);
    request.setTarget(&buffer, SignatureSize + 1); // one byte more shows a wrong size
    return request.run() && request.status() == 200;
}

// A new file of that name, made by us: an older file of the name is removed
// first, and a name that still exists (someone else's file, a link) is not
// written through.
bool createFreshFile(const QString& fileName)
{
    if (QFileInfo(fileName).isFile())
        DeleteFileWithRetry(fileName);
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
}

enum class SetupFetch { Verified, DownloadFailed, Rejected };

// Steps of the download: the signature, the setup, the verification. On
// failure no setup file is left. A setup without a usable signature, or one
// that fails the check, is rejected: no other way to get it is offered. A
// signature that cannot be fetched is a failed download.
SetupFetch fetchVerifiedSetup(const UpdateSettings& settings, const UpdateInformation& information,
                              const QString& setupFile, const UpdateHooks& hooks)
{
    QByteArray signature;
    if (!downloadSignature(QUrl(information.DownloadURL + QStringLiteral(".sig")), settings.timeoutMs, signature))
        return SetupFetch::DownloadFailed;
    if (signature.size() != SignatureSize)
        return SetupFetch::Rejected;
    if (!createFreshFile(setupFile))
        return SetupFetch::DownloadFailed;
    if (!DownloadToFile(QUrl(information.DownloadURL), setupFile, settings.timeoutMs, hooks.watchDownload)) {
        QFile::remove(setupFile);
        return SetupFetch::DownloadFailed;
    }
    if (!VerifyFileSignature(setupFile, signature, settings.publicKey)) {
        QFile::remove(setupFile);
        return SetupFetch::Rejected;
    }
    return SetupFetch::Verified;
}

void closeIfForced(const UpdateInformation& information, const UpdateHooks& hooks)
{
    if (information.ForceCloseApp && hooks.closeProgram)
        hooks.closeProgram();
}
}

QString SetupFileName(const QString& programName)
{
    QString name;
    for (const QChar c : programName)
        name += c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char('.')
                        || c == QLatin1Char(' ')
                    ? c
                    : QLatin1Char('_');
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    if (name.isEmpty())
        name = QStringLiteral("Setup");
    return AddTrailingBackslash(GetTempDirectory()) + name;
}

UpdateFinding FindUpdate(const UpdateSettings& settings, const std::function<void(HttpGet&)>& watch)
{
    UpdateFinding finding;
    // One limit for the whole check, whether the window or the console asks:
    // a server that sends a byte now and then would otherwise keep a watched
    // request going, and two requests would take twice the time.
    const QDeadlineTimer deadline(settings.timeoutMs);
    // Each request tells how it ended before it goes.
    int status = 0;
    bool cancelled = false;
    const auto watchAndNote = [&](HttpGet& request) {
        request.setDeadline(deadline, settings.timeoutMs);
        if (watch)
            watch(request);
        const HttpGet* watched = &request;
        QObject::connect(&request, &HttpGet::finished, [&status, &cancelled, &finding, watched] {
            status = watched->status();
            cancelled = watched->cancelled();
            finding.reason = watched->failure();
        });
    };
    const auto failed = [&] {
        finding.outcome = cancelled ? UpdateFinding::Cancelled : UpdateFinding::Unavailable;
        return finding;
    };

    if (!UrlAvailable(settings.informationUrl, settings.timeoutMs, watchAndNote)) {
        if (status > 0)
            finding.reason = QStringLiteral("Der Server antwortete mit dem HTTP-Status %1.").arg(status);
        return failed();
    }
    const QString informationFile = CreateTempFileName();
    if (informationFile.isEmpty()) {
        finding.reason = QStringLiteral("Es konnte keine temporäre Datei angelegt werden.");
        return failed();
    }
    // No more is fetched than the profile reader takes: a larger answer is
    // not readable, and an endless one would fill the disk.
    const bool fetched =
        DownloadToFile(settings.informationUrl, informationFile, settings.timeoutMs, watchAndNote, MaxProfileFileBytes);
    if (fetched)
        finding.information = readInformation(informationFile, settings.internalName);
    DeleteFileWithRetry(informationFile);
    if (!fetched)
        return failed();

    const UpdateInformation& information = finding.information;
    if (information.NewVersion.isEmpty() || !isHttps(information.DownloadURL)) {
        finding.outcome = UpdateFinding::Unavailable;
        finding.reason = information.NewVersion.isEmpty()
                             ? QStringLiteral("Die Update-Informationen nennen keine Version.")
                             : QStringLiteral("Die Update-Informationen nennen keine https-Adresse für den Download.");
    } else if (VersionToNumber(information.NewVersion) > VersionToNumber(settings.ownVersion))
        finding.outcome = UpdateFinding::Newer;
    else
        finding.outcome = UpdateFinding::NotNewer;
    return finding;
}

bool CheckForUpdate(const UpdateSettings& settings, const UpdateHooks& hooks)
{
    const UpdateFinding finding = FindUpdate(settings, hooks.watchCheck);
    switch (finding.outcome) {
    case UpdateFinding::Newer:
        break;
    case UpdateFinding::NotNewer:
        ShowNotice(QStringLiteral("Sie haben die aktuellste Version installiert."));
        return false;
    case UpdateFinding::Unavailable:
        ShowNotice(QStringLiteral("Die Suche nach einer neueren Version ist fehlgeschlagen:\n") + finding.reason);
        return false;
    case UpdateFinding::Cancelled:
        return false;
    }
    const UpdateInformation& information = finding.information;
    const QString setupFile = SetupFileName(information.ProgName);
    const QString question =
        QStringLiteral("Es liegt ein Update der Version ") + information.NewVersion + QStringLiteral(" für ")
        + information.ProgName
        + QStringLiteral(" vor. Sie können nun das Update downloaden und installieren. Hierzu muss das "
                         "Hauptprogramm geschlossen werden. Speichern Sie ggf. vorher Ihre Daten. Wollen Sie "
                         "das Update nun downloaden und installieren?");
    if (AskMessageBox(question, QStringLiteral("Update verfügbar"), MB_YESNO) != IDYES)
        return true;

    switch (fetchVerifiedSetup(settings, information, setupFile, hooks)) {
    case SetupFetch::Verified:
        // The desktop opens the file with the program registered for its
        // kind; it stays in place, since the opener reads it after we return.
        ShellOpen(setupFile);
        closeIfForced(information, hooks);
        return true;
    case SetupFetch::Rejected:
        ShowNotice(QStringLiteral("Die Setupdatei hat die Signaturprüfung nicht bestanden und wurde gelöscht. "
                                  "Das Update wird nicht installiert."));
        return true;
    case SetupFetch::DownloadFailed:
        break;
    }
    if (AskMessageBox(QStringLiteral("Fehler beim Download der Setupdatei. Wollen Sie die Datei manuell downloaden?"),
                      QStringLiteral("Downloadfehler"), MB_YESNO)
        == IDYES) {
        ShellOpen(information.DownloadURL);
        closeIfForced(information, hooks);
    }
    return true;
}
