// Program start: the command line split without a shell, the program found by path, on PATH or
// by alias, started detached with exactly its arguments, and failures reported with codes.
#include "platform/dos/dos.h"
#include "platform/dos/tests/dos_path_from_host.h"
#include "platform/win/kernel.h"
#include "platform/win/windows.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/dos/tests/as_user.h"
#include "tests/support/cases.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(CommandLine, SplitsOnBlanksWithQuotesGrouping) {
    struct Case {
        const char* line;
        std::vector<std::string> words;
    } cases[] = {
        {"notepad.exe d:\\dos\\readme.txt", {"notepad.exe", "d:\\dos\\readme.txt"}},
        {"  a \t b  ", {"a", "b"}},
        {"\"my prog.exe\" \"x y\"z \"\"", {"my prog.exe", "x yz", ""}},
        {"a;b $(c) `d` |e", {"a;b", "$(c)", "`d`", "|e"}},
        {"\"unclosed quote", {"unclosed quote"}},
        {"", {}},
    };
    testkit::EachCase(
        cases, [&](const Case& c) { EXPECT_EQ(SplitCommandLine(c.line), c.words) << c.line; });
}

class ExecTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = temp.str();
        setenv("CLASSIC_WINDIR", dir.c_str(), 1);
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }
    void TearDown() override { ASSERT_EQ(chdir("/"), 0); }
    // An executable that writes its arguments, one a line, to the file named by its first one.
    std::string MakeProgram(const std::string& name) {
        std::string path = dir + "/" + name;
        std::ofstream(path) << "#!/bin/sh\nout=$1\nshift\nprintf '%s\\n' \"$@\" > \"$out.tmp\"\n"
                               "mv \"$out.tmp\" \"$out\"\n";
        chmod(path.c_str(), 0755);
        return path;
    }
    std::string WaitForFile(const std::string& path) {
        for (int i = 0; i < 500; ++i) {
            std::ifstream in(path);
            if (in) {
                std::stringstream s;
                s << in.rdbuf();
                return s.str();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return "(no output)";
    }
    bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

    testkit::TempDir temp{"exec-test"};
    std::string dir;
};

TEST_F(ExecTest, NameWithBlanksAndShellCharactersRunsThatProgramOnly) {
    std::string program = MakeProgram("my prog; $(touch PWNED1)");
    std::string out = dir + "/out";
    std::string line = "\"" + program + "\" " + out + " \"an arg; $(touch PWNED2)\" `touch PWNED3`";
    UINT result = WinExec(line.c_str(), SW_SHOW);
    EXPECT_GT(result, 31u);
    EXPECT_EQ(WaitForFile(out), "an arg; $(touch PWNED2)\n`touch\nPWNED3`\n");
    for (const char* bad : {"PWNED1", "PWNED2", "PWNED3", "PWNED3`"})
        EXPECT_FALSE(Exists(dir + "/" + bad)) << bad;
    // The child was started detached: nothing is left for this process to reap.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(ExecTest, FoundOnPathAndByAlias) {
    std::string bin = dir + "/bin";
    mkdir(bin.c_str(), 0755);
    std::string program = MakeProgram("bin/viewer");
    std::string old = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (bin + ":" + old).c_str(), 1);
    // As given in upper case with an extension: found as the lower-case name without it.
    EXPECT_GT(WinExec(("VIEWER.EXE " + dir + "/out1 x").c_str(), SW_SHOW), 31u);
    EXPECT_EQ(WaitForFile(dir + "/out1"), "x\n");
    // An alias of the layer's settings, with a first word of its own.
    std::ofstream(dir + "/win.ini") << "[Host Programs]\nwrite.exe=viewer " << dir << "/out2\n";
    EXPECT_GT(WinExec("C:\\WINDOWS\\WRITE.EXE y", SW_SHOW), 31u);
    EXPECT_EQ(WaitForFile(dir + "/out2"), "y\n");
    std::vector<std::string> extra;
    EXPECT_EQ(FindHostProgram("write.exe", &extra), program);
    EXPECT_EQ(extra, std::vector<std::string>{dir + "/out2"});
    setenv("PATH", old.c_str(), 1);
}

