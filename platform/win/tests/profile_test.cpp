// Profile files in a temporary Windows directory: reading with odd case, comments and garbage,
// writes that keep the rest of the file, enumeration and deletion, and writes that fail.
#include "platform/win/profile.h"
#include "platform/win/windows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/dos/tests/as_user.h"
#include "tests/support/cases.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dir.h"

namespace {

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = temp.str();
        setenv("CLASSIC_WINDIR", dir.c_str(), 1);
    }

    void Write(const std::string& name, const std::string& text) {
        std::ofstream(dir + "/" + name, std::ios::binary) << text;
    }
    std::string Read(const std::string& name) {
        std::ifstream in(dir + "/" + name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Files in the folder but the lock files that writers share, which stay.
    int FileCount() {
        int n = 0;
        DIR* d = opendir(dir.c_str());
        while (dirent* e = readdir(d))
            n += (e->d_name[0] != '.' || (e->d_name[1] && e->d_name[1] != '.')) &&
                 !std::string_view(e->d_name).ends_with(".lock");
        closedir(d);
        return n;
    }
    std::string Get(const char* section, const char* key, const char* def = "dflt",
                    const char* file = "TAVLIX.INI") {
        char buffer[128];
        GetPrivateProfileString(section, key, def, buffer, sizeof buffer, file);
        return buffer;
    }

    testkit::TempDir temp{"profile-test"};
    std::string dir;
};

const char* const Sample = "; settings of the browser\n"
                           "[tavlix]\n"
                           "X = 12\n"
                           "garbage line without equals\n"
                           "y=-4\n"
                           "DefaultEditor=  \"my editor.exe\"  \n"
                           "=no key\n"
                           "[broken\n"
                           "Zoom=1px\n"
                           "\n"
                           "; other things\n"
                           "[Other]\n"
                           "x=99\n";

TEST_F(ProfileTest, ReadsWithoutRegardToCaseAndSkipsGarbage) {
    Write("tavlix.ini", Sample); // the name on disk differs in case from the one asked for
    struct Case {
        const char *section, *key, *expected;
    } cases[] = {
        {"Tavlix", "x", "12"},
        {"TAVLIX", "Y", "-4"},
        {"tavlix", "defaulteditor", "my editor.exe"},
        {"Tavlix", "Zoom", "1px"},
        {"Other", "X", "99"},
        {"Tavlix", "missing", "dflt"},
        {"Nowhere", "x", "dflt"},
        {"broken", "Zoom", "dflt"},
    };
    testkit::EachCase(cases, [&](const Case& c) {
        EXPECT_EQ(Get(c.section, c.key), c.expected) << c.section << "/" << c.key;
    });
    EXPECT_EQ(GetPrivateProfileInt("Tavlix", "X", 40, "TAVLIX.INI"), 12);
    EXPECT_EQ(static_cast<short>(GetPrivateProfileInt("Tavlix", "Y", 40, "TAVLIX.INI")), -4);
    EXPECT_EQ(GetPrivateProfileInt("Tavlix", "Zoom", 7, "TAVLIX.INI"), 1);
    EXPECT_EQ(GetPrivateProfileInt("Tavlix", "DefaultEditor", 7, "TAVLIX.INI"), 0);
    EXPECT_EQ(GetPrivateProfileInt("Tavlix", "cx", 400, "TAVLIX.INI"), 400);
    EXPECT_EQ(GetPrivateProfileInt("Tavlix", "cx", 400, "NOFILE.INI"), 400);
}

// CR, LF and CR LF each end a line, in any mixture.
TEST_F(ProfileTest, EveryLineEndEndsALine) {
    const char* const files[] = {
        "[Tavlix]\rx=12\rSort=111\r[Other]\rx=99\r",
        "[Tavlix]\nx=12\nSort=111\n[Other]\nx=99",
        "[Tavlix]\r\nx=12\r\nSort=111\r\n[Other]\r\nx=99\r\n",
        "; mixed\r[Tavlix]\nx=12\r\rSort=111\n\r[Other]\r\nx=99\r",
    };
    for (const char* text : files) {
        Write("TAVLIX.INI", text);
        EXPECT_EQ(Get("tavlix", "x"), "12") << text;
        EXPECT_EQ(Get("tavlix", "sort"), "111") << text;
        EXPECT_EQ(Get("other", "x"), "99") << text;
        EXPECT_EQ(GetPrivateProfileInt("Tavlix", "Sort", 0, "TAVLIX.INI"), 111u) << text;
        char keys[32];
        int n = GetPrivateProfileString("Tavlix", nullptr, "", keys, sizeof keys, "TAVLIX.INI");
        EXPECT_EQ(std::string(keys, static_cast<size_t>(n) + 1), std::string("x\0Sort\0\0", 8))
            << text;
    }
}

// The default comes back without its trailing blanks, also where no file is named.
TEST_F(ProfileTest, DefaultsLoseTrailingBlanksAndAnEmptyFileNameGivesThem) {
    Write("TAVLIX.INI", "[Tavlix]\nx=12\n");
    struct Case {
        const char *key, *def, *file, *expected;
    } cases[] = {
        {"missing", "default  ", "TAVLIX.INI", "default"},
        {"missing", " in  side ", "TAVLIX.INI", " in  side"},
        {"missing", "   ", "TAVLIX.INI", ""},
        {"missing", "tab\t", "TAVLIX.INI", "tab\t"},
        {"missing", "dflt", "", "dflt"},
        {"x", "dflt  ", "", "dflt"},
        {"x", "dflt", "TAVLIX.INI", "12"},
        {"missing", nullptr, "TAVLIX.INI", ""},
    };
    testkit::EachCase(cases, [&](const Case& c) {
        char buffer[32] = "junk";
        int n = GetPrivateProfileString("Tavlix", c.key, c.def, buffer, sizeof buffer, c.file);
        EXPECT_STREQ(buffer, c.expected) << c.key << " [" << (c.def ? c.def : "null") << "]";
        EXPECT_EQ(n, static_cast<int>(std::strlen(c.expected))) << c.key;
    });
    char buffer[8];
    EXPECT_EQ(GetPrivateProfileString("Tavlix", "missing", "long default", buffer, 5, ""), 4);
    EXPECT_STREQ(buffer, "long");
    EXPECT_EQ(GetPrivateProfileString("Tavlix", "x", "d", buffer, sizeof buffer, nullptr), 1);
    EXPECT_STREQ(buffer, "d");
}

TEST_F(ProfileTest, WriteKeepsTheRestOfTheFile) {
    Write("TAVLIX.INI", Sample);
    EXPECT_TRUE(WritePrivateProfileString("TAVLIX", "x", "40", "tavlix.ini"));
    EXPECT_TRUE(WritePrivateProfileString("Tavlix", "Sort", "111", "TAVLIX.INI"));
    EXPECT_TRUE(WritePrivateProfileString("New", "Key", "v", "TAVLIX.INI"));
    EXPECT_TRUE(WritePrivateProfileString("Tavlix", "y", nullptr, "TAVLIX.INI"));
    EXPECT_EQ(Read("TAVLIX.INI"), "; settings of the browser\n"
                                  "[tavlix]\n"
                                  "X =40\n"
                                  "garbage line without equals\n"
                                  "DefaultEditor=  \"my editor.exe\"  \n"
                                  "=no key\n"
                                  "[broken\n"
                                  "Zoom=1px\n"
                                  "Sort=111\n"
                                  "\n"
                                  "; other things\n"
                                  "[Other]\n"
                                  "x=99\n"
                                  "\n"
                                  "[New]\n"
                                  "Key=v\n");
    EXPECT_EQ(Get("tavlix", "X"), "40");
    EXPECT_TRUE(WritePrivateProfileString("other", nullptr, nullptr, "TAVLIX.INI"));
    EXPECT_EQ(Get("Other", "x"), "dflt");
    EXPECT_EQ(Get("New", "key"), "v");
    EXPECT_EQ(FileCount(), 1); // no temporary file is left behind
}

TEST_F(ProfileTest, NewFileAndLineEnds) {
    EXPECT_TRUE(WritePrivateProfileString("Tavlix", "Sort", "110", "TAVLIX.INI"));
    EXPECT_EQ(Read("TAVLIX.INI"), "[Tavlix]\nSort=110\n");
    Write("WIN.INI", "[windows]\r\nPrograms=com exe bat\r\n");
    EXPECT_TRUE(WritePrivateProfileString("Extensions", "txt", "notepad.exe ^.txt", "win.ini"));
    EXPECT_EQ(Read("WIN.INI"), "[windows]\r\nPrograms=com exe bat\r\n\r\n[Extensions]\r\n"
                               "txt=notepad.exe ^.txt\r\n");
    char buffer[80];
    EXPECT_EQ(GetProfileString("WINDOWS", "programs", "com exe", buffer, sizeof buffer), 11);
    EXPECT_STREQ(buffer, "com exe bat");
    EXPECT_EQ(GetProfileInt("windows", "nothing", 5), 5);
}

// The folders the first write creates are the user's alone (0700, as XDG base directories
// should be), whatever the umask; a folder that exists keeps its mode.
TEST_F(ProfileTest, TheFirstWriteMakesPrivateFolders) {
    unsetenv("CLASSIC_WINDIR");
    std::string config = dir + "/config";
    ASSERT_EQ(mkdir(config.c_str(), 0755), 0);
    ASSERT_EQ(chmod(config.c_str(), 0755), 0);
    const char* old_config = std::getenv("XDG_CONFIG_HOME");
    std::optional<std::string> saved;
    if (old_config) saved = old_config;
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    mode_t old_mask = umask(022);
    EXPECT_TRUE(WritePrivateProfileString("Tavlix", "Sort", "110", "TAVLIX.INI"));
    umask(old_mask);
    if (saved) {
        setenv("XDG_CONFIG_HOME", saved->c_str(), 1);
    } else {
        unsetenv("XDG_CONFIG_HOME");
    }
    setenv("CLASSIC_WINDIR", dir.c_str(), 1);
    auto mode = [](const std::string& path) {
        struct stat st {};
        return stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
    };
    EXPECT_EQ(mode(config), 0755);
    EXPECT_EQ(mode(config + "/classic-programs"), 0700);
    EXPECT_EQ(mode(config + "/classic-programs/windows"), 0700);
    EXPECT_EQ(Read("config/classic-programs/windows/TAVLIX.INI"), "[Tavlix]\nSort=110\n");
}

TEST_F(ProfileTest, EnumerationAndTruncation) {
    Write("TAVLIX.INI", Sample);
    char buffer[64];
    int n = GetPrivateProfileString("Tavlix", nullptr, "", buffer, sizeof buffer, "TAVLIX.INI");
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(n) + 1),
              std::string("X\0y\0DefaultEditor\0Zoom\0", 24));
    n = GetPrivateProfileString(nullptr, nullptr, "", buffer, sizeof buffer, "TAVLIX.INI");
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(n) + 1), std::string("tavlix\0Other\0", 14));
    // A list that does not fit is cut and still ends in two NULs.
    n = GetPrivateProfileString("Tavlix", nullptr, "", buffer, 6, "TAVLIX.INI");
    EXPECT_EQ(n, 4);
    EXPECT_EQ(std::string(buffer, 6), std::string("X\0y\0\0\0", 6));
    // A value is cut to the buffer.
    n = GetPrivateProfileString("Tavlix", "DefaultEditor", "", buffer, 4, "TAVLIX.INI");
    EXPECT_EQ(n, 3);
    EXPECT_STREQ(buffer, "my ");
}

