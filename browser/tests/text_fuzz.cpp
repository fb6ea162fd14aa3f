// The browser's own text rules over any bytes. The first byte chooses:
//   even: the bytes are TAVLIX.INI. Reading it gives settings in their ranges; writing them
//         back and reading again gives the same settings; the write changes nothing outside
//         the browser's section, and a second write changes nothing at all.
//   odd:  the bytes are paths, names and a list of extensions for the path helpers
//         (AppendPath, CutAtLastBackslash, NameAfterBackslash, IsRootPath), IsProgram and the
//         information dialog's texts, each writing into a buffer of exactly its documented size.
// Any broken rule aborts. The settings file lives in a Windows directory of the target's own,
// on /dev/shm where there is one (a settings write is flushed to its disk), named after the
// process (tavlix-text-fuzz-PID-XXXXXX) and removed at the end, also when Ctrl+C or SIGTERM
// stops the run.
#include "platform/dos/windir.h"
#include "platform/text.h"
#include "platform/win/profile.h"
#include "tavlix.h"
#include "tests/support/temp_dir.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <signal.h>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

void Check(bool condition, const char* rule) {
    if (condition) return;
    std::fprintf(stderr, "broken rule: %s\n", rule);
    std::abort();
}

testkit::TempDir* windir = nullptr;

// --- the folder when the run is interrupted ----------------------------------------------------
// libFuzzer ends a run stopped by Ctrl+C or SIGTERM with _Exit, which runs no atexit function:
// the folder is removed in the signal handler instead, before libFuzzer's own handler (its
// report and exit) runs. What a handler may call is little, so the folder's path is kept in a
// plain buffer and its entries (files only: the target makes no subfolders) are removed with
// system calls alone.

char windirPath[4096];
struct sigaction interrupted[2]; // what SIGINT and SIGTERM did before (libFuzzer's handlers)

void RemoveFolderNow() {
    int dir = open(windirPath, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        alignas(8) char buffer[4096];
        long n;
        while ((n = syscall(SYS_getdents64, dir, buffer, sizeof buffer)) > 0) {
            for (long at = 0; at < n;) {
                const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
                const char* name = entry->d_name;
                bool dots = name[0] == '.' && (!name[1] || (name[1] == '.' && !name[2]));
                if (!dots) unlinkat(dir, name, 0);
                at += entry->d_reclen;
            }
        }
        close(dir);
    }
    rmdir(windirPath);
}

void OnInterrupt(int number, siginfo_t* info, void* context) {
    RemoveFolderNow();
    const struct sigaction& before = interrupted[number == SIGINT ? 0 : 1];
    if ((before.sa_flags & SA_SIGINFO) && before.sa_sigaction) {
        before.sa_sigaction(number, info, context);
    } else if (before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN) {
        before.sa_handler(number);
    }
    // No handler of libFuzzer's, or one that returned: the signal's own end.
    signal(number, SIG_DFL);
    raise(number);
}

// Called at the first input, once libFuzzer has put its handlers in place. A signal that was
// ignored stays ignored (and the folder stays until the normal end).
void RemoveOnInterrupt() {
    const int signals[2] = {SIGINT, SIGTERM};
    for (int i = 0; i < 2; ++i) {
        if (sigaction(signals[i], nullptr, &interrupted[i]) != 0) continue;
        if (!(interrupted[i].sa_flags & SA_SIGINFO) && interrupted[i].sa_handler == SIG_IGN)
            continue;
        struct sigaction mine = {};
        mine.sa_sigaction = OnInterrupt;
        mine.sa_flags = SA_SIGINFO;
        sigemptyset(&mine.sa_mask);
        sigaction(signals[i], &mine, nullptr);
    }
}

