// The small INI reader of the drive table.
#include "dos_ini.h"

#include "platform/text.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

} // namespace

std::vector<IniSection> IniParse(const std::string& text) {
    std::vector<IniSection> out;
    IniSection* current = nullptr;
    // CR LF, LF and CR alone each end a line: a table written on any system reads the same.
    for (size_t pos = 0; pos < text.size();) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos) end = text.size();
        std::string t = Trim(text.substr(pos, end - pos));
        pos = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        if (t.empty() || t[0] == ';' || t[0] == '#') continue;
        if (t[0] == '[') {
            size_t close = t.find(']');
            if (close == std::string::npos) {
                current = nullptr; // a broken header: skip what follows until the next one
                continue;
            }
            out.push_back({Trim(t.substr(1, close - 1)), {}});
            current = &out.back();
            continue;
        }
        size_t eq = t.find('=');
        if (!current || eq == std::string::npos || eq == 0) continue;
        current->entries.emplace_back(Trim(t.substr(0, eq)), Trim(t.substr(eq + 1)));
    }
    return out;
}

std::vector<IniSection> IniReadFile(const std::string& path) {
    // Only a regular file is read: opening a FIFO would wait for a writer, a device never ends.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return {};
    struct stat st;
    std::string text;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        char buffer[4096];
        ssize_t n;
        while ((n = read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
            if (n > 0) text.append(buffer, size_t(n));
    }
    close(fd);
    return IniParse(text);
}

const std::string* IniFind(const std::vector<IniSection>& ini, const std::string& section,
                           const std::string& key) {
    const std::string* found = nullptr;
    for (const IniSection& s : ini) {
        if (!charset::EqualNoCase(s.name, section)) continue;
        for (const auto& [k, v] : s.entries)
            if (charset::EqualNoCase(k, key)) found = &v;
    }
    return found;
}
