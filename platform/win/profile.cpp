// Profile files: GetProfileString and its relatives over WIN.INI and private settings files in
// the Windows directory. A read never fails on what is in the file; a write keeps every other
// line and replaces the file atomically (a temporary file in the same folder, flushed to disk,
// then renamed over the old one), so that a crash or a full disk leaves the old file whole.
#include "profile.h"

#include "windows.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/dos/dos.h"
#include "platform/dos/windir.h"
#include "platform/text.h"

namespace profile {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

bool SameText(std::string_view a, std::string_view b) {
    return charset::EqualNoCase(a, b);
}

Line ParseLine(std::string_view raw) {
    Line line;
    line.text = std::string(raw);
    std::string_view s = Trim(raw);
    if (s.empty()) {
        line.kind = LineKind::Blank;
    } else if (s.front() == ';') {
        line.kind = LineKind::Comment;
    } else if (s.front() == '[') {
        size_t close = s.find(']');
        std::string_view name = close == std::string_view::npos ? "" : Trim(s.substr(1, close - 1));
        if (name.empty()) {
            line.kind = LineKind::Garbage;
        } else {
            line.kind = LineKind::Section;
            line.name = std::string(name);
        }
    } else {
        size_t eq = s.find('=');
        std::string_view key = eq == std::string_view::npos ? "" : Trim(s.substr(0, eq));
        if (key.empty()) {
            line.kind = LineKind::Garbage;
        } else {
            line.kind = LineKind::Entry;
            line.name = std::string(key);
            line.value = std::string(Trim(s.substr(eq + 1)));
        }
    }
    return line;
}

// The index of the first header of section, or -1.
long FindSection(const Document& doc, std::string_view section) {
    for (size_t i = 0; i < doc.lines.size(); ++i)
        if (doc.lines[i].kind == LineKind::Section && SameText(doc.lines[i].name, section))
            return static_cast<long>(i);
    return -1;
}

// The index one past the last line of the section that starts at header.
size_t SectionEnd(const Document& doc, size_t header) {
    size_t i = header + 1;
    while (i < doc.lines.size() && doc.lines[i].kind != LineKind::Section)
        ++i;
    return i;
}

long FindKey(const Document& doc, long header, std::string_view key) {
    if (header < 0) return -1;
    size_t end = SectionEnd(doc, static_cast<size_t>(header));
    for (size_t i = static_cast<size_t>(header) + 1; i < end; ++i)
        if (doc.lines[i].kind == LineKind::Entry && SameText(doc.lines[i].name, key))
            return static_cast<long>(i);
    return -1;
}

Line EntryLine(std::string_view key, std::string_view value) {
    return ParseLine(std::string(key) + "=" + std::string(value));
}

// Inserts a new line before index at, with the file's line end; after a last line that has no
// end, that line gets one and the new line, now the last, none.
void InsertLine(Document& doc, size_t at, Line line) {
    line.end = doc.eol;
    if (at == doc.lines.size() && at > 0 && doc.lines[at - 1].end.empty()) {
        doc.lines[at - 1].end = doc.eol;
        line.end = {};
    }
    doc.lines.insert(doc.lines.begin() + static_cast<long>(at), std::move(line));
}

// Removes the lines [begin, end); when the last of them had no end, the line before them
// becomes the last and loses its own.
void EraseLines(Document& doc, size_t begin, size_t end) {
    if (end == doc.lines.size() && end > begin && doc.lines[end - 1].end.empty() && begin > 0)
        doc.lines[begin - 1].end = {};
    doc.lines.erase(doc.lines.begin() + static_cast<long>(begin),
                    doc.lines.begin() + static_cast<long>(end));
}

} // namespace

