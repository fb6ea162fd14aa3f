// Fuzzing of DOS path parsing and resolution over a small tree mapped as drives D: and E:.
// Every answer must be 0 or a DOS code, and every path given back must keep the DOS form.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "dos.h"
#include "tests/support/temp_dir.h"
#include "windir.h"

namespace fs = std::filesystem;

static testkit::TempDir* g_dir; // removed at exit
static std::string g_root;

static void RemoveTree() {
    delete g_dir;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_dir = new testkit::TempDir("dos-fuzz");
    g_root = g_dir->str();
    atexit(RemoveTree);
    fs::create_directories(g_root + "/win");
    fs::create_directories(g_root + "/d/Long Folder/inner");
    fs::create_directories(g_root + "/d/dos/bin");
    fs::create_directories(g_root + "/e");
    std::ofstream(g_root + "/d/readme.txt") << "x";
    // Differs from the file before only in case, so the two compete for one short name.
    std::ofstream(g_root + "/d/README.TXT") << "y";
    std::ofstream(g_root + "/d/Long Folder/a file.text") << "z";
    fs::create_symlink(g_root + "/d/dos", g_root + "/d/link");
    std::ofstream(g_root + "/win/DRIVES.INI")
        << "[Drives]\nD=" << g_root << "/d\nE=" << g_root << "/e\n[Labels]\nD=FUZZ\n";
    // The table, this variable and the working folder must be in place before DosStartup, which
    // reads the drives.
    setenv(WINDOWS_DIR_ENV, (g_root + "/win").c_str(), 1);
    if (chdir((g_root + "/d").c_str()) != 0) abort();
    DosStartup();
    return 0;
}

static bool ValidCode(int code) {
    return code >= 0 && code <= 90;
}

// The length is tested before the first characters are read. Only a root may end in a backslash:
// "D:\" passes, "D:\DOS\" aborts.
static void CheckDosPath(const char* p) {
    size_t n = std::strlen(p);
    if (n > 127 || n < 3 || p[1] != ':' || p[2] != '\\' || p[0] < 'A' || p[0] > 'Z') abort();
    if (n > 3 && p[n - 1] == '\\') abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The low six bits are the search attributes, 0x40 asks for a change of directory and 0x80 for
    // a return to the root of D:. So 0x50 searches with 0x10 and then changes directory.
    uint8_t op = data[0];
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    text = text.substr(0, text.find('\0'));

    char out[DOS_PATH_SIZE];
    int rc = DosFullPath(text.c_str(), out, sizeof out);
    if (!ValidCode(rc)) abort();
    if (rc == 0) CheckDosPath(out);

    char host[8192];
    rc = DosHostPath(text.c_str(), host, sizeof host);
    if (!ValidCode(rc) ||
        (rc == 0 && (host[0] != '/' || std::strncmp(host, g_root.c_str(), g_root.size()) != 0)))
        abort(); // a DOS path never leads out of its drive's folder

    DosFindData f{};
    rc = DosFindFirst(text.c_str(), op & 0x3F, &f);
    // Eight steps bound the work for one input. Afterwards rc is 0 or the code that ended the
    // search, and both must be valid.
    for (int i = 0; rc == 0 && i < 8; ++i) {
        if (std::strlen(f.Name) > 12) abort();
        rc = DosFindNext(&f);
    }
    if (!ValidCode(rc)) abort();
    DosFindClose(&f);

    uint16_t attrib;
    if (!ValidCode(DosGetAttr(text.c_str(), &attrib))) abort();
    if (op & 0x40) {
        if (!ValidCode(DosChDir(text.c_str()))) abort();
        // Drives count from 1 for A:, so these are D: and E:. Both must keep a well-formed
        // directory even when DosChDir failed.
        for (int d = 4; d <= 5; ++d) {
            if (DosGetCurDir(d, out, sizeof out) != 0) abort();
            CheckDosPath(out);
        }
        char back[DOS_PATH_SIZE];
        // Drive 0 is the current one, and an empty path must resolve to its current directory.
        if (DosGetCurDir(0, out, sizeof out) != 0 || DosFullPath("", back, sizeof back) != 0 ||
            std::strcmp(out, back) != 0)
            abort();
    }
    // Without this bit the directory stays for the next input, whose relative paths then start
    // there.
    if (op & 0x80) DosChDir("D:\\");
    return 0;
}
