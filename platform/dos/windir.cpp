// The Windows directory: where it is, and its files found without regard to case.
#include "windir.h"

#include "platform/text.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>

std::string WindowsDirectoryPath() {
    const char* own = std::getenv(WINDOWS_DIR_ENV);
    std::string dir;
    if (own && *own) {
        dir = own;
    } else {
        const char* config = std::getenv("XDG_CONFIG_HOME");
        if (config && *config == '/') {
            dir = config;
        } else {
            const char* home = std::getenv("HOME");
            dir = std::string(home && *home ? home : "/tmp") + "/.config";
        }
        dir += "/classic-programs/windows";
    }
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir;
}

// The folders it makes are the user's alone (0700), as the XDG base directories of settings
// should be; folders that exist are left as they are.
bool EnsureWindowsDirectory() {
    std::string dir = WindowsDirectoryPath();
    for (size_t i = 1; i <= dir.size(); ++i) {
        if (i == dir.size() || dir[i] == '/') {
            std::string part = dir.substr(0, i);
            if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        }
    }
    struct stat st;
    return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string WindowsDirectoryFile(const std::string& name) {
    std::string dir = WindowsDirectoryPath();
    std::string found = name;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            if (charset::EqualNoCase(e->d_name, name)) {
                found = e->d_name;
                if (found == name) break; // an exact match wins over a case twin
            }
        }
        closedir(d);
    }
    return dir + "/" + found;
}