Document Parse(std::string_view text) {
    Document doc;
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    if (text.substr(0, kBom.size()) == kBom) {
        doc.bom = true;
        text.remove_prefix(kBom.size());
    }
    // CR, LF and CR LF each end a line (files from any system); new lines take the end of the
    // file's first line.
    auto endAt = [&](size_t at) -> std::string_view {
        if (text[at] == '\n') return "\n";
        return at + 1 < text.size() && text[at + 1] == '\n' ? "\r\n" : "\r";
    };
    size_t first = text.find_first_of("\r\n");
    if (first != std::string_view::npos) doc.eol = endAt(first);
    doc.lines.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n') +
                                          std::count(text.begin(), text.end(), '\r')) +
                      2);
    size_t pos = 0;
    while (pos < text.size()) {
        size_t brk = text.find_first_of("\r\n", pos);
        std::string_view raw =
            text.substr(pos, brk == std::string_view::npos ? std::string_view::npos : brk - pos);
        std::string_view end = brk == std::string_view::npos ? std::string_view() : endAt(brk);
        doc.lines.push_back(ParseLine(raw));
        doc.lines.back().end = end;
        if (brk == std::string_view::npos) break;
        pos = brk + end.size();
    }
    return doc;
}

std::string Serialize(const Document& doc) {
    std::string out = doc.bom ? "\xEF\xBB\xBF" : "";
    size_t size = out.size();
    for (const Line& line : doc.lines)
        size += line.text.size() + line.end.size();
    out.reserve(size);
    for (const Line& line : doc.lines) {
        out += line.text;
        out += line.end;
    }
    return out;
}

bool Lookup(const Document& doc, std::string_view section, std::string_view key,
            std::string* value) {
    long at = FindKey(doc, FindSection(doc, section), key);
    if (at < 0) return false;
    std::string_view v = doc.lines[static_cast<size_t>(at)].value;
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    *value = std::string(v);
    return true;
}

std::vector<std::string> SectionNames(const Document& doc) {
    std::vector<std::string> names;
    for (const Line& line : doc.lines) {
        if (line.kind != LineKind::Section) continue;
        bool seen = std::any_of(names.begin(), names.end(),
                                [&](const std::string& n) { return SameText(n, line.name); });
        if (!seen) names.push_back(line.name);
    }
    return names;
}

std::vector<std::string> KeyNames(const Document& doc, std::string_view section) {
    std::vector<std::string> names;
    long header = FindSection(doc, section);
    if (header < 0) return names;
    size_t end = SectionEnd(doc, static_cast<size_t>(header));
    for (size_t i = static_cast<size_t>(header) + 1; i < end; ++i) {
        const Line& line = doc.lines[i];
        if (line.kind != LineKind::Entry) continue;
        bool seen = std::any_of(names.begin(), names.end(),
                                [&](const std::string& n) { return SameText(n, line.name); });
        if (!seen) names.push_back(line.name);
    }
    return names;
}

bool SetValue(Document& doc, std::string_view section, std::string_view key,
              std::string_view value) {
    long header = FindSection(doc, section);
    if (header < 0) {
        if (!doc.lines.empty() && doc.lines.back().kind != LineKind::Blank)
            InsertLine(doc, doc.lines.size(), Line{});
        InsertLine(doc, doc.lines.size(), ParseLine("[" + std::string(section) + "]"));
        InsertLine(doc, doc.lines.size(), EntryLine(key, value));
        return true;
    }
    long at = FindKey(doc, header, key);
    if (at >= 0) {
        Line& line = doc.lines[static_cast<size_t>(at)];
        if (line.value == value) return false;
        // Keep the key as the file spells it and whatever stood before it on the line.
        size_t eq = line.text.find('=');
        std::string_view end = line.end;
        line = ParseLine(line.text.substr(0, eq + 1) + std::string(value));
        line.end = end;
        return true;
    }
    // A new key goes after the section's last entry (or right under its header), so that the
    // comments and blank lines that end the section stay before the next one.
    size_t end = SectionEnd(doc, static_cast<size_t>(header));
    size_t insert = static_cast<size_t>(header) + 1;
    for (size_t i = insert; i < end; ++i)
        if (doc.lines[i].kind == LineKind::Entry) insert = i + 1;
    InsertLine(doc, insert, EntryLine(key, value));
    return true;
}

bool DeleteKey(Document& doc, std::string_view section, std::string_view key) {
    long at = FindKey(doc, FindSection(doc, section), key);
    if (at < 0) return false;
    EraseLines(doc, static_cast<size_t>(at), static_cast<size_t>(at) + 1);
    return true;
}

