/*
 * Keeps a zero-terminated text in a fixed buffer and edits it only at its end. Typed characters,
 * tabs and SetText all pass through OnChar, which stores a character first and counts it only if
 * the measured text still fits. Measured selects the field's font in the shared manager, decides
 * whether the prompt has room, and supplies the width from which cursorX_ is set.
 */
#include "gui/text/setup_text_field.h"

#include <algorithm>
#include <cstring>

#include "gui/surface/gui_app_link.h"
#include "gui/text/font_manager.h"
#include "gui/text/text_caret.h"
#include "platform/sound/game_sound.h"

namespace velmora {

SetupTextField::SetupTextField(int font, const DisplayRect& rect, int32_t capacity, const char* prompt)
    : font_(font), rect_(rect) {
    capacity_ = capacity >= 3 ? capacity : std::max((rect.right - rect.left) / 2, 1);
    // make_unique zeroes the array, so the text is a valid empty string before anything is typed.
    buffer_ = std::make_unique<char[]>(size_t(capacity_));
    if (prompt) hasPrompt_ = true, prompt_ = prompt;
    cursorX_ = rect.left;
    cursorY_ = rect.top;
}

SetupTextField::~SetupTextField() { GiveKeyboardBack(); }

void SetupTextField::TakeFocus() {
    focus_ = 1;
    TakeKeyboard();
}

void SetupTextField::ReleaseFocus() {
    focus_ = 0;
    GiveKeyboardBack();
}

int32_t SetupTextField::Measured(bool* withPrompt) const {
    *withPrompt = false;
    if (!TheFontManager || TheFontManager->SelectFont(font_) != 0) return 0;
    // One widest glyph is held in reserve: a field 200 wide with a widest advance of 12 has 188
    // available, so prompt and text together may measure at most 187.
    const int32_t available = (rect_.right - rect_.left) - TheFontManager->WidestAdvance();
    const int32_t text = TheFontManager->TextWidth(buffer_.get());
    if (hasPrompt_) {
        const int32_t both = TheFontManager->TextWidth(prompt_.c_str()) + text;
        if (both < available) {
            *withPrompt = true;
            return both;
        }
    }
    return text;
}

void SetupTextField::OnChar(int ch) {
    if (ch < 32 || ch > 126) return;
    // The character and its end must both lie inside the buffer.
    if (length_ + 1 >= capacity_) return;
    buffer_[size_t(length_)] = char(ch);
    buffer_[size_t(length_) + 1] = 0;
    bool withPrompt = false;
    const int32_t measured = Measured(&withPrompt);
    const int32_t available =
        (rect_.right - rect_.left) - (TheFontManager ? TheFontManager->WidestAdvance() : 0);
    // With capacity 10, the test 7 < 8 lets length_ reach 8, and there it stops.
    if (measured < available && length_ < capacity_ - 2) {
        ++length_;
        cursorX_ = rect_.left + measured;
    }
    // Otherwise the character stays after the text; the next one replaces it.
}

int SetupTextField::KeyClass(int key) {
    bool withPrompt = false;
    switch (key) {
        case 8:
        case 37:
            if (length_ > 0) --length_;
            // Writing the end even at length zero also removes a refused character that OnChar
            // left after the text.
            buffer_[size_t(length_)] = 0;
            cursorX_ = rect_.left + Measured(&withPrompt);
            return key == 8 ? kFieldKeyBackspace : kFieldKeyLeft;
        case 9:
            // Each space is checked on its own, so near the limit fewer than four are kept.
            for (int i = 0; i < 4; ++i) OnChar(' ');
            return kFieldKeyTab;
        case 13:
            GameSound().PlaySoundKey(GuiInFrontEnd() ? 0 : 156);
            // focus_ stays set here; Draw also asks HoldsKeyboard, so the caret goes once the
            // keyboard is given back.
            GiveKeyboardBack();
            return kFieldKeyEnter;
        case 36:
            length_ = 0;
            buffer_[0] = 0;
            cursorX_ = rect_.left;
            return kFieldKeyHome;
        default: return key >= 10 && key <= 35 ? kFieldKeyOther : kFieldKeyNone;
    }
}

void SetupTextField::SetText(const char* text) {
    length_ = 0;
    buffer_[0] = 0;
    cursorX_ = rect_.left;
    if (text)
        for (const char* p = text; *p; ++p) OnChar(static_cast<unsigned char>(*p));
}

void SetupTextField::Draw(Surface* surface) {
    bool withPrompt = false;
    Measured(&withPrompt);
    if (!TheFontManager || TheFontManager->SelectFont(font_) != 0) return;
    const std::string shown = withPrompt ? prompt_ + buffer_.get() : std::string(buffer_.get());
    TheFontManager->DrawText(shown.c_str(), surface, rect_.left, rect_.top);
    // The caret after the text while the field has the keyboard.
    if (focus_ && HoldsKeyboard()) DrawTextCaret(surface, cursorX_ + 1, cursorY_, TheFontManager->LineHeight());
}

}  // namespace velmora
