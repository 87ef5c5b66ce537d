/*
 * Keeps the main menu as two off-screen pictures, the backdrop alone and the finished page, so
 * that a frame repairs only the rectangles that changed. MainMenuPageOf builds both on first use;
 * after that RefreshMainMenuPage compares the banner, title and buttons with what was last drawn,
 * ShowTitleOnPage puts in the title animation, and PresentMainMenuPage copies the result to the
 * back surface, in that order. Repairs travel through the shell's dirty table, which keeps marks
 * per flip page. Setting the title's pagesDrawn to 0 asks for whole copies instead.
 */
#include "frontend/main_menu_page.h"

#include <algorithm>
#include <new>

#include "frontend/main_menu.h"
#include "frontend/title_screen.h"
#include "gui/gui_objects.h"
#include "gui/surface/dirty_rects.h"
#include "gui/surface/dirty_table.h"
#include "gui/surface/gui_display.h"
#include "gui/surface/quick_surface.h"
#include "gui/surface/surface_fill.h"
#include "gui/text/font_manager.h"

namespace velmora {

namespace {

constexpr int32_t kVersionX = 320;
constexpr int32_t kVersionY = 469;
constexpr int kVersionFont = 10;
// Glyphs may reach a little past the line's measured box.
constexpr int32_t kVersionMargin = 2;

bool Empty(const DisplayRect& r) { return r.right <= r.left || r.bottom <= r.top; }

// Right and bottom are exclusive, so rectangles that only share an edge do not meet: {0,0,10,10}
// and {10,0,20,10} give false.
bool Meet(const DisplayRect& a, const DisplayRect& b) {
    return !Empty(a) && !Empty(b) && a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// An empty side is ignored rather than merged; otherwise a {0,0,0,0} start value would stretch
// each result to the screen's corner.
DisplayRect Union(const DisplayRect& a, const DisplayRect& b) {
    if (Empty(a)) return b;
    if (Empty(b)) return a;
    return DisplayRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                       std::max(a.bottom, b.bottom)};
}

bool Contains(const DisplayRect& outer, const DisplayRect& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// Spans all frames, not just the current one, so a repair of this rectangle covers both the old
// frame and the new one whatever their sizes.
DisplayRect ImageRect(const GuiImage& image) {
    DisplayRect r{0, 0, 0, 0};
    for (int32_t i = 0; i < image.FrameCount(); ++i) r = Union(r, image.Frame(i)->dst);
    return r;
}

DisplayRect ButtonRect(const MainMenuButton& b) {
    return Union(b.rest.surface ? b.rest.dst : DisplayRect{0, 0, 0, 0}, ImageRect(b.image));
}

MainMenuButton* Button(int n) { return MainMenuButtons ? MainMenuButtons[n] : nullptr; }

// The look a button is drawn with: its frame and whether it rests.
int32_t ButtonFrame(const MainMenuButton& b) { return b.image.FrameCount() > 0 ? b.image.FrameIndex() : 0; }

// The same rectangle of two surfaces, without the key.
void CopyRect(Surface* from, Surface* to, const DisplayRect& r) { GuiCopyPlain(from, r, to, r); }

// The rectangle marked for every page, or for this page only; when a page
// has no room left every page is copied whole instead.
void Mark(TitleScreen& title, const DisplayRect& r, bool everyPage) {
    DirtyTable* table = ShellDirtyTable();
    if (!table || Empty(r)) return;
    const int first = everyPage ? 0 : FlipPageIndex;
    const int last = everyPage ? table->PageCount() - 1 : FlipPageIndex;
    for (int p = first; p <= last; ++p)
        if (table->Count(p) + 1 >= table->Capacity()) {
            // Marks already added to earlier pages may stay; the whole copies cover them.
            title.pagesDrawn = 0;
            return;
        }
    if (everyPage)
        AddToEveryPage(*table, r);
    else
        AddToCurrentPage(*table, r);
}

// Grows r until every part of the page that reaches into it lies inside
// it, so that drawing those parts whole touches nothing outside it.
DisplayRect Closure(const TitleScreen& title, const MainMenuPage& page, DisplayRect r) {
    DisplayRect parts[kMainMenuButtonCount + 3];
    int count = 0;
    parts[count++] = title.BannerRect();
    for (int n = 0; n < kMainMenuButtonCount; ++n)
        if (const MainMenuButton* b = Button(n)) parts[count++] = ButtonRect(*b);
    if (page.titleFrame >= 0) parts[count++] = page.titleRect;
    parts[count++] = MainMenuVersionRect();
    // Repeats because growth can reach a part already passed over. With r spanning x 0..10 and
    // parts at 15..30 and 8..20 on the same rows, the first pass takes only the second part
    // (0..20), the next takes the first (0..30), and a third finds nothing. A part once inside
    // stays inside, so the loop ends.
    for (bool grew = true; grew;) {
        grew = false;
        for (int i = 0; i < count; ++i)
            if (Meet(r, parts[i]) && !Contains(r, parts[i])) {
                r = Union(r, parts[i]);
                grew = true;
            }
    }
    // Clipped only after the loop: a part hanging over the screen's edge could never be contained
    // in a clipped r, and the loop would not end.
    const DisplayRect screen{0, 0, page.work->Width(), page.work->Height()};
    return DisplayRect{std::max(r.left, screen.left), std::max(r.top, screen.top), std::min(r.right, screen.right),
                       std::min(r.bottom, screen.bottom)};
}

// Puts the backdrop back over r and draws again, in the page's order, every
// part that reaches into it; every page then copies it.
void Recompose(TitleScreen& title, MainMenuPage& page, const DisplayRect& changed) {
    if (Empty(changed)) return;
    const DisplayRect r = Closure(title, page, changed);
    if (Empty(r)) return;
    Surface* work = page.work;
    CopyRect(page.still, work, r);
    if (Meet(r, title.BannerRect())) {
        title.DrawBanner(work);
        // The look just drawn is recorded here and for the buttons below, so that
        // RefreshMainMenuPage finds no difference until something changes again.
        page.bannerStart = title.BannerStart();
    }
    for (int n = 0; n < kMainMenuButtonCount; ++n) {
        MainMenuButton* b = Button(n);
        if (!b || !Meet(r, ButtonRect(*b))) continue;
        DrawMainMenuButton(*b, work);
        page.buttonFrame[n] = ButtonFrame(*b);
        page.buttonResting[n] = b->step == 0;
    }
    // The animation saves what lies under it, to be put back when its
    // frame changes.
    if (page.titleFrame >= 0 && title.animation.FrameCount() > 0 && Meet(r, page.titleRect))
        title.animation.Draw(work, 0);
    if (Meet(r, MainMenuVersionRect())) DrawMainMenuVersionLine(work);
    // Each flip page still holds an older picture, so the repair is owed to all of them, not just
    // the one being drawn.
    Mark(title, r, true);
}

void Compose(TitleScreen& title, MainMenuPage& page) {
    SurfaceFill(page.still, nullptr, 0);
    title.DrawBackdrop(page.still);
    Recompose(title, page, DisplayRect{0, 0, page.work->Width(), page.work->Height()});
}

}  // namespace

// Either surface may be null when MainMenuPageOf gave up halfway.
MainMenuPage::~MainMenuPage() {
    if (still) still->Release();
    if (work) work->Release();
}

void DrawMainMenuButton(MainMenuButton& b, Surface* target) {
    if (b.step == 0 && b.rest.surface) b.rest.Draw(target);
    b.image.DrawAt(target);
}

void DrawMainMenuVersionLine(Surface* target) {
    if (TheFontManager && target) {
        TheFontManager->SelectFont(kVersionFont);
        TheFontManager->DrawText(kVersionLine, target, kVersionX, kVersionY, kTextCentre);
    }
}

// Empty when the font cannot be selected, which the callers here treat as nothing to draw or mark.
// A text width of 101 gives half = 50 + 2 = 52, so the rectangle runs from x 268 to 372.
DisplayRect MainMenuVersionRect() {
    if (!TheFontManager || TheFontManager->SelectFont(kVersionFont) != 0) return DisplayRect{0, 0, 0, 0};
    const int32_t half = TheFontManager->TextWidth(kVersionLine) / 2 + kVersionMargin;
    const int32_t height = std::max(TheFontManager->LineHeight(), TheFontManager->TextHeight(kVersionLine));
    return DisplayRect{kVersionX - half, kVersionY - kVersionMargin, kVersionX + half,
                       kVersionY + height + kVersionMargin};
}

// May delete the table and make a larger one when the number of flip pages has grown, so a pointer
// from an earlier call must not be kept. Null when there is no table or the new one cannot be
// allocated.
DirtyTable* ShellDirtyTable() {
    if (!GuiDirtyTable) return nullptr;
    if (GuiDirtyTable->PageCount() < std::max(FlipPageCount, 1)) {
        const int32_t capacity = GuiDirtyTable->Capacity();
        delete GuiDirtyTable;
        GuiDirtyTable = new (std::nothrow) DirtyTable(capacity);
    }
    return GuiDirtyTable;
}

// Null tells DrawMainMenu to draw the frame whole; nothing is stored then, so the next call tries
// again.
MainMenuPage* MainMenuPageOf(TitleScreen& title) {
    if (title.page) return title.page.get();
    if (!GuiBackSurface || !ShellDirtyTable() || !title.backdrop.surface || GuiScreenWidth == 0 || GuiScreenHeight == 0)
        return nullptr;
    auto page = std::make_unique<MainMenuPage>();
    page->still = QuickSurfCreate(GuiScreenWidth, GuiScreenHeight);
    page->work = QuickSurfCreate(GuiScreenWidth, GuiScreenHeight);
    if (!page->still || !page->work) return nullptr;
    title.page = std::move(page);
    Compose(title, *title.page);
    title.pagesDrawn = 0;
    return title.page.get();
}

void RefreshMainMenuPage(TitleScreen& title, MainMenuPage& page) {
    if (title.BannerStart() != page.bannerStart) Recompose(title, page, title.BannerRect());
    // The animation was let go (its run ended, or the title was skipped).
    if (page.titleFrame >= 0 && title.animation.FrameCount() == 0) {
        // Cleared first so that Recompose leaves the animation out while repairing the rectangle
        // it used to cover.
        page.titleFrame = -1;
        Recompose(title, page, page.titleRect);
    }
    for (int n = 0; n < kMainMenuButtonCount; ++n) {
        const MainMenuButton* b = Button(n);
        if (b && (ButtonFrame(*b) != page.buttonFrame[n] || (b->step == 0) != page.buttonResting[n]))
            Recompose(title, page, ButtonRect(*b));
    }
}

void ShowTitleOnPage(TitleScreen& title) {
    MainMenuPage* page = title.page.get();
    GuiImage& animation = title.animation;
    if (!page || animation.FrameCount() == 0) return;
    const int32_t frame = animation.FrameIndex();
    if (frame == page->titleFrame) return;
    const bool first = page->titleFrame < 0;
    page->titleRect = ImageRect(animation);
    page->titleFrame = frame;
    // The version line lies over the animation, so where they overlap the whole stack must be
    // redrawn in order.
    if (first || Meet(page->titleRect, MainMenuVersionRect())) {
        Recompose(title, *page, page->titleRect);
        return;
    }
    // Only the animation's own rectangle changed: the old frame is taken off
    // with what it covered, the new one put down.
    const DisplayRect before = animation.Slot(0).saved ? animation.Slot(0).src : page->titleRect;
    animation.Erase(page->work, 0);
    if (!animation.DrawSlotRect(page->work, 0)) animation.Redraw(page->work, 0);
    // Both rectangles are marked, since the old frame may reach where the new one does not.
    Mark(title, Union(before, animation.Slot(0).src), true);
}

void PresentMainMenuPage(TitleScreen& title, MainMenuPage& page, Surface* back) {
    DirtyTable* table = ShellDirtyTable();
    if (!table || !back) return;
    FlushCurrentPage(*table, page.work);
    // With two flip pages and pagesDrawn at 0, this frame and the next copy everything; from the
    // third on the marked rectangles suffice.
    if (title.pagesDrawn < std::max(FlipPageCount, 1)) {
        CopyRect(page.work, back, DisplayRect{0, 0, std::min(page.work->Width(), back->Width()),
                                              std::min(page.work->Height(), back->Height())});
        ++title.pagesDrawn;
    }
}

// The overlay is drawn on the back surface and not on the work picture, so only this flip page
// needs restoring. Marked after PresentMainMenuPage, it waits for this page's next flush.
void MarkMainMenuOverlay(TitleScreen& title, const DisplayRect& r) { Mark(title, r, false); }

}  // namespace velmora
