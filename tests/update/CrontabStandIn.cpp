/*
 * Builds the crontab script that the tests put in a temporary directory, and runs a line the way
 * cron would, so that the quoting can be checked end to end.
 */
#include "CrontabStandIn.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

// m_directory is declared before m_program, so the temporary directory exists when its path is put
// into TRALVISYNC_CRONTAB for the object's lifetime.
CrontabStandIn::CrontabStandIn() : m_program("TRALVISYNC_CRONTAB", m_directory.filePath("crontab").toLocal8Bit())
{
    // The script finds its table, slow and refuse files beside itself via dirname "$0", so every
    // instance keeps to its own directory.
    const QByteArray script = "#!/bin/sh\n"
                              "dir=$(dirname \"$0\")\n"
                              "case \"$1\" in\n"
                              "  -l) [ -f \"$dir/slow\" ] && sleep 0.3\n"
                              "      [ -f \"$dir/table\" ] || { echo \"no crontab for tester\" >&2; exit 1; }\n"
                              "      cat \"$dir/table\" ;;\n"
                              "  -)  [ -f \"$dir/refuse\" ] && { cat \"$dir/refuse\" >&2; exit 1; }\n"
                              "      cat > \"$dir/table\" ;;\n"
                              "  *)  echo \"usage\" >&2; exit 2 ;;\n"
                              "esac\n";
    WriteFile(program(), script);
    // Only the owner may read, write and run the script, which must be executable to be called as
    // a command.
    QFile::setPermissions(program(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool CrontabStandIn::exists() const
{
    return QFileInfo::exists(store());
}

QByteArray RunLikeCron(const QString& line)
{
    // Skips five whitespace-separated time fields; capture 1 is everything after them. A line with
    // fewer fields does not match, and the command is then empty.
    static const QRegularExpression fields(QStringLiteral(R"(^\s*\S+\s+\S+\s+\S+\s+\S+\s+\S+\s+(.*)$)"));
    const QString entry = fields.match(line).captured(1);
    QString command, input;
    bool escaped = false, inInput = false;
    for (const QChar c : entry) {
        if (inInput) {
            // Once the input has begun, each further % becomes a line break, and backslashes there
            // are kept as they are.
            input += c == QLatin1Char('%') ? QChar(QLatin1Char('\n')) : c;
        } else if (escaped) {
            // For example, "a\%b%x%y" becomes the command "a%b" with the input "x", a line break,
            // then "y". A backslash before any other character is kept, so "\\%" still starts the
            // input.
            if (c == QLatin1Char('%'))
                command.chop(1); // the backslash goes, the sign stays
            command += c;
            escaped = false;
        } else if (c == QLatin1Char('%')) {
            inInput = true;
        } else {
            // A backslash that has just been consumed as escaped is not an escape itself, so in
            // "\\" only the first one escapes.
            escaped = c == QLatin1Char('\\');
            command += c;
        }
    }
    QProcess shell;
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    // The text after the first unescaped % is sent as standard input, and the channel is closed so
    // that a command reading it sees its end.
    shell.write(input.toUtf8());
    shell.closeWriteChannel();
    // Waits for up to 30 s; a command that hangs fails the test here, and whatever it printed is
    // still returned.
    EXPECT_TRUE(shell.waitForFinished(30000));
    return shell.readAllStandardOutput();
}
