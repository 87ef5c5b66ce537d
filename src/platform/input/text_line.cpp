#include "platform/input/text_line.h"

#include <algorithm>
#include <cstring>

namespace velmora {

namespace {
// The keyboard focus line; global because every key and character message
// of the game passes through it. Owned by the application start-up.
TextLine* g_focusTextLine = nullptr;

constexpr int kBackspace = 8;
constexpr int kEnd = 35;
constexpr int kHome = 36;
constexpr int kLeft = 37;
constexpr int kRight = 39;
constexpr int kDelete = 46;
}  // namespace

TextLine* FocusTextLine() { return g_focusTextLine; }
void SetFocusTextLine(TextLine* line) { g_focusTextLine = line; }

TextLine::TextLine(uint16_t capacity, int8_t lowest, int8_t highest)
    // A line holds at least one character, so top (capacity - 1) never wraps.
    : capacity_(std::max<uint16_t>(capacity, 1)),
      top_(uint16_t(capacity_ - 1)),
      lowest_(lowest),
      highest_(highest),
      buffer_(new char[size_t(capacity_) + 1]()) {}

TextLine::~TextLine() = default;

void TextLine::Clear() {
    std::memset(buffer_.get(), 0, size_t(capacity_) + 1);
    last_ = 0;
    cursor_ = 0;
    changed_ = 0;
}

void TextLine::SetMaxLength(uint16_t n) {
    top_ = n >= capacity_ ? uint16_t(capacity_ - 1) : n;
    buffer_[top_ + 1] = 0;
    if (last_ > top_) last_ = top_;
    if (cursor_ > top_) cursor_ = top_;
}

void TextLine::SetText(uint16_t position, const char* text) {
    if (position > top_) return;
    cursor_ = position;
    while (text && *text && cursor_ <= top_) buffer_[cursor_++] = *text++;
    buffer_[cursor_] = 0;
    // An empty line keeps last at 0 (not one below it).
    last_ = cursor_ > 0 ? uint16_t(cursor_ - 1) : 0;
    if (cursor_ > top_) cursor_ = top_;
}

void TextLine::RemoveAt(uint16_t index) {
    // The line's characters after index move one place left: those up to
    // top and the terminator at top + 1. Text cut off by a lower maximum
    // length stays beyond it and never comes back into the line.
    if (index > top_) return;
    std::memmove(&buffer_[index], &buffer_[index + 1], size_t(top_) + 1 - index);
    buffer_[top_ + 1] = 0;
}

void TextLine::OnChar(int character) {
    if (charListener_) charListener_->OnChar(character);
    if (!active) return;
    changed_ = 1;
    const int8_t c = int8_t(character);
    if (c < lowest_ || c > highest_) return;
    if (cursor_ >= top_) {
        // The last position is overwritten; last and cursor stay.
        buffer_[top_] = c;
        cursor_ = top_;
        return;
    }
    if (Empty()) {
        buffer_[0] = c;
        buffer_[1] = 0;
        last_ = 0;
        cursor_ = 1;
        return;
    }
    if (last_ < cursor_) {
        // Past the end: blanks fill the gap, the character is appended.
        for (uint16_t i = uint16_t(last_ + 1); i < cursor_; ++i) buffer_[i] = ' ';
        buffer_[cursor_] = c;
        buffer_[cursor_ + 1] = 0;
        last_ = cursor_;
        if (cursor_ < top_) ++cursor_;
        return;
    }
    // Insert: the tail moves one place right; a character pushed beyond top
    // is lost.
    const uint16_t moveEnd = std::min<uint16_t>(last_, uint16_t(top_ - 1));
    for (int i = moveEnd; i >= int(cursor_); --i) buffer_[i + 1] = buffer_[i];
    buffer_[cursor_] = c;
    ++cursor_;
    if (last_ < top_) ++last_;
    buffer_[last_ + 1] = 0;
}

void TextLine::OnKey(int virtualKey) {
    if (keyListener_) keyListener_->OnKey(virtualKey);
    if (!active) return;
    changed_ = 1;
    switch (virtualKey) {
        case kBackspace:
            if (cursor_ > 0) {
                --cursor_;
                RemoveAt(cursor_);
                if (cursor_ <= last_ && last_ > 0) --last_;
            }
            break;
        case kEnd:
            cursor_ = std::min<uint16_t>(uint16_t(last_ + 1), top_);
            break;
        case kHome:
            cursor_ = 0;
            break;
        case kLeft:
            if (cursor_ > 0) --cursor_;
            break;
        case kRight:
            cursor_ = std::min<uint16_t>(uint16_t(cursor_ + 1), top_);
            cursor_ = std::min<uint16_t>(cursor_, uint16_t(last_ + 1));
            break;
        case kDelete:
            RemoveAt(cursor_);
            if (cursor_ <= last_ && last_ > 0) --last_;
            break;
        default:
            break;
    }
}

}  // namespace velmora
