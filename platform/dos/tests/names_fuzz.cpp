// Fuzzing of the alias scheme: any set of host names gets unique, valid 8.3 names that a lookup
// finds again, and names already shown keep theirs when the folder changes.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dos_names.h"

using dosnames::FolderNames;

// Cuts the text at each slash or NUL, the two bytes no host file name can hold, and drops empty
// parts, "." and "..": "a//./b" gives a and b.
static std::vector<std::string> Split(const std::string& s) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == '/' || c == '\0') {
            if (!cur.empty() && cur != "." && cur != "..") out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty() && cur != "." && cur != "..") out.push_back(cur);
    return out;
}

static void Check(const FolderNames& f) {
    std::set<std::string> seen;
    for (int i : f.Present()) {
        const std::string& alias = f.Entry(i).alias;
        if (alias.empty()) abort();
        std::string shortName;
        // An alias must be its own short form, so one with a lower-case letter fails even where
        // ToShortName accepts it.
        if (!dosnames::ToShortName(alias, &shortName) || shortName != alias)
            abort(); // not a valid upper-case 8.3 name
        // No two present names may share an alias, and looking one up must lead back to the same
        // entry.
        if (!seen.insert(alias).second || f.FindShort(alias) != i) abort();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    size_t cut = text.find('|');
    std::vector<std::string> first = Split(text.substr(0, cut));
    // Without a bar the same listing is given twice, so the second Update must leave the aliases
    // as they were.
    std::vector<std::string> second =
        cut == std::string::npos ? first : Split(text.substr(cut + 1));
    // A folder cannot hold one name twice, so "a/b/a" is listed as a and b.
    std::set<std::string> unique1(first.begin(), first.end());
    std::set<std::string> unique2(second.begin(), second.end());
    std::vector<std::pair<std::string, uint8_t>> l1, l2;
    for (const auto& n : unique1)
        l1.emplace_back(n, 0);
    for (const auto& n : unique2)
        l2.emplace_back(n, 0);

    FolderNames f;
    f.Update(l1);
    Check(f);
    std::map<std::string, std::string> shown;
    // Copied out by value, so that the second Update cannot change what its result is compared
    // with.
    for (int i : f.Present())
        shown[f.Entry(i).host] = f.Entry(i).alias;
    f.Update(l2);
    Check(f);
    for (int i : f.Present()) {
        auto it = shown.find(f.Entry(i).host);
        if (it != shown.end() && it->second != f.Entry(i).alias)
            abort(); // a name shown before was renamed
    }
    return 0;
}
