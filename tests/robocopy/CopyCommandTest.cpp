/*
 * Tests how a copy run forms its paths and its command line. EffectiveSource drops a trailing
 * separator. EffectiveDestination can append the source's last directory name. JobPasses turns
 * project settings into trimmed source and destination pairs. CopyCommandLine and
 * CopyToolParameters quote the paths so each reaches the tool as one argument.
 */
#include "robocopy/CopyCommand.h"
#include "support/CommandLineSplitter.h"

#include <gtest/gtest.h>

namespace {
// One row: the raw source and destination, whether the source's last directory is appended, and
// the two paths expected from it.
struct DestinationCase {
    const char* source;
    const char* destination;
    bool addLastSourceSubDir;
    const char* effectiveSource;
    const char* effectiveDestination;
};

class EffectivePaths : public testing::TestWithParam<DestinationCase> {};

TEST_P(EffectivePaths, AreFormedAsTheCopyRunFormsThem)
{
    const DestinationCase& c = GetParam();
    const QString source = QString::fromUtf8(c.source);
    EXPECT_EQ(EffectiveSource(source).toStdString(), c.effectiveSource);
    EXPECT_EQ(EffectiveDestination(source, QString::fromUtf8(c.destination), c.addLastSourceSubDir)
                  .toStdString(),
              c.effectiveDestination);
}

// The root "/" has no last directory name, so nothing is appended even when asked; a relative
// source with no separator leaves the destination unchanged.
INSTANTIATE_TEST_SUITE_P(Posix, EffectivePaths, testing::Values(
    DestinationCase{"/daten/fotos/", "/backup", true, "/daten/fotos", "/backup/fotos"},
    DestinationCase{"/daten/fotos/", "/backup/", false, "/daten/fotos", "/backup"},
    DestinationCase{"/daten/fotos", "/backup/", true, "/daten/fotos", "/backup/fotos"},
    DestinationCase{"/", "/backup", true, "/", "/backup"},
    DestinationCase{"/", "/", false, "/", "/"},
    DestinationCase{"", "", false, "", ""},
    DestinationCase{"relativ", "ziel", true, "relativ", "ziel"}));

// When DirPairs is filled, CopySource is ignored and each pair is trimmed on both sides, keeping
// the list's order.
TEST(JobPasses, UseThePairsInOrderAndIgnoreTheSingleFields)
{
    ProjectSettings s;
    s.CopySource = QStringLiteral("/einzeln");
    s.DirPairs = {{QStringLiteral(" /a "), QStringLiteral("/b")}, {QStringLiteral("/c"), QStringLiteral(" /d")}};
    const QList<DirPair> passes = JobPasses(s);
    ASSERT_EQ(passes.size(), 2);
    EXPECT_EQ(passes[0], (DirPair{QStringLiteral("/a"), QStringLiteral("/b")}));
    EXPECT_EQ(passes[1], (DirPair{QStringLiteral("/c"), QStringLiteral("/d")}));
}

TEST(JobPasses, FallBackToTheSingleTrimmedPair)
{
    ProjectSettings s;
    s.CopySource = QStringLiteral("  /quelle ");
    s.CopyDestination = QStringLiteral("/ziel\t");
    EXPECT_EQ(JobPasses(s), (QList<DirPair>{{QStringLiteral("/quelle"), QStringLiteral("/ziel")}}));
}

TEST(CopyCommandLine, QuotesPathAndDirectories)
{
    // The executable and both directories are quoted even without blanks, while the switch string
    // is appended as given.
    EXPECT_EQ(CopyCommandLine(QStringLiteral("/opt/mit blank/robocopy"), QStringLiteral("/q"),
                              QStringLiteral("/z z"), QStringLiteral("/S /E")),
              QStringLiteral("\"/opt/mit blank/robocopy\" \"/q\" \"/z z\" /S /E"));
}

TEST(CopyCommandLine, AQuoteInADirectoryNameAddsNoSwitch)
{
    const QString source = QStringLiteral("/daten/x\" /PURGE \"y");
    // Splitting the built parameters again shows the quotes inside the source are escaped, so
    // "/PURGE" stays part of the path and never becomes a switch of its own.
    const QStringList arguments = SplitCommandLine(
        CopyToolParameters(source, QStringLiteral("/ziel"), QStringLiteral("/S")));
    EXPECT_EQ(arguments, (QStringList{source, QStringLiteral("/ziel"), QStringLiteral("/S")}));
}
}
