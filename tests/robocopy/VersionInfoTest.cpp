/*
 * Tests ReadVersionInfoString, which opens a file, finds its version block in a PE resource or an
 * ELF section and returns one string by index, or empty text on any failure. Images come from the
 * VersionTestImages builders and are written into a temporary directory by the fixture's file
 * helper. Cases cover both PE widths, how the translation entry selects the string table, damaged
 * or foreign files, the ELF section and the project's own built program.
 */
#include "VersionTestImages.h"

#include "robocopy/ElfVersionSection.h"
#include "robocopy/PeVersionResource.h"
#include "robocopy/VersionInfo.h"
#include "robocopy/VersionInfoBlock.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {
// Ten strings in the order the reader indexes them, so allStrings.strings[i] is the value expected
// for index i; the non-ASCII values check that text comes back decoded.
const VersionTestStrings allStrings{{
    {"CompanyName", "Microsoft Corporation"},
    {"FileDescription", "Robust File Copy"},
    {"FileVersion", "XP027"},
    {"InternalName", "robocopy.exe"},
    {"LegalCopyright", "© Microsoft"},
    {"LegalTrademarks", "TM"}, // names match without regard to case
    {"OriginalFilename", "ROBOCOPY.EXE"},
    {"ProductName", "Windows® Resource Kit"},
    {"ProductVersion", "XP027"},
    {"Comments", "Grüße"},
}};

class VersionInfoTest : public ::testing::Test {
protected:
    QString file(const QByteArray& bytes, const QString& name = QStringLiteral("robocopy.exe"))
    {
        const QString path = dir.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }
    QTemporaryDir dir;
};
}

TEST_F(VersionInfoTest, ReadsEveryStringOf32And64BitImages)
{
    for (PeKind kind : {PeKind::Pe32, PeKind::Pe32Plus}) {
        const QString path = file(PeImageWith(allStrings, kind));
        // Indices 0 to 9 are valid; -1 and 10, just past either end, must give empty text rather
        // than a failure.
        for (int index = 0; index < 10; ++index)
            EXPECT_EQ(ReadVersionInfoString(path, index), QString::fromStdString(allStrings.strings[index].second))
                << "index " << index;
        EXPECT_EQ(ReadVersionInfoString(path, -1), QString());
        EXPECT_EQ(ReadVersionInfoString(path, 10), QString());
    }
}

TEST_F(VersionInfoTest, TheTranslationEntryChoosesTheTable)
{
    struct Case { VersionTestStrings input; QString productVersion; const char* what; };
    // The table named by the translation entry is read even for another language and code page.
    // Without a translation entry nothing is found, even for the default 0x0407/0x04B0 pair, and a
    // missing name gives empty text.
    const Case cases[] = {
        {{{{"ProductVersion", "10.0.19041.1"}}, 0x0409, 0x04E4, true}, "10.0.19041.1", "other language"},
        {{{{"ProductVersion", "XP026"}}, 0x0407, 0x04B0, false}, "", "no translation"},
        {{{{"CompanyName", "only this"}}}, "", "value absent"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadVersionInfoString(file(PeImageWith(c.input)), ProductVersion), c.productVersion) << c.what;
}

TEST_F(VersionInfoTest, FilesWithoutAResourceGiveEmptyText)
{
    const QByteArray block = VersionBlock(allStrings);
    QByteArray noResource = PeImage(block, PeKind::Pe32);
    // Each damaged copy breaks one link of the resource chain; this one changes the type of the
    // first directory entry away from 16.
    noResource[PeResourceOffset + 16] = 17; // the type is no longer "version"
    QByteArray loop = PeImage(block, PeKind::Pe32);
    // Zeroes the low byte of the name level's offset, leaving only the subdirectory bit, so a
    // naive walk would revisit the type directory; the reader must stop instead of looping.
    loop[PeNameDirectoryEntry + 4] = 0; // the name level points back at the type level
    QByteArray outside = PeImage(block, PeKind::Pe32);
    // Sets the top byte of the data entry's size field.
    outside[PeDataEntry + 7] = char(0x7F); // a size far beyond the end of the file
    // Also covered: an empty file, a bare "MZ", plain text, a PE cut at 0x250 inside the resource
    // directories, a bare ELF identification and an ELF image cut before its section headers.
    const QByteArray cases[] = {
        QByteArray(), QByteArray("MZ"), QByteArray("plain text, no program"),
        PeImage(block, PeKind::Pe32).left(0x250), noResource, loop, outside,
        QByteArray("\x7F" "ELF\x02\x01\x01", 7), ElfImage(block).left(100),
    };
    for (const QByteArray& bytes : cases)
        EXPECT_EQ(ReadVersionInfoString(file(bytes), FileVersion), QString()) << bytes.size();
    // A missing file and a directory path also give empty text.
    EXPECT_EQ(ReadVersionInfoString(dir.filePath("missing.exe"), FileVersion), QString());
    EXPECT_EQ(ReadVersionInfoString(dir.path(), FileVersion), QString());
}

TEST_F(VersionInfoTest, ReadsTheElfSection)
{
    EXPECT_EQ(ReadVersionInfoString(file(ElfImage(VersionBlock(allStrings))), ProductName),
              "Windows® Resource Kit");
}

TEST(VersionInfoOfOwnBuild, TheProgramCarriesItsVersion)
{
    // The built program must carry the values the build passes in, with both version fields equal
    // to TRALVISYNC_VERSION.
    const QString program = QStringLiteral(TRALVISYNC_TEST_BIN_DIR "/tralvisync");
    ASSERT_TRUE(QFile::exists(program)) << program.toStdString();
    EXPECT_EQ(ReadVersionInfoString(program, FileVersion), TRALVISYNC_VERSION);
    EXPECT_EQ(ReadVersionInfoString(program, ProductVersion), TRALVISYNC_VERSION);
    EXPECT_EQ(ReadVersionInfoString(program, CompanyName), "Sorbellin-Software");
    EXPECT_EQ(ReadVersionInfoString(program, ProductName), "Tralvisync");
    EXPECT_EQ(ReadVersionInfoString(program, InternalName), "Tralvisync");
}
