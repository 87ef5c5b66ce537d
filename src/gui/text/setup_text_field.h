// SetupTextField: a one-line text field with an optional prompt drawn in
// front of the text (names and short texts of the set-up screen). It keeps
// at most capacity - 2 characters and only as many as fit its width.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gui/text/keyboard_taker.h"
#include "host/display/surface.h"

namespace velmora {

// Key classes OnKey reports.
enum : int {
    kFieldKeyBackspace = 0,
    kFieldKeyTab = 1,
    kFieldKeyEnter = 2,
    kFieldKeyHome = 3,
    kFieldKeyLeft = 4,
    kFieldKeyOther = 5,  // any other key from 10 to 35
    kFieldKeyNone = -1,
};

class SetupTextField : public KeyboardTaker {
public:
    // capacity below 3: half the width in characters, at least 1. prompt
    // may be null.
    SetupTextField(int font, const DisplayRect& rect, int32_t capacity, const char* prompt);
    ~SetupTextField() override;

    void TakeFocus();
    void ReleaseFocus();
    void Draw(Surface* surface);
    void OnChar(int ch) override;
    void OnKey(int key) override { KeyClass(key); }
    // The key's class (see above) after acting on it.
    int KeyClass(int key);
    void SetText(const char* text);
    void SetFont(int font) { font_ = font; }

    const char* Text() const { return buffer_.get(); }
    int32_t Length() const { return length_; }
    int32_t Capacity() const { return capacity_; }
    int32_t CursorX() const { return cursorX_; }
    bool Focused() const { return focus_ != 0; }

private:
    // The width of prompt and text when both fit, else of the text alone;
    // *withPrompt tells which.
    int32_t Measured(bool* withPrompt) const;

    int font_;
    int32_t capacity_;
    int32_t length_ = 0;
    int32_t cursorX_ = 0;
    int32_t cursorY_ = 0;
    std::unique_ptr<char[]> buffer_;
    bool hasPrompt_ = false;
    std::string prompt_;
    uint8_t focus_ = 0;
    DisplayRect rect_;
};

}  // namespace velmora
