// What the options pages' handlers share: where the program is, the click
// test, the elements' own fonts and the availability rule's bookkeeping.
#pragma once

#include <cstdint>

namespace velmora {

class MenuElement;

inline constexpr uint8_t kUnavailableFont = 4;

bool PagesInFrontEnd();
bool PagesInGame();
// A click handler acts once per click, not for every frame the button is
// held.
bool ClickedThisFrame();
// The font the element was bound with (its look when available).
uint8_t OwnFontOf(const MenuElement* element);
void RememberOwnFont(MenuElement* element);
void ForgetOwnFonts();
// Enables the element in its own font, or disables it in the unavailable
// font; a change asks the grid device to redraw the page.
void SetAvailable(MenuElement* element, bool available);
// Every element of every screen with the custom id.
template <typename Fn>
void ForEachElementWithId(int id, Fn&& fn);
// The first element with the custom id (null when none).
MenuElement* FindElementWithId(int id);
// Marks the grid device's page for redrawing.
void RequestPageRedraw();

// The value elements and radio rows (options_values.cpp).
void OptionValueHandler(MenuElement* element, int reason);
void LevelRowHandler(MenuElement* element, int reason);
// The key buttons and the two key-page commands (key_buttons.cpp).
void KeyButtonHandler(MenuElement* element, int reason);
void RestoreDefaultKeysHandler(MenuElement* element, int reason);
void AcceptKeysHandler(MenuElement* element, int reason);
// The edited copy becomes the applied record, applied, saved to
// "Current.str", its volumes applied and the pages refreshed.
void AcceptEditedSettings();

}  // namespace velmora

#include "menu/menu_element.h"
#include "menu/menu_screen.h"

namespace velmora {

template <typename Fn>
void ForEachElementWithId(int id, Fn&& fn) {
    for (MenuScreen* s = FirstMenuScreen; s; s = s->next)
        for (MenuElement* e = s->firstElement; e; e = e->next)
            if (e->CustomId() == id) fn(e);
}

}  // namespace velmora
