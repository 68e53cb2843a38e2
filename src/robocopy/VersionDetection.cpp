/*
 * Maps the copy tool's ProductVersion text to a build, then clears the project options that build
 * does not offer. DetectRobocopyVersion reads the version from the file, stores the build in the
 * app state and returns the label text; the Build… predicates are the gates it shares with the
 * window.
 */
#include "robocopy/VersionDetection.h"

#include "robocopy/VersionInfo.h"
#include "support/FileHelpers.h"

RobocopyVersion RobocopyVersionFromText(const QString& versionText)
{
    if (versionText == QLatin1String("XP010"))
        return RobocopyVersion::XP010;
    if (versionText == QLatin1String("XP026"))
        return RobocopyVersion::XP026;
    if (versionText == QLatin1String("XP027"))
        return RobocopyVersion::XP027;
    // Any text starting with "10", such as "10.0.19041.1", counts as XP027; anything else
    // unmatched is Unknown.
    if (versionText.startsWith(QLatin1String("10")))
        return RobocopyVersion::XP027;
    return RobocopyVersion::Unknown;
}

bool BuildHasDirTimestamps(RobocopyVersion build)
{
    return build == RobocopyVersion::XP027;
}

bool BuildHasNewerSwitches(RobocopyVersion build)
{
    return build == RobocopyVersion::XP026 || build == RobocopyVersion::XP027;
}

QString DetectRobocopyVersion(ProjectSettings& s, AppState& state)
{
    QString label = QStringLiteral("Robocopy-Pfad\r\n(Version: ");
    // Reset first, so a missing file leaves Unknown, which clears every newer option below.
    state.RobocopyVersion = RobocopyVersion::Unknown;

    if (IsExistingFile(s.RobocopyPath)) {
        const QString versionText = ReadVersionInfoString(s.RobocopyPath, ProductVersion);
        // Without a file the label reads "(Version: )" with nothing between.
        label += versionText;
        state.RobocopyVersion = RobocopyVersionFromText(versionText);
    }
    label += QLatin1Char(')');

    // Enabling never changes a value; only what the build lacks is cleared.
    if (!BuildHasDirTimestamps(state.RobocopyVersion))
        s.RobocopyCopyDirTimestamps = false;
    if (!BuildHasNewerSwitches(state.RobocopyVersion)) {
        s.RobocopySecurityFix = false;
        s.RobocopyTimeFix = false;
        s.RobocopyAddRemoveCompressed = NoAction;
        s.RobocopyAddRemoveEncrypted = NoAction;
        s.RobocopyLogBytes = false;
        s.RobocopyCompensateOneHourDif = false;
        s.RobocopyExcludeDirJunctionpoints = false;
        s.RobocopyExcludeFileJunctionpoints = false;
    }
    return label;
}
