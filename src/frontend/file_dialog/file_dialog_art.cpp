/*
 * Loads the file dialog's panel pictures and control map, and draws the dialog from its current
 * state onto a surface. Loading also turns the map's pixels into one bounding box per control: hit
 * tests read the map itself, while the drive and name texts are placed by the boxes. Map and boxes
 * stay in the art's own coordinates, whereas the panels are moved by the centring offset at load,
 * so the offset is added to a box when it is drawn. Drawing goes panel first, then content, and
 * the content pass reports the rectangles it covered. The dialog is read and not changed here.
 */
#include "frontend/file_dialog/file_dialog_art.h"

#include <algorithm>
#include <string>
#include <vector>

#include "frontend/file_dialog/file_dialog.h"
#include "gui/art/art_block.h"
#include "gui/surface/gui_display.h"
#include "gui/text/font_manager.h"
#include "host/display/surface.h"
#include "platform/file/find_data_file.h"

namespace velmora {

namespace {

// Ends with a null entry, which marks the end of the list.
const char* const kArtFolders[3] = {".\\rdata", ".\\data", nullptr};

// A screen width of 0 counts as not low, so the pixel depth then decides between the two larger
// sets.
const char* ArtName() {
    if (GuiScreenWidth && GuiScreenWidth < 640) return "rdata\\FileLow.blk";
    if (GuiPixelDepth == 8) return "rdata\\FileHi8.blk";
    return "rdata\\FileHi16.blk";
}

// Marks drawn without art: the selected row, the arrows, the caret. 16-bit
// colours; an 8-bit target takes the palette index given beside.
struct Mark {
    uint16_t colour16;
    uint8_t index8;
};
constexpr Mark kRowMark{0x2108, 8};
constexpr Mark kSelectedMark{0x7FE0, 251};
constexpr Mark kArrowMark{0x7BEF, 7};
constexpr Mark kCaretMark{0xFFFF, 255};
constexpr Mark kDropDownMark{0x1084, 0};

// What a part of the panel's drawing covered, grown by each mark and line.
struct Area {
    // Starts empty, and the first non-empty rectangle replaces it. Merging with the zeros instead
    // would stretch the area to the origin: adding {100, 50, 200, 60} would give {0, 0, 200, 60}.
    DisplayRect r{0, 0, 0, 0};
    void Add(const DisplayRect& a) {
        if (a.right <= a.left || a.bottom <= a.top) return;
        if (r.right <= r.left || r.bottom <= r.top) {
            r = a;
            return;
        }
        r = DisplayRect{std::min(r.left, a.left), std::min(r.top, a.top), std::max(r.right, a.right),
                        std::max(r.bottom, a.bottom)};
    }
};

// Glyphs may reach past a line's measured box by a little.
constexpr int32_t kGlyphReach = 4;

// The box a line drawn at (x, y) over width may cover.
DisplayRect LineArea(const FontManager& fonts, const char* text, int32_t left, int32_t right, int32_t y) {
    // Takes the taller of the font's line and this text's own height, so that text taller than one
    // line is still covered.
    const int32_t height = std::max(fonts.LineHeight(), fonts.TextHeight(text));
    return DisplayRect{left - kGlyphReach, y - kGlyphReach, right + kGlyphReach, y + height + kGlyphReach};
}

// Right and bottom are exclusive. The area gets the rectangle as asked for, before clipping and
// even when the lock fails, while the pixels written are clipped to the view. Targets that are
// neither 16 nor 8 bits deep are left unpainted.
void Fill(Surface* target, int32_t left, int32_t top, int32_t right, int32_t bottom, Mark mark, Area* area) {
    if (area) area->Add(DisplayRect{left, top, right, bottom});
    SurfaceView view;
    if (target->LockView(&view) != 0) return;
    for (int32_t y = std::max(top, 0); y < std::min(bottom, view.height); ++y)
        for (int32_t x = std::max(left, 0); x < std::min(right, view.width); ++x) {
            if (view.format.bitCount == 16) view.Row16(y)[x] = mark.colour16;
            else if (view.format.bitCount == 8) view.Row(y)[x] = mark.index8;
        }
    target->Unlock();
}

// Moves a control's box from map coordinates to the screen. Both edges move alike, so an empty box
// stays empty and can still be tested afterwards.
DisplayRect Shifted(const DisplayRect& r, const FileDialog& d) {
    return DisplayRect{r.left + d.offsetX, r.top + d.offsetY, r.right + d.offsetX, r.bottom + d.offsetY};
}

bool Empty(const DisplayRect& r) { return r.right <= r.left || r.bottom <= r.top; }

// Draws text left-aligned in width from x, or, when it is wider, the cut
// mark at x and the text's end right-aligned at x + width (its start is
// cut, and the mark says so).
void DrawFitted(FontManager& fonts, const char* text, Surface* target, int32_t x, int32_t y, int32_t width,
                Area* area) {
    // Text wider than the space is recorded at the space's width, since the cut version fills it
    // from edge to edge.
    if (area) area->Add(LineArea(fonts, text, x, x + std::min(fonts.TextWidth(text), width), y));
    if (fonts.TextWidth(text) <= width) {
        fonts.DrawText(text, target, x, y);
        return;
    }
    static constexpr const char* kCutMark = "...";
    // The 2 pixels part the dots from the text. With width 100 and dots 12 wide, mark is 14 and
    // the text's end gets the last 86 pixels.
    const int32_t mark = fonts.TextWidth(kCutMark) + 2;
    fonts.DrawText(kCutMark, target, x, y);
    fonts.DrawText(text, target, x + width, y, kTextRight | kTextFitWidth, width - mark);
}

int32_t CentredTop(const DisplayRect& r, int32_t lineHeight) { return r.top + (r.bottom - r.top - lineHeight) / 2; }

void DrawList(FontManager* fonts, const FileDialog& d, Surface* target, Area* area) {
    const int32_t textRight = d.listRight - kFileListArrowWidth;
    // Stops at the last visible row or the last entry, whichever comes first: with first 5, rows 8
    // and count 10, five rows are drawn.
    for (int32_t r = 0; r < d.rows && d.first + r < d.count; ++r) {
        const int32_t top = d.listTop + r * kFileListRowHeight;
        const bool chosen = d.first + r == d.selected;
        // The bar stays 1 pixel inside the row above and below, which leaves a 2-pixel gap between
        // neighbours. It is drawn even when there is no font for the name.
        Fill(target, d.listLeft + 2, top + 1, textRight - 2, top + kFileListRowHeight - 1,
             chosen ? kSelectedMark : kRowMark, area);
        const MenuListEntry* e = d.EntryAt(d.first + r);
        if (fonts && e) {
            fonts->DrawText(e->name, target, d.listLeft + 4, top + 3, kTextFitWidth, textRight - d.listLeft - 8);
            if (area) area->Add(LineArea(*fonts, e->name, d.listLeft + 4, textRight - 4, top + 3));
        }
    }
    // The arrows, each only while rows lie beyond it.
    const int32_t arrowLeft = d.listRight - kFileListArrowWidth + 2;
    // Shows that the list can scroll up; the lower mark needs an entry past the last visible row.
    // With 8 rows and 10 entries it shows at first 0 (8 < 10) and is gone at first 2.
    if (d.first > 0) Fill(target, arrowLeft, d.listTop + 2, d.listRight - 2, d.listTop + 14, kArrowMark, area);
    if (d.first + d.rows < d.count)
        Fill(target, arrowLeft, d.listBottom - 14, d.listRight - 2, d.listBottom - 2, kArrowMark, area);
}

void DrawDropDown(FontManager* fonts, const FileDialog& d, Surface* target, int entryFont, Area* area) {
    // The box grows with the number of drives and is not held to the list's bottom edge.
    const int32_t height = int32_t(d.drives.size()) * kFileDriveRowHeight;
    Fill(target, d.listLeft, d.listTop, d.listRight, d.listTop + height, kDropDownMark, area);
    if (!fonts) return;
    for (size_t i = 0; i < d.drives.size(); ++i) {
        const bool hovered = int32_t(i) == d.hoveredDrive;
        // The font is chosen anew for each row, otherwise the highlight font would carry over to
        // the rows after the hovered one. A row whose font can't be selected is left without text.
        if (fonts->SelectFont(hovered ? kFileHighlightFont : entryFont) != 0) continue;
        const std::string text = d.drives[i].root + "  " + d.drives[i].typeName;
        DrawFitted(*fonts, text.c_str(), target, d.listLeft + 4, d.listTop + int32_t(i) * kFileDriveRowHeight + 3,
                   d.listRight - d.listLeft - 8, area);
    }
}

void DrawQuestion(FontManager* fonts, const FileDialog& d, Surface* target, Area* area) {
    if (!fonts) return;
    const bool low = GuiScreenWidth && GuiScreenWidth < 640;
    // The low layout uses fixed positions and ignores the centring offset; the larger one adds it,
    // so an offsetX of 80 centres the lines on x 400.
    const int32_t x = low ? 160 : d.offsetX + 320;
    const int32_t y[2] = {low ? 110 : d.offsetY + 220, low ? 124 : d.offsetY + 250};
    for (int i = 0; i < 2; ++i) {
        const char* line = d.question[i].c_str();
        fonts->DrawText(line, target, x, y[i], kTextCentre);
        // The extra pixel makes up for the halving: a width of 101 gives 51 to each side, where 50
        // would fall one short.
        const int32_t half = fonts->TextWidth(line) / 2 + 1;
        if (area) area->Add(LineArea(*fonts, line, x - half, x + half, y[i]));
    }
}

}  // namespace

// Returns null when the art block can't be opened. A block with fewer entries still gives a
// result: missing panels stay unloaded, and without a control map the boxes stay empty and
// FileControlAt finds no control.
std::unique_ptr<FileDialogArt> LoadFileDialogArt(int32_t offsetX, int32_t offsetY) {
    const std::string path = FindDataFile(ArtName(), kArtFolders, nullptr);
    ArtBlock block;
    if (!block.Open(path.c_str())) return nullptr;
    auto art = std::make_unique<FileDialogArt>();
    // The panels at the art's own size, moved by the centring offset: the
    // controls they show are hit-tested and drawn on the same layout, so
    // scaling them to the screen would draw every control away from where
    // it answers.
    for (int frame : {4, 5, 7, 8}) {
        if (frame >= block.EntryCount()) continue;
        GuiImage& panel = art->panels[frame];
        panel.Load(frame, &block, 1, 1, 0, 0, 1.0f, 1.0f);
        if (SurfaceHolder* holder = panel.CurrentFrame()) holder->Offset(offsetX, offsetY);
    }
    if (kFileControlMapLabel < block.EntryCount()) art->controlMap = LoadMartMask(kFileControlMapLabel, &block);
    block.Release();
    // Each pixel's byte is read as a control value, so a map with another pixel size is not
    // scanned.
    if (const MartImage* map = art->controlMap.get(); map && map->bytesPerPixel == 1) {
        for (int32_t y = 0; y < int32_t(map->height); ++y)
            for (int32_t x = 0; x < int32_t(map->width); ++x) {
                const uint32_t v = map->pixels[size_t(y) * map->width + size_t(x)];
                if (v < kFileControlDrive || v > kFileControlCancel) continue;
                DisplayRect& r = art->controlRects[v];
                const int32_t px = x + int32_t(map->hotX), py = y + int32_t(map->hotY);
                // The first pixel found sets the box to that single pixel, because the zeros it
                // starts with would otherwise pull left and top to 0. The + 1 keeps right and
                // bottom exclusive: pixels 10 to 19 give 10 to 20.
                if (Empty(r)) r = DisplayRect{px, py, px + 1, py + 1};
                r.left = std::min(r.left, px), r.top = std::min(r.top, py);
                r.right = std::max(r.right, px + 1), r.bottom = std::max(r.bottom, py + 1);
            }
    }
    return art;
}

// Takes a point in the map's coordinates, so the centring offset must already be taken off. The
// hot spot is subtracted here just as it was added when the boxes were built. Points outside the
// map and values other than the controls' give kFileControlNone.
uint32_t FileControlAt(const FileDialogArt& art, int32_t x, int32_t y) {
    const MartImage* map = art.controlMap.get();
    if (!map || map->bytesPerPixel != 1) return kFileControlNone;
    const int32_t mx = x - int32_t(map->hotX), my = y - int32_t(map->hotY);
    if (mx < 0 || my < 0 || mx >= int32_t(map->width) || my >= int32_t(map->height)) return kFileControlNone;
    const uint32_t v = map->pixels[size_t(my) * map->width + size_t(mx)];
    return v >= kFileControlDrive && v <= kFileControlCancel ? v : kFileControlNone;
}

void DrawFileDialogPanel(FileDialogArt& art, const FileDialog& d, Surface* target) {
    if (!target) return;
    // An index outside 0 to 8 falls back to panel 4, the dialog's initial one.
    const int32_t frame = d.panelFrame >= 0 && d.panelFrame < 9 ? d.panelFrame : 4;
    art.panels[frame].DrawAt(target);
}

// Returns one rectangle for each part drawn, in target coordinates. They may overlap and are not
// clipped to the target. A null target gives an empty list.
std::vector<DisplayRect> DrawFileDialogContent(FileDialogArt& art, const FileDialog& d, Surface* target) {
    std::vector<DisplayRect> drawn;
    if (!target) return drawn;
    const auto keep = [&](const Area& a) {
        if (a.r.right > a.r.left && a.r.bottom > a.r.top) drawn.push_back(a.r);
    };
    FontManager* fonts = TheFontManager;
    const int entryFont = GuiScreenWidth && GuiScreenWidth < 640 ? kFileEntryFontLow : kFileEntryFont;
    // Without the entry font all text is skipped, but the list's bars and arrows are still drawn.
    if (fonts && fonts->SelectFont(entryFont) != 0) fonts = nullptr;
    // Relies on the three question states having consecutive values. The question takes the place
    // of the list and the other texts; states other than these and running draw no content.
    if (d.state >= kFileDialogAskOverwrite && d.state <= kFileDialogQuestion) {
        Area question;
        DrawQuestion(fonts, d, target, &question);
        keep(question);
        return drawn;
    }
    if (d.state != kFileDialogRunning) return drawn;
    Area list;
    DrawList(fonts, d, target, &list);
    keep(list);
    if (fonts) {
        const int32_t line = fonts->LineHeight();
        // The directory path over the list, its end kept when it is too long.
        Area path;
        // The line sits 4 pixels above the list: listTop 100 and a line height of 12 put it at y
        // 84.
        DrawFitted(*fonts, d.Directory().c_str(), target, d.listLeft, d.listTop - line - 4, d.listRight - d.listLeft,
                   &path);
        keep(path);
        const DisplayRect drive = Shifted(art.controlRects[kFileControlDrive], d);
        if (!Empty(drive) && d.selectedDrive >= 0 && size_t(d.selectedDrive) < d.drives.size()) {
            const std::string text = d.drives[size_t(d.selectedDrive)].root + "  " + d.drives[size_t(d.selectedDrive)].typeName;
            Area driveLine;
            DrawFitted(*fonts, text.c_str(), target, drive.left + 4, CentredTop(drive, line), drive.right - drive.left - 8,
                       &driveLine);
            keep(driveLine);
        }
        const DisplayRect name = Shifted(art.controlRects[kFileControlName], d);
        if (!Empty(name)) {
            const int32_t top = CentredTop(name, line);
            Area nameLine;
            DrawFitted(*fonts, d.typed.c_str(), target, name.left + 4, top, name.right - name.left - 10, &nameLine);
            if (d.typing && d.caretOn) {
                // The caret follows the text but stops at the edge of the space when the name is
                // cut. In a box from 100 to 200 the text has 90 pixels, so x is at most 194 and
                // the caret covers 195, still inside the box.
                const int32_t x = name.left + 4 + std::min(fonts->TextWidth(d.typed.c_str()), name.right - name.left - 10);
                Fill(target, x + 1, top, x + 2, top + line, kCaretMark, &nameLine);
            }
            keep(nameLine);
        }
    }
    // Comes last because it must cover the list rows beneath it, and because it changes the
    // selected font, which the lines above use without selecting it again.
    if (d.driveListOpen) {
        Area dropDown;
        DrawDropDown(fonts ? TheFontManager : nullptr, d, target, entryFont, &dropDown);
        keep(dropDown);
    }
    return drawn;
}

// The panel has to come first, as it would paint over the content. The covered rectangles are
// dropped, which suits a caller that redraws the whole frame.
void DrawFileDialog(FileDialogArt& art, const FileDialog& d, Surface* target) {
    DrawFileDialogPanel(art, d, target);
    DrawFileDialogContent(art, d, target);
}

}  // namespace velmora
