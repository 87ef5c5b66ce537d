// The menu screens: one per screen record of the menu definition file, in
// file order, doubly linked, each holding its elements in drawing order.
// They are built once at start-up and live until FreeMenuScreens.
//
// The chain and the shared-text table are global because the options
// pages, the file dialog and the grid device all reach the screens by
// position without owning them.
#pragma once

#include <cstdint>

namespace velmora {

class MenuElement;
using MenuHandler = void (*)(MenuElement* element, int reason);

struct MenuScreen {
    uint32_t index = 0;  // position in the file, from 0
    int32_t x = 0;       // rewritten each time the screen is shown
    int32_t y = 0;
    int32_t width = 0;   // content area, 640 x 480 layout pixels
    int32_t height = 0;
    MenuScreen* next = nullptr;
    MenuScreen* previous = nullptr;
    MenuElement* firstElement = nullptr;

    // Binds fn to the elements whose custom id is id, on this screen and,
    // when fn is set, on every following one. The number bound.
    int SetHandlerById(int id, MenuHandler fn);
    // The same matching the element's text; a null fn binds nothing.
    int SetHandlerByName(const char* name, MenuHandler fn);
    // Runs every element's handler with reason 6, from this screen to the
    // end of the chain.
    void ReleaseAll();
};

extern MenuScreen* FirstMenuScreen;
extern MenuScreen* LastMenuScreen;
// The shared-text table: pointers to texts the elements own (it owns
// nothing); null when the file has no shared-text slots.
extern char** MenuSharedTexts;
extern uint32_t MenuSharedTextCount;

// The screen at position index of the chain (null past its end).
MenuScreen* MenuScreenAt(int32_t index);
int32_t MenuScreenCount();
// Frees every element (a text shared between elements once) and every
// screen, and the shared-text table.
void FreeMenuScreens();
// Whether screens were parsed and not freed.
bool MenuScreensLoaded();

}  // namespace velmora
