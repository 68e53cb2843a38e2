/*
 * Gives each report-mail test its own setting: SetUp creates the Qt application, points TEMP and
 * the CA variable at test locations, clears the diagnostic log, installs the recording front end,
 * and fills the application state, template, report log and mail settings. TearDown undoes what
 * outlives the fixture. The helpers read back the diagnostic log and the saved mail copies that
 * the tests check.
 */
#pragma once

#include "project/ProjectModel.h"
#include "support/AppState.h"
#include "support/DebugLog.h"
#include "support/PathHelpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "MailTestPeers.h"

// A report mail's surroundings: the template beside the program, a report
// log, a temporary directory of its own, an empty diagnostic log and a front
// end that records what it is shown.
class MailTestFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApplication();
        // tempCopies() lists this directory, so pointing TEMP here is what lets the tests count
        // the mail copies saved during composition.
        qputenv("TEMP", m_temp.path().toLocal8Bit());
        // Certificates() makes the test CA on its first call in the process and reuses it
        // afterwards.
        qputenv("TRALVISYNC_CA_FILE", Certificates().caFile.toLocal8Bit());
        // debugLines() must see only this test's output, so a log left by an earlier test is
        // removed first.
        QFile::remove(DebugLogPath());
        setFrontEnd(&ui);
        AppState& state = appState();
        state.AutoMode = true;
        state.DebugLogging = true;
        // With this value the compose tests expect @RESULTSHORT@ to expand to "Erfolgreich".
        state.RobocopyExitCode = 1;
        state.ReportLogPath = m_temp.filePath("Tralvisync-Report.log");
        state.ReportZipPath = m_temp.filePath("Tralvisync-Report.zip");
        // The blanks at both line ends and the placeholder let tests check that expansion keeps
        // everything else as written.
        writeTemplate("Hallo,\r\n  eingerückt ohne Platzhalter  \r\nErgebnis: @RESULTSHORT@   \r\n");
        WriteTextFile(state.ReportLogPath, QString::fromUtf8("Kopiert: Übersicht\r\n").toUtf8());
        projectModel().change(SettingKind::Mail, [](ProjectSettings& s) {
            s.AddReportToMail = true;
            s.CompressReportToZIP = false;
            s.MailAccount = TMailAccount();
            s.MailAccount.SMTPServer = "127.0.0.1";
            s.MailAccount.Sender = "absender@example.org";
            s.MailAccount.Receipt = "eins@example.org; zwei@example.org";
            s.MailAccount.Subject = QString::fromUtf8("Report @RESULTSHORT@ – Grüße");
        });
    }

    void TearDown() override
    {
        // Cleared before the fixture and its ui member are destroyed, so the front end never
        // points at a dead object.
        setFrontEnd(nullptr);
        // The template lives beside the program, not in the temporary directory, so it has to be
        // removed by hand.
        QFile::remove(templatePath());
        QFile::remove(DebugLogPath());
        qunsetenv("TEMP");
    }

    static QString templatePath() { return ProgramDirectory() + QStringLiteral("MailBody.txt"); }
    static void writeTemplate(const QByteArray& bytes) { WriteTextFile(templatePath(), bytes); }
    static void account(const std::function<void(ProjectSettings&)>& edit)
    {
        projectModel().change(SettingKind::Mail, edit);
    }

    // The diagnostic lines without their time stamps.
    static QStringList debugLines()
    {
        QStringList lines;
        // Keeps what follows the first " : " separator; a line without one loses only its first
        // two characters, because indexOf gives -1.
        for (const QString& line : ReadTextFile(DebugLogPath()).split("\r\n", Qt::SkipEmptyParts))
            lines.append(line.mid(line.indexOf(" : ") + 3));
        return lines;
    }

    QStringList tempCopies() const
    {
        return QDir(m_temp.path()).entryList({"$KV*"}, QDir::Files);
    }

    QString tempPath(const QString& name) const { return m_temp.filePath(name); }

    RecordingFrontEnd ui;

private:
    QTemporaryDir m_temp;
};
