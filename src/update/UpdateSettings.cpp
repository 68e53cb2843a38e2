#include "update/UpdateSettings.h"

#include "robocopy/VersionInfo.h"
#include "support/PathHelpers.h"

#include <QFile>

QUrl BuiltInUpdateUrl()
{
    return QUrl(QStringLiteral("https://www.sorbellin-software.de/files/tralvisync.update"));
}

// The public half of the vendor's signing key; the private half never leaves
// the vendor's release machine.
QByteArray BuiltInUpdateKey()
{
    return QByteArrayLiteral("-----BEGIN PUBLIC KEY-----\n"
                             "MCowBQYDK2VwAyEAGvOB0a7uVGkXnolFWA9H2L1SOKyq/Vgr9RBvTuYu72g=\n"
                             "-----END PUBLIC KEY-----\n");
}

UpdateSettings CurrentUpdateSettings()
{
    UpdateSettings settings;
    const QString url = qEnvironmentVariable("TRALVISYNC_UPDATE_URL");
    settings.informationUrl = url.isEmpty() ? BuiltInUpdateUrl() : QUrl(url);
    const QString keyFile = qEnvironmentVariable("TRALVISYNC_UPDATE_KEY");
    if (keyFile.isEmpty()) {
        settings.publicKey = BuiltInUpdateKey();
    } else {
        // An unreadable key file leaves no key: nothing passes then.
        QFile file(keyFile);
        if (file.open(QIODevice::ReadOnly))
            settings.publicKey = file.readAll();
    }
    settings.ownVersion = ReadVersionInfoString(ProgramPath(), FileVersion);
    settings.internalName = ReadVersionInfoString(ProgramPath(), InternalName);
    return settings;
}
