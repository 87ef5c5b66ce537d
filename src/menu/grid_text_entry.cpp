// The text entry of text fields, edited through the focus text line.
#include <algorithm>
#include <cstring>

#include "menu/grid_device.h"
#include "menu/grid_item.h"
#include "menu/menu_element_types.h"
#include "gui/surface/gui_app_link.h"
#include "gui/text/font_manager.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"

namespace velmora {

namespace {
// Used at all four edges of the surface and again between the prompt and the entry line.
constexpr uint8_t kEntryKeyReturn = 13;
constexpr uint8_t kEntryKeyEscape = 27;
constexpr int32_t kEntryMargin = 8;
}  // namespace

// The line comes from FocusTextLine and is not deleted here; only the active flag that Init set is
// taken back.
GridTextEntry::~GridTextEntry() {
    if (line_) line_->active = 0;
}

void GridTextEntry::Init(const char* promptText) {
    prompt = promptText ? promptText : "";
    // A maximumLength of 20 gives 21 zeroed bytes; a negative one still gives one byte, so back()
    // is valid. A buffer filled beforehand keeps its size and text.
    if (buffer.empty()) buffer.assign(size_t(std::max<int16_t>(maximumLength, 0)) + 1, 0);
    buffer.back() = 0;
    before = buffer.data();
    FontManager* fonts = TheFontManager;
    int32_t textWidth = 0, promptWidth = 0, lh = 12, ph = 12;
    if (fonts) {
        fonts->SelectFont(entryFont);
        textWidth = maximumLength * fonts->WidestAdvance();
        lh = std::max(1, fonts->LineHeight());
        fonts->SelectFont(promptFont);
        promptWidth = fonts->TextWidth(prompt.c_str());
        ph = std::max(1, fonts->LineHeight());
    }
    int32_t w = std::max(textWidth, promptWidth) + 2 * kEntryMargin;
    if (TheGridDevice) w = std::min(w, TheGridDevice->inner.right - TheGridDevice->inner.left);
    // The three margins lie above the prompt, between the two lines and below the entry: with both
    // heights at 12 that makes 12 + 12 + 24 = 48.
    MakeSurface(w, ph + lh + 3 * kEntryMargin);
    line_ = FocusTextLine();
    if (line_) {
        line_->Clear();
        line_->SetMaxLength(uint16_t(std::max(0, maximumLength - 1)));
        line_->SetText(0, buffer.data());
        line_->active = 1;
        cursor = line_->Cursor();
    }
}

void GridTextEntry::Paint() {
    FillInside();
    FontManager* fonts = TheFontManager;
    if (!fonts) return;
    fonts->SelectFont(promptFont);
    fonts->DrawText(prompt.c_str(), surface, kEntryMargin, kEntryMargin);
    // Taken while the prompt font is still selected, since its line height decides where the entry
    // starts.
    const int32_t y = kEntryMargin * 2 + fonts->LineHeight();
    fonts->SelectFont(entryFont);
    fonts->DrawText(buffer.data(), surface, kEntryMargin, y);
}

// Returns kGridItemOpen while editing goes on and 0 once Escape, Return or a click inside ends it;
// a click outside leaves the entry open.
int16_t GridTextEntry::Update() {
    const int32_t mx = GetMouseX(), my = GetMouseY();
    const bool inside = Inside(mx, my);
    GuiSelectCursor(inside ? 1 : 0);
    auto take = [&](const char* s) {
        std::strncpy(buffer.data(), s, buffer.size() - 1);
        buffer.back() = 0;
    };
    // Tested before the line's text is copied, so typed text is dropped and the element gets back
    // the text saved by Init.
    if (IsKeyPressed(kEntryKeyEscape)) {
        take(before.c_str());
        if (element) element->SetOwnText(before, buffer.size() + 3);
        return 0;
    }
    // Copied on every pass, so Paint draws the current text and the accepting branch below stores
    // the latest one.
    if (line_) take(line_->Text());
    if ((GetLeftClick(nullptr, nullptr, nullptr) && inside) || IsKeyPressed(kEntryKeyReturn)) {
        if (element) element->SetOwnText(buffer.data(), buffer.size() + 3);
        // A typed file name picks its file in the page's list and brings
        // it into view; a new name clears the choice.
        if (element && element->type == kMenuTextField && TheGridDevice)
            SelectFileListEntryByName(static_cast<MenuTextField*>(element), TheGridDevice->screen);
        return 0;
    }
    if (line_ && line_->Cursor() != cursor) cursor = line_->Cursor();
    QueueRedraw(0);
    return kGridItemOpen;
}

}  // namespace velmora
