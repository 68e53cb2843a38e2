/*
 * Tests the helpers for the temporary directory, temporary files, file sizes and deletion on real
 * files. EnvironmentGuard snapshots TEMP, TMP and TMPDIR and puts them back on destruction, so
 * each test may overwrite them freely. The SharedTempDirectory fixture makes a QTemporaryDir
 * world-writable and sticky and points TEMP at it. GetTempDirectory must then make or reuse a
 * subdirectory named tralvisync-<uid> with mode 0700 that the user owns. It must give an empty
 * path for a planted link, a directory others may write into, or a directory of another user.
 * FIFOs and device nodes from SpecialFiles.h check that the deletion helpers leave non-regular
 * files in place.
 */
#include "support/FileHelpers.h"

#include "SpecialFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {
class EnvironmentGuard {
public:
    // Records both the value and whether the variable was set, because an unset variable and an
    // empty one must be restored differently.
    explicit EnvironmentGuard(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            m_saved.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
    }
    ~EnvironmentGuard()
    {
        for (const Saved& s : m_saved)
            s.wasSet ? qputenv(s.name, s.value) : qunsetenv(s.name);
    }

private:
    // name keeps the caller's pointer, so the strings passed in must outlive the guard; string
    // literals do.
    struct Saved {
        const char* name;
        QByteArray value;
        bool wasSet;
    };
    QList<Saved> m_saved;
};

// ASSERT_TRUE in a void helper only returns from this helper, so the calling test continues after
// a failed open and fails later on its own checks.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

TEST(GetTempDirectory, TakesTheFirstVariableThatNamesADirectory)
{
    EnvironmentGuard guard{"TEMP", "TMP", "TMPDIR"};
    QTemporaryDir tmp, tmpdir;
    // The variables are tried in the order TEMP, TMP, TMPDIR: TEMP names no existing directory and
    // is passed over, so TMP wins over TMPDIR.
    qputenv("TEMP", "/gibt/es/nicht");
    qputenv("TMP", tmp.path().toLocal8Bit());
    qputenv("TMPDIR", tmpdir.path().toLocal8Bit());
    EXPECT_EQ(GetTempDirectory(), tmp.path());

    qunsetenv("TMP");
    EXPECT_EQ(GetTempDirectory(), tmpdir.path());

    qunsetenv("TEMP");
    qunsetenv("TMPDIR");
    // With all three unset, the fallback is a per-user name under /tmp built from the real uid.
    EXPECT_EQ(GetTempDirectory(), QStringLiteral("/tmp/tralvisync-%1").arg(getuid()));
}

// A shared temporary directory: sticky and writable for everyone, like /tmp.
class SharedTempDirectory : public ::testing::Test {
protected:
    void SetUp() override
    {
        // QFile permissions have no sticky bit, so the chmod to 01777 on the next line is needed
        // as well.
        ASSERT_TRUE(QFile::setPermissions(shared.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                             | QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                                             | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));
        ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
        qputenv("TEMP", QFile::encodeName(shared.path()));
    }

    QString privateDirectory() const { return shared.filePath(QStringLiteral("tralvisync-%1").arg(getuid())); }

    // guard is constructed before SetUp overwrites TEMP, so it captures the outer value. Being
    // declared before shared, it is destroyed after the directory is removed.
    EnvironmentGuard guard{"TEMP", "TMP", "TMPDIR"};
    QTemporaryDir shared;
};

TEST_F(SharedTempDirectory, TheUserGetsAPrivateDirectoryThere)
{
    EXPECT_EQ(GetTempDirectory(), privateDirectory());
    EXPECT_EQ(FileKind(privateDirectory()), 'd');
    // FileMode uses lstat, so this checks the directory itself with no group or other bits.
    EXPECT_EQ(FileMode(privateDirectory()), 0700u);
    EXPECT_EQ(QFileInfo(privateDirectory()).ownerId(), getuid());
    EXPECT_EQ(GetTempDirectory(), privateDirectory()) << "the second call finds it";

    const QString file = CreateTempFileName();
    EXPECT_EQ(QFileInfo(file).absolutePath(), privateDirectory());
}

TEST_F(SharedTempDirectory, APlantedLinkOrAnOpenDirectoryIsRefused)
{
    QTemporaryDir elsewhere;
    // The symbolic link under the expected name must not be followed. The empty result and the
    // still-empty target show that nothing was made through it.
    ASSERT_TRUE(QFile::link(elsewhere.path(), privateDirectory()));
    EXPECT_EQ(GetTempDirectory(), QString());
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
    // Without a usable directory, CreateTempFileName gives an empty string rather than a path
    // elsewhere.
    EXPECT_EQ(CreateTempFileName(), QString());

    ASSERT_TRUE(QFile::remove(privateDirectory()));
    ASSERT_TRUE(QDir().mkdir(privateDirectory()));
    // The explicit chmod is needed because the umask may reduce the mode that mkdir sets.
    ASSERT_EQ(::chmod(QFile::encodeName(privateDirectory()).constData(), 0777), 0);
    EXPECT_EQ(GetTempDirectory(), QString()) << "others may write into it";
}

