// The fortress choice: the designs of "forts\" behind the fixed random
// and mystery choices.
#include <algorithm>
#include <cstring>

#include "menu/grid_device.h"
#include "menu/grid_item.h"
#include "menu/menu_element_types.h"
#include "menu/menu_record_reader.h"
#include "gui/menu/disk_lists.h"
#include "platform/input/mouse.h"

namespace velmora {

namespace {
void CopyBounded(char* to, size_t size, const char* from) {
    const size_t n = from ? strnlen(from, size - 1) : 0;
    std::memcpy(to, from ? from : "", n);
    to[n] = 0;
}
}  // namespace

MenuFortList::~MenuFortList() { FreeMenuList(list); }

void MenuFortList::Load(MenuRecordReader& r, const MenuLoadContext& context) {
    MenuElement::Load(r, context);
    LoadPrefix(r);
    char ext[4] = {};
    for (char& c : ext) c = char(r.U8("the extension"));
    descriptionSlot = r.U8("the description slot");
    // The record ends with the custom id, as the other bindable types do.
    const uint8_t id = r.U8("the custom id");
    if (r.Failed()) return;
    customId = id;
    CopyBounded(extension, 4, ext);
    SetOwnText("", kTextSize);
    selection = 0;
    drawnX = layoutX;
    drawnY = layoutY;
}

void MenuFortList::Draw(Surface* surface) {
    CallHandler(kMenuReasonDraw);
    count = BuildFortList(&list, extension);
    const MenuListEntry* e = MenuListAt(list, selection);
    if (e) {
        // Through SetOwnText: a handler may have given the element a
        // buffer of another size.
        SetOwnText(std::string(e->name, strnlen(e->name, sizeof e->name)), kTextSize);
        CopyBounded(description, kDescriptionSize, e->description);
    } else {
        count = 1;
        SetOwnText("NO SHIPS AVAILABLE", kTextSize);
        CopyBounded(description, kDescriptionSize, "You must first create one");
    }
    DrawPlainText(surface);
}

int MenuFortList::Click(int8_t*) {
    CallHandler(kMenuReasonClick);
    if (!enabled || !GetLeftClick(nullptr, nullptr, nullptr) || !TheGridDevice) return kMenuClickNone;
    std::vector<std::string> names, descriptions;
    for (MenuListEntry* e = list; e; e = e->next) {
        names.emplace_back(e->name);
        descriptions.emplace_back(e->description);
    }
    GridPopupList* item = TheGridDevice->CreateGridPopupList(this);
    item->normalFont = 5;
    item->hoverFont = 6;
    item->Init(names, &descriptions, selection);
    item->Layout();
    TheGridDevice->PlaceGridItem(this, item);
    // The list stays open over the page: handled inside the panel.
    return kMenuClickHandled;
}

}  // namespace velmora
