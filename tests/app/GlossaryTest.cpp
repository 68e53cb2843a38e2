// The glossary of docs/GLOSSAR.md: a word that was replaced does not come
// back in the program's texts (the string literals of src/ and engine/, the
// form's texts), the help window's document or the manual pages. The old texts
// that stay word for word are the exceptions, each where it stands.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace {

const QString SourceDir = QStringLiteral(TRALVISYNC_SOURCE_DIR);

struct Term {
    const char* pattern;  // a regular expression
    const char* instead;  // the glossary's word
};

const Term ReplacedTerms[] = {
    {"Kopierprogramm", "Kopiermodul"},
    {"RoboCopy", "Kopiermodul"},
    {"ROBOCOPY\\.EXE", "Kopiermodul"},
    {"Kennwort", "Passwort"},
    {"Monitoring", "Überwachung"},
    {"Batchdatei", "Shell-Skript"},
    {"(?<![-\\w])(?:Mail|Email|eMail)(?![\\w.])", "E-Mail"},
    {"SRC-Dir", "Quellverzeichnis"},
    {"Fehler bei (?:StartCopy|SendMail)", "die Sache statt des Funktionsnamens"},
    {"daß|schliess|[Gg]röss|[Gg]ross(?=e|en|er|es)\\b|ausser", "ß"},
};

// Texts that stay word for word, and the files they stand in ("" for every file).
struct Kept {
    const char* file;
    const char* text;
};

const Kept KeptTexts[] = {
    {"", "ROBOCOPY.EXE wurde nicht gefunden."},
    {"src/ui/MainWindow.cpp", "RoboCopy.exe (robocopy.exe"},
    {"src/robocopy/Placeholders.cpp", "evtl. stimmen die RoboCopyParameter nicht."},
    {"src/robocopy/ScriptExport.cpp", "RoboCopy-Parameter wurden erzeugt von"},
    {"src/run/Validation.cpp", "UND das Monitoring (/MON und/oder "},
    {"src/run/Validation.cpp", "Das Monitoring ist nur für ein "},
    {"src/run/Validation.cpp", "Die Email-Vorlagedatei"},
    {"src/run/Job.cpp", "Fehler bei StartCopy"},
    {"src/run/Job.cpp", "Fehler bei SendMail"},
    {"src/ui/MainWindow.ui", "Als &amp;Robocopy-Batchdatei speichern"},
    {"src/ui/MainWindow.ui", "Als Tralvisync-Batchdatei speic&amp;hern"},
    {"src/ui/MainWindow.ui", "ein-/ausschliessen (/IA) (/XA)"},
    {"src/ui/MainWindow.ui", "Einschliessen"},
    {"src/ui/MainWindow.ui", "Ausschliessen"},
    {"src/ui/MainWindow.ui", "Einzuschliessende"},
    {"src/ui/MainWindow.ui", "Auszuschliessende"},
    {"src/ui/MainWindow.ui", "Dateien ausschliessen, die grösser sind"},
    {"src/ui/MainWindow.ui", "Dateien ausschliessen, die"},
    {"src/ui/MainWindow.ui", "Dateien ausschliessen, deren"},
    {"src/ui/MainWindow.cpp", "Wollen Sie die Anwendung wirklich schliessen?"},
    {"src/ui/MainWindow.ui", "Report-/Email-Einstellungen"},
    {"src/ui/MainWindow.ui", "Dateigrössen-Ausgabe"},
    {"src/project/ProjectFileFormat.cpp", "Email"},  // the project file's section
};

