// The browser's own copy and tree routines over folders mapped as drives, for
// bench/tavlix-copy.sh.
//   tavlix_copy_bench make-tree FOLDER DIRS FILES   DIRS folders of FILES small files each
//   tavlix_copy_bench copy SOURCE_FILE DEST_FOLDER  CopyOneFile of one file into a folder
//   tavlix_copy_bench copytree SOURCE DEST          CopyTree of SOURCE (with subdirectories)
//                                                   into DEST, which must not exist yet
//   tavlix_copy_bench deletetree FOLDER             DeleteTree of FOLDER
// Paths may be relative to the working folder. A failure ends with exit code 1: its message box
// is answered at once and its text written to standard error.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos/windir.h"
#include "platform/win/testing.h"
#include "tavlix.h"
#include "tests/support/temp_dir.h"

namespace {

int MakeTree(const char* folder, int dirs, int files) {
    char name[4096];
    for (int d = 0; d < dirs; ++d) {
        std::snprintf(name, sizeof name, "%s/d%03d", folder, d);
        if (mkdir(name, 0755) != 0) return 1;
        for (int f = 0; f < files; ++f) {
            std::snprintf(name, sizeof name, "%s/d%03d/f%05d.txt", folder, d, f);
            int fd = open(name, O_CREAT | O_WRONLY | O_TRUNC, 0644);
            char data[200];
            std::memset(data, 'a' + f % 26, sizeof data);
            if (fd < 0 || write(fd, data, sizeof data) != sizeof data || close(fd) != 0) return 1;
        }
    }
    return 0;
}

// Nobody sits at the screen: a message box that comes up is read out and answered with Enter
// (OK in the boxes of a failure) by a timer of a hidden window, which runs inside the box's own
// modal loop.
constexpr UINT kAnswerTimer = 1;
HWND answered = 0;

LRESULT AnswerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER && wParam == kAnswerTimer) {
        HWND active = GetActiveWindow();
        std::string text = wintest::MessageBoxText(active);
        if (!text.empty() && active != answered) {
            answered = active;
            std::fprintf(stderr, "tavlix_copy_bench: %s\n", text.c_str());
            wintest::Key(VK_RETURN);
        }
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

void AnswerMessageBoxes() {
    WNDCLASS wc = {};
    wc.lpfnWndProc = AnswerProc;
    wc.lpszClassName = "CopyBenchAnswer";
    RegisterClass(&wc);
    HWND helper = CreateWindow("CopyBenchAnswer", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
    SetTimer(helper, kAnswerTimer, 10, nullptr);
}

// Maps D: to the folder of source and E: to the folder of destination.
bool MapDrives(const std::string& d, const std::string& e) {
    testkit::TempDir windir("tavlix-bench-win"); // the table is read by DosStartup
    std::string table = windir.str() + "/DRIVES.INI";
    FILE* f = std::fopen(table.c_str(), "w");
    if (!f) return false;
    std::fprintf(f, "[Drives]\nD=%s\nE=%s\n", d.c_str(), e.c_str());
    std::fclose(f);
    setenv(WINDOWS_DIR_ENV, windir.str().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    DosStartup();
    BrowserState.Settings.IncFlags = 6;
    RegisterBrowserResources(0);
    AnswerMessageBoxes();
    return true;
}

// The folder that holds path, as an absolute path (path may be relative).
std::string Parent(const std::string& path) {
    return std::filesystem::absolute(path).lexically_normal().parent_path().string();
}

std::string Absolute(const std::string& path) {
    std::string full = std::filesystem::absolute(path).lexically_normal().string();
    while (full.size() > 1 && full.back() == '/')
        full.pop_back();
    return full;
}

std::string Upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string Base(const std::string& path) {
    std::string full = Absolute(path);
    return Upper(full.substr(full.rfind('/') + 1));
}

} // namespace

int main(int argc, char** argv) {
    std::string verb = argc > 1 ? argv[1] : "";
    int ok = 0;
    if (verb == "make-tree" && argc == 5)
        return MakeTree(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    if (verb == "copy" && argc == 4) {
        if (!MapDrives(Parent(argv[2]), Absolute(argv[3]))) return 1;
        std::string source = "D:\\" + Base(argv[2]);
        ok = CopyOneFile(0, "E:\\", source.c_str());
    } else if (verb == "copytree" && argc == 4) {
        if (!MapDrives(Absolute(argv[2]), Parent(argv[3]))) return 1;
        char source[PATH_SIZE] = "D:\\";
        char destination[PATH_SIZE];
        std::snprintf(destination, sizeof destination, "E:\\%s", Base(argv[3]).c_str());
        ok = CopyTree(0, destination, source, 1);
    } else if (verb == "deletetree" && argc == 3) {
        if (!MapDrives(Parent(argv[2]), Parent(argv[2]))) return 1;
        char folder[PATH_SIZE];
        std::snprintf(folder, sizeof folder, "D:\\%s", Base(argv[2]).c_str());
        ok = DeleteTree(0, folder, 1);
    } else {
        std::fprintf(stderr, "usage: tavlix_copy_bench make-tree FOLDER DIRS FILES | copy FILE "
                             "FOLDER | copytree SOURCE DEST | deletetree FOLDER\n");
        return 2;
    }
    return ok ? 0 : 1;
}
