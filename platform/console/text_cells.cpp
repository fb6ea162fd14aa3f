// Text screen memory with the PC's teletype rules.
#include "text_cells.h"

void TextCells::Clear() {
    // Blanks take the current attribute, so a colour set beforehand fills the screen; the bell
    // count is kept.
    for (auto& row : cells_)
        for (auto& cell : row)
            cell = TextCell{' ', attr_};
    column_ = 0;
    row_ = 0;
    MarkAllDirty();
}

void TextCells::Goto(int column, int row) {
    if (column < 1 || column > Columns || row < 1 || row > Rows) return;
    column_ = column - 1;
    row_ = row - 1;
}

// The column stays as it is, so a bare LF moves straight down.
void TextCells::LineFeed() {
    if (row_ + 1 < Rows) {
        ++row_;
        return;
    }
    // Goes top to bottom, so row r is copied up before row r + 1 overwrites it.
    for (int r = 1; r < Rows; ++r)
        for (int c = 0; c < Columns; ++c)
            cells_[r - 1][c] = cells_[r][c];
    for (auto& cell : cells_[Rows - 1])
        cell = TextCell{' ', attr_};
    MarkAllDirty();
}

void TextCells::Put(uint8_t ch) {
    switch (ch) {
    case '\r': column_ = 0; return;
    case '\n': LineFeed(); return;
    case '\b':
        if (column_ > 0) --column_;
        return;
    case '\a': ++bells_; return;
    default: break;
    }
    cells_[row_][column_] = TextCell{ch, attr_};
    dirty_ |= 1u << row_;
    // Wrapping at once keeps column_ below Columns for the next store; a character put in column
    // 80 of row 25 therefore scrolls immediately.
    if (++column_ == Columns) {
        column_ = 0;
        LineFeed();
    }
}

void TextCells::PutText(std::string_view text) {
    for (char ch : text)
        Put(static_cast<uint8_t>(ch));
}

// row must lie in 1 to Rows; a blank row gives an empty string.
std::string TextCells::RowText(int row) const {
    std::string text;
    for (const auto& cell : cells_[row - 1])
        text += static_cast<char>(cell.ch);
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// Taking the mask clears it, so a second call without changes between gives 0.
uint32_t TextCells::TakeDirtyRows() {
    uint32_t rows = dirty_;
    dirty_ = 0;
    return rows;
}

int TextCells::TakeBells() {
    int bells = bells_;
    bells_ = 0;
    return bells;
}
