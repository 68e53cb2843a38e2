#include "robocopy/VersionInfo.h"

#include "robocopy/ElfVersionSection.h"
#include "robocopy/PeVersionResource.h"
#include "robocopy/VersionInfoBlock.h"

#include <QFile>
#include <QFileInfo>

namespace {
// The version resource of a PE image or the version section of an ELF image.
QByteArrayView versionBlock(QByteArrayView image)
{
    if (image.startsWith(QByteArrayView("MZ")))
        return FindPeVersionResource(image);
    return FindElfVersionSection(image);
}
}

QString ReadVersionInfoString(const QString& fileName, int index)
{
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return QString();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return QString();
    // Mapped rather than read: the program's own file may be large, and only
    // its headers and one section are touched.
    const uchar* mapped = file.map(0, file.size());
    QByteArray copy;
    if (!mapped)
        copy = file.readAll();
    const QByteArrayView image = mapped ? QByteArrayView(mapped, file.size()) : QByteArrayView(copy);

    const QStringList strings = ReadVersionInfoStrings(versionBlock(image));
    return index >= 0 && index < strings.size() ? strings[index] : QString();
}
