// The text screen's memory as the PC keeps it: 80 x 25 cells of one character and one colour
// byte each, a current attribute and a cursor. Writing follows the PC's teletype rules (CR, LF,
// BS, BEL; wrap at the right edge; scroll at the bottom). The terminal backend paints from here,
// and the test console records into it, so both show the same screen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct TextCell {
    uint8_t ch = ' ';
    uint8_t attr = 7;
};

class TextCells {
public:
    static constexpr int Columns = 80;
    static constexpr int Rows = 25;

    void SetAttr(uint8_t attr) { attr_ = attr; }
    uint8_t Attr() const { return attr_; }
    void Clear();
    void Goto(int column, int row); // 1-based; ignored off the screen
    void Put(uint8_t ch);
    void PutText(std::string_view text);

    int CursorColumn() const { return column_ + 1; }
    int CursorRow() const { return row_ + 1; }
    const TextCell& At(int column, int row) const { return cells_[row - 1][column - 1]; }
    std::string RowText(int row) const; // the row's characters, trailing blanks removed

    // Rows changed since the last TakeDirtyRows (bit r-1 for row r).
    uint32_t TakeDirtyRows();
    void MarkAllDirty() { dirty_ = (1u << Rows) - 1; }
    int TakeBells();

private:
    void LineFeed();

    TextCell cells_[Rows][Columns];
    uint8_t attr_ = 7;
    int column_ = 0;
    int row_ = 0;
    uint32_t dirty_ = (1u << Rows) - 1;
    int bells_ = 0;
};
