// The list box's item store; see liststore.h.
#include "controls/liststore.h"

#include <algorithm>

namespace {
// Keeps the items as records in a row of small chunks that point into one text buffer. Access by
// position goes through locate, which descends the tree of chunk sizes; so a change to a chunk's
// size must be followed by addToTree, or by rebuildTree when a chunk is added or removed. Erased
// text stays in the buffer as counted garbage until compactArena copies the live text out. Sorting
// and searching share one folding of A to Z, which leaves other bytes as they are.
char Fold(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}
} // namespace

int ItemStore::compareNoCase(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Unsigned, so that bytes from 0x80 up sort after ASCII even where char is signed.
        unsigned char x = Fold(a[i]), y = Fold(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    // Equal as far as the shorter one goes, so the shorter sorts first: "car" before "Cart".
    return a.size() < b.size() ? -1 : 1;
}

bool ItemStore::startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (prefix.size() > text.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (Fold(text[i]) != Fold(prefix[i])) return false;
    return true;
}

bool ItemStore::prefixMatch(std::string_view item, std::string_view prefix) {
    if (startsWithNoCase(item, prefix)) return true;
    if (item.empty() || item[0] != '[') return false;
    if (startsWithNoCase(item.substr(1), prefix)) return true;
    return item.size() > 1 && item[1] == '-' && startsWithNoCase(item.substr(2), prefix);
}

void ItemStore::addToTree(int chunk, int delta) {
    for (int i = chunk + 1; i < int(tree_.size()); i += i & -i)
        tree_[i] += delta;
}

void ItemStore::rebuildTree() {
    tree_.assign(chunks_.size() + 1, 0);
    for (size_t i = 1; i < tree_.size(); ++i) {
        // Lower nodes have already passed their sums up to node i, so adding its own chunk
        // completes it before it is passed on in turn. Sizes 64, 64, 10 give 64, 128, 10 in one
        // linear pass.
        tree_[i] += int(chunks_[i - 1].size());
        size_t parent = i + (i & -i);
        if (parent < tree_.size()) tree_[parent] += tree_[i];
    }
}

void ItemStore::locate(int index, int* chunk, int* within) const {
    // Binary lifting: the largest prefix of whole chunks holding no more than index items.
    int pos = 0, rest = index;
    int step = 1;
    while (step * 2 < int(tree_.size()))
        step *= 2;
    for (; step > 0; step /= 2) {
        int next = pos + step;
        // The <= steps over a chunk that ends exactly at index, which then falls at the start of
        // the next one. With sizes 64, 64, 10 and index 130, step 2 takes 128 and step 1 finds 10
        // > 2: chunk 2, within 2.
        if (next < int(tree_.size()) && tree_[next] <= rest) {
            pos = next;
            rest -= tree_[next];
        }
    }
    // pos whole chunks lie before index; an index at the very end belongs to the last chunk.
    if (pos == int(chunks_.size())) {
        *chunk = pos - 1;
        *within = int(chunks_[pos - 1].size());
    } else {
        *chunk = pos;
        *within = rest;
    }
}

bool ItemStore::insert(int index, std::string_view text) {
    if (index < 0 || index > count_ || text.size() > UINT32_MAX) return false;
    // Offsets are 32-bit. Dropping the garbage may make room; the insertion fails only if it does
    // not.
    if (arena_.size() + text.size() > UINT32_MAX) compactArena();
    if (arena_.size() + text.size() > UINT32_MAX) return false;
    Item item{uint32_t(arena_.size()), uint32_t(text.size())};
    arena_.append(text);
    if (chunks_.empty()) {
        chunks_.emplace_back();
        chunks_.back().reserve(kChunkMax);
        rebuildTree();
    }
    int c, w;
    locate(index, &c, &w);
    Chunk& chunk = chunks_[c];
    chunk.insert(chunk.begin() + w, item);
    ++count_;
    if (int(chunk.size()) >= kChunkMax) {
        // Split in halves; the chunk table changes shape, so the tree is rebuilt (once every
        // kChunkMax / 2 insertions at most).
        Chunk upper(chunk.begin() + kChunkMax / 2, chunk.end());
        chunk.resize(kChunkMax / 2);
        upper.reserve(kChunkMax);
        // This may move the chunks in memory, so the reference chunk must not be used after it.
        chunks_.insert(chunks_.begin() + c + 1, std::move(upper));
        rebuildTree();
    } else {
        addToTree(c, 1);
    }
    return true;
}

int ItemStore::sortedPosition(std::string_view text) const {
    int lo = 0, hi = count_;
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        // With <= the search goes on past equal items: "B" into a, b, b, c gives 3.
        if (compareNoCase(at(mid), text) <= 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

bool ItemStore::erase(int index) {
    if (index < 0 || index >= count_) return false;
    int c, w;
    locate(index, &c, &w);
    Chunk& chunk = chunks_[c];
    garbage_ += chunk[w].length;
    chunk.erase(chunk.begin() + w);
    --count_;
    // find reads an item from each chunk it enters, so no empty chunk may stay among others. A
    // sole chunk that runs empty is dropped by clear() below.
    if (chunk.empty() && chunks_.size() > 1) {
        chunks_.erase(chunks_.begin() + c);
        rebuildTree();
    } else {
        addToTree(c, -1);
    }
    if (count_ == 0) {
        clear();
    } else if (garbage_ > 65536 && garbage_ > arena_.size() / 2) {
        // Waiting until garbage is over half of the arena spreads the cost of the copy over many
        // erasures.
        compactArena();
    }
    return true;
}

void ItemStore::clear() {
    chunks_.clear();
    tree_.clear();
    arena_.clear();
    arena_.shrink_to_fit();
    garbage_ = 0;
    count_ = 0;
}

std::string_view ItemStore::at(int index) const {
    if (index < 0 || index >= count_) return {};
    int c, w;
    locate(index, &c, &w);
    return textOf(chunks_[c][w]);
}

int ItemStore::find(int start, std::string_view text, Match match) const {
    if (count_ == 0) return -1;
    if (start < -1 || start >= count_) start = -1;
    // Walk the chunks in order from the item after start, wrapping round once.
    int first = start + 1 == count_ ? 0 : start + 1;
    int c, w;
    locate(first, &c, &w);
    // The count bounds the walk to one round. With 5 items and start 3 the order is 4, 0, 1, 2, 3.
    for (int seen = 0, index = first; seen < count_; ++seen) {
        std::string_view item = textOf(chunks_[c][w]);
        if (match == Match::Whole ? compareNoCase(item, text) == 0 : prefixMatch(item, text))
            return index;
        ++index;
        if (++w == int(chunks_[c].size())) {
            w = 0;
            if (++c == int(chunks_.size())) c = 0;
        }
        if (index == count_) index = 0;
    }
    return -1;
}

void ItemStore::compactArena() {
    std::string fresh;
    fresh.reserve(arena_.size() - garbage_);
    for (Chunk& chunk : chunks_)
        for (Item& item : chunk) {
            // The view reads the old arena through the old offset, so it is taken before the
            // offset changes; the arenas are swapped only after the last copy.
            std::string_view text = textOf(item);
            item.offset = uint32_t(fresh.size());
            fresh.append(text);
        }
    arena_.swap(fresh);
    garbage_ = 0;
}
