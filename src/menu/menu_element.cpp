/*
 * Creates menu elements from file records and supplies the behaviour that their classes inherit or
 * call. CreateMenuElement picks the class from the record's first byte, loads it and hands back a
 * finished element or null. Binding and release travel along the next pointers from element to
 * element, so one call on the first reaches the whole screen. The sharedText flag decides who
 * frees a text buffer: an element deletes its text only while the flag is 0.
 */
#include "menu/menu_element.h"

#include <algorithm>
#include <cstring>

#include "menu/element_text.h"
#include "menu/grid_device.h"
#include "menu/menu_element_types.h"
#include "menu/menu_record_reader.h"
#include "gui/surface/gui_display.h"
#include "gui/text/font_manager.h"

namespace velmora {

MenuElement::~MenuElement() {
    if (!sharedText) delete[] text;
}

namespace {

// Labels and the shared-text table may hold an element's own text: they
// follow it to its new buffer before the old one goes.
void RepointText(const MenuElement* owner, const char* old, char* fresh) {
    // Compares addresses, not contents, over every screen, because a borrower may sit on a
    // different screen from the owner.
    for (MenuScreen* s = FirstMenuScreen; s; s = s->next)
        for (MenuElement* e = s->firstElement; e; e = e->next)
            if (e != owner && e->text == old) e->text = fresh;
    for (uint32_t i = 0; i < MenuSharedTextCount; ++i)
        if (MenuSharedTexts && MenuSharedTexts[i] == old) MenuSharedTexts[i] = fresh;
}

}  // namespace

void MenuElement::SetOwnText(const std::string& s, size_t capacity) {
    // The buffer grows to hold s whatever the capacity: "abc" with capacity 0 takes 4 bytes, with
    // capacity 24 it takes 24. The unused bytes are zero, which also terminates the text.
    const size_t size = std::max(capacity, s.size() + 1);
    char* fresh = new char[size]();
    std::memcpy(fresh, s.data(), std::min(s.size(), size - 1));
    // A shared buffer belongs to another holder, so it is left alone and this element merely stops
    // pointing at it.
    if (text && !sharedText) {
        RepointText(this, text, fresh);
        delete[] text;
    }
    text = fresh;
    sharedText = 0;
}

void MenuElement::DrawPlainText(Surface* surface) {
    if (TheFontManager) TheFontManager->SelectFont(fontId);
    if (joinMode == kJoinNone) DrawElementText(*this, surface);
    else DrawJoinedText(*this, surface);
}

void MenuElement::Draw(Surface*) { CallHandler(kMenuReasonDraw); }

void MenuElement::Load(MenuRecordReader&, const MenuLoadContext&) {
    enabled = 1;
    CallHandler(kMenuReasonLoad);
}

void MenuElement::LoadPrefix(MenuRecordReader& r) {
    // CreateMenuElement has only peeked at the type byte, so the reader still stands on it.
    r.Skip(1, "the element type");
    alignment = r.U32("the alignment");
    if (!r.Failed() && alignment > 4) r.Fail("alignment " + std::to_string(alignment) + " is not 0..4");
    layoutX = r.I32("the element position");
    layoutY = r.I32("the element position");
    fontId = r.U8("the font id");
}

int MenuElement::Click(int8_t*) {
    // The handler runs first, so a change it makes to enabled already counts for the result.
    CallHandler(kMenuReasonClick);
    return enabled ? 5 : kMenuClickNone;
}

void MenuElement::Highlight() { CallHandler(kMenuReasonHighlight); }

void MenuElement::HighlightInFont() {
    CallHandler(kMenuReasonHighlight);
    if (!enabled) return;
    if (TheGridDevice) TheGridDevice->highlighted = this;
    FontManager* fonts = TheFontManager;
    if (!fonts || !text || !GuiBackSurface) return;
    // Draws the same text again at the stored drawnX and drawnY, straight onto the back surface.
    fonts->SelectFont(HighlightFontOf(fontId));
    fonts->DrawText(text, GuiBackSurface, drawnX, drawnY);
}

// Does not stop at a match: the search goes on down the chain and the result counts the bound
// elements, so two with the same id give 2. A null fn clears the handler without a call but is
// still counted.
int MenuElement::BindIfId(int id, int ownId, MenuHandler fn) {
    int count = 0;
    if (id == ownId) {
        handler = fn;
        if (fn) fn(this, kMenuReasonBound);
        count = 1;
    }
    return count + (next ? next->SetHandlerById(id, fn) : 0);
}

// Elements without a custom id bind nothing but must pass the call on, or those behind them would
// never be reached.
int MenuElement::SetHandlerById(int id, MenuHandler fn) { return next ? next->SetHandlerById(id, fn) : 0; }

int MenuElement::SetHandlerByName(const char* name, MenuHandler fn) {
    int count = 0;
    if (name && text && std::strcmp(name, text) == 0) {
        handler = fn;
        if (fn) fn(this, kMenuReasonBound);
        count = 1;
    }
    return count + (next ? next->SetHandlerByName(name, fn) : 0);
}

void MenuElement::Release() {
    // Recursing first means that the last element's handler is called first.
    if (next) next->Release();
    CallHandler(kMenuReasonRelease);
}

MenuElement* CreateMenuElement(MenuRecordReader& record, const MenuLoadContext& context) {
    // Peeks without moving the reader, because Load expects to start at the type byte. An empty
    // rest gives 0, which lands in the default case.
    const uint8_t type = record.Has(1) ? record.Data()[record.At()] : 0;
    MenuElement* e = nullptr;
    switch (type) {
    case kMenuLabel: e = new MenuLabel; break;
    case kMenuCommandButton: e = new MenuCommandButton; break;
    case kMenuPageButton: e = new MenuPageButton; break;
    case kMenuValueList: e = new MenuValueList; break;
    case kMenuDescribedList: e = new MenuDescribedList; break;
    case kMenuTextField: e = new MenuTextField; break;
    case kMenuFortList: e = new MenuFortList; break;
    case kMenuCustomLink: e = new MenuCustomLink; break;
    case kMenuFileList: e = new MenuFileList; break;
    default:
        record.Fail(record.Has(1) ? "element type " + std::to_string(type) + " is not a menu element"
                                  : std::string("the element record lies outside the file"));
        return nullptr;
    }
    // Set before Load and before the element is linked; later custom links look for their list by
    // this type.
    e->type = type;
    e->Load(record, context);
    if (record.Failed()) {
        delete e;
        return nullptr;
    }
    e->marginX = e->layoutX;
    e->lineGap = e->layoutY;
    e->joinMode = kJoinNone;
    return e;
}

}  // namespace velmora
