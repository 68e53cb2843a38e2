/*
 * Runs the built program with --help and pulls option, switch and variable names out of its output
 * with one regular expression. Each name is then looked up in the manual page and the help window,
 * after both have been reduced to the text a reader sees. A second test renders both manual pages
 * with man and demands an empty error stream.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

// What --help names (options, switches, environment variables, exit values)
// the manual page and the help window name too, and the manual pages render
// without a warning.
namespace {
QString sourceFile(const QString& name)
{
    // TRALVISYNC_SOURCE_DIR has to be a string literal, since it is joined to "/" at compile time.
    return QStringLiteral(TRALVISYNC_SOURCE_DIR "/") + name;
}

QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString helpOutput()
{
    QProcess process;
    process.start(QStringLiteral(TRALVISYNC_TEST_BIN_DIR "/tralvisync"), {QStringLiteral("--help")});
    // If the program has not ended within 30 seconds it is killed and waited for, and the empty
    // result then fails the sanity checks.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The manual page's text as a reader sees it: "\-" a hyphen, no font changes.
QString manualText(const QString& source)
{
    QString text = source;
    text.replace(QStringLiteral("\\-"), QStringLiteral("-"));
    // Drops the \fB, \fI, \fR and \fP font escapes; \& is a zero-width mark and goes as well.
    text.remove(QRegularExpression(QStringLiteral(R"(\\f[BIRP])")));
    text.remove(QStringLiteral("\\&"));
    return text;
}

QString htmlText(const QString& source)
{
    QString text = source;
    // &amp; is decoded last, so &amp;lt; becomes &lt; and not <.
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    return text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

QSet<QString> namesIn(const QString& text)
{
    // The lookbehind rejects a match preceded by a word character, a slash or a hyphen, so the
    // /AUTO in x/AUTO does not count; the alternatives are long options, -h, /?, upper-case
    // switches with an optional colon, and TRALVISYNC_ variables.
    static const QRegularExpression name(
        QStringLiteral(R"((?<![\w/-])(--[a-z][a-z-]*[a-z]|-h\b|/\?|/[A-Z]+:?|TRALVISYNC_[A-Z_]+))"));
    QSet<QString> names;
    for (auto it = name.globalMatch(text); it.hasNext();)
        names.insert(it.next().captured(1));
    return names;
}

TEST(Documentation, ManualPageAndHelpWindowNameEverythingThatHelpNames)
{
    const QString help = helpOutput();
    const QSet<QString> helpNames = namesIn(help);
    // Sanity: the extraction finds what the help is made of.
    for (const char* expected : {"--create-task", "--at", "/P:", "/AUTO", "/?", "-h", "TRALVISYNC_CRONTAB"})
        ASSERT_TRUE(helpNames.contains(QString::fromLatin1(expected))) << expected << "\n" << help.toStdString();

    // Each document is read and converted once; an unreadable file gives empty text, which the
    // next assertion reports by name.
    const struct {
        const char* name;
        QString text;
    } documents[] = {
        {"packaging/tralvisync.1", manualText(readText(sourceFile(QStringLiteral("packaging/tralvisync.1"))))},
        {"docs/Hilfe.html", htmlText(readText(sourceFile(QStringLiteral("docs/Hilfe.html"))))},
    };
    for (const auto& document : documents) {
        ASSERT_FALSE(document.text.isEmpty()) << document.name;
        const QSet<QString> names = namesIn(document.text);
        for (const QString& helpName : helpNames)
            EXPECT_TRUE(names.contains(helpName)) << document.name << " lacks " << helpName.toStdString();
        // Every exit value of a job and of the script options.
        for (const char* value : {"128", "192", "Rückgabewert"})
            EXPECT_TRUE(document.text.contains(QString::fromUtf8(value))) << document.name << " lacks " << value;
        // The installed program, not a place the package never uses.
        EXPECT_TRUE(document.text.contains(QStringLiteral("/usr/bin/tralvisync /AUTO /P:"))) << document.name;
        EXPECT_FALSE(document.text.contains(QStringLiteral("/opt/"))) << document.name;
    }
}

TEST(Documentation, ManualPagesRenderWithoutWarnings)
{
    for (const char* page : {"packaging/tralvisync.1", "packaging/tralvisync-robocopy.1"}) {
        QProcess man;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The fixed locale and width of 80 columns make the rendering repeatable, and
        // MAN_KEEP_STDERR keeps the formatter's warnings on the error stream, where the test reads
        // them.
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        environment.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
        environment.insert(QStringLiteral("MAN_KEEP_STDERR"), QStringLiteral("1"));
        man.setProcessEnvironment(environment);
        // --warnings turns on the formatter's warnings, and -l takes the path as a local file
        // instead of searching the installed manual.
        man.start(QStringLiteral("man"), {QStringLiteral("--warnings"), QStringLiteral("-l"),
                                          sourceFile(QString::fromLatin1(page))});
        ASSERT_TRUE(man.waitForFinished(30000)) << page << ": man (package man-db) did not run";
        EXPECT_EQ(man.exitCode(), 0) << page;
        EXPECT_EQ(QString::fromUtf8(man.readAllStandardError()), QString()) << page;
        // The output must not be empty, so a page that renders to nothing fails.
        EXPECT_FALSE(man.readAllStandardOutput().isEmpty()) << page;
    }
}
}
