#include "support/FileHelpers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <unistd.h>

namespace {
class EnvironmentGuard {
public:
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
    struct Saved {
        const char* name;
        QByteArray value;
        bool wasSet;
    };
    QList<Saved> m_saved;
};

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
    qputenv("TEMP", "/gibt/es/nicht");
    qputenv("TMP", tmp.path().toLocal8Bit());
    qputenv("TMPDIR", tmpdir.path().toLocal8Bit());
    EXPECT_EQ(GetTempDirectory(), tmp.path());

    qunsetenv("TMP");
    EXPECT_EQ(GetTempDirectory(), tmpdir.path());

    qunsetenv("TEMP");
    qunsetenv("TMPDIR");
    EXPECT_EQ(GetTempDirectory(), QStringLiteral("/tmp"));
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
}

TEST(FileSizeOf, MeasuresFilesOnly)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.log"));
    writeFile(file, QByteArray(1234, 'x'));
    EXPECT_EQ(FileSizeOf(file), 1234);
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
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_FALSE(DeleteFileWithRetry(file));
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(EraseFile, DeletesReadOnlyFilesAndReportsMissingOnes)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("schreibgeschuetzt.txt"));
    writeFile(file, "x");
    QFile::setPermissions(file, QFile::ReadOwner);
    EXPECT_EQ(EraseFile(file), 0);
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(EraseFile(file), -1);
}
}