bool DeleteSection(Document& doc, std::string_view section) {
    long header = FindSection(doc, section);
    if (header < 0) return false;
    EraseLines(doc, static_cast<size_t>(header), SectionEnd(doc, static_cast<size_t>(header)));
    return true;
}

bool Writable(std::string_view section, std::string_view key, std::string_view value) {
    auto hasBreak = [](std::string_view s) {
        return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
    };
    if (hasBreak(section) || hasBreak(key) || hasBreak(value)) return false;
    if (Trim(section).empty() || section.find(']') != std::string_view::npos) return false;
    if (key.data()) {
        std::string_view k = Trim(key);
        if (k.empty() || k != key || key.find('=') != std::string_view::npos || key[0] == ';' ||
            key[0] == '[')
            return false;
    }
    return true;
}

namespace {

bool InWindowsDirectory(const char* fileName) {
    return std::strpbrk(fileName, "/\\:") == nullptr;
}

enum class ReadResult { Ok, Missing, Failed };

// Only a regular file is read: the open never waits (a FIFO), and a device is never read.
ReadResult ReadWhole(const std::string& path, std::string* text) {
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return ReadResult::Failed;
    }
    text->clear();
    text->reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            close(fd);
            return ReadResult::Failed;
        }
        if (n == 0) break;
        text->append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return ReadResult::Ok;
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// The file a path names: a symbolic link is followed, so that the file it names is replaced and
// the link stays; a path that names nothing yet stays as it is.
std::string RealTarget(const std::string& given) {
    std::string path = given;
    if (char* real = realpath(given.c_str(), nullptr)) {
        path = real;
        std::free(real);
    }
    return path;
}

// The folder and the name of a path.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    return {path.substr(0, slash ? slash : 1), path.substr(slash + 1)};
}

// Writers of one settings file take turns: each holds an exclusive lock from its read to its
// replace. The lock lies on a file of its own beside the settings file (".name.lock", the name
// in lower case, as the Windows directory finds names without regard to case), which stays,
// since the replace gives the settings file a new inode each time.
class WriteLock {
public:
    explicit WriteLock(const std::string& path) {
        auto [dir, base] = SplitPath(path);
        std::string lock = dir + "/." + charset::AsciiLower(base) + ".lock";
        fd_ = open(lock.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                   0666);
        struct stat st;
        if (fd_ >= 0 && (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) Release();
        while (fd_ >= 0 && flock(fd_, LOCK_EX) != 0)
            if (errno != EINTR) Release();
    }
    ~WriteLock() { Release(); }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;
    bool Held() const { return fd_ >= 0; }

private:
    void Release() {
        if (fd_ >= 0) close(fd_); // closing ends the lock
        fd_ = -1;
    }
    int fd_ = -1;
};

// Replaces the file at path (no link) with text: a temporary file beside it, flushed, then
// renamed over it.
bool ReplaceFile(const std::string& path, const std::string& text, mode_t mode) {
    auto [dir, base] = SplitPath(path);
    std::string temp = dir + "/." + base + ".XXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, text) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (ok) ok = rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        unlink(temp.c_str());
        return false;
    }
    int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
    return true;
}

mode_t NewFileMode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Reads the file at path into doc; false when it exists but cannot be read, is not a regular
// file, or is one the user may not write or has made read-only (no write permission for
// anyone), which a write must leave alone even where the folder would let it be replaced.
bool Load(const std::string& path, Document* doc, mode_t* mode) {
    std::string text;
    ReadResult r = ReadWhole(path, &text);
    if (r == ReadResult::Failed) return false;
    *doc = Parse(r == ReadResult::Ok ? text : std::string());
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        *mode = NewFileMode();
        return r == ReadResult::Missing;
    }
    *mode = st.st_mode & 07777;
    return (st.st_mode & 0222) != 0 && faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

