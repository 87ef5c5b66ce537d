// Text fields: a text typed in a text entry item.
#include <algorithm>
#include <cstring>

#include "menu/grid_device.h"
#include "menu/grid_item.h"
#include "menu/menu_element_types.h"
#include "menu/menu_globals.h"
#include "menu/menu_record_reader.h"
#include "platform/input/mouse.h"

namespace velmora {

MenuTextField::~MenuTextField() = default;

// Reads the fields in record order and builds nothing until the whole record has been read without
// a fault.
void MenuTextField::Load(MenuRecordReader& r, const MenuLoadContext& context) {
    MenuElement::Load(r, context);
    LoadPrefix(r);
    promptFont = r.U8("the prompt font");
    const uint8_t longest = r.U8("the maximum length");
    const std::string initial = r.String("the field text");
    prompt = r.String("the prompt");
    customId = r.U8("the custom id");
    if (r.Failed()) return;
    // Computed wide: a text of 255 characters makes it 256.
    maximumLength = std::max<int32_t>(longest, int32_t(initial.size()) + 1);
    // Leaves room beyond the limit: a stated maximum of 10 with a 12-character text gives
    // maximumLength 13 and a size of 17. MenuFileList::Click passes the same size when it puts a
    // file name here.
    SetOwnText(initial, size_t(maximumLength) + 4);
    MenuNameBuffer = BoundedPath(initial);
}

void MenuTextField::Draw(Surface* surface) {
    CallHandler(kMenuReasonDraw);
    DrawPlainText(surface);
}

int MenuTextField::Click(int8_t*) {
    CallHandler(kMenuReasonClick);
    if (!enabled || !GetLeftClick(nullptr, nullptr, nullptr) || !TheGridDevice) return kMenuClickNone;
    GridTextEntry* item = TheGridDevice->CreateGridTextEntry(this);
    item->promptFont = promptFont;
    item->entryFont = fontId;
    item->maximumLength = int16_t(maximumLength);
    // One byte more than strncpy may fill, and zeroed, so the copy stays NUL-terminated even when
    // the text takes up the full maximumLength.
    item->buffer.assign(size_t(maximumLength) + 1, 0);
    if (text) std::strncpy(item->buffer.data(), text, size_t(maximumLength));
    // The entry item works on its own copy of the text; the field's text is not changed by this
    // click.
    item->Init(prompt.c_str());
    TheGridDevice->PlaceGridItem(this, item);
    return kMenuClickHandled;
}

}  // namespace velmora
