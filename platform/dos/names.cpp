// 8.3 names, aliases of host names and the per-folder alias cache (see dos_names.h).
#include "dos_names.h"

#include "platform/text.h"

#include <algorithm>
#include <cstring>

namespace dosnames {

bool IsShortNameChar(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    return c != 0 && std::strchr("$%'-_@~`!(){}^#&", c) != nullptr;
}

bool ToShortName(std::string_view name, std::string* out) {
    size_t dot = name.find('.');
    std::string_view base = name.substr(0, dot);
    std::string_view ext =
        dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
    if (dot != std::string_view::npos && ext.empty())
        return false; // "NAME." is not a name a host may keep
    std::string s;
    for (unsigned char c : base) {
        if (!IsShortNameChar(c)) return false;
        s += charset::AsciiUpper(char(c));
    }
    if (!ext.empty()) {
        s += '.';
        for (unsigned char c : ext) {
            if (!IsShortNameChar(c)) return false;
            s += charset::AsciiUpper(char(c));
        }
    }
    *out = s;
    return true;
}

// Appends the alias form of text (a part of a host name) to out; dots and blanks are dropped.
static void AppendAliasChars(std::string_view text, std::string* out) {
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == ' ' || c == '.') {
            ++i;
        } else if (c < 0x80) {
            *out += IsShortNameChar(c) ? charset::AsciiUpper(char(c)) : '_';
            ++i;
        } else {
            // One UTF-8 character becomes one _, and so does each malformed piece (text.h).
            *out += '_';
            i += charset::DecodeUtf8(text, i).length;
        }
    }
}

void AliasParts(std::string_view host, std::string* basis, std::string* ext) {
    basis->clear();
    ext->clear();
    size_t leading = 0;
    while (leading < host.size() && host[leading] == '.')
        ++leading;
    size_t last = host.rfind('.');
    if (last == std::string_view::npos || last < leading) {
        AppendAliasChars(host, basis);
        return;
    }
    AppendAliasChars(host.substr(0, last), basis);
    std::string e;
    AppendAliasChars(host.substr(last + 1), &e);
    *ext = e.substr(0, 3);
}

std::string AliasWithTail(const std::string& basis, const std::string& ext, unsigned n) {
    std::string tail = "~" + std::to_string(n);
    if (tail.size() > 8) return "";
    std::string alias = basis.substr(0, 8 - tail.size()) + tail;
    if (!ext.empty()) alias += "." + ext;
    return alias;
}

bool HasWildcards(std::string_view pattern) {
    return pattern.find_first_of("*?") != std::string_view::npos;
}

// Fills one field (8 or 3 characters) of the entry form from part; false for a character that
// no pattern may hold.
static bool FillField(std::string_view part, char* field, size_t width) {
    std::memset(field, ' ', width);
    size_t at = 0;
    for (unsigned char c : part) {
        if (c == '*') {
            while (at < width)
                field[at++] = '?';
            return true; // DOS ignores what follows a * in the same field
        }
        if (c != '?' && !IsShortNameChar(c)) return false;
        if (at < width) field[at++] = charset::AsciiUpper(char(c));
    }
    return true;
}

bool ParsePattern(std::string_view pattern, char fcb[11]) {
    if (pattern.empty()) return false;
    size_t dot = pattern.find('.');
    std::string_view base = pattern.substr(0, dot);
    std::string_view ext =
        dot == std::string_view::npos ? std::string_view() : pattern.substr(dot + 1);
    if (ext.find('.') != std::string_view::npos || base.empty()) return false;
    return FillField(base, fcb, 8) && FillField(ext, fcb + 8, 3);
}

void ShortNameToFcb(std::string_view shortName, char fcb[11]) {
    std::memset(fcb, ' ', 11);
    size_t dot = shortName.find('.');
    std::string_view base = shortName.substr(0, dot);
    std::memcpy(fcb, base.data(), std::min<size_t>(base.size(), 8));
    if (dot != std::string_view::npos) {
        std::string_view ext = shortName.substr(dot + 1);
        std::memcpy(fcb + 8, ext.data(), std::min<size_t>(ext.size(), 3));
    }
}

bool FcbMatch(const char pattern[11], const char name[11]) {
    for (int i = 0; i < 11; ++i)
        if (pattern[i] != '?' && pattern[i] != name[i]) return false;
    return true;
}

