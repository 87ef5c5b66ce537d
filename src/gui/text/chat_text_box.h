// ChatTextBox: a multi-line box that wraps words as the player types (the
// set-up screen's message area). Characters 32..126 are taken; Backspace
// and Left step back, Tab types four blanks, Enter starts a new line, Home
// goes to the line's start. The last line full, every line moves up.
#pragma once

#include <cstdint>
#include <memory>

#include "gui/text/keyboard_taker.h"
#include "host/display/surface.h"

namespace velmora {

class ChatTextBox : public KeyboardTaker {
public:
    ChatTextBox(int font, const DisplayRect& rect);
    ~ChatTextBox() override;

    void TakeFocus() { TakeKeyboard(); }
    void Draw(Surface* surface);
    void Clear();
    void OnChar(int ch) override;
    void OnKey(int key) override;

    const char* Line(int32_t i) const;
    int32_t LineCount() const { return lineCount_; }
    int32_t Capacity() const { return capacity_; }
    int32_t Column() const { return column_; }
    int32_t CurrentLine() const { return line_; }
    int32_t CursorX() const { return cursorX_; }
    int32_t CursorY() const { return cursorY_; }

private:
    char* LineBuffer(int32_t i) { return lines_.get() + size_t(i) * size_t(capacity_); }
    // Stores c at column, ended after it, when both fit the line.
    void Store(int32_t column, char c);
    void NewLine();
    void UpdateCursor();
    int32_t FontHeight() const;

    int font_;
    int32_t capacity_;
    int32_t lineCount_;
    int32_t column_ = 0;
    int32_t line_ = 0;
    int32_t wordStart_ = 0;  // 0: none
    int32_t cursorX_ = 0;
    int32_t cursorY_ = 0;
    std::unique_ptr<char[]> lines_;
    DisplayRect rect_;
};

}  // namespace velmora
