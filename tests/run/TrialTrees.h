#pragma once

// Real source and destination trees that hold one entry of every class the
// copy tool's listing knows, and the built engine run on them.

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <sys/stat.h>

#include <gtest/gtest.h>

inline QString EnginePath()
{
    return QStringLiteral(TRALVISYNC_TEST_BIN_DIR "/robocopy");
}

// Writes `size` bytes at `path` (making its directory) with the given time
// and permissions.
inline void MakeFile(const QString& path, int size, const QDateTime& time, int mode = 0644)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(QByteArray(size, 'x'));
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    file.close();
    ::chmod(QFile::encodeName(path).constData(), mode_t(mode));
}

// One entry per class: names with blanks and umlauts, a directory of each
// kind. The trial switches that list them all: /E /IS /IT (and /XF *.tmp
// with /V for a skipped one).
inline void MakeTrialTrees(const QString& source, const QString& destination)
{
    const QDateTime earlier(QDate(2024, 3, 1), QTime(8, 0, 0));
    const QDateTime later(QDate(2025, 6, 2), QTime(9, 30, 0));
    MakeFile(source + "/neu datei.txt", 3000, later);
    MakeFile(source + "/Größer ü.txt", 5000, later);
    MakeFile(destination + "/Größer ü.txt", 10, earlier);
    MakeFile(source + "/unter ordner/älter.txt", 2000, earlier);
    MakeFile(destination + "/unter ordner/älter.txt", 2000, later);
    MakeFile(source + "/geändert.txt", 4096, earlier);
    MakeFile(destination + "/geändert.txt", 100, earlier);
    MakeFile(source + "/rechte.txt", 700, earlier, 0644);
    MakeFile(destination + "/rechte.txt", 700, earlier, 0600);
    MakeFile(source + "/gleich.txt", 1500, earlier);
    MakeFile(destination + "/gleich.txt", 1500, earlier);
    MakeFile(source + "/konflikt", 10, earlier);
    QDir().mkpath(destination + "/konflikt");
    MakeFile(source + "/ausgeschlossen.tmp", 10, earlier);
    MakeFile(destination + "/extra datei.txt", 1234567, earlier);
    MakeFile(destination + "/alt verz/eins.txt", 1, earlier);
    MakeFile(destination + "/alt verz/innen/zwei.txt", 1, earlier);
    MakeFile(source + "/neues verz/innen.txt", 800000, later);
}

// The engine's output for `arguments` in the given LC_ALL.
inline QByteArray RunEngine(const QStringList& arguments, const QString& locale)
{
    QProcess engine;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), locale);
    engine.setProcessEnvironment(environment);
    engine.setProcessChannelMode(QProcess::MergedChannels);
    engine.start(EnginePath(), arguments);
    EXPECT_TRUE(engine.waitForFinished(60000));
    return engine.readAll();
}
