// The unit library's drawing: the backdrop kept in the work surface, the
// opening rectangle, and over the backdrop the selected tabs, the selected
// type's picture, name, description and statistics, the image under the
// pointer and the list with its arrows.
#include <algorithm>
#include <cstdio>
#include <string>

#include "frontend/library/library_art.h"
#include "frontend/library/unit_library.h"
#include "gui/surface/dirty_rects.h"
#include "gui/surface/gui_display.h"
#include "gui/surface/surface_copy.h"
#include "gui/surface/surface_fill.h"
#include "gui/text/font_manager.h"

namespace velmora {

namespace {

constexpr int kTitleFont = 0;
constexpr int kTextFont = 7;
constexpr int kEntryFont = 10;
constexpr int kSelectedFont = 11;
constexpr int kPointedFont = 12;
// A row is drawn only if its bottom edge is no lower than this.
constexpr int32_t kListBottomLimit = 406;
constexpr int32_t kHeadingY = 293;
constexpr int32_t kNameX = 215, kNameY = 80;
constexpr int32_t kStatsTop = 77, kStatNameRight = 558, kStatValueLeft = 570;
constexpr DisplayRect kDescriptionBox{30, 295, 400, 400};
constexpr DisplayRect kMessageBox{30, 80, 400, 400};

// The category whose tab shows selected for tab i (control 2 + i).
constexpr int kTabCategory[kLibraryTabCount] = {kLibraryNew,    kLibraryAll,      kLibraryAttack, kLibraryDefense,
                                                kLibraryEnergy, kLibraryMovement, kLibraryVuvezi};

// With "All Units" current, every tab but New counts as selected; with another category current,
// just its own tab does.
bool TabSelected(int tab, int32_t current) {
    const int category = kTabCategory[tab];
    if (category == current) return true;
    // "All Units" shows the five kinds' tabs selected with it.
    return current == kLibraryAll && category != kLibraryNew;
}

// A zero screen size falls back to the 640 x 480 layout.
int32_t ScreenWidthOrDefault() { return GuiScreenWidth ? GuiScreenWidth : 640; }
int32_t ScreenHeightOrDefault() { return GuiScreenHeight ? GuiScreenHeight : 480; }

// Null when there is no font manager or the font cannot be selected, and callers then skip the
// text. The same manager is returned for every id, so finish drawing with one font before asking
// for the next.
FontManager* Font(int id) {
    FontManager* fonts = TheFontManager;
    return fonts && fonts->SelectFont(id) == 0 ? fonts : nullptr;
}

}  // namespace

// Composes the page that later copies are taken from. The order matters, as decorations and tabs
// lie over the backdrop image. The New tab is drawn only in mode 1.
void UnitLibrary::DrawBackdrop() {
    if (!work_) return;
    SurfaceFill(work_, nullptr, 0);
    art_->backdrop.DrawAt(work_);
    for (GuiImage& d : art_->decorations) d.DrawAt(work_);
    // The selected tabs belong to the backdrop: what the pointer lit is
    // put back from it with them.
    for (int t = 0; t < kLibraryTabCount; ++t)
        if (TabSelected(t, current) && (kTabCategory[t] != kLibraryNew || mode == 1)) art_->tabs[0][t].DrawAt(work_);
}

void UnitLibrary::DrawOpening() {
    Surface* target = GuiBackSurface;
    if (!work_ || !target) return;
    // The opening rectangle is stored as left, right, top, bottom, so the middle two are swapped
    // here: {100, 300, 50, 200} becomes left 100, top 50, right 300, bottom 200.
    const DisplayRect r{int32_t(rect[0]), int32_t(rect[2]), int32_t(rect[1]), int32_t(rect[3])};
    if (r.right > r.left && r.bottom > r.top) SurfaceCopy(work_, r, target, r, 0);
}

// Records an area drawn over the current flip page. One entry is always left free: with a capacity
// of 12, the last mark is taken at a count of 10, and later ones are ignored.
void UnitLibrary::MarkDirty(const DisplayRect& r) {
    if (dirty_ && FlipPageIndex >= 0 && FlipPageIndex < dirty_->PageCount() && dirty_->Count(FlipPageIndex) < dirty_->Capacity() - 1)
        AddToCurrentPage(*dirty_, r);
}

// The whole page goes down first because it would cover the details. Without a work surface the
// details are still drawn.
void UnitLibrary::DrawFull(Surface* target) {
    if (!target) return;
    DrawBackdrop();
    if (work_) {
        const DisplayRect all{0, 0, ScreenWidthOrDefault(), ScreenHeightOrDefault()};
        SurfaceCopy(work_, all, target, all, 0);
    }
    DrawDetails(target);
}

// Draws the selected type's details, or a message when the current category has no selection. It
// marks nothing dirty itself.
void UnitLibrary::DrawDetails(Surface* target) {
    const UnitType* type = SelectedType();
    if (!type) {
        if (current < 0) return;
        char text[96];
        // A category name too long for the buffer is cut, not overrun.
        std::snprintf(text, sizeof text, "NO %s ARE CURRENTLY AVAILABLE", LibraryCategoryName(current));
        if (FontManager* f = Font(kTitleFont))
            f->DrawTextInBox(text, target, kMessageBox.left, kMessageBox.top, kMessageBox.right, kMessageBox.bottom, 0);
        return;
    }
    if (picture) picture->DrawAt(target);
    const std::string name = LibraryUnitName(*type);
    if (FontManager* f = Font(kTitleFont)) f->DrawText(name.c_str(), target, kNameX, kNameY, kTextCentre);
    if (const char* description = Description(type->unitClass))
        if (FontManager* f = Font(kTextFont))
            f->DrawTextInBox(description, target, kDescriptionBox.left, kDescriptionBox.top, kDescriptionBox.right,
                             kDescriptionBox.bottom, 0);
    if (FontManager* f = Font(kEntryFont)) {
        int32_t y = kStatsTop;
        // Labels end at x = 558 and values start at 570, leaving a 12 pixel gap. With a line
        // height of 15 the rows would start at 77, 92 and 107.
        for (const auto& [label, value] : LibraryStatLines(*type)) {
            f->DrawText(label.c_str(), target, kStatNameRight, y, kTextRight);
            f->DrawText(value.c_str(), target, kStatValueLeft, y);
            y += f->LineHeight();
        }
    }
}

void UnitLibrary::DrawPointed(Surface* target) {
    if (!target || !pointedImage_) return;
    const SurfaceHolder* frame = pointedImage_->CurrentFrame();
    if (!frame) return;
    // A negative x means the image keeps the position it was loaded with; otherwise the pointed
    // position and mirror flag apply.
    if (pointedX_ < 0) {
        frame->Draw(target);
        MarkDirty(frame->dst);
        return;
    }
    DrawLibraryImageAt(*pointedImage_, target, pointedX_, pointedY_, pointedMirror_);
    MarkDirty(DisplayRect{pointedX_, pointedY_, pointedX_ + frame->width, pointedY_ + frame->height});
}

void UnitLibrary::DrawList(Surface* target) {
    if (!target || current < 0) return;
    // The list box is marked before any text is drawn, so it is recorded even if no font can be
    // selected.
    MarkDirty(DisplayRect{listBox.left, listBox.top, listBox.right, listBox.bottom});
    if (FontManager* f = Font(kTextFont))
        f->DrawText(LibraryCategoryName(current), target, (listBox.left + listBox.right) / 2, kHeadingY, kTextCentre);
    const int32_t n = lists.count[current];
    // Here i is the entry in the category and row its place on screen: with first at 3, entry 3 is
    // drawn on row 0.
    for (int32_t i = first[current], row = 0; i < n; ++i, ++row) {
        const int32_t y = listBox.top + row * kLibraryLineHeight;
        // For a list top of 310 and a line height of 16, row 5 ends exactly at 406 and is drawn,
        // while row 6 stops the loop.
        if (y + kLibraryLineHeight > kListBottomLimit) break;
        // Selection wins over pointing when both fall on the same entry.
        const int font = i == selected[current] ? kSelectedFont : i == pointed[current] ? kPointedFont : kEntryFont;
        FontManager* f = Font(font);
        if (!f) continue;
        const std::string name = LibraryUnitName(*lists.entries[current][i]);
        // The width stops at the up arrow's left edge, so long names stay out of the arrow column.
        f->DrawText(name.c_str(), target, listBox.left, y, kTextFitWidth, upArrow.left - listBox.left);
    }
    // The arrows, where the update has not drawn the pointed-at one.
    const bool pointedUp = pointedImage_ == &art_->arrowPointed && !pointedMirror_;
    // Both arrows share one image, so the mirror flag tells them apart: unmirrored is up, mirrored
    // is down. Drawing the plain arrow as well would cover the lit one.
    const bool pointedDown = pointedImage_ == &art_->arrowPointed && pointedMirror_;
    if (UpEnabled() && !pointedUp) DrawLibraryImageAt(art_->arrow, target, upArrow.left, upArrow.top, false);
    if (DownEnabled() && !pointedDown) DrawLibraryImageAt(art_->arrow, target, downArrow.left, downArrow.top, true);
}

}  // namespace velmora
