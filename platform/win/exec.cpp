// Program start. WinExec never hands its command line to a shell: the line is split into words,
// the program is looked up as a DOS path, on PATH or as an alias of the layer's settings, DOS
// paths among the arguments become host paths, and the program is started detached (a double
// fork, so that no zombie is left) in the current directory. Whether exec worked is reported back
// through a pipe that closes on exec. A failure answers 2 (not found), 5 (a file the user may
// not run), 8 (no memory, or a command line longer than the system takes) or 11 (not a program).
#include "kernel.h"
#include "windows.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/text.h"

extern char** environ;

namespace {

// Whether path is a regular file the user may run; a regular file the user may not run sets
// *denied, so that the caller can tell it from a file that is not there.
bool IsExecutableFile(const std::string& path, bool* denied = nullptr) {
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) == 0) return true;
    if (denied) *denied = true;
    return false;
}

// A word that names a DOS path: a drive letter and colon, or a backslash in it.
bool LooksLikeDosPath(const std::string& word) {
    bool drive =
        word.size() >= 2 && std::isalpha(static_cast<unsigned char>(word[0])) && word[1] == ':';
    return drive || word.find('\\') != std::string::npos;
}

// The host path of a DOS path on a mapped drive, or "".
std::string HostPathOf(const std::string& dosPath) {
    char full[DOS_PATH_SIZE];
    char host[4096];
    if (DosFullPath(dosPath.c_str(), full, sizeof full) == 0 &&
        DosHostPath(full, host, sizeof host) == 0)
        return host;
    return "";
}

std::string SearchPath(const std::string& name, bool* denied = nullptr) {
    const char* path = std::getenv("PATH");
    if (!path || name.empty() || name.find('/') != std::string::npos) return "";
    std::vector<std::string> candidates = {name, charset::AsciiLower(name)};
    for (const char* ext : {".exe", ".com"}) {
        std::string lower = charset::AsciiLower(name);
        if (lower.size() > 4 && lower.compare(lower.size() - 4, 4, ext) == 0) {
            candidates.push_back(name.substr(0, name.size() - 4));
            candidates.push_back(lower.substr(0, lower.size() - 4));
        }
    }
    for (const std::string& candidate : candidates) {
        const char* p = path;
        while (*p) {
            const char* colon = std::strchr(p, ':');
            std::string dir(p, colon ? static_cast<size_t>(colon - p) : std::strlen(p));
            p = colon ? colon + 1 : p + dir.size();
            if (dir.empty() || dir[0] != '/')
                continue; // relative PATH entries would depend on where the user stands
            std::string file = dir + "/" + candidate;
            if (IsExecutableFile(file, denied)) return file;
        }
    }
    return "";
}

std::string BaseName(const std::string& word) {
    size_t cut = word.find_last_of("\\/:");
    return cut == std::string::npos ? word : word.substr(cut + 1);
}

int ErrnoToExecError(int error) {
    switch (error) {
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    case EACCES:
    case EPERM: return 5;
    case ENOMEM:
    case EAGAIN:
    case E2BIG: return 8; // a command line longer than the system takes
    case ENOEXEC:
    case ELIBBAD: return 11;
    default: return 2;
    }
}

} // namespace

std::vector<std::string> SplitCommandLine(const char* commandLine) {
    std::vector<std::string> words;
    if (!commandLine) return words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (const char* p = commandLine; *p; ++p) {
        char c = *p;
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

namespace {

// The alias of a program name in the layer's settings: WIN.INI, section "Host Programs", key the
// name without its directory, value the host command (a program and its first words).
std::string Alias(const std::string& name, bool withDefault) {
    std::string key = BaseName(name);
    char alias[512];
    GetProfileString("Host Programs", key.c_str(), "", alias, sizeof alias);
    if (!alias[0] && withDefault && charset::AsciiLower(key) == "notepad.exe") return "xdg-open";
    return alias;
}

std::string FromAlias(const std::string& alias, std::vector<std::string>* extraWords,
                      bool* denied) {
    std::vector<std::string> words = SplitCommandLine(alias.c_str());
    if (words.empty() || words[0].empty()) return "";
    std::string program = words[0][0] == '/' ? words[0] : SearchPath(words[0], denied);
    if (!IsExecutableFile(program, denied)) return "";
    extraWords->assign(words.begin() + 1, words.end());
    return program;
}

} // namespace

std::string FindHostProgram(const std::string& name, std::vector<std::string>* extraWords,
                            bool* denied) {
    bool deniedHere = false;
    if (!denied) denied = &deniedHere;
    *denied = false;
    extraWords->clear();
    if (name.empty()) return "";
    if (LooksLikeDosPath(name) || name[0] == '/') {
        std::string host = HostPathOf(name);
        if (IsExecutableFile(host, denied)) return host;
        if (name[0] == '/' && IsExecutableFile(name, denied)) return name;
    }
    // An alias the user has set wins over a program of that name on PATH; the built-in default
    // for notepad.exe comes last.
    std::string program = FromAlias(Alias(name, false), extraWords, denied);
    if (!program.empty()) return program;
    if (!LooksLikeDosPath(name) && name[0] != '/') {
        program = SearchPath(name, denied);
        if (!program.empty()) return program;
    }
    return FromAlias(Alias(name, true), extraWords, denied);
}

UINT WinExec(LPCSTR commandLine, UINT /*showCommand*/) {
    std::vector<std::string> words = SplitCommandLine(commandLine);
    if (words.empty()) return 2;
    std::vector<std::string> extra;
    bool denied = false;
    std::string program = FindHostProgram(words[0], &extra, &denied);
    if (program.empty()) return denied ? 5 : 2; // a file that may not be run is no missing one

    std::vector<std::string> args;
    args.push_back(words[0]);
    args.insert(args.end(), extra.begin(), extra.end());
    for (size_t i = 1; i < words.size(); ++i) {
        std::string host = LooksLikeDosPath(words[i]) ? HostPathOf(words[i]) : "";
        args.push_back(host.empty() ? words[i] : host);
    }
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    std::string cwd;
    char current[DOS_PATH_SIZE];
    if (DosGetCurDir(0, current, sizeof current) == 0) cwd = HostPathOf(current);

    // Everything the child needs is ready before fork: after it, only async-signal-safe calls.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return 8;
    pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        return 8;
    }
    if (child == 0) {
        pid_t grandchild = fork();
        if (grandchild != 0) {
            if (grandchild < 0) {
                int error = errno;
                (void)!write(report[1], &error, sizeof error);
            }
            _exit(0);
        }
        setsid();
        sigset_t all;
        sigemptyset(&all);
        sigprocmask(SIG_SETMASK, &all, nullptr);
        for (int sig = 1; sig < NSIG; ++sig)
            signal(sig, SIG_DFL);
        close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
        if (!cwd.empty()) (void)!chdir(cwd.c_str());
        execve(program.c_str(), argv.data(), environ);
        int error = errno;
        (void)!write(report[1], &error, sizeof error);
        _exit(127);
    }
    close(report[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    int error = 0;
    ssize_t n;
    do {
        n = read(report[0], &error, sizeof error);
    } while (n < 0 && errno == EINTR);
    close(report[0]);
    if (n == static_cast<ssize_t>(sizeof error)) return static_cast<UINT>(ErrnoToExecError(error));
    return 33; // started; the platform answers an instance handle, always above 31
}