TEST_F(ExecTest, DosPathsBecomeHostPaths) {
    // Drive D: is this test's folder; the program and its argument are named by DOS paths.
    std::ofstream(dir + "/DRIVES.INI") << "[Drives]\nC=/\nD=" << dir << "\n";
    std::ofstream(dir + "/Read Me.txt") << "x";
    ASSERT_EQ(DosStartup(), 0);
    MakeProgram("run.sh");
    char alias[128];
    ASSERT_EQ(dostest::DosPathFromHost((dir + "/Read Me.txt").c_str(), alias, sizeof alias), 0);
    std::string line = "D:\\RUN.SH " + dir + "/out " + alias + " /p D:\\NOSUCH\\X.TXT";
    EXPECT_GT(WinExec(line.c_str(), SW_SHOW), 31u);
    // The existing file arrives under its host name; a switch stays a switch; a path that does
    // not map stays as it was typed.
    EXPECT_EQ(WaitForFile(dir + "/out"), dir + "/Read Me.txt\n/p\nD:\\NOSUCH\\X.TXT\n");
}

TEST_F(ExecTest, FailuresAnswerSmallCodes) {
    EXPECT_EQ(WinExec("", SW_SHOW), 2u);
    EXPECT_EQ(WinExec("no-such-program-anywhere.exe", SW_SHOW), 2u);
    EXPECT_EQ(WinExec((dir + "/missing").c_str(), SW_SHOW), 2u);
    // An executable file that exec refuses: the child's failure comes back to the caller.
    std::string junk = dir + "/junk";
    std::ofstream(junk) << "\x01\x02 not a program";
    chmod(junk.c_str(), 0755);
    EXPECT_EQ(WinExec(junk.c_str(), SW_SHOW), 11u);
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
}

// The cause of a failure can be told: a file that may not be run answers 5, not "not found",
// and a command line too long to start answers 8.
TEST_F(ExecTest, NoExecutePermissionAndOverLongLinesAnswerTheirOwnCodes) {
    std::ofstream(dir + "/DRIVES.INI") << "[Drives]\nC=/\nD=" << dir << "\n";
    ASSERT_EQ(DosStartup(), 0);
    std::string plain = MakeProgram("plain.sh");
    chmod(plain.c_str(), 0644);
    std::string mine = MakeProgram("mine.sh");
    chmod(mine.c_str(), 0744); // its owner's to run only
    std::string bin = dir + "/bin";
    mkdir(bin.c_str(), 0755);
    chmod(MakeProgram("bin/noexec").c_str(), 0644);
    chmod(dir.c_str(), 0755);
    std::string old = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (bin + ":" + old).c_str(), 1);
    for (const std::string& line :
         {plain + " x", std::string("D:\\PLAIN.SH x"), std::string("noexec")})
        EXPECT_EQ(WinExec(line.c_str(), SW_SHOW), 5u) << line;
    std::string seen = AsOrdinaryUser([&] {
        return std::to_string(WinExec((mine + " " + dir + "/out").c_str(), SW_SHOW)) + " " +
               std::to_string(WinExec("D:\\MINE.SH x", SW_SHOW));
    });
    EXPECT_EQ(seen, "5 5");
    EXPECT_FALSE(Exists(dir + "/out"));
    // One word longer than the system takes for an argument, and a line longer than it takes
    // for all of them.
    std::string program = MakeProgram("run.sh");
    EXPECT_EQ(WinExec((program + " " + dir + "/out " + std::string(200000, 'a')).c_str(), SW_SHOW),
              8u);
    std::string many = program + " " + dir + "/out";
    for (int i = 0; i < 260000; ++i) // some 8 MB, past the largest limit the kernel sets
        many += " word-of-the-very-long-line-" + std::to_string(i);
    EXPECT_EQ(WinExec(many.c_str(), SW_SHOW), 8u);
    EXPECT_FALSE(Exists(dir + "/out"));
    setenv("PATH", old.c_str(), 1);
}

} // namespace
