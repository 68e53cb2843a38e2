/*
 * Runs ValidateProject against a table of project settings and checks each outcome three ways: the
 * returned pass flag, the ExitStatus value, and the message, which goes to the console with the
 * "Tralvisync: " prefix and to the debug log with the value in parentheses. Each case starts from
 * the fixture's project: the fake copy tool, source Daten, and destination Ziel. Ziel is never
 * created, and the "all fine" case shows that validation does not need the destination to exist. A
 * second test checks that an unattended run without debug logging sets only ExitStatus.
 */
#include "run/Validation.h"

#include "RunTestSupport.h"
#include "support/PathHelpers.h"

#include <QDir>

namespace {
// The fixture prepares a temporary project. SetUp and TearDown are also called by hand once per
// table case, so both must leave the same state however often they run.
class Validation : public RunTest {
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        // Removes any debug log and mail template left by an earlier case, so the checks see only
        // what the current validation wrote.
        QFile::remove(DebugLogPath());
        QFile::remove(mailTemplate());
        // Daten is the source. Zweite serves as a second pair's source and as the detour in the
        // "Zweite/../Daten" case.
        ASSERT_TRUE(QDir(temp.path()).mkpath("Daten"));
        ASSERT_TRUE(QDir(temp.path()).mkpath("Zweite"));
        // Interactive mode with debug logging, so each failure reaches both the console and the
        // debug log. The last test turns both of these off.
        appState().AutoMode = false;
        appState().DebugLogging = true;
        edit([this](ProjectSettings& s) {
            s.RobocopyPath = QStringLiteral(FAKE_COPY_TOOL);
            s.CopySource = path("Daten");
            s.CopyDestination = path("Ziel");
        });
    }

    // Removes the template that withTemplate cases write, so a later case does not find it.
    void TearDown() override
    {
        QFile::remove(mailTemplate());
        QFile::remove(DebugLogPath());
        RunTest::TearDown();
    }

    // The template is looked for in the program directory, and the noTemplate message names this
    // exact path.
    static QString mailTemplate() { return ProgramDirectory() + "MailBody.txt"; }
};

