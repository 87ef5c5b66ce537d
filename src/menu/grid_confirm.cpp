// The yes/no confirmation of the delete and save commands.
#include <algorithm>

#include "menu/grid_device.h"
#include "menu/grid_item.h"
#include "menu/menu_builder_link.h"
#include "menu/menu_element.h"
#include "menu/menu_globals.h"
#include "gui/menu/scrub_string_lists.h"
#include "gui/surface/gui_app_link.h"
#include "gui/surface/surface_fill.h"
#include "gui/text/font_manager.h"
#include "platform/file/file_system.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"

namespace velmora {

namespace {
constexpr uint8_t kKeyReturn = 13;
constexpr uint8_t kKeyEscape = 27;
constexpr int32_t kMargin = 8;
constexpr int kConfirmList = 7;
std::string Text(int index) {
    const char* s = ScrubString(ScrubStringLists[0], kConfirmList, index);
    return s ? s : "";
}
// The right and bottom edges lie outside, so buttons that share an edge are never both hit.
bool In(const DisplayRect& r, int32_t x, int32_t y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }
}  // namespace

// Measures the texts in font 0 and makes the surface to fit them. The code must be set before the
// call, because it chooses the question.
void GridConfirm::Init() {
    const MenuListEntry* selected = SelectedFileEntry;
    question = Text(code == kConfirmDelete ? 0 : 1) + (selected ? selected->name : "") + Text(2);
    yesText = Text(3);
    noText = Text(4);
    FontManager* fonts = TheFontManager;
    // These sizes stand in when there is no font manager, so the box still gets a surface and two
    // buttons.
    int32_t qw = 100, lh = 12, yw = 20, nw = 20;
    if (fonts) {
        fonts->SelectFont(0);
        qw = fonts->TextWidth(question.c_str());
        yw = fonts->TextWidth(yesText.c_str());
        nw = fonts->TextWidth(noText.c_str());
        lh = std::max(1, fonts->LineHeight());
    }
    // Each button is its text plus two margins, and one margin stays free at either side. With
    // texts of 24 and 16 that is 24 + 16 + 48 = 88, where the buttons just touch at 48.
    const int32_t buttons = yw + nw + 6 * kMargin;
    const int32_t w = std::max(qw + 2 * kMargin, buttons);
    // With a line height of 12 the box is 64 high: the buttons run from 36 to 56 and leave one
    // margin below.
    const int32_t h = lh * 2 + 5 * kMargin;
    MakeSurface(w, h);
    const int32_t by = 3 * kMargin + lh;
    yesRect = DisplayRect{kMargin, by, kMargin * 3 + yw, by + lh + kMargin};
    noRect = DisplayRect{w - kMargin * 3 - nw, by, w - kMargin, by + lh + kMargin};
}

void GridConfirm::Paint() {
    FillInside();
    FontManager* fonts = TheFontManager;
    if (!fonts) return;
    fonts->SelectFont(0);
    fonts->DrawText(question.c_str(), surface, kMargin, kMargin);
    for (int i = 0; i < 2; ++i) {
        const DisplayRect& r = i == 0 ? yesRect : noRect;
        const bool hover = i == 0 ? hoverYes : hoverNo;
        SurfaceFill(surface, &r, hover ? 0 : background);
        fonts->SelectFont(hover ? 1 : 0);
        fonts->DrawText((i == 0 ? yesText : noText).c_str(), surface, r.left + kMargin, r.top + kMargin / 2);
    }
}

// Returns kGridItemOpen while waiting, the code on yes and 0 on no; the device removes the item on
// anything but kGridItemOpen. The answer itself stays in the element's confirmed field.
int16_t GridConfirm::Update() {
    // The button rectangles are relative to the item's surface, so the pointer is made relative
    // too.
    const int32_t x = GetMouseX() - rect.left, y = GetMouseY() - rect.top;
    const bool clicked = GetLeftClick(nullptr, nullptr, nullptr) != 0;
    const uint8_t overYes = In(yesRect, x, y), overNo = In(noRect, x, y);
    GuiSelectCursor(overYes || overNo ? 1 : 0);
    if ((overYes && clicked) || IsKeyPressed(kKeyReturn)) {
        if (element) element->confirmed = 1;
        MenuListEntry* selected = SelectedFileEntry;
        if (selected && code == kConfirmDelete) {
            if (FileSystem* files = GameFileSystem()) files->RemoveLooseFile(selected->path);
        } else if (selected && code == kConfirmOverwrite) {
            MenuBuilderLink& builder = TheMenuBuilderLink();
            Fort* fort = builder.BuilderFort();
            // Saved under the selected file's name, not the typed one;
            // without a fortress, or when the file cannot be written, the
            // refusal sounds.
            SetBuilderFortName(fort, selected->name);
            if (!builder.SaveDesign(fort, selected->path)) PlayGridSound(kGridSoundRefuse);
        }
        // The selection is dropped after a yes, as its file may just have been deleted; a no keeps
        // it.
        SelectedFileEntry = nullptr;
        return int16_t(code);
    }
    if ((overNo && clicked) || IsKeyPressed(kKeyEscape)) {
        if (element) element->confirmed = 0;
        return 0;
    }
    // A repaint is queued only when the pointer enters or leaves a button, not on every frame.
    if (overYes != hoverYes || overNo != hoverNo) {
        hoverYes = overYes;
        hoverNo = overNo;
        QueueRedraw(kRedrawWholeItem);
    }
    return kGridItemOpen;
}

}  // namespace velmora
