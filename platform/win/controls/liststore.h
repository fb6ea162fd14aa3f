// The item store of the list box: strings by position, with insertion and removal anywhere in
// better than linear time. Items live in short chunks of (offset, length) records over one text
// arena; a Fenwick tree over the chunk sizes finds the chunk of any index in O(log n), and an
// insertion moves at most one chunk's records. A list of 100,000 entries filled by insertions in
// the middle stays fast. Comparisons for sorting and searching ignore case (ASCII).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ItemStore {
public:
    int size() const { return count_; }
    bool empty() const { return count_ == 0; }

    // Inserts text before index (0..size()); answers false for an index out of range.
    bool insert(int index, std::string_view text);
    // Index where text goes in a list kept in order (after equal items).
    int sortedPosition(std::string_view text) const;
    bool erase(int index);
    void clear();

    // The text of item index (0..size()-1); valid until the next change of the store.
    std::string_view at(int index) const;

    // How find() compares an item with the text sought: the item begins with it, or is all of it.
    // A prefix is also sought past the "[" of a directory item and the "[-" of a drive item, so
    // that "g" finds [games] and "d" finds [-d-].
    enum class Match { Prefix, Whole };
    // The first item after start that matches text without regard to case, wrapping round to
    // start itself; start -1 searches from the first item. -1 when none matches.
    int find(int start, std::string_view text, Match match) const;

    // Case-blind comparison used by sorting and searching.
    static int compareNoCase(std::string_view a, std::string_view b);
    static bool startsWithNoCase(std::string_view text, std::string_view prefix);
    static bool prefixMatch(std::string_view item, std::string_view prefix);

private:
    struct Item {
        uint32_t offset;
        uint32_t length;
    };
    using Chunk = std::vector<Item>;
    static constexpr int kChunkMax = 128;

    std::vector<Chunk> chunks_;
    std::vector<int> tree_; // Fenwick tree over chunk sizes, 1-based
    std::string arena_;     // the text of every item, back to back
    size_t garbage_ = 0;    // bytes in arena_ no item refers to any more
    int count_ = 0;

    // Chunk holding index (or the last chunk for index == count_), and the index within it.
    void locate(int index, int* chunk, int* within) const;
    void addToTree(int chunk, int delta);
    void rebuildTree();
    std::string_view textOf(Item item) const { return {arena_.data() + item.offset, item.length}; }
    void compactArena();
};
