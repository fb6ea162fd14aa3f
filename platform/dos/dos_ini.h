// The small INI reader of the drive table: sections and keys without regard to case, values
// with the blanks around them trimmed, comments (; or #) and lines it cannot read skipped; CR LF,
// LF and CR alone each end a line.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct IniSection {
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries; // key, value, in file order
};

// Parses INI text; never fails (garbage is skipped).
std::vector<IniSection> IniParse(const std::string& text);

// Reads and parses a file; an unreadable file, or one that is not a regular file, gives no
// sections.
std::vector<IniSection> IniReadFile(const std::string& path);

// The value of key in section (both without regard to case; the last one wins), or nullptr.
const std::string* IniFind(const std::vector<IniSection>& ini, const std::string& section,
                           const std::string& key);
