// Custom links: the elements after one read as an enumeration of as many
// items as a list's selection asks for.
#include "menu/menu_element_types.h"
#include "menu/menu_record_reader.h"
#include "gui/surface/gui_fatal.h"

namespace velmora {

void MenuCustomLink::Load(MenuRecordReader& r, const MenuLoadContext& context) {
    MenuElement::Load(r, context);
    if (r.U8("the element type") != kMenuCustomLink) {
        GuiFatalError("Illegal Custom Element Id");
        r.Fail("Illegal Custom Element Id");
        return;
    }
    const uint8_t id = r.U8("the linked id");
    offset = r.I32("the link offset");
    countA = r.I32("the link count");
    countB = r.I32("the link count");
    // Stops before the search, so an id from a damaged record is never matched against a list.
    if (r.Failed()) return;
    // An element joins the chain only after its own Load, so this search meets just the lists that
    // stand earlier on the screen.
    for (MenuElement* e = context.screen ? context.screen->firstElement : nullptr; e; e = e->next)
        if ((e->type == kMenuValueList || e->type == kMenuDescribedList) && e->CustomId() == id) {
            // Keeps the address, not the value: each Draw then follows the list's current
            // selection.
            linkedSelection = &e->selection;
            return;
        }
    r.Fail("custom link " + std::to_string(id) + " names no earlier list on its screen");
}

void MenuCustomLink::Draw(Surface*) {
    CallHandler(kMenuReasonDraw);
    if (!linkedSelection) return;
    // With selection 2 and offset 1, v is 3; a countA of 4 then gives none, comma, and, hidden.
    // With v at 1 the first item stands alone, because i == 0 is tested before i == v - 1.
    const int32_t v = *linkedSelection + offset;
    MenuElement* e = next;
    for (int32_t i = 0; i < countA && e; ++i, e = e->next) {
        if (v == 0 || i >= v) e->joinMode = kJoinHidden;
        else if (i == 0) e->joinMode = kJoinNone;
        else if (i == v - 1) e->joinMode = kJoinAnd;
        else e->joinMode = kJoinComma;
    }
    // Goes on from where the first loop stopped; these elements appear or vanish together.
    for (int32_t i = 0; i < countB && e; ++i, e = e->next) e->joinMode = v == 0 ? kJoinHidden : kJoinNone;
}

}  // namespace velmora
