/*
 * Keeps the typed text in one block of lineCount_ lines of capacity_ bytes, each ended by a zero.
 * OnChar stores a character first, measures the line after it and then either advances the column
 * or wraps, while OnKey moves the column and line back or starts a new line. Both finish by
 * recomputing the cursor from the stored text. Measuring and drawing go through TheFontManager,
 * whose selected font is shared, so the box selects its own font each time.
 */
#include "gui/text/chat_text_box.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "gui/text/font_manager.h"
#include "gui/text/text_caret.h"

namespace velmora {
namespace {

int32_t SelectedWidth(int font, const char* text) {
    if (!TheFontManager || TheFontManager->SelectFont(font) != 0) return 0;
    return TheFontManager->TextWidth(text);
}

int32_t SelectedCharWidth(int font) {
    if (!TheFontManager || TheFontManager->SelectFont(font) != 0) return 0;
    return TheFontManager->WidestAdvance();
}

}  // namespace

ChatTextBox::ChatTextBox(int font, const DisplayRect& rect) : font_(font), rect_(rect) {
    // Allows one byte for every two pixels of width, the end included: a box 200 pixels wide holds
    // 100 bytes a line.
    capacity_ = std::max((rect.right - rect.left) / 2, 1);
    const int32_t height = FontHeight();
    // The line count is fixed here, so without a usable font at construction the box has a single
    // line.
    lineCount_ = height > 0 ? std::max((rect.bottom - rect.top) / height, 1) : 1;
    lines_ = std::make_unique<char[]>(size_t(lineCount_) * size_t(capacity_));
    Clear();
}

ChatTextBox::~ChatTextBox() { GiveKeyboardBack(); }

int32_t ChatTextBox::FontHeight() const {
    if (!TheFontManager || TheFontManager->SelectFont(font_) != 0) return 0;
    return TheFontManager->LineHeight();
}

const char* ChatTextBox::Line(int32_t i) const {
    if (i < 0 || i >= lineCount_) return "";
    return lines_.get() + size_t(i) * size_t(capacity_);
}

void ChatTextBox::Clear() {
    std::memset(lines_.get(), 0, size_t(lineCount_) * size_t(capacity_));
    column_ = line_ = wordStart_ = 0;
    cursorX_ = rect_.left;
    cursorY_ = rect_.top;
}

void ChatTextBox::Store(int32_t column, char c) {
    // The character and its end must both lie inside the line.
    if (column < 0 || column + 1 >= capacity_) return;
    char* l = LineBuffer(line_);
    l[column] = c;
    l[column + 1] = 0;
}

void ChatTextBox::NewLine() {
    // On the last line the text scrolls: each line takes the one below it, the top one is lost and
    // line_ stays.
    if (line_ == lineCount_ - 1) {
        for (int32_t i = 0; i + 1 < lineCount_; ++i) std::memcpy(LineBuffer(i), LineBuffer(i + 1), size_t(capacity_));
    } else {
        ++line_;
    }
    std::memset(LineBuffer(line_), 0, size_t(capacity_));
    column_ = 0;
    wordStart_ = 0;
}

void ChatTextBox::UpdateCursor() {
    cursorX_ = rect_.left + SelectedWidth(font_, Line(line_));
    cursorY_ = rect_.top + line_ * FontHeight();
}

void ChatTextBox::OnChar(int ch) {
    if (ch < 32 || ch > 126) return;
    Store(column_, char(ch));
    char* l = LineBuffer(line_);
    // wordStart_ follows the last blank or the first character after one. 0 means there is no
    // earlier word to wrap behind.
    if (column_ == 0) wordStart_ = 0;
    else if (ch == ' ' || l[column_ - 1] == ' ') wordStart_ = column_;
    const int32_t charWidth = SelectedCharWidth(font_);
    // Room for one more widest character is held back, so the next one typed still fits the box
    // before it is measured.
    if (SelectedWidth(font_, l) <= rect_.right - charWidth - rect_.left && column_ <= capacity_ - 4) {
        ++column_;
    } else if (wordStart_ == 0) {
        // A single long word is broken here: the character just stored stays and typing goes on
        // below.
        NewLine();
    } else {
        // OnKey steps back without changing wordStart_, so it can lie past the text; the limits
        // keep both accesses inside the line.
        const std::string word(l + std::min<size_t>(size_t(wordStart_), std::strlen(l)));
        l[std::min<size_t>(size_t(wordStart_), size_t(capacity_ - 1))] = 0;
        NewLine();
        // A blank that caused the wrap is dropped. Otherwise the word moves down: if the d of "ab
        // cd" does not fit, "ab " stays and "cd" starts the new line with column_ at 2.
        if (word != " ") {
            const int32_t keep = std::min<int32_t>(int32_t(word.size()), capacity_ - 1);
            std::memcpy(LineBuffer(line_), word.data(), size_t(keep));
            LineBuffer(line_)[keep] = 0;
            column_ = keep;
        }
    }
    UpdateCursor();
}

void ChatTextBox::OnKey(int key) {
    switch (key) {
        case 8:
        case 37:
            if (column_ > 0) {
                --column_;
            } else if (line_ > 0) {
                --line_;
                // From the start of a line, stepping back goes to the previous line and takes its
                // last character away.
                column_ = int32_t(std::strlen(LineBuffer(line_)));
                if (column_ > 0) --column_;
            }
            LineBuffer(line_)[column_] = 0;
            break;
        case 9:
            for (int i = 0; i < 4; ++i) OnChar(' ');
            break;
        case 13: NewLine(); break;
        case 36: column_ = 0; break;
        default: break;
    }
    UpdateCursor();
}

void ChatTextBox::Draw(Surface* surface) {
    if (!TheFontManager || TheFontManager->SelectFont(font_) != 0) return;
    const int32_t height = TheFontManager->LineHeight();
    for (int32_t i = 0; i <= line_; ++i) TheFontManager->DrawText(Line(i), surface, rect_.left, rect_.top + i * height);
    // The caret where the next character goes while the box has the keyboard.
    if (HoldsKeyboard()) DrawTextCaret(surface, cursorX_ + 1, cursorY_, height);
}

}  // namespace velmora
