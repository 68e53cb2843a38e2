#pragma once
// The open project pointed at the fake copy tool (tests/peers/FakeCopyTool):
// source "quelle" (made here) and destination "ziel" in dir, report log
// "report.log" and run log "run.log" beside them.

#include "project/ProjectModel.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

inline void pointProjectAtFakeTool(const QTemporaryDir& dir)
{
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("quelle"))));
    projectModel().change(SettingKind::SwitchOption, [&dir](ProjectSettings& s) {
        s.RobocopyPath = QStringLiteral(FAKE_COPY_TOOL);
        s.CopySource = dir.filePath(QStringLiteral("quelle"));
        s.CopyDestination = dir.filePath(QStringLiteral("ziel"));
        s.RobocopyLogfile = dir.filePath(QStringLiteral("report.log"));
        s.RobocopyOverAllLogfile = dir.filePath(QStringLiteral("run.log"));
    });
}

// The fake tool follows the script and writes its arguments to the file.
inline void giveFakeToolScript(const QString& scriptFile, const QByteArray& script, const QString& argumentsFile)
{
    QFile file(scriptFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(script), script.size());
    file.close();
    qputenv("FAKE_COPY_SCRIPT", QFile::encodeName(scriptFile));
    qputenv("FAKE_COPY_ARGS", QFile::encodeName(argumentsFile));
}
