/*
 * Keeps the global chain of menu screens and walks it to bind handlers, find a screen by position
 * and free everything. Each screen heads its own chain of elements, so handler calls go through a
 * screen's elements first and then on to the next screen. FreeMenuScreens leaves the globals null
 * and the count 0, after which MenuScreensLoaded is false.
 */
#include "menu/menu_screen.h"

#include "frontend/options_handlers.h"

#include "menu/menu_element.h"

namespace velmora {

MenuScreen* FirstMenuScreen = nullptr;
MenuScreen* LastMenuScreen = nullptr;
char** MenuSharedTexts = nullptr;
uint32_t MenuSharedTextCount = 0;

int MenuScreen::SetHandlerById(int id, MenuHandler fn) {
    // A null fn is passed to this screen's elements only; the chain is followed just for a real
    // handler.
    int count = firstElement ? firstElement->SetHandlerById(id, fn) : 0;
    if (fn && next) count += next->SetHandlerById(id, fn);
    return count;
}

int MenuScreen::SetHandlerByName(const char* name, MenuHandler fn) {
    if (!fn || !name) return 0;
    int count = firstElement ? firstElement->SetHandlerByName(name, fn) : 0;
    if (next) count += next->SetHandlerByName(name, fn);
    return count;
}

void MenuScreen::ReleaseAll() {
    for (MenuScreen* s = this; s; s = s->next)
        if (s->firstElement) s->firstElement->Release();
}

// Walks from the head, so the cost grows with index. A negative index gives null, as does one past
// the end.
MenuScreen* MenuScreenAt(int32_t index) {
    if (index < 0) return nullptr;
    MenuScreen* s = FirstMenuScreen;
    for (int32_t i = 0; s && i < index; ++i) s = s->next;
    return s;
}

int32_t MenuScreenCount() {
    int32_t n = 0;
    for (MenuScreen* s = FirstMenuScreen; s; s = s->next) ++n;
    return n;
}

void FreeMenuScreens() {
    // A key button waiting for its key goes with its page.
    CloseKeyPrompt();
    MenuScreen* s = FirstMenuScreen;
    while (s) {
        MenuElement* e = s->firstElement;
        while (e) {
            // A text shared with later elements is freed with this one only.
            if (e->text)
                for (MenuScreen* t = s; t; t = t->next)
                    for (MenuElement* o = (t == s ? e->next : t->firstElement); o; o = o->next)
                        if (o->text == e->text) o->text = nullptr, o->sharedText = 1;
            // The link is read before the delete, since the element is gone afterwards; the
            // screens below are handled the same way.
            MenuElement* following = e->next;
            delete e;
            e = following;
        }
        MenuScreen* following = s->next;
        delete s;
        s = following;
    }
    FirstMenuScreen = LastMenuScreen = nullptr;
    // Only the array of pointers is freed here; the texts went with their elements.
    delete[] MenuSharedTexts;
    MenuSharedTexts = nullptr;
    MenuSharedTextCount = 0;
}

bool MenuScreensLoaded() { return FirstMenuScreen != nullptr; }

}  // namespace velmora
