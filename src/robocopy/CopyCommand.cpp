/*
 * Turns the project's source and destination into the arguments of one copy pass. Relative paths
 * are resolved against the current directory, trailing separators are dropped, and the source's
 * last directory name can be appended to the destination. The pair is then quoted ahead of the
 * switches. JobPasses decides which pairs run, and in what order.
 */
#include "robocopy/CopyCommand.h"

#include "support/CommandLineSplitter.h"
#include "support/PathHelpers.h"
#include "support/TextCompare.h"

#include <QDir>

namespace {
QString withoutTrailingSeparator(const QString& path)
{
    const QString result = RemoveTrailingBackslash(path);
#ifndef Q_OS_WIN
    // If stripping a non-empty path leaves nothing, as with the POSIX root "/", the path itself is
    // returned so the tool still gets a name.
    if (result.isEmpty() && !path.isEmpty())
        return path;
#endif
    return result;
}
}

QString AbsoluteCopyPath(const QString& path)
{
    const QString trimmed = TrimText(path);
    // Blank and absolute paths come back untrimmed. Only a relative path is trimmed, resolved and
    // cleaned, e.g. " a/../b " in /work gives /work/b.
    if (trimmed.isEmpty() || !QDir::isRelativePath(trimmed))
        return path;
    return QDir::cleanPath(QDir::current().absoluteFilePath(trimmed));
}

QString EffectiveSource(const QString& source)
{
    return withoutTrailingSeparator(source);
}

QString EffectiveDestination(const QString& source, const QString& destination,
                             bool addLastSourceSubDir)
{
    const QString subDirectory =
        addLastSourceSubDir ? RemoveLeadingBackslash(LastPathComponent(source)) : QString();
    return withoutTrailingSeparator(AddTrailingBackslash(destination) + subDirectory);
}

QList<DirPair> JobPasses(const ProjectSettings& settings)
{
    // A project without DirPairs still runs exactly one pass, made from its single source and
    // destination.
    if (settings.DirPairs.isEmpty())
        return {{TrimText(settings.CopySource), TrimText(settings.CopyDestination)}};
    QList<DirPair> passes;
    for (const DirPair& pair : settings.DirPairs)
        passes.append({TrimText(pair.Source), TrimText(pair.Destination)});
    return passes;
}

QString CopyToolParameters(const QString& effectiveSource, const QString& effectiveDestination,
                           const QString& trimmedSwitches)
{
    return QuoteCommandLineArgument(effectiveSource) + QLatin1Char(' ')
           + QuoteCommandLineArgument(effectiveDestination) + QLatin1Char(' ') + trimmedSwitches;
}

QString CopyCommandLine(const QString& robocopyPath, const QString& effectiveSource,
                        const QString& effectiveDestination, const QString& trimmedSwitches)
{
    // The switches are appended as given, so empty switches leave a trailing space after the
    // quoted destination.
    return QuoteCommandLineArgument(robocopyPath) + QLatin1Char(' ')
           + CopyToolParameters(effectiveSource, effectiveDestination, trimmedSwitches);
}
