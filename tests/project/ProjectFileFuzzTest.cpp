/*
 * Feeds the project reader randomly damaged files and checks that it neither fails nor loses a
 * known value appended at their end, and that whatever it read can be written and read again.
 * Empty files and random binary files must load as the defaults, and a file over
 * MaxProfileFileBytes must be refused with a message. Fixed seeds make each run generate the same
 * files, so a failing round can be repeated.
 */
#include "project/IniProfile.h"
#include "project/ProjectFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <random>

namespace {
// Lines of the kinds a damaged or hand-edited project holds: sections, known
// and unknown keys, stray quotes, missing "=", numbers out of range, control
// and high bytes. "[Email]" itself never appears, so the marker section that
// each test appends stays the first of its name.
QByteArray randomProject(std::mt19937& random)
{
    static const QByteArray sections[] = {"[Robocopy]", "[robocopy-dirpairs]", "[ Fremd ]", "[", "[]", "[Robocopy"};
    static const QByteArray keys[] = {"RobocopyCopyMode", "RobocopyIncludeFiles", "Pair0", "Password",
                                      "RobocopyMaxFileAge", "SMTPServer", "", " ", "=", "Robocopy Path"};
    static const QByteArray values[] = {"", "\"", "'x\"", "\"\"", "99999999999999999999", "-2147483649",
                                        "0x", "0xFFFFFFFF", "#;#;;#", "nan", "1e308", "a;b;c", "\xFF\xFE\x00",
                                        "\xC3\x28", "====", "\t\v\f"};
    QByteArray text;
    // Up to 40 lines, each one of four kinds: a section header, a key with a value, up to 30
    // random bytes, or a key with no '='.
    const int lines = std::uniform_int_distribution<int>(0, 40)(random);
    for (int i = 0; i < lines; ++i) {
        switch (std::uniform_int_distribution<int>(0, 3)(random)) {
        case 0:
            text += sections[random() % std::size(sections)];
            break;
        case 1:
            text += keys[random() % std::size(keys)] + '=' + values[random() % std::size(values)];
            break;
        case 2:
            for (int k = std::uniform_int_distribution<int>(0, 30)(random); k > 0; --k)
                text += char(random() % 256);
            break;
        default:
            text += keys[random() % std::size(keys)];
            break;
        }
        // About one line in three ends in a bare LF, so both line ends are mixed in one file.
        text += (random() % 3 == 0) ? "\n" : "\r\n";
    }
    return text;
}

class ProjectFileFuzzTest : public ::testing::Test {
protected:
    QString path() const { return dir.filePath("fuzz.prj"); }
    void write(const QByteArray& bytes) const
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QTemporaryDir dir;
};
}

TEST_F(ProjectFileFuzzTest, DamagedFilesLoadAndTheMarkerSurvives)
{
    std::mt19937 random(20240611);
    for (int round = 0; round < 400; ++round) {
        // The generated text always ends with a line end, so the leading CR LF puts a blank line
        // before the marker section.
        write(randomProject(random) + "\r\n[Email]\r\nSMTPPort=4711\r\n");
        const ProjectSettings settings = ReadProjectFile(path(), ProjectSettings());
        // ASSERT stops at the first failing round, and the message names it.
        ASSERT_EQ(settings.MailAccount.SMTPPort, 4711) << "round " << round;
        // Whatever was read can be saved and read again.
        ASSERT_TRUE(WriteProjectFile(path(), settings)) << "round " << round;
        ASSERT_EQ(ReadProjectFile(path(), ProjectSettings()).MailAccount.SMTPPort, 4711);
    }
}

TEST_F(ProjectFileFuzzTest, BinaryFilesLoadAsDefaultsAndEnormousOnesAreRefused)
{
    std::mt19937 random(7);
    QByteArray binary(64 * 1024, '\0');
    for (char& b : binary)
        b = char(random() % 256);
    ProjectSettings expected;
    // The expected settings are the defaults plus the two paths the reader fills in when the file
    // gives none.
    expected.RobocopyLogfile = DefaultReportLogPath();
    expected.RobocopyPath = DefaultRobocopyPath();
    for (const QByteArray& content : {QByteArray(), binary}) {
        write(content);
        EXPECT_EQ(ReadProjectFile(path(), ProjectSettings()), expected) << content.size();
    }

    // One byte over the limit, broken into lines every 1000 bytes so that it is otherwise text the
    // reader could parse.
    QByteArray enormous(MaxProfileFileBytes + 1, 'x');
    for (qsizetype i = 1000; i < enormous.size(); i += 1000)
        enormous[i] = '\n';
    write(enormous);
    QString problem;
    // The refused file gives back the settings passed in, here the defaults, together with a
    // non-empty problem text.
    EXPECT_EQ(ReadProjectFile(path(), ProjectSettings(), &problem), ProjectSettings());
    EXPECT_FALSE(problem.isEmpty());
}