std::string SettingsPath() {
    return windir->str() + "/TAVLIX.INI";
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Snapshot {
    SETTINGS settings;
    WORD functions[MAX_BUTTONS];
};

Snapshot Take() {
    Snapshot s;
    s.settings = BrowserState.Settings;
    for (int n = 0; n < MAX_BUTTONS; ++n)
        s.functions[n] = BrowserState.Buttons[n].Function;
    return s;
}

bool Same(const Snapshot& a, const Snapshot& b) {
    const SETTINGS& x = a.settings;
    const SETTINGS& y = b.settings;
    return x.Sort == y.Sort && x.IncFlags == y.IncFlags && x.DirFirst == y.DirFirst &&
           x.ConfFileDel == y.ConfFileDel && x.ConfDirDel == y.ConfDirDel &&
           x.NumberButtons == y.NumberButtons &&
           std::strcmp(x.DefaultEditor, y.DefaultEditor) == 0 &&
           std::memcmp(a.functions, b.functions, sizeof a.functions) == 0;
}

// The texts of the lines outside the first [Tavlix] section, in order.
std::vector<std::string> Outside(const std::string& file) {
    profile::Document doc = profile::Parse(file);
    std::vector<std::string> out;
    bool inside = false, seen = false;
    for (const profile::Line& line : doc.lines) {
        if (line.kind == profile::LineKind::Section) {
            inside = !seen && charset::EqualNoCase(line.name, "Tavlix");
            seen = seen || inside;
        }
        if (!inside) out.push_back(line.text);
    }
    return out;
}

void Settings(const std::string& file) {
    std::string path = SettingsPath();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << file;
    }
    ReadSettings();
    const SETTINGS& t = BrowserState.Settings;
    Check(t.Sort >= CMD_SORTNAME && t.Sort <= CMD_SORTDATE, "the sort order is one of the four");
    Check(t.NumberButtons <= MAX_BUTTONS, "at most ten buttons");
    for (int n = 0; n < MAX_BUTTONS; ++n)
        Check(BrowserState.Buttons[n].Function <= 9, "a button carries one of the ten functions");
    Check(std::memchr(t.DefaultEditor, 0, sizeof t.DefaultEditor) != nullptr,
          "the default editor is a terminated text of its buffer");
    Snapshot first = Take();

    WriteSettings();
    std::string written = ReadFile(path);
    ReadSettings();
    Snapshot second = Take();
    // Quotes around the whole value are taken off as it is read and not put back, so a value
    // that is still quoted after one reading loses them on the next: the one change allowed.
    size_t editor = std::strlen(first.settings.DefaultEditor);
    bool quoted = editor >= 2 && first.settings.DefaultEditor[0] == '"' &&
                  first.settings.DefaultEditor[editor - 1] == '"';
    if (quoted) std::strcpy(second.settings.DefaultEditor, first.settings.DefaultEditor);
    Check(Same(first, second), "the settings written are the settings read back");

    std::vector<std::string> before = Outside(file);
    std::vector<std::string> after = Outside(written);
    // A file without the section gets it at its end, after one blank line.
    if (after.size() == before.size() + 1 && after.back().empty()) after.pop_back();
    Check(before == after, "the write keeps every line outside the browser's section");

    if (!quoted) {
        WriteSettings();
        Check(ReadFile(path) == written, "writing the same settings again changes nothing");
    }
}

// A heap buffer of exactly size bytes holding text (cut to fit), so that a write past its end
// is seen.
std::unique_ptr<char[]> Buffer(const std::string& text, size_t size) {
    auto buffer = std::make_unique<char[]>(size);
    size_t n = std::min(text.size(), size - 1);
    std::memcpy(buffer.get(), text.data(), n);
    buffer[n] = 0;
    return buffer;
}

