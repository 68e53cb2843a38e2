#include "robocopy/VersionInfo.h"

QString ReadVersionInfoString(const QString&, int)
{
    return QString();
}
