// 8.3 names: what a valid short name is, the alias of a host name that is not one, matching of
// search patterns, and the per-folder cache that keeps every alias for the life of the process.
//
// Aliases follow the VFAT character rules: A-Z, 0-9 and $ % ' - _ @ ~ ` ! ( ) { } ^ # & are kept
// (letters upper-cased); + , ; = [ ] and every character that cannot be shown (other ASCII
// punctuation, control bytes, one UTF-8 character, one malformed piece as text.h reads them)
// become _; blanks and every dot but the last are dropped; the extension is up to three
// characters after the last dot, and leading dots never start one. The alias is the basis cut so
// that ~N fits in eight characters (VERYLO~1, VERYL~10), then the extension. Names of a folder are
// given their aliases in byte-sorted order, never in read order, so the result depends only on the
// set of names: a name that is a valid 8.3 name already keeps it (on a case-only clash the first in
// sorted order); every other name takes the lowest free ~N. No hashed or time-based tails.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dosnames {

// A character a short name may hold (as given or after upper-casing).
bool IsShortNameChar(unsigned char c);

// When name is a valid 8.3 name after upper-casing (1 to 8 characters, optionally a dot and 1 to
// 3 more), writes the upper-case form to out and answers true.
bool ToShortName(std::string_view name, std::string* out);

// The basis and extension of the alias of a host name, by the character rules above.
void AliasParts(std::string_view host, std::string* basis, std::string* ext);

// The alias with tail ~n of a basis and extension; empty when ~n leaves no room (n > 9999999).
std::string AliasWithTail(const std::string& basis, const std::string& ext, unsigned n);

// Search patterns in the 11-character form of the directory entry (eight and three, blank
// padded): * fills the rest of its field with ?, ? matches any character or the padding. A
// pattern without an extension ("*") matches names without one, as DOS does. False for a text
// that is not a pattern (a character no name may hold, more than one dot).
bool ParsePattern(std::string_view pattern, char fcb[11]);
bool HasWildcards(std::string_view pattern);
// The 11-character form of a short name (no wildcards).
void ShortNameToFcb(std::string_view shortName, char fcb[11]);
bool FcbMatch(const char pattern[11], const char name[11]);

// One host name of a folder and its short name.
struct FolderEntry {
    std::string host;  // the host name, as the host gives it
    std::string alias; // its short name, upper case, at most 12 characters
    uint8_t type = 0;  // the d_type the host reported (DT_UNKNOWN when it did not)
    bool present = false;
};

// The names of one folder. Update() brings it up to date from a listing; aliases once given stay
// with their host names (and stay reserved while those are gone), so a file added later never
// renames one already shown.
class FolderNames {
public:
    // listing: every host name of the folder ("." and ".." left out) and its d_type, any order.
    void Update(std::vector<std::pair<std::string, uint8_t>> listing);

    // The present entry whose short name is upperName (already upper case), or -1.
    int FindShort(std::string_view upperName) const;
    // The present entry of a host name, or -1.
    int FindHost(std::string_view host) const;
    // Whether a host name was ever seen here, present or gone.
    bool KnowsHost(std::string_view host) const { return byHost_.count(std::string(host)) != 0; }
    // Whether a short name is given to any entry, present or gone.
    bool ShortNameTaken(std::string_view upperName) const;
    // Frees a short name kept for an entry that is gone, so that a new entry can have it.
    void Release(std::string_view upperName);

    // Changes the layer made itself, recorded without reading the folder again: an entry made
    // under host name with the short name it was asked for (free: see Release), and an entry
    // that is gone (its short name stays kept for it).
    // AddOwn answers false when the short name was not free after all (the folder must then be
    // read again).
    bool AddOwn(const std::string& host, const std::string& shortName, uint8_t type);
    void MarkGone(const std::string& host);

    const FolderEntry& Entry(int index) const { return entries_[index]; }
    // Present entries in byte-sorted order of their host names.
    const std::vector<int>& Present() const { return present_; }

private:
    std::vector<FolderEntry> entries_;
    std::unordered_map<std::string, int> byHost_;
    std::unordered_map<std::string, int> byShort_;
    std::unordered_map<std::string, unsigned> nextTail_; // basis[:6] "." ext -> next ~N to try
    std::vector<int> present_;

    // Where host would stand in present_.
    std::vector<int>::iterator PresentPosition(const std::string& host);
};

} // namespace dosnames
