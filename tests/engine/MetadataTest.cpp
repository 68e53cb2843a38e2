// /COPY:S, /SEC, /COPYALL, /COPY:X, /DCOPY:E, /NODCOPY and /SECFIX on real
// trees: POSIX ACLs set with setfacl and extended attributes set with
// setfattr, compared with getfacl and getfattr.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "EngineHarness.h"

using namespace enginetest;

namespace {

// The command's standard output, or "?" when it could not run.
std::string shell(const std::string& command) {
    std::FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return "?";
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    return ::pclose(pipe) == 0 ? out : "?";
}

bool haveTools() { return shell("command -v setfacl getfacl setfattr getfattr") != "?"; }

// The ACL and the user. attributes of a path, without its name.
std::string acl(const std::string& path) { return shell("getfacl -c -p '" + path + "'"); }
std::string xattrs(const std::string& path) {
    std::string out = shell("getfattr -d -m '^user\\.' '" + path + "'");
    const auto first = out.find('\n');  // "# file: <path>"
    return first == std::string::npos ? out : out.substr(first + 1);
}

class Metadata : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveTools()) GTEST_SKIP() << "setfacl/getfattr (packages acl, attr) are not installed";
        makeTree(dir / "src", {{"a.txt", "alpha"}, {"sub/b.txt", "beta"}});
        const std::string src = dir / "src";
        ASSERT_NE(shell("setfacl -m u:65534:r-x,g:65534:rw- '" + src + "/a.txt'"), "?");
        ASSERT_NE(shell("setfacl -m d:u:65534:rwx,u:65534:r-x '" + src + "/sub'"), "?");
        ASSERT_NE(shell("setfattr -n user.origin -v Quelle '" + src + "/a.txt'"), "?");
        ASSERT_NE(shell("setfattr -n user.tag -v blue '" + src + "/sub'"), "?");
    }
    TempDir dir;
};

TEST_F(Metadata, SecurityCarriesTheAclsAndExtendedAttributes) {
    int n = 0;
    for (const char* sw : {"/SEC", "/COPYALL", "/COPY:DATS"}) {
        const std::string dst = dir / ("dst" + std::to_string(++n));
        RunResult r = runEngine({dir / "src", dst, "/E", sw, "/R:0", "/W:0"});
        EXPECT_EQ(r.exitCode, 1) << sw << r.output;
        EXPECT_EQ(acl(dst + "/a.txt"), acl(dir / "src/a.txt")) << sw;
        EXPECT_EQ(acl(dst + "/sub"), acl(dir / "src/sub")) << sw;  // the default ACL among them
        EXPECT_NE(acl(dst + "/sub").find("default:user:nobody:rwx"), std::string::npos) << sw;
        EXPECT_EQ(xattrs(dst + "/a.txt"), xattrs(dir / "src/a.txt")) << sw;
        EXPECT_NE(xattrs(dst + "/a.txt").find("user.origin=\"Quelle\""), std::string::npos) << sw;
        EXPECT_EQ(xattrs(dst + "/sub"), "") << sw;  // a directory's attributes come with /DCOPY:E
    }
}

TEST_F(Metadata, WithoutSecurityNeitherTravels) {
    RunResult r = runEngine({dir / "src", dir / "dst", "/E", "/R:0", "/W:0"});
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_EQ(acl(dir / "dst/a.txt").find("user:nobody"), std::string::npos);
    EXPECT_EQ(xattrs(dir / "dst/a.txt"), "");
}

TEST_F(Metadata, SkipStreamsLeavesTheAttributesAndDirCopyETakesThemForDirectories) {
    RunResult r = runEngine({dir / "src", dir / "dst", "/E", "/COPY:DATSX", "/DCOPY:DAE", "/R:0", "/W:0"});
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_EQ(acl(dir / "dst/a.txt"), acl(dir / "src/a.txt"));
    EXPECT_EQ(xattrs(dir / "dst/a.txt"), "");
    EXPECT_NE(xattrs(dir / "dst/sub").find("user.tag=\"blue\""), std::string::npos);
}

