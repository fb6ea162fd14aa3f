// The DOS directory search over one host folder, for bench/dosfind.sh.
//   dosfind_bench make FOLDER N   fills FOLDER with N files, half of them long names
//   dosfind_bench find FOLDER     maps FOLDER as D: and lists D:\*.* with find first / next,
//                                 one line per entry as DIR shows it; the count on stderr
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "platform/dos/dos.h"
#include "platform/dos/windir.h"
#include "tests/support/temp_dir.h"

static int Make(const char* folder, long n) {
    char name[4096];
    for (long i = 0; i < n; ++i) {
        if (i % 2)
            std::snprintf(name, sizeof name, "%s/a long file name number %06ld.text", folder, i);
        else
            std::snprintf(name, sizeof name, "%s/F%06ld.TXT", folder, i);
        int fd = open(name, O_CREAT | O_WRONLY | O_TRUNC, 0644);
        if (fd < 0 || write(fd, "data", 4) != 4 || close(fd) != 0) {
            std::perror(name);
            return 1;
        }
    }
    return 0;
}

static int Find(const char* folder) {
    testkit::TempDir windir("dosfind-win");
    std::string table = windir.str() + "/DRIVES.INI";
    FILE* f = std::fopen(table.c_str(), "w");
    if (!f) return 1;
    std::fprintf(f, "[Drives]\nD=%s\n", folder);
    std::fclose(f);
    setenv(WINDOWS_DIR_ENV, windir.str().c_str(), 1);
    DosStartup();
    long count = 0;
    DosFindData find{};
    int rc = DosFindFirst("D:\\*.*", 0x37, &find);
    while (rc == 0) {
        std::printf("%-12s %10u %04x %04x %02x\n", find.Name, find.Size, find.Date, find.Time,
                    find.Attrib);
        ++count;
        rc = DosFindNext(&find);
    }
    std::fprintf(stderr, "%ld entries\n", count);
    return rc == DOS_ERR_NO_MORE_FILES ? 0 : 1;
}

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "make") == 0) return Make(argv[2], std::atol(argv[3]));
    if (argc == 3 && std::strcmp(argv[1], "find") == 0) return Find(argv[2]);
    std::fprintf(stderr, "usage: dosfind_bench make FOLDER N | find FOLDER\n");
    return 2;
}