void FolderNames::Update(std::vector<std::pair<std::string, uint8_t>> listing) {
    std::sort(listing.begin(), listing.end());
    for (FolderEntry& e : entries_)
        e.present = false;
    present_.clear();
    present_.reserve(listing.size());

    std::vector<int> fresh; // entries without a short name yet, in sorted order
    for (auto& [name, type] : listing) {
        auto it = byHost_.find(name);
        int index;
        if (it != byHost_.end()) {
            index = it->second;
        } else {
            index = static_cast<int>(entries_.size());
            entries_.push_back({name, "", type, false});
            byHost_.emplace(name, index);
        }
        if (entries_[index].alias.empty()) fresh.push_back(index);
        entries_[index].present = true;
        entries_[index].type = type;
        present_.push_back(index);
    }

    // Names that are valid 8.3 names keep them, first come (in sorted order) first served.
    std::vector<int> needAlias;
    for (int index : fresh) {
        std::string shortName;
        if (ToShortName(entries_[index].host, &shortName) && !byShort_.count(shortName)) {
            entries_[index].alias = shortName;
            byShort_.emplace(shortName, index);
        } else {
            needAlias.push_back(index);
        }
    }
    // Every other name takes the lowest free ~N of its basis. The next N to try is kept per
    // basis, so a folder of many similar names costs one probe per name, not a search from ~1.
    for (int index : needAlias) {
        std::string basis, ext;
        AliasParts(entries_[index].host, &basis, &ext);
        std::string key = basis.substr(0, 6) + "." + ext;
        unsigned& n = nextTail_.try_emplace(key, 1u).first->second;
        for (;; ++n) {
            std::string alias = AliasWithTail(basis, ext, n);
            if (alias.empty())
                break; // ten million names of one basis: this one stays without a short name
            if (!byShort_.count(alias)) {
                entries_[index].alias = alias;
                byShort_.emplace(alias, index);
                ++n;
                break;
            }
        }
    }
}

int FolderNames::FindShort(std::string_view upperName) const {
    auto it = byShort_.find(std::string(upperName));
    if (it == byShort_.end() || !entries_[it->second].present) return -1;
    return it->second;
}

int FolderNames::FindHost(std::string_view host) const {
    auto it = byHost_.find(std::string(host));
    if (it == byHost_.end() || !entries_[it->second].present) return -1;
    return it->second;
}

void FolderNames::Release(std::string_view upperName) {
    auto it = byShort_.find(std::string(upperName));
    if (it == byShort_.end() || entries_[it->second].present) return;
    entries_[it->second].alias.clear(); // should that name come back, it is given a new one
    byShort_.erase(it);
}

std::vector<int>::iterator FolderNames::PresentPosition(const std::string& host) {
    return std::lower_bound(present_.begin(), present_.end(), host,
                            [this](int i, const std::string& h) { return entries_[i].host < h; });
}

bool FolderNames::AddOwn(const std::string& host, const std::string& shortName, uint8_t type) {
    auto it = byHost_.find(host);
    int index;
    if (it == byHost_.end()) {
        index = static_cast<int>(entries_.size());
        entries_.push_back({host, "", type, false});
        byHost_.emplace(host, index);
    } else {
        index = it->second;
    }
    FolderEntry& e = entries_[index];
    if (!e.alias.empty() && e.alias != shortName) {
        auto own = byShort_.find(e.alias);
        if (own != byShort_.end() && own->second == index) byShort_.erase(own);
    }
    auto taken = byShort_.find(shortName);
    if (taken != byShort_.end() && taken->second != index) return false;
    e.alias = shortName;
    e.type = type;
    byShort_[shortName] = index;
    if (!e.present) {
        e.present = true;
        present_.insert(PresentPosition(host), index);
    }
    return true;
}

void FolderNames::MarkGone(const std::string& host) {
    auto it = byHost_.find(host);
    if (it == byHost_.end() || !entries_[it->second].present) return;
    entries_[it->second].present = false;
    auto pos = PresentPosition(host);
    if (pos != present_.end() && *pos == it->second) present_.erase(pos);
}

bool FolderNames::ShortNameTaken(std::string_view upperName) const {
    return byShort_.count(std::string(upperName)) != 0;
}

} // namespace dosnames