TEST_F(ProfileTest, FailedWriteLeavesTheOldFile) {
    Write("TAVLIX.INI", Sample);
    // A file size limit below the new file's size: the write of the temporary file comes up
    // short, as on a full disk.
    BOOL ok = TRUE;
    {
        testkit::FileSizeLimit full(64);
        ASSERT_TRUE(full.held());
        ok = WritePrivateProfileString("Tavlix", "x", "1234567890", "TAVLIX.INI");
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(Read("TAVLIX.INI"), Sample);
    EXPECT_EQ(FileCount(), 1);

    // A settings "file" that is a directory is neither read nor replaced.
    mkdir((dir + "/WIN.INI").c_str(), 0777);
    EXPECT_FALSE(WritePrivateProfileString("windows", "Programs", "exe", "WIN.INI"));
    struct stat st;
    ASSERT_EQ(stat((dir + "/WIN.INI").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));

    // Texts that would change the file's structure are refused.
    EXPECT_FALSE(WritePrivateProfileString("Tavlix", "x", "1\n[Other]\nx=5", "TAVLIX.INI"));
    EXPECT_FALSE(WritePrivateProfileString("Tav]lix", "x", "1", "TAVLIX.INI"));
    EXPECT_FALSE(WritePrivateProfileString("Tavlix", "a=b", "1", "TAVLIX.INI"));
    EXPECT_EQ(Read("TAVLIX.INI"), Sample);
}

TEST_F(ProfileTest, WriteThroughALinkKeepsTheLink) {
    Write("real.ini", "[a]\nk=1\n");
    ASSERT_EQ(symlink((dir + "/real.ini").c_str(), (dir + "/LINK.INI").c_str()), 0);
    EXPECT_TRUE(WritePrivateProfileString("a", "k", "2", "link.ini"));
    struct stat st;
    ASSERT_EQ(lstat((dir + "/LINK.INI").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(Read("real.ini"), "[a]\nk=2\n");
}

// A settings file that is a FIFO, a socket or a device reads as absent and is never written, and
// neither call waits on it.
TEST_F(ProfileTest, ASettingsFileThatIsNoRegularFileIsNeitherReadNorWritten) {
    ASSERT_EQ(mkfifo((dir + "/TAVLIX.INI").c_str(), 0666), 0);
    ASSERT_EQ(symlink("/dev/zero", (dir + "/ZERO.INI").c_str()), 0);
    std::string seen = InChild([this] {
        std::string s;
        for (const char* file : {"TAVLIX.INI", "ZERO.INI"}) {
            s += Get("Tavlix", "x", "dflt", file) + " ";
            s += std::to_string(GetPrivateProfileInt("Tavlix", "x", 7, file)) + " ";
            s += std::to_string(WritePrivateProfileString("Tavlix", "x", "1", file)) + " ";
        }
        return s;
    });
    EXPECT_EQ(seen, "dflt 7 0 dflt 7 0 ");
    struct stat st;
    ASSERT_EQ(lstat((dir + "/TAVLIX.INI").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// Writers in several processes at once: each keeps every one of its keys. (In a memory file
// system where there is one, so that the flush of every write costs nothing. Each write reads
// and writes the whole file, so the run grows with the square of the keys: the unoptimised
// sanitizer build, some 40 times slower, runs 4 x 300, which loses most keys without the lock
// as well.)
TEST_F(ProfileTest, ConcurrentWritersLoseNoKey) {
#if defined(__SANITIZE_ADDRESS__)
    constexpr int kKeys = 300;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    constexpr int kKeys = 300;
#else
    constexpr int kKeys = 1500;
#endif
#else
    constexpr int kKeys = 1500;
#endif
    constexpr int kWriters = 4;
    std::optional<testkit::TempDir> fast; // in memory where the machine has /dev/shm
    try {
        fast.emplace("/dev/shm", "profile-writers");
    } catch (const std::filesystem::filesystem_error&) {}
    std::string shared = fast ? fast->str() : dir;
    setenv("CLASSIC_WINDIR", shared.c_str(), 1);
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            alarm(120);
            bool ok = true;
            for (int k = 0; k < kKeys; ++k) {
                std::string key = "w" + std::to_string(w) + "k" + std::to_string(k);
                ok = WritePrivateProfileString("Keys", key.c_str(), "1", "SHARED.INI") && ok;
            }
            _exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    std::ifstream in(shared + "/SHARED.INI", std::ios::binary);
    profile::Document doc = profile::Parse(std::string(std::istreambuf_iterator<char>(in), {}));
    int kept = 0;
    std::string value;
    for (int w = 0; w < kWriters; ++w)
        for (int k = 0; k < kKeys; ++k)
            kept += profile::Lookup(doc, "keys", "w" + std::to_string(w) + "k" + std::to_string(k),
                                    &value);
    EXPECT_EQ(kept, kWriters * kKeys);
}

// A settings file the user made read-only is not replaced, even in a folder the user may write.
TEST_F(ProfileTest, AReadOnlySettingsFileIsNotWritten) {
    Write("TAVLIX.INI", Sample);
    chmod((dir + "/TAVLIX.INI").c_str(), 0444);
    EXPECT_FALSE(WritePrivateProfileString("Tavlix", "x", "1", "TAVLIX.INI"));
    EXPECT_EQ(Read("TAVLIX.INI"), Sample);
    chmod(dir.c_str(), 0777);
    std::string seen = AsOrdinaryUser([this] {
        std::string path = dir + "/own.ini";
        std::ofstream(path) << "[a]\nk=1\n";
        chmod(path.c_str(), 0444);
        return std::to_string(WritePrivateProfileString("a", "k", "2", "OWN.INI")) + " " +
               Get("a", "k", "", "OWN.INI");
    });
    EXPECT_EQ(seen, "0 1");
    EXPECT_EQ(Read("TAVLIX.INI"), Sample);
}

// A write changes the bytes of the line it changes or adds and nothing else: each line keeps its
// own ending, a last line without one stays so, new lines take the file's CR LF; a UTF-8
// byte-order mark is read past and kept.
TEST_F(ProfileTest, AWriteChangesOnlyItsOwnLine) {
    struct Case {
        const char* before;
        const char* section;
        const char* key;
        const char* value;
        const char* after;
    } cases[] = {
        {"[a]\r\nk=1\n\r\nx=2", "a", "k", "5", "[a]\r\nk=5\n\r\nx=2"},
        {"[a]\nk=1\r\r\nz=0\n", "a", "z", "9", "[a]\nk=1\r\r\nz=9\n"},
        {"[a]\nk=1", "a", "j", "2", "[a]\nk=1\nj=2"},
        {"[a]\r\nk=1", "a", "j", "2", "[a]\r\nk=1\r\nj=2"},
        {"[a]\r\nk=1\r\n\r\n[b]\r\n", "a", "j", "2", "[a]\r\nk=1\r\nj=2\r\n\r\n[b]\r\n"},
        {"[a]\nk=1", "b", "j", "2", "[a]\nk=1\n\n[b]\nj=2"},
        {"[a]\nk=1\nj=2", "a", "j", nullptr, "[a]\nk=1"},
        {"[a]\nk=1\r\nj=2\n", "a", "k", nullptr, "[a]\nj=2\n"},
        {"\xEF\xBB\xBF[a]\r\nk=1\r\n", "a", "k", "2", "\xEF\xBB\xBF[a]\r\nk=2\r\n"},
        {"[a]\rk=1\rz=0\r", "a", "k", "7", "[a]\rk=7\rz=0\r"}, // CR alone ends lines too
        {"[a]\rk=1\r", "a", "j", "2", "[a]\rk=1\rj=2\r"},
        {"[a]\rk=1", "b", "j", "2", "[a]\rk=1\r\r[b]\rj=2"},
        {"[a]\rk=1\nz=0\r\n", "a", "z", nullptr, "[a]\rk=1\n"},
    };
    testkit::EachCase(cases, [&](const Case& c) {
        Write("CASE.INI", c.before);
        EXPECT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, "CASE.INI")) << c.before;
        EXPECT_EQ(Read("CASE.INI"), c.after) << c.before;
    });
    Write("BOM.INI", "\xEF\xBB\xBF[a]\nk=1\n");
    EXPECT_EQ(Get("A", "k", "", "BOM.INI"), "1");
    char names[16];
    int n = GetPrivateProfileString(nullptr, nullptr, "", names, sizeof names, "BOM.INI");
    EXPECT_EQ(std::string(names, static_cast<size_t>(n) + 1), std::string("a\0\0", 3));
}

TEST(ProfileDocument, SetAndLookupTable) {
    profile::Document doc = profile::Parse("[s]\n;c\nk=1\n\n[t]\n");
    EXPECT_TRUE(profile::SetValue(doc, "S", "j", "2"));
    EXPECT_FALSE(profile::SetValue(doc, "s", "K", "1")); // the same value: no change
    EXPECT_TRUE(profile::SetValue(doc, "T", "k", "'quoted'"));
    std::string v;
    EXPECT_TRUE(profile::Lookup(doc, "t", "K", &v));
    EXPECT_EQ(v, "quoted");
    EXPECT_EQ(profile::Serialize(doc), "[s]\n;c\nk=1\nj=2\n\n[t]\nk='quoted'\n");
}

} // namespace
