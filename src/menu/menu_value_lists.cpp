// Value lists and described lists: a text chosen among entries in a
// pop-up list.
#include <algorithm>

#include "menu/grid_device.h"
#include "menu/grid_item.h"
#include "menu/menu_element_types.h"
#include "menu/menu_record_reader.h"
#include "gui/text/font_manager.h"
#include "platform/input/mouse.h"

namespace velmora {

namespace {
bool LeftClicked() { return GetLeftClick(nullptr, nullptr, nullptr) != 0; }
}  // namespace

MenuValueList::~MenuValueList() = default;

// Reads the part of the record that both list types share. withBox must be true only for a
// MenuDescribedList, because this is then cast to that type to fill its box and description font.
void MenuValueList::LoadEntries(MenuRecordReader& r, bool withBox) {
    LoadPrefix(r);
    selection = r.I8("the initial selection");
    customId = r.U8("the custom id");
    if (withBox) {
        auto* described = static_cast<MenuDescribedList*>(this);
        const int32_t left = r.I32("the box"), top = r.I32("the box");
        const int32_t width = r.I32("the box"), height = r.I32("the box");
        // The record stores a size, the box stores edges: left 100 and width 200 give right 300.
        // The sum is made in 64 bits so that extreme values from a damaged file do not overflow a
        // signed int.
        described->box = DisplayRect{left, top, int32_t(int64_t(left) + width), int32_t(int64_t(top) + height)};
        described->descriptionFont = r.U8("the description font");
    }
    const uint8_t n = r.U8("the entry count");
    size_t longest = 0;
    // Stopping at the first fault keeps a cut-off file from adding an empty entry for each one
    // still promised by the count.
    for (int i = 0; i < n && !r.Failed(); ++i) {
        entries.push_back(r.String("an entry"));
        longest = std::max(longest, entries.back().size());
    }
    // The empty string after the last entry cross-checks the count; if text is found there, the
    // count and the entries disagree and the record is refused.
    const std::string end = r.String("the end of the entries");
    if (!r.Failed() && !end.empty()) r.Fail("the entries do not end with an empty string");
    if (r.Failed()) return;
    entryEnabled.assign(entries.size(), 1);
    SetOwnText("", longest + 4);
}

void MenuValueList::Load(MenuRecordReader& r, const MenuLoadContext& context) {
    MenuElement::Load(r, context);
    LoadEntries(r, false);
}

// Brings selection into range and copies that entry into the element's text. A selection of 5
// among 3 entries falls back to 0; with no entries the text is emptied in place and selection is
// 0.
void MenuValueList::TakeSelectedEntry() {
    if (selection < 0 || size_t(selection) >= entries.size()) selection = 0;
    if (entries.empty()) {
        if (text) text[0] = 0;
        return;
    }
    // The size includes the NUL and is at least 4: "ON" gets 4, "MEDIUM" gets 7.
    SetOwnText(entries[size_t(selection)], std::max<size_t>(entries[size_t(selection)].size() + 1, 4));
}

void MenuValueList::Draw(Surface* surface) {
    CallHandler(kMenuReasonDraw);
    TakeSelectedEntry();
    DrawPlainText(surface);
}

// Opens the pop-up over the page for both list types; the type tag decides whether descriptions go
// with the entries. Only with withEnabledBytes are the per-entry flags and a font for disabled
// entries handed over.
int MenuValueList::OpenPopup(bool withEnabledBytes) {
    if (!TheGridDevice) return kMenuClickNone;
    GridPopupList* item = TheGridDevice->CreateGridPopupList(this);
    item->normalFont = 5;
    item->hoverFont = 6;
    item->disabledFont = withEnabledBytes ? 22 : -1;
    auto* described = type == kMenuDescribedList ? static_cast<MenuDescribedList*>(this) : nullptr;
    item->Init(entries, described ? &described->descriptions : nullptr, selection);
    if (withEnabledBytes) item->SetEnabled(entryEnabled);
    item->Layout();
    TheGridDevice->PlaceGridItem(this, item);
    return kMenuClickHandled;
}

int MenuValueList::Click(int8_t*) {
    CallHandler(kMenuReasonClick);
    if (!enabled || !LeftClicked()) return kMenuClickNone;
    return OpenPopup(true);
}

MenuDescribedList::~MenuDescribedList() = default;

void MenuDescribedList::Load(MenuRecordReader& r, const MenuLoadContext& context) {
    MenuElement::Load(r, context);
    // If this fails, the skip and the loop below do nothing, as both test the reader's fault.
    LoadEntries(r, true);
    // One word per entry that nothing reads.
    r.Skip(entries.size() * 4, "the words after the entries");
    for (size_t i = 0; i < entries.size() && !r.Failed(); ++i) {
        std::string d;
        // A description is a run of strings closed by an empty one, joined without a separator:
        // "AB", "CD", "" gives "ABCD". An entry without a description still has the closing empty
        // string, which keeps descriptions in step with entries.
        for (;;) {
            const std::string part = r.String("a description");
            if (r.Failed() || part.empty()) break;
            d += part;
        }
        descriptions.push_back(d);
    }
}

void MenuDescribedList::Draw(Surface* surface) {
    // Must come first: it brings selection into range through TakeSelectedEntry, and the
    // description below is indexed with it unchecked.
    MenuValueList::Draw(surface);
    FontManager* fonts = TheFontManager;
    if (!fonts || descriptions.empty()) return;
    // The pen and font are shared by whatever draws with the font manager, so both are put back
    // after the description is drawn.
    const int32_t penX = fonts->PenX(), penY = fonts->PenY();
    const int kept = fonts->CurrentFontId();
    fonts->SelectFont(descriptionFont);
    fonts->DrawTextInBox(descriptions[size_t(selection)].c_str(), surface, box.left, box.top, box.right, box.bottom, 0);
    if (kept >= 0) fonts->SelectFont(kept);
    fonts->SetPen(penX, penY);
}

int MenuDescribedList::Click(int8_t*) {
    CallHandler(kMenuReasonClick);
    if (!enabled || !LeftClicked()) return kMenuClickNone;
    return OpenPopup(false);
}

}  // namespace velmora
