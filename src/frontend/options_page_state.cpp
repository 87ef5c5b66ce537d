#include "frontend/options_page_state.h"

#include <unordered_map>

#include "menu/element_text.h"
#include "menu/grid_device.h"
#include "gui/surface/gui_app_link.h"
#include "platform/input/mouse.h"

namespace velmora {
namespace {

// Keyed by element: the pages are bound again whenever the menu file is
// parsed, and the table is cleared then.
std::unordered_map<const MenuElement*, uint8_t>& OwnFonts() {
    static std::unordered_map<const MenuElement*, uint8_t> fonts;
    return fonts;
}

}  // namespace

bool PagesInFrontEnd() { return GuiInFrontEnd(); }
bool PagesInGame() { return GuiAppPhase() == kGuiPhaseInGame; }

bool ClickedThisFrame() { return GetLeftClick(nullptr, nullptr, nullptr) != 0; }

uint8_t OwnFontOf(const MenuElement* element) {
    const auto it = OwnFonts().find(element);
    return it != OwnFonts().end() ? it->second : element->fontId;
}

void RememberOwnFont(MenuElement* element) {
    // A page bound twice keeps the font it had at the first binding.
    OwnFonts().emplace(element, element->fontId);
}

void ForgetOwnFonts() { OwnFonts().clear(); }

void SetAvailable(MenuElement* element, bool available) {
    const uint8_t font = available ? OwnFontOf(element) : kUnavailableFont;
    const uint8_t enabled = available ? 1 : 0;
    if (element->enabled == enabled && element->fontId == font) return;
    element->enabled = enabled;
    element->fontId = font;
    RequestPageRedraw();
}

MenuElement* FindElementWithId(int id) {
    MenuElement* found = nullptr;
    ForEachElementWithId(id, [&](MenuElement* e) {
        if (!found) found = e;
    });
    return found;
}

void RequestPageRedraw() {
    if (TheGridDevice) TheGridDevice->redrawRequest = 1;
}

}  // namespace velmora