void Paths(FuzzedDataProvider& in) {
    std::string path = in.ConsumeRandomLengthString(2 * PATH_SIZE);
    std::string name = in.ConsumeRandomLengthString(2 * PATH_SIZE);
    std::string extensions = in.ConsumeRandomLengthString(2 * TEXT_SIZE);
    size_t length = in.ConsumeIntegralInRange<size_t>(0, 3 * PATH_SIZE);
    WORD word = in.ConsumeIntegral<WORD>();
    DWORD size = in.ConsumeIntegral<DWORD>();

    // AppendPath: as much as fits, and 1 exactly when all of it did.
    auto buffer = Buffer(path, PATH_SIZE);
    std::string start = buffer.get();
    std::string text = name.substr(0, std::min(length, std::strlen(name.c_str())));
    int fits = AppendPath(buffer.get(), name.c_str(), length);
    std::string whole = start + text;
    Check(fits == (whole.size() <= PATH_SIZE - 1), "AppendPath answers whether all of it fits");
    Check(buffer.get() == whole.substr(0, PATH_SIZE - 1), "AppendPath keeps what fits");

    // CutAtLastBackslash: a prefix, never longer; a path and a name joined by a backslash cut
    // back to the path, unless the path is two characters (D: and a name give the root D:\).
    buffer = Buffer(path, PATH_SIZE);
    std::string uncut = buffer.get();
    CutAtLastBackslash(buffer.get());
    std::string cut = buffer.get();
    Check(uncut.compare(0, cut.size(), cut) == 0, "a cut path is a prefix of the path");
    Check(uncut.find('\\') != std::string::npos || cut == uncut, "no backslash, no cut");
    std::string leaf = name.substr(0, std::strcspn(name.c_str(), "\\"));
    buffer = Buffer(uncut, PATH_SIZE);
    if (AppendPath(buffer.get(), "\\") && AppendPath(buffer.get(), leaf.c_str())) {
        CutAtLastBackslash(buffer.get());
        if (uncut.size() != 2)
            Check(buffer.get() == uncut, "a path and a name cut back to the path");
        else
            Check(buffer.get() == uncut + "\\", "a drive and a name cut back to its root");
    }

    // A DOS path (a drive, then names each after one backslash) is the folder CutAtLastBackslash
    // leaves, a backslash unless that is a root, and the name NameAfterBackslash gives; only
    // "X:\" is a root.
    std::string dos = "D:\\" + uncut;
    if (dos.size() < PATH_SIZE && dos.find("\\\\") == std::string::npos) {
        const char* after = NameAfterBackslash(dos.c_str());
        Check(after >= dos.c_str() && std::strchr(after, '\\') == nullptr,
              "the name after the last backslash holds none");
        buffer = Buffer(dos, PATH_SIZE);
        CutAtLastBackslash(buffer.get());
        std::string folder = buffer.get();
        bool root = IsRootPath(folder.c_str()) != 0;
        Check(root == (folder == "D:\\"), "only D:\\ is the root of D:");
        Check(folder + (root ? "" : "\\") + after == dos, "a path is its folder and its name");
    }
    Check(IsRootPath(uncut.c_str()) == (uncut.size() == 3 && uncut[1] == ':' && uncut[2] == '\\'),
          "a root is three characters, a colon and a backslash");

    // IsProgram: every word of the list (without a dot or a backslash) makes a name with that
    // extension a program, in whatever case, and nothing is a program of an empty list.
    std::string list = extensions.c_str();
    Check(IsProgram("", (uncut + "\\A.EXE").c_str()) == 0, "an empty list names no program");
    for (size_t at = 0; at < list.size();) {
        size_t end = std::min(list.find(' ', at), list.size());
        std::string w = list.substr(at, end - at); // the words stand between spaces
        at = end + 1;
        if (w.empty() || w.find_first_of(".\\") != std::string::npos) continue;
        std::string file = "D:\\" + leaf.substr(0, leaf.find('.')) + "." + w;
        Check(IsProgram(list.c_str(), file.c_str()) == 1, "a listed extension is a program");
        for (char& c : file)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        Check(IsProgram(list.c_str(), file.c_str()) == 1, "... in capitals too");
    }
    (void)IsProgram(list.c_str(), uncut.c_str());

    // The information dialog's texts, each into a buffer of TEXT_SIZE.
    auto out = std::make_unique<char[]>(TEXT_SIZE);
    FormatTypeText(uncut.c_str(), word, out.get());
    FormatSizeText(size, out.get());
    std::string shown = out.get();
    std::string digits;
    for (char c : shown.substr(0, shown.size() - 6))
        if (c != ',') digits += c;
    Check(shown.size() > 6 && shown.compare(shown.size() - 6, 6, " Bytes") == 0,
          "a size ends in Bytes");
    Check(digits == "-1" || digits == std::to_string(size), "a size reads as its number");
    FormatDateText(word, out.get());
    FormatTimeText(word, out.get());
    FormatFlagsText(word, out.get());
    auto key = std::make_unique<char[]>(11); // ten digits
    FormatSortNumber(size, key.get());
    Check(std::strtoul(key.get(), nullptr, 10) == size && std::strlen(key.get()) == 10,
          "a sort number is ten digits of its value");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::error_code error;
    bool shm = std::filesystem::is_directory("/dev/shm", error) && access("/dev/shm", W_OK) == 0;
    std::string stem = "tavlix-text-fuzz-" + std::to_string(getpid());
    windir = shm ? new testkit::TempDir(std::filesystem::path("/dev/shm"), stem)
                 : new testkit::TempDir(stem);
    setenv(WINDOWS_DIR_ENV, windir->str().c_str(), 1);
    std::snprintf(windirPath, sizeof windirPath, "%s", windir->str().c_str());
    std::atexit([] { delete windir; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = (RemoveOnInterrupt(), true);
    (void)once;
    if (size == 0) return 0;
    if (data[0] % 2 == 0) {
        Settings(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    } else {
        FuzzedDataProvider in(data + 1, size - 1);
        Paths(in);
    }
    return 0;
}