// Only the first failure is reported. For example, with an empty copy tool path and a missing
// source, only the copy tool message appears.
TEST_F(Validation, ReportsTheFirstFailureThreeWays)
{
    // A value of 8 marks a missing copy tool, 4 a mail problem, 1 any other failure, and 0 a pass.
    struct Case {
        const char* name;
        std::function<void(ProjectSettings&)> change;
        bool withTemplate;
        QString message; // empty: the project passes
        // Usually the message with " (value)" appended. The multi-pair missing-source case expects
        // the bare message.
        QString debugLine;
        int value;
    };
    const QString same = "Quell- und Zielverzeichnis dürfen nicht identisch sein.";
    const QString monitoring =
        "Sie haben mehrere Quell-/Zielverzeichnisse angegeben UND das Monitoring (/MON und/oder /MOT) "
        "aktiviert. Diese Konstellation ist nicht möglich. Das Monitoring ist nur für ein Quellverzeichnis möglich.";
    // The path that was looked at is named.
    const auto notFound = [](const QString& path) {
        // With an empty RobocopyPath, the path looked at is ProgramDirectory() + "robocopy".
        return QStringLiteral("ROBOCOPY.EXE wurde nicht gefunden. Gesucht wurde \"%1\".").arg(path);
    };
    const QString noTemplate = "Die Email-Vorlagedatei \"" + mailTemplate() + "\" konnte nicht gefunden werden.";
    const auto relativeOut = [](const QString& folder) {
        return QStringLiteral("Der relative Versionsordner \"%1\" muss im Zielverzeichnis liegen.").arg(folder);
    };
    const QString negativeDays = "Die Aufbewahrungsdauer der Versionen (-1 Tage) darf nicht negativ sein.";
    const auto inSource = [](const QString& folder, const QString& source) {
        return QStringLiteral("Der Versionsordner \"%1\" darf nicht im Quellverzeichnis \"%2\" liegen: der "
                              "Kopiervorgang würde ihn mitkopieren.").arg(folder, source);
    };
    const auto holdsDestination = [](const QString& folder, const QString& destination) {
        return QStringLiteral("Der Versionsordner \"%1\" darf das Zielverzeichnis \"%2\" weder sein noch enthalten.")
            .arg(folder, destination);
    };
    // Blanks around paths and around the versions folder are ignored, as the blank-padded cases
    // show.
    const QList<Case> cases = {
        {"all fine", [](ProjectSettings&) {}, false, "", "", 0},
        {"empty Robocopy path, missing source not looked at",
         [](ProjectSettings& s) { s.RobocopyPath.clear(); s.CopySource = "/nirgends"; }, false,
         notFound(ProgramDirectory() + "robocopy"), notFound(ProgramDirectory() + "robocopy") + " (8)", 8},
        {"Robocopy path names a directory", [this](ProjectSettings& s) { s.RobocopyPath = temp.path(); },
         false, notFound(temp.path()), notFound(temp.path()) + " (8)", 8},
        {"Robocopy path with blanks around it", [](ProjectSettings& s) { s.RobocopyPath = "  " FAKE_COPY_TOOL "  "; },
         false, "", "", 0},
        {"source missing", [this](ProjectSettings& s) { s.CopySource = path("fehlt"); }, false,
         "Es wurde kein Quellverzeichnis angegeben oder dieses existiert nicht.",
         "Es wurde kein Quellverzeichnis angegeben oder dieses existiert nicht. (1)", 1},
        {"destination blank", [](ProjectSettings& s) { s.CopyDestination = "  "; }, false,
         "Es wurde kein Zielverzeichnis angegeben.", "Es wurde kein Zielverzeichnis angegeben. (1)", 1},
        // On a case-sensitive file system "DATEN" is another directory.
        {"name in other case is another directory", [this](ProjectSettings& s) { s.CopyDestination = path("DATEN"); },
         false, "", "", 0},
        {"existing directory in other case", [this](ProjectSettings& s) {
             // Daten and DATEN both exist. On a case-sensitive file system they are two
             // directories, so the project passes.
             ASSERT_TRUE(QDir(temp.path()).mkpath("DATEN"));
             s.CopyDestination = path("DATEN");
         }, false, "", "", 0},
        {"same directory", [this](ProjectSettings& s) { s.CopyDestination = path("Daten"); }, false, same,
         same + " (1)", 1},
        {"same directory with a final separator",
         [this](ProjectSettings& s) { s.CopyDestination = path("Daten") + "/"; }, false, same, same + " (1)", 1},
        {"same directory through \"..\"",
         [this](ProjectSettings& s) { s.CopyDestination = path("Zweite/../Daten"); }, false, same, same + " (1)", 1},
        {"same directory through a link", [this](ProjectSettings& s) {
             // Verweis is a link to Daten. Validation resolves it and finds that source and
             // destination are the same.
             ASSERT_TRUE(QFile::link(path("Daten"), path("Verweis")));
             s.CopyDestination = path("Verweis");
         }, false, same, same + " (1)", 1},
        {"one pair and monitoring minutes",
         [this](ProjectSettings& s) { s.DirPairs = {{path("Daten"), path("Z")}}; s.RobocopyMonitorMinutes = "5"; },
         false, monitoring, monitoring + " (1)", 1},
        {"one pair and the monitoring field empty",
         [this](ProjectSettings& s) { s.DirPairs = {{path("Daten"), path("Z")}}; s.RobocopyMonitorChanges = ""; },
         false, monitoring, monitoring + " (1)", 1},
        {"second pair's source missing, third pair's destination empty",
         [this](ProjectSettings& s) {
             // Three pairs, with failures in the second and third. Only the second pair's missing
             // source is reported.
             s.DirPairs = {{path("Daten"), path("Z1")}, {path("fehlt"), path("Z2")}, {path("Zweite"), ""}};
         },
         false, "Das Quellverzeichnis \"" + path("fehlt") + "\" existiert nicht.",
         "Das Quellverzeichnis \"" + path("fehlt") + "\" existiert nicht.", 1},
        {"pair without destination",
         [this](ProjectSettings& s) { s.DirPairs = {{path("Daten"), path("Z1")}, {path("Zweite"), " "}}; },
         false, "Ein Zielverzeichnis wurde nicht angegeben.", "Ein Zielverzeichnis wurde nicht angegeben. (1)", 1},
        {"pair with the same directories",
         [this](ProjectSettings& s) { s.DirPairs = {{" " + path("Daten"), path("Daten") + "/ "}}; },
         false, same, same + " (1)", 1},
        {"pair of directories that differ in case",
         [this](ProjectSettings& s) {
             // Daten and daten are distinct directories, so a pair of them passes.
             ASSERT_TRUE(QDir(temp.path()).mkpath("daten"));
             s.DirPairs = {{path("Daten"), path("daten")}};
         },
         false, "", "", 0},
        // The versions folder: relative inside each destination, absolute
        // outside every source and destination.
        {"relative versions folder", [](ProjectSettings& s) { s.RobocopyVersionsFolder = " .versionen "; }, false,
         "", "", 0},
        {"relative versions folder leading out of the destination",
         [](ProjectSettings& s) { s.RobocopyVersionsFolder = "alt/../../raus"; }, false,
         relativeOut("alt/../../raus"), relativeOut("alt/../../raus") + " (1)", 1},
        {"relative versions folder that is the destination",
         [](ProjectSettings& s) { s.RobocopyVersionsFolder = "./"; }, false, relativeOut("./"),
         relativeOut("./") + " (1)", 1},
        {"negative days", [](ProjectSettings& s) { s.RobocopyVersionsFolder = ".v"; s.RobocopyVersionsDays = -1; },
         false, negativeDays, negativeDays + " (1)", 1},
        {"negative days without a versions folder", [](ProjectSettings& s) { s.RobocopyVersionsDays = -1; }, false,
         "", "", 0},
        {"absolute versions folder beside source and destination, kept for ever",
         [this](ProjectSettings& s) { s.RobocopyVersionsFolder = path("Versionen"); s.RobocopyVersionsDays = 0; },
         false, "", "", 0},
        {"versions folder is the source", [this](ProjectSettings& s) { s.RobocopyVersionsFolder = path("Daten/"); },
         false, inSource(path("Daten/"), path("Daten")), inSource(path("Daten/"), path("Daten")) + " (1)", 1},
        {"versions folder inside the source through a link", [this](ProjectSettings& s) {
             // A versions folder reached through a link into the source still counts as inside it.
             // The message names the folder as given and the source as configured.
             ASSERT_TRUE(QFile::link(path("Daten"), path("Quellverweis")));
             s.RobocopyVersionsFolder = path("Quellverweis/alt");
         }, false, inSource(path("Quellverweis/alt"), path("Daten")),
         inSource(path("Quellverweis/alt"), path("Daten")) + " (1)", 1},
        {"versions folder is the destination", [this](ProjectSettings& s) { s.RobocopyVersionsFolder = path("Ziel"); },
         false, holdsDestination(path("Ziel"), path("Ziel")), holdsDestination(path("Ziel"), path("Ziel")) + " (1)", 1},
        {"versions folder holds the destination", [this](ProjectSettings& s) {
             // The versions folder Backup contains the destination Backup/Ziel.
             s.CopyDestination = path("Backup/Ziel");
             s.RobocopyVersionsFolder = path("Backup");
         }, false, holdsDestination(path("Backup"), path("Backup/Ziel")),
         holdsDestination(path("Backup"), path("Backup/Ziel")) + " (1)", 1},
        {"versions folder is the destination with the source's last directory added", [this](ProjectSettings& s) {
             // With the last source directory added, the effective destination is B plus Daten,
             // that is B/Daten. It equals the versions folder, and the message names the combined
             // path.
             s.CopyDestination = path("B");
             s.RobocopyAddLastSourceSubDirToDestDir = true;
             s.RobocopyVersionsFolder = path("B/Daten");
         }, false, holdsDestination(path("B/Daten"), path("B/Daten")),
         holdsDestination(path("B/Daten"), path("B/Daten")) + " (1)", 1},
        {"absolute versions folder inside the destination",
         [this](ProjectSettings& s) { s.RobocopyVersionsFolder = path("Ziel/.v"); }, false, "", "", 0},
        {"versions folder inside the second pair's source", [this](ProjectSettings& s) {
             // The versions folder is checked against every pair's source, here the second pair's.
             s.DirPairs = {{path("Daten"), path("Z1")}, {path("Zweite"), path("Z2")}};
             s.RobocopyVersionsFolder = path("Zweite/v");
         }, false, inSource(path("Zweite/v"), path("Zweite")), inSource(path("Zweite/v"), path("Zweite")) + " (1)", 1},
        {"no mail: neither template nor server needed",
         [](ProjectSettings& s) { s.EmailNotification = Never; }, false, "", "", 0},
        {"mail on errors without template",
         [](ProjectSettings& s) { s.EmailNotification = OnErrors; s.MailAccount.SMTPServer = "127.0.0.1"; },
         false, noTemplate, noTemplate + " (4)", 4},
        {"mail always, template, server only blanks",
         [](ProjectSettings& s) { s.EmailNotification = Always; s.MailAccount.SMTPServer = "   "; }, true,
         "Emailbenachrichtigung ist aktiv, aber kein SMTP-Server definiert.",
         "Emailbenachrichtigung ist aktiv, aber kein SMTP-Server definiert. (4)", 4},
        {"mail on errors with template and server",
         [](ProjectSettings& s) { s.EmailNotification = OnErrors; s.MailAccount.SMTPServer = "127.0.0.1"; },
         true, "", "", 0},
    };
    // Each case runs in a fresh setup. The ASSERTs inside a change lambda return only from that
    // lambda.
    for (const Case& c : cases) {
        // The fixture's SetUp already ran once before the test body. This call resets the project
        // and deletes the leftover files for each case.
        SetUp();
        edit([&](ProjectSettings& s) { c.change(s); });
        // The template is written after the change, so it exists only for cases that need it.
        if (c.withTemplate)
            writeFile(mailTemplate(), "Hallo");
        const bool passed = ValidateProject();
        EXPECT_EQ(passed, c.message.isEmpty()) << c.name;
        EXPECT_EQ(appState().ExitStatus, c.value) << c.name;
        // Only the console line carries the "Tralvisync: " prefix. The debug line is the bare
        // message plus its value.
        EXPECT_EQ(console.messages, c.message.isEmpty() ? QStringList() : QStringList{"Tralvisync: " + c.message})
            << c.name;
        EXPECT_EQ(debugLines(), c.debugLine.isEmpty() ? QStringList() : QStringList{c.debugLine}) << c.name;
        TearDown();
    }
}

// An unattended run with debug logging off: a missing copy tool still gives 8, but nothing is
// shown and no debug log file is created.
TEST_F(Validation, UnattendedWithoutDebugLoggingLeavesOnlyTheValue)
{
    appState().AutoMode = true;
    appState().DebugLogging = false;
    edit([](ProjectSettings& s) { s.RobocopyPath.clear(); });
    EXPECT_FALSE(ValidateProject());
    EXPECT_EQ(appState().ExitStatus, 8);
    EXPECT_TRUE(console.messages.isEmpty());
    // Checks that the file does not exist at all, not merely that it is empty.
    EXPECT_FALSE(QFile::exists(DebugLogPath()));
}
}
