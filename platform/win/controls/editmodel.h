// The text and selection of a single-line edit box, apart from painting and messages: the text,
// the anchor and caret of the selection, the length limit and upper-casing. Positions are byte
// offsets (the layer's text is single-byte).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class EditModel {
public:
    static constexpr size_t kDefaultLimit = 30000;

    const std::string& text() const { return text_; }
    size_t caret() const { return caret_; }
    size_t anchor() const { return anchor_; }
    size_t selStart() const { return anchor_ < caret_ ? anchor_ : caret_; }
    size_t selEnd() const { return anchor_ < caret_ ? caret_ : anchor_; }
    bool hasSelection() const { return anchor_ != caret_; }
    std::string selectedText() const { return text_.substr(selStart(), selEnd() - selStart()); }

    void setUppercase(bool on) { uppercase_ = on; }
    // 0 restores the default; a text longer than the new limit is kept as it is.
    void setLimit(size_t limit) { limit_ = limit ? limit : kDefaultLimit; }
    size_t limit() const { return limit_; }

    // Replaces the whole text (cut to the limit), caret at the start, nothing selected.
    void setText(std::string_view text);
    // Selection from anchor to caret, each clamped to the text.
    void select(size_t anchor, size_t caret);
    // Moves the caret; extend keeps the anchor (Shift held), otherwise the selection collapses.
    void moveTo(size_t pos, bool extend);
    // Replaces the selection by text, as much of it as the limit allows. Answers false when
    // nothing of it fits (the selection is then left alone) and text was not empty.
    bool replaceSelection(std::string_view text);
    // Backspace and Del: remove the selection, else the character before / after the caret.
    bool deleteBack();
    bool deleteForward();

private:
    std::string text_;
    size_t anchor_ = 0;
    size_t caret_ = 0;
    size_t limit_ = kDefaultLimit;
    bool uppercase_ = false;

    std::string prepare(std::string_view text) const;
};