// A skipped file gets the source's ACL and attributes with /SECFIX, and
// loses those the source no longer has.
TEST_F(Metadata, SecFixBringsSkippedFilesUpToDate) {
    ASSERT_EQ(runEngine({dir / "src", dir / "dst", "/E", "/SEC", "/R:0", "/W:0"}).exitCode, 1);
    const std::string a = dir / "src/a.txt";
    ASSERT_NE(shell("setfacl -b '" + a + "' && setfacl -m u:65534:--x '" + a + "' && setfattr -x user.origin '" + a +
                    "' && setfattr -n user.new -v 1 '" + a + "'"),
              "?");
    RunResult plain = runEngine({dir / "src", dir / "dst", "/E", "/SEC", "/R:0", "/W:0"});
    EXPECT_EQ(plain.exitCode, 0) << plain.output;
    EXPECT_NE(acl(dir / "dst/a.txt"), acl(a));
    RunResult fixed = runEngine({dir / "src", dir / "dst", "/E", "/SEC", "/SECFIX", "/R:0", "/W:0"});
    EXPECT_EQ(fixed.exitCode, 0) << fixed.output;
    EXPECT_EQ(acl(dir / "dst/a.txt"), acl(a));
    EXPECT_EQ(xattrs(dir / "dst/a.txt"), "user.new=\"1\"\n\n");
}

TEST_F(Metadata, NoDirCopyGivesNewDirectoriesTheUsualPermissions) {
    ::chmod((dir / "src/sub").c_str(), 0750);
    RunResult r = runEngine({dir / "src", dir / "dst", "/E", "/NODCOPY", "/R:0", "/W:0"});
    EXPECT_EQ(r.exitCode, 1) << r.output;
    struct stat st {};
    ASSERT_EQ(::stat((dir / "dst/sub").c_str(), &st), 0);
    const mode_t mask = ::umask(022);
    ::umask(mask);
    EXPECT_EQ(st.st_mode & 07777, 0777 & ~mask);
}

// After a copy, a change of the source's permissions or attributes alone
// leaves it the same by size and time: /IM copies it again, as modified.
TEST_F(Metadata, IncludeModifiedCopiesFilesChangedOnlyInTheirMetadata) {
    ASSERT_EQ(runEngine({dir / "src", dir / "dst", "/E", "/SEC", "/R:0", "/W:0"}).exitCode, 1);
    ::usleep(20000);  // a change time clearly after the copy's
    ::chmod((dir / "src/a.txt").c_str(), 0600);
    ASSERT_NE(shell("setfattr -n user.origin -v Neu '" + (dir / "src/sub/b.txt") + "'"), "?");
    RunResult without = runEngine({dir / "src", dir / "dst", "/E", "/SEC", "/R:0", "/W:0"});
    EXPECT_EQ(without.exitCode, 0) << without.output;
    RunResult with = runEngine({dir / "src", dir / "dst", "/E", "/SEC", "/IM", "/R:0", "/W:0"});
    EXPECT_EQ(with.exitCode, 1) << with.output;
    EXPECT_NE(with.output.find("Modified"), std::string::npos) << with.output;
    struct stat st {};
    ::stat((dir / "dst/a.txt").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_NE(xattrs(dir / "dst/sub/b.txt").find("user.origin=\"Neu\""), std::string::npos);
    RunResult again = runEngine({dir / "src", dir / "dst", "/E", "/SEC", "/IM", "/R:0", "/W:0"});
    EXPECT_EQ(again.exitCode, 0) << "copied once, the same again: " << again.output;
}

// ramfs keeps no extended attributes: every file is copied, and one line
// (not an error per file) says what was left out.
TEST_F(Metadata, DestinationWithoutSupportIsNamedOncePerRun) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting needs root";
    const std::string mountPoint = dir / "ramfs";
    ::mkdir(mountPoint.c_str(), 0700);
    if (::mount("ramfs", mountPoint.c_str(), "ramfs", 0, nullptr) != 0) GTEST_SKIP() << "ramfs cannot be mounted";
    RunResult r = runEngine({dir / "src", mountPoint + "/dst", "/E", "/COPYALL", "/DCOPY:DAE", "/R:0", "/W:0"});
    const Tree copied = readTree(mountPoint + "/dst");
    ::umount2(mountPoint.c_str(), MNT_DETACH);
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_EQ(copied, (Tree{{"a.txt", "alpha"}, {"sub/", ""}, {"sub/b.txt", "beta"}}));
    std::size_t notes = 0;
    for (auto at = r.output.find("no ACLs or extended attributes"); at != std::string::npos;
         at = r.output.find("no ACLs or extended attributes", at + 1))
        ++notes;
    EXPECT_EQ(notes, 1u) << r.output;
    EXPECT_EQ(r.output.find("ERROR"), std::string::npos) << r.output;
}

}  // namespace
