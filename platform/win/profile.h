// Profile files (WIN.INI and the programs' own settings files) as documents that keep every line
// they were read with: comments, blank lines, the order of sections and keys, and lines that are
// neither, so that a write changes only the line it has to. Used by profile.cpp, its tests and its
// fuzz target.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace profile {

enum class LineKind { Blank, Comment, Section, Entry, Garbage };

struct Line {
    std::string text;     // as in the file, without its line end
    std::string_view end; // its line end as in the file: "\n", "\r\n", "\r", or "" for a last
                          // line without (always one of these literals)
    LineKind kind = LineKind::Blank;
    std::string name;  // the section name or the key, blanks trimmed
    std::string value; // an entry's value, blanks trimmed
};

struct Document {
    std::vector<Line> lines;
    std::string_view eol = "\n"; // the end of new lines: that of the file's first line
    bool bom = false;            // the text starts with a UTF-8 byte-order mark (kept, not read)
};

// Reads a profile text; never fails (lines that are neither a section, an entry, a comment nor
// blank are kept as garbage and ignored). CR, LF and CR LF each end a line. Serialize gives the
// text back byte for byte; a change touches only the bytes of the lines it changes, adds or removes
// (a line added after a last line without an end gets that end before it, so the file still ends as
// it did).
Document Parse(std::string_view text);
std::string Serialize(const Document& doc);

// The value of key in the first section of that name, both without regard to case; quotes that
// enclose the whole value are dropped. False when there is no such key.
bool Lookup(const Document& doc, std::string_view section, std::string_view key,
            std::string* value);
std::vector<std::string> SectionNames(const Document& doc);
std::vector<std::string> KeyNames(const Document& doc, std::string_view section);

// Changes; each answers whether the document changed.
bool SetValue(Document& doc, std::string_view section, std::string_view key,
              std::string_view value);
bool DeleteKey(Document& doc, std::string_view section, std::string_view key);
bool DeleteSection(Document& doc, std::string_view section);

// Whether a section name, key or value can be written without changing the file's structure
// (no line breaks, no "]" in a section name, no "=" in a key...).
bool Writable(std::string_view section, std::string_view key, std::string_view value);

// The host path of a profile file name: a name without a directory lives in the Windows
// directory (found there without regard to case); a DOS path is translated by the DOS layer; a
// host path ("/...") is taken as it stands.
std::string FilePath(const char* fileName);

} // namespace profile
