// Text and selection of the edit box; see editmodel.h.
#include "controls/editmodel.h"

#include <algorithm>

// Both setText and replaceSelection filter their input here before applying the limit, so
// characters dropped after a line break don't count towards it.
std::string EditModel::prepare(std::string_view text) const {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\r' || c == '\n') break; // a single line takes the first line of a paste
        if (c == '\t') c = ' ';
        if (uppercase_ && c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        out.push_back(c);
    }
    return out;
}

void EditModel::setText(std::string_view text) {
    text_ = prepare(text);
    if (text_.size() > limit_) text_.resize(limit_);
    anchor_ = caret_ = 0;
}

void EditModel::select(size_t anchor, size_t caret) {
    anchor_ = std::min(anchor, text_.size());
    caret_ = std::min(caret, text_.size());
}

void EditModel::moveTo(size_t pos, bool extend) {
    caret_ = std::min(pos, text_.size());
    if (!extend) anchor_ = caret_;
}

bool EditModel::replaceSelection(std::string_view text) {
    std::string add = prepare(text);
    size_t start = selStart(), end = selEnd();
    size_t kept = text_.size() - (end - start);
    // With limit 10, 8 characters and 3 of them selected, kept is 5 and room is 5. A lowered limit
    // can leave kept above limit_, where the unsigned subtraction would wrap to a huge room.
    size_t room = kept < limit_ ? limit_ - kept : 0;
    if (add.size() > room) add.resize(room);
    if (add.empty() && !text.empty() && start == end) return false;
    text_.replace(start, end - start, add);
    anchor_ = caret_ = start + add.size();
    return true;
}

bool EditModel::deleteBack() {
    // Empty text makes replaceSelection a plain removal, which answers true and collapses the
    // selection to its start.
    if (hasSelection()) return replaceSelection({});
    if (caret_ == 0) return false;
    text_.erase(caret_ - 1, 1);
    // Anchor and caret must move together, or the next edit would see a selection.
    anchor_ = --caret_;
    return true;
}

bool EditModel::deleteForward() {
    if (hasSelection()) return replaceSelection({});
    if (caret_ >= text_.size()) return false;
    text_.erase(caret_, 1);
    anchor_ = caret_;
    return true;
}
