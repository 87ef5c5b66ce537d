// The pop-up list of value lists, described lists and the fortress list.
#include <algorithm>

#include "menu/grid_device.h"
#include "menu/grid_item.h"
#include "menu/menu_element.h"
#include "gui/menu/list_frame_pieces.h"
#include "gui/surface/gui_app_link.h"
#include "gui/text/font_manager.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"

namespace velmora {

namespace {
constexpr int32_t kItemMargin = 12;
// The arrow's height plus 6 pixels; Init, LineAt and Paint all use it, so measuring, hit testing
// and drawing agree.
int32_t ScrollRowHeight() { return (TheGridDevice ? TheGridDevice->ArrowHeight() : 0) + 6; }
}  // namespace

// Selects the font first because every later measure depends on it, and keeps the line height at
// least 1, since LineAt divides by it.
void GridPopupList::Init(const std::vector<std::string>& entryTexts,
                         const std::vector<std::string>* entryDescriptions, int16_t currentSelection) {
    FontManager* fonts = TheFontManager;
    if (fonts) fonts->SelectFont(normalFont);
    lineHeight = int16_t(fonts ? std::max(1, fonts->LineHeight()) : 1);
    entries = entryTexts;
    if (entryDescriptions) descriptions = *entryDescriptions;
    // Pads with empty texts so that descriptions can be indexed by any entry number.
    descriptions.resize(entries.size());
    count = int16_t(std::min<size_t>(entries.size(), 32767));
    widest = 0;
    for (int i = 0; i < count && fonts; ++i) {
        int32_t w = fonts->TextWidth(entries[size_t(i)].c_str());
        if (!descriptions[size_t(i)].empty())
            w += fonts->TextWidth(descriptions[size_t(i)].c_str()) + 6 * fonts->CharWidth(' ');
        widest = int16_t(std::max<int32_t>(widest, w));
    }
    const int32_t innerHeight = TheGridDevice ? TheGridDevice->inner.bottom - TheGridDevice->inner.top : 480;
    int32_t h = ScrollRowHeight() * 2;
    visibleLines = 0;
    // Both scroll rows are reserved before any entry. With an inner height of 480, scroll rows of
    // 20 and lines of 20, h starts at 40 and stops at 460 with 21 lines.
    while (visibleLines < count && h + lineHeight < innerHeight) {
        h += lineHeight;
        ++visibleLines;
    }
    MakeSurface(widest + 2 * kItemMargin, h);
    enabled.assign(size_t(count), 1);
    firstVisible = 0;
    // Centres the current entry where possible. With 30 entries and 21 visible, selection 15 gives
    // 15 - 10 = 5, while selection 28 gives 18, clamped to 9 so that the last row is entry 29.
    if (visibleLines < count)
        firstVisible = int16_t(std::clamp<int32_t>(currentSelection - visibleLines / 2, 0, count - visibleLines));
    selection = currentSelection;
    rowsAbove = firstVisible > 0;
    rowsBelow = firstVisible + visibleLines < count;
}

// Call after Init, which sizes the flags and sets them all to 1. Entries beyond the given bytes
// stay enabled: {0, 1} for three entries gives 0, 1, 1.
void GridPopupList::SetEnabled(const std::vector<uint8_t>& bytes) {
    for (size_t i = 0; i < enabled.size(); ++i) enabled[i] = i < bytes.size() ? bytes[i] : 1;
    QueueRedraw(kRedrawWholeItem);
}

void GridPopupList::Layout() { QueueRedraw(kRedrawWholeItem); }

// The scroll rows answer -1 and -2 even when there is nothing to scroll to; Update checks that.
// With rows and lines of 20 and firstVisible 5, a point 65 pixels down gives (65 - 20) / 20 = 2,
// so entry 7.
int16_t GridPopupList::LineAt(int32_t x, int32_t y) const {
    if (!Inside(x, y)) return -3;
    const int32_t ry = y - rect.top, row = ScrollRowHeight();
    if (ry < row) return -1;
    if (ry >= height - row) return -2;
    const int32_t line = (ry - row) / lineHeight;
    if (line >= visibleLines) return -3;
    return int16_t(firstVisible + line);
}

void GridPopupList::Paint() {
    FillInside();
    FontManager* fonts = TheFontManager;
    Surface* arrow = TheListFramePieces().arrow;
    const int32_t row = ScrollRowHeight();
    if (arrow) {
        const int32_t aw = arrow->Width(), ah = arrow->Height();
        const int32_t x = (width - aw) / 2;
        if (rowsAbove) {
            const DisplayRect to{x, 6, x + aw, 6 + ah};
            surface->Blt(&to, arrow, nullptr, DDBLT_KEYSRC | DDBLT_WAIT, nullptr);
        }
        if (rowsBelow) {
            const DisplayRect to{x, height - 6 - ah, x + aw, height - 6};
            BltFx fx;
            // The same arrow image serves both ends; the lower one is flipped to point the other
            // way.
            fx.ddfx = DDBLTFX_MIRRORUPDOWN;
            surface->Blt(&to, arrow, nullptr, DDBLT_KEYSRC | DDBLT_WAIT | DDBLT_DDFX, &fx);
        }
    }
    if (!fonts) return;
    for (int i = 0; i < visibleLines; ++i) {
        const int idx = firstVisible + i;
        if (idx >= count) break;
        int font = idx == selection ? hoverFont : normalFont;
        // Disabled wins over hovered, so a disabled current selection does not get the hover font.
        if (!enabled[size_t(idx)]) font = disabledFont >= 0 ? disabledFont : normalFont;
        fonts->SelectFont(font);
        const int32_t y = row + i * lineHeight;
        fonts->DrawText(entries[size_t(idx)].c_str(), surface, kItemMargin, y);
        // PenX is read after the entry is drawn, so this call must follow it; the gap of six
        // spaces matches the one measured in Init.
        if (!descriptions[size_t(idx)].empty())
            fonts->DrawText(descriptions[size_t(idx)].c_str(), surface, fonts->PenX() + 6 * fonts->CharWidth(' '), y);
    }
}

// Hovering moves only the list's own selection; the element changes on a click on an enabled
// entry. Returning 0 ends the item, while kGridItemOpen keeps it running.
int16_t GridPopupList::Update() {
    const int32_t mx = GetMouseX(), my = GetMouseY();
    GuiSelectCursor(Inside(mx, my) ? 1 : 0);
    const int16_t line = LineAt(mx, my);
    // Scroll rows and points outside are negative, so the last highlighted entry stays selected
    // when the pointer leaves the entries.
    if (line >= 0 && line < count && enabled[size_t(line)] && line != selection) {
        QueueRedraw(selection);
        selection = line;
        QueueRedraw(line);
    }
    if (GetLeftClick(nullptr, nullptr, nullptr)) {
        if (line >= 0 && line < count) {
            if (!enabled[size_t(line)]) {
                PlayGridSound(kGridSoundRefuse);
                // A refused click keeps the list open and leaves the element unchanged.
                return kGridItemOpen;
            }
            PlayGridSound(kGridSoundClick);
            if (element) {
                element->selection = line;
                // The fortress choice copies its entry's name when drawn.
                if (element->type != kMenuFortList) element->SetOwnText(entries[size_t(line)]);
            }
            return 0;
        }
        // Each click scrolls by one entry, and the flags stop firstVisible from leaving its range.
        // They are recomputed at once because the next click and Paint rely on them. The entry now
        // under the pointer is picked up on the next Update.
        if (line == -1 && rowsAbove) --firstVisible;
        if (line == -2 && rowsBelow) ++firstVisible;
        rowsAbove = firstVisible > 0;
        rowsBelow = firstVisible + visibleLines < count;
        QueueRedraw(kRedrawWholeItem);
    }
    // Escape leaves the list with the selection as it was.
    if (IsKeyPressed(27)) return 0;
    return kGridItemOpen;
}

}  // namespace velmora