QString readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// What a user reads of a file: the string literals of C++ code (comments and
// code left out), the <string> elements of a form, all of a document.
QString userTexts(const QString& relativePath, const QString& content)
{
    QRegularExpression pieces;
    if (relativePath.endsWith(QLatin1String(".cpp")) || relativePath.endsWith(QLatin1String(".h"))) {
        QString code = content;
        code.remove(QRegularExpression(QStringLiteral("^\\s*//[^\\n]*"), QRegularExpression::MultilineOption));
        code.remove(QRegularExpression(QStringLiteral("^\\s*#include[^\\n]*"), QRegularExpression::MultilineOption));
        pieces.setPattern(QStringLiteral("\"((?:[^\"\\\\\\n]|\\\\.)*)\""));
        QStringList texts;
        for (const QRegularExpressionMatch& m : pieces.globalMatch(code))
            texts << m.captured(1);
        return texts.join(QLatin1Char('\n'));
    }
    if (relativePath.endsWith(QLatin1String(".ui"))) {
        pieces.setPattern(QStringLiteral("<string[^>]*>([^<]*)</string>"));
        QStringList texts;
        for (const QRegularExpressionMatch& m : pieces.globalMatch(content))
            texts << m.captured(1);
        return texts.join(QLatin1Char('\n'));
    }
    return content;
}

QStringList checkedFiles()
{
    QStringList files;
    for (const char* folder : {"src", "engine"}) {
        QDirIterator it(SourceDir + QLatin1Char('/') + QLatin1String(folder),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.ui")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next().mid(SourceDir.size() + 1);
    }
    files << QStringLiteral("docs/Hilfe.html") << QStringLiteral("packaging/tralvisync.1")
          << QStringLiteral("packaging/tralvisync-robocopy.1");
    return files;
}

// Every replaced term found in a file, as "file: term in »context«".
QStringList findReplacedTerms(const QString& relativePath, const QString& content)
{
    QString text = userTexts(relativePath, content);
    text.replace(QLatin1String("\\-"), QLatin1String("-"));  // the manual pages' hyphens
    for (const Kept& kept : KeptTexts) {
        if (kept.file[0] == '\0' || relativePath == QLatin1String(kept.file))
            text.replace(QString::fromUtf8(kept.text), QStringLiteral("…"));
    }
    QStringList found;
    for (const Term& term : ReplacedTerms) {
        const QRegularExpression pattern(QString::fromUtf8(term.pattern));
        for (const QRegularExpressionMatch& m : pattern.globalMatch(text)) {
            const QString context = text.mid(qMax(0, m.capturedStart() - 30), m.capturedLength() + 60)
                                        .replace(QLatin1Char('\n'), QLatin1Char(' '));
            found << QStringLiteral("%1: \"%2\" statt \"%3\" in »%4«")
                         .arg(relativePath, m.captured(), QString::fromUtf8(term.instead), context);
        }
    }
    return found;
}

TEST(Glossary, TheScanFindsAReplacedTermInEachKindOfFile)
{
    // The scan itself: a planted term in a literal, a form text and a document.
    EXPECT_EQ(findReplacedTerms(QStringLiteral("src/x/A.cpp"), QStringLiteral("f(\"Die Mail ging.\");")).size(), 1);
    EXPECT_EQ(findReplacedTerms(QStringLiteral("src/x/A.cpp"), QStringLiteral("// Die Mail ging.\nint mail;")).size(), 0);
    EXPECT_EQ(findReplacedTerms(QStringLiteral("src/x/B.ui"), QStringLiteral("<string>Kennwort</string>")).size(), 1);
    EXPECT_EQ(findReplacedTerms(QStringLiteral("docs/Hilfe.html"), QStringLiteral("<p>Das Kopierprogramm</p>")).size(), 1);
    EXPECT_EQ(findReplacedTerms(QStringLiteral("src/x/A.cpp"), QStringLiteral("f(\"MailBody.txt\", \"E-Mail\");")).size(), 0);
    // A kept text is kept only where it stands.
    EXPECT_EQ(findReplacedTerms(QStringLiteral("src/run/Job.cpp"), QStringLiteral("f(\"Fehler bei StartCopy\");")).size(), 0);
    EXPECT_EQ(findReplacedTerms(QStringLiteral("src/run/TrialRun.cpp"), QStringLiteral("f(\"Fehler bei StartCopy\");")).size(), 1);
}

TEST(Glossary, NoReplacedTermInMessagesHelpOrManualPages)
{
    const QStringList files = checkedFiles();
    ASSERT_GT(files.size(), 50);
    QStringList found;
    for (const QString& file : files) {
        const QString content = readText(SourceDir + QLatin1Char('/') + file);
        ASSERT_FALSE(content.isEmpty()) << file.toStdString();
        found << findReplacedTerms(file, content);
    }
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
