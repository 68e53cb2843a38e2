/*
 * Finds the run folders that the copy engine left in a project's versions roots and lists what
 * they hold. ListVersionRuns goes through the job passes and works out each pair's effective
 * absolute destination. It looks in that destination's versions root for folders whose names pass
 * IsRunFolderName, counts their files and bytes with walkRunFolder, and then orders the runs
 * newest first. ListRunFiles walks one run folder the same way and gives each entry relative to
 * it. All filesystem calls use error codes, so unreadable entries end or skip a walk rather than
 * throw.
 */
#include "run/VersionRuns.h"

#include "robocopy/CopyCommand.h"
#include "robocopy/VersionsRoot.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <system_error>

namespace fs = std::filesystem;

namespace {
fs::path nativePath(const QString& path)
{
    // Goes through Qt's local file name encoding, so the path names the same bytes that QFile
    // would use.
    return fs::path(QFile::encodeName(path).toStdString());
}

QString qtPath(const fs::path& path)
{
    // generic_string separates with '/', which gives RunFile paths "/" on every platform.
    return QFile::decodeName(QByteArray::fromStdString(path.generic_string()));
}

QDateTime modificationTime(const fs::directory_entry& entry)
{
    std::error_code error;
    const auto written = entry.last_write_time(error);
    if (error)
        return QDateTime();
    // file_clock has its own epoch; to_sys converts to system_clock time before the milliseconds
    // since the Unix epoch are taken.
    const auto systemTime = std::chrono::file_clock::to_sys(written);
    return QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>(systemTime.time_since_epoch()).count());
}

// Calls `take` for every file and link below `folder`; a link to a directory
// is a link, not a directory to go into. What cannot be read is passed over.
void walkRunFolder(const QString& folder, const std::function<void(const fs::directory_entry&)>& take)
{
    std::error_code error;
    fs::recursive_directory_iterator it(nativePath(folder), fs::directory_options::skip_permission_denied, error);
    // Any error, whether in opening the folder or in stepping on, ends the walk; what was taken so
    // far stays taken.
    for (const fs::recursive_directory_iterator end; !error && it != end; it.increment(error)) {
        // symlink_status looks at the link itself, so a link to a directory is passed to `take`,
        // and the iterator, lacking follow_directory_symlink, does not enter it.
        const fs::file_status status = it->symlink_status(error);
        if (error)
            break;
        if (!fs::is_directory(status))
            take(*it);
    }
}

qint64 entrySize(const fs::directory_entry& entry)
{
    std::error_code error;
    if (entry.is_symlink(error))
        return qint64(fs::read_symlink(entry.path(), error).native().size());
    if (!entry.is_regular_file(error))
        return 0;
    const auto size = entry.file_size(error);
    // Other kinds, such as sockets and devices, and sizes that cannot be read count as 0.
    return error ? 0 : qint64(size);
}

QList<VersionRun> runsOf(const QString& destination, const QString& root)
{
    QList<VersionRun> runs;
    if (root.isEmpty())
        return runs;
    const QDir rootDir(root);
    // NoSymLinks keeps linked directories out; Hidden keeps run folders that are marked hidden.
    for (const QString& name : rootDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks)) {
        if (!IsRunFolderName(name))
            continue;
        VersionRun run{name, destination, rootDir.filePath(name)};
        walkRunFolder(run.folder, [&](const fs::directory_entry& entry) {
            ++run.files;
            run.bytes += entrySize(entry);
        });
        runs.append(run);
    }
    return runs;
}

// "2026-12-16 020000 (3)" -> ("2026-12-16 020000", 3); the first run of a second has 1.
std::pair<QString, int> runOrder(const QString& name)
{
    const qsizetype blank = name.indexOf(QLatin1String(" ("));
    if (blank < 0)
        return {name, 1};
    // For "X (12)", mid gives "12)" and chopped gives "12". The number is compared as an int, so "
    // (10)" ranks above " (9)". The date part sorts correctly as text because its fields are
    // fixed-width, largest unit first.
    return {name.left(blank), name.mid(blank + 2).chopped(1).toInt()};
}
}

bool IsRunFolderName(const QString& name)
{
    // n has 1 to 9 digits and no leading zero, so toInt cannot overflow; " (1)" is turned away
    // below.
    static const QRegularExpression form(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2} \\d{6})(?: \\(([1-9]\\d{0,8})\\))?$"));
    const QRegularExpressionMatch match = form.match(name);
    if (!match.hasMatch())
        return false;
    if (match.hasCaptured(2) && match.captured(2).toInt() < 2)
        return false;
    // The pattern alone would let "2026-02-30 000000" through; parsing it checks that it is a real
    // date and time.
    return QDateTime::fromString(match.captured(1), QStringLiteral("yyyy-MM-dd HHmmss")).isValid();
}

QList<VersionRun> ListVersionRuns(const ProjectSettings& settings)
{
    QList<VersionRun> runs;
    const QString folder = settings.RobocopyVersionsFolder.trimmed();
    if (folder.isEmpty())
        return runs;
    for (const DirPair& pass : JobPasses(settings)) {
        const QString source = AbsoluteCopyPath(pass.Source);
        // VersionsRoot is given the effective destination, which the flag may extend, and each
        // VersionRun records that same path.
        const QString destination = EffectiveDestination(source, AbsoluteCopyPath(pass.Destination),
                                                         settings.RobocopyAddLastSourceSubDirToDestDir);
        runs += runsOf(destination, VersionsRoot(folder, destination));
    }
    // Newest first; within a run the pairs keep their order (a stable sort).
    std::stable_sort(runs.begin(), runs.end(),
                     [](const VersionRun& a, const VersionRun& b) { return runOrder(a.name) > runOrder(b.name); });
    return runs;
}

QList<RunFile> ListRunFiles(const QString& runFolder)
{
    QList<RunFile> files;
    const fs::path root = nativePath(runFolder);
    walkRunFolder(runFolder, [&](const fs::directory_entry& entry) {
        std::error_code error;
        const bool link = entry.is_symlink(error);
        files.append({qtPath(entry.path().lexically_relative(root)), entrySize(entry),
                      link ? QDateTime() : modificationTime(entry), link});
    });
    // Ordered by plain, case-sensitive comparison of the relative paths.
    std::sort(files.begin(), files.end(), [](const RunFile& a, const RunFile& b) { return a.path < b.path; });
    return files;
}