TEST_F(SharedTempDirectory, ADirectoryOfAnotherUserIsRefused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a directory away";
    ASSERT_TRUE(QDir().mkdir(privateDirectory()));
    ASSERT_EQ(::chmod(QFile::encodeName(privateDirectory()).constData(), 0700), 0);
    ASSERT_EQ(::chown(QFile::encodeName(privateDirectory()).constData(), 4711, 4711), 0);
    EXPECT_EQ(GetTempDirectory(), QString());
}

TEST(CreateTempFileName, CreatesDistinctEmptyFilesWithThePrefix)
{
    EnvironmentGuard guard{"TEMP"};
    QTemporaryDir dir;
    qputenv("TEMP", dir.path().toLocal8Bit());
    const QString first = CreateTempFileName();
    const QString second = CreateTempFileName();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_NE(first, second);
    EXPECT_TRUE(QFileInfo(first).fileName().startsWith(QLatin1String("$KV")));
    EXPECT_TRUE(first.endsWith(QLatin1String(".TMP")));
    EXPECT_EQ(QFileInfo(first).size(), 0);
    EXPECT_EQ(QFileInfo(first).absolutePath(), dir.path());
    EXPECT_EQ(FileMode(first), 0600u) << "readable by the owner only";
}

TEST(FileSizeOf, MeasuresFilesOnly)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.log"));
    writeFile(file, QByteArray(1234, 'x'));
    EXPECT_EQ(FileSizeOf(file), 1234);
    // A missing path, a directory and an empty string all give 0, so a result of 0 does not tell
    // an empty file from no file.
    EXPECT_EQ(FileSizeOf(dir.filePath(QStringLiteral("fehlt"))), 0);
    EXPECT_EQ(FileSizeOf(dir.path()), 0);
    EXPECT_EQ(FileSizeOf(QString()), 0);
}

TEST(DeleteFileWithRetry, ReportsWhetherTheFileIsGone)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.log"));
    writeFile(file, "x");
    EXPECT_TRUE(DeleteFileWithRetry(file));
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_FALSE(DeleteFileWithRetry(file)) << "a missing file is not reported as deleted";
    EXPECT_FALSE(DeleteFileWithRetry(QString()));
    EXPECT_FALSE(DeleteFileWithRetry(dir.path())) << "a directory is no file";
}

TEST(DeleteFileWithRetry, FailsInAWriteProtectedDirectory)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root may delete anywhere";
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.log"));
    writeFile(file, "x");
    // Write permission is taken from the directory, not the file, because that is what blocks
    // unlinking. The EXPECT does not leave the test early, so the next line always restores write
    // access for QTemporaryDir's cleanup.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_FALSE(DeleteFileWithRetry(file));
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A FIFO or a device node under a file name is not a file that the program
// may delete; as root, deleting /dev/null would break the system.
TEST(DeleteFileWithRetry, LeavesFifosAndDevicesInPlace)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ASSERT_TRUE(MakeFifo(fifo));
    EXPECT_FALSE(DeleteFileWithRetry(fifo));
    // EraseFile reports the refusal as -1, the same value it gives for a missing file, and
    // FileKind confirms that the FIFO is still there.
    EXPECT_EQ(EraseFile(fifo), -1);
    EXPECT_EQ(FileKind(fifo), 'p');

    const QString device = dir.filePath(QStringLiteral("null"));
    // The FIFO checks have already run when this skips for lack of rights.
    if (!MakeNullDevice(device))
        GTEST_SKIP() << "no right to make a device node";
    EXPECT_FALSE(DeleteFileWithRetry(device));
    EXPECT_EQ(EraseFile(device), -1);
    EXPECT_EQ(FileKind(device), 'c');
}

TEST(EraseFile, DeletesReadOnlyFilesAndReportsMissingOnes)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("schreibgeschuetzt.txt"));
    writeFile(file, "x");
    // Making the file owner-read-only does not stop the unlink, so EraseFile must return 0. The
    // second call returns -1 for the now missing file.
    QFile::setPermissions(file, QFile::ReadOwner);
    EXPECT_EQ(EraseFile(file), 0);
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(EraseFile(file), -1);
}
}
