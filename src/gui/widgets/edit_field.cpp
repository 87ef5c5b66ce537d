/*
 * Edits a text at its end only, keeping it within the limit.
 */
#include "gui/widgets/edit_field.h"

namespace velmora {

void EditField::SetLimit(size_t limit) {
    limit_ = limit;
    if (text_.size() > limit_) {
        text_.resize(limit_);
        Changed();
    }
}

void EditField::SetText(const std::string& text) {
    text_ = text.substr(0, limit_);
    allSelected_ = false;
    Changed();
}

void EditField::Type(int ch) {
    if (ch == 8) {
        if (allSelected_) text_.clear();
        else if (!text_.empty()) text_.pop_back();
        allSelected_ = false;
        Changed();
        return;
    }
    if (ch < 32 || ch > 255) return;
    if (allSelected_) text_.clear();
    allSelected_ = false;
    // A full field ignores the character without a notice; a selected text was cleared just above,
    // so replacing it works at the limit.
    if (text_.size() >= limit_) return;
    text_ += char(ch);
    Changed();
}

}  // namespace velmora