// Copies a list of texts, each ended by a NUL, with one more NUL at the end, as the platform
// gives enumerations; a list that does not fit is cut and the answer is size - 2.
int CopyList(const std::vector<std::string>& items, char* buffer, int size) {
    if (size < 2) {
        if (size == 1) buffer[0] = 0;
        return 0;
    }
    size_t room = static_cast<size_t>(size) - 1; // the final NUL always fits
    size_t at = 0;
    for (const std::string& item : items) {
        if (at + item.size() + 1 > room) {
            size_t part = room > at + 1 ? room - at - 1 : 0;
            std::memcpy(buffer + at, item.data(), part);
            buffer[at + part] = 0;
            buffer[size - 1] = 0;
            return size - 2;
        }
        std::memcpy(buffer + at, item.data(), item.size());
        at += item.size();
        buffer[at++] = 0;
    }
    buffer[at] = 0;
    if (at == 0 && size > 1) buffer[1] = 0;
    return static_cast<int>(at);
}

int CopyText(std::string_view text, char* buffer, int size) {
    if (size <= 0) return 0;
    size_t n = std::min(text.size(), static_cast<size_t>(size) - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return static_cast<int>(n);
}

} // namespace

std::string FilePath(const char* fileName) {
    if (InWindowsDirectory(fileName)) return WindowsDirectoryFile(fileName);
    if (fileName[0] == '/') return fileName;
    char host[4096];
    if (DosHostPath(fileName, host, sizeof host) == 0) return host;
    return fileName;
}

} // namespace profile

using namespace profile;

int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, int size,
                            LPCSTR fileName) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = 0;
    std::string text;
    Document doc; // no file named: nothing in it, so the default
    if (fileName && *fileName && ReadWhole(FilePath(fileName), &text) == ReadResult::Ok)
        doc = Parse(text);
    if (!section) return CopyList(SectionNames(doc), buffer, size);
    if (!key) return CopyList(KeyNames(doc, section), buffer, size);
    std::string value;
    if (Lookup(doc, section, key, &value)) return CopyText(value, buffer, size);
    // The default without its trailing blanks, as the platform gives it.
    std::string_view fallback = defaultText ? defaultText : "";
    while (!fallback.empty() && fallback.back() == ' ')
        fallback.remove_suffix(1);
    return CopyText(fallback, buffer, size);
}

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR fileName) {
    if (!section || !key || !fileName || !*fileName) return static_cast<UINT>(defaultValue);
    std::string text;
    Document doc;
    if (ReadWhole(FilePath(fileName), &text) == ReadResult::Ok) doc = Parse(text);
    std::string value;
    if (!Lookup(doc, section, key, &value)) return static_cast<UINT>(defaultValue);
    // Leading decimal digits, as the platform reads them: "12px" is 12, "px" is 0.
    const char* p = value.c_str();
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    long long n = 0;
    while (*p >= '0' && *p <= '9') {
        n = std::min<long long>(n * 10 + (*p - '0'), 0x7FFFFFFF);
        ++p;
    }
    return static_cast<UINT>(static_cast<int>(negative ? -n : n));
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR text, LPCSTR fileName) {
    if (!fileName || !*fileName) return FALSE;
    if (!section) return key == nullptr && text == nullptr; // a flush of the cache: there is none
    if (!Writable(section, key ? key : std::string_view(), text ? text : std::string_view()))
        return FALSE;
    if (InWindowsDirectory(fileName) && !EnsureWindowsDirectory()) return FALSE;
    std::string path = RealTarget(FilePath(fileName));
    WriteLock lock(path);
    if (!lock.Held()) return FALSE;
    Document doc;
    mode_t mode;
    if (!Load(path, &doc, &mode)) return FALSE;
    bool changed = !key    ? DeleteSection(doc, section)
                   : !text ? DeleteKey(doc, section, key)
                           : SetValue(doc, section, key, text);
    if (!changed) {
        // Nothing to change; a new file is still created for a value, as the caller expects.
        struct stat st;
        if (!text || stat(path.c_str(), &st) == 0) return TRUE;
    }
    return ReplaceFile(path, Serialize(doc), mode) ? TRUE : FALSE;
}

int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, int size) {
    return GetPrivateProfileString(section, key, defaultText, buffer, size, "WIN.INI");
}

UINT GetProfileInt(LPCSTR section, LPCSTR key, int defaultValue) {
    return GetPrivateProfileInt(section, key, defaultValue, "WIN.INI");
}
