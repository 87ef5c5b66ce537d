/*
 * Prepares the interface's 2D layer when a game starts and owns the sheets its sprites draw from.
 * LoadGuiArt reads the display's facts, fixes the pixel format, derives the clip rectangles, loads
 * each sheet through LoadImageToSurface and then takes colours and ramps from the first sheet. The
 * format must be known before any sheet is loaded, since the sheets convert their pixels to it.
 * InitGuiSprites comes afterwards and turns the sprites' sheet ids into pointers. A failed load
 * releases every sheet, so no partial set remains.
 */
#include "gameui/art/gui_art.h"

#include <algorithm>

#include <cstdio>
#include <new>

#include "gameui/cursor/game_cursor.h"
#include "gameui/draw2d/draw_locks.h"
#include "gameui/draw2d/draw_primitives.h"
#include "gameui/draw2d/draw_target.h"
#include "gameui/draw2d/gui_colours.h"
#include "gameui/draw2d/gui_failure.h"
#include "gameui/gui_layout.h"
#include "gameui/overlay/overlay_line_batch.h"
#include "gameui/overlay/polar_line.h"
#include "gameui/overlay/world_overlays.h"
#include "gameui/tree/tree_layout.h"
#include "host/display/surface.h"
#include "image/image_file.h"
#include "platform/base/link_registry.h"
#include "render/framework/d3d_app.h"

namespace velmora {

GuiSheet* GuiSheets[kGuiSheetCount] = {};
GuiSheet* RadarSheet = nullptr;
int32_t GuiDisplayBits = 16;
bool GuiDisplay565 = true;
int32_t LoadBuilderArt = 0;
ClipRect TapePanelClips[2];
ClipRect RadarFaceClip;
ClipRect TreePanelClip;
ClipRect SecondTreeClip;

namespace {

// Sheets can be no larger than their 16-bit size fields.
constexpr int32_t kLargestSheetSide = 32767;

// Reports before asking for the shutdown. Callers still have to clean up and return 0 themselves.
void ReportCannotLoad(const char* name) {
    char text[300];
    std::snprintf(text, sizeof text, "Couldn't load image file %s.\n", name);
    GuiFailure().reportError(text);
    GuiFailure().shutdownApp();
}

// Right and bottom lie one past the last pixel: x 10 with width 20 gives 10 to 30, the last column
// being 29.
ClipRect SpriteRect(const GuiSprite& s) { return ClipRect{s.x, s.y, s.x + s.width, s.y + s.height}; }

// Fills a display surface of the image's size with the sheet's pixels in
// the display's format; false only when the surface cannot be locked.
bool FillSurfaceSheet(GuiSheet& sheet, const ImageFile& image) {
    D3DAppInfo* info = D3DAppGetInfo();
    DisplayDevice* device = info ? info->directDraw2 : nullptr;
    // Without a device the sheet keeps its palette and colour table and has no surface, which
    // counts as success.
    if (!device) return true;
    Surface* surface = nullptr;
    // The first attempt asks for video memory and the second for system memory. When the display
    // allows only system memory, both ask for that.
    for (int attempt = 0; attempt < 2 && !surface; ++attempt) {
        SurfaceDesc want;
        want.flags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
        want.width = image.width;
        want.height = image.height;
        const bool system = attempt == 1 || info->systemMemoryOnly;
        want.caps = DDSCAPS_OFFSCREENPLAIN | (system ? DDSCAPS_SYSTEMMEMORY : DDSCAPS_VIDEOMEMORY);
        if (Failed(device->CreateSurface(want, &surface))) surface = nullptr;
    }
    if (!surface) return true;  // the sheet simply has no surface
    SurfaceDesc desc;
    if (Failed(LockGuiSurface(surface, &desc))) {
        surface->Release();
        GuiFailure().reportError("Cannot Lock surface");
        GuiFailure().shutdownApp();
        return false;
    }
    // The surface's own depth decides the format here. A 16-bit surface gets colours from the
    // table, any other the palette indices unchanged. Rows advance by the surface's pitch, which
    // may exceed the image's width, while the image's rows are packed.
    const bool sixteen = desc.pixelFormat.bitCount == 16;
    for (int32_t y = 0; y < image.height; ++y) {
        uint8_t* row = static_cast<uint8_t*>(desc.surface) + ptrdiff_t(y) * desc.pitch;
        const uint8_t* src = image.pixels + size_t(y) * size_t(image.width);
        for (int32_t x = 0; x < image.width; ++x) {
            if (sixteen)
                reinterpret_cast<uint16_t*>(row)[x] = sheet.colourTable.size() == 256 ? sheet.colourTable[src[x]] : 0;
            else
                row[x] = src[x];
        }
    }
    surface->Unlock();
    // The key must equal what the loop wrote for index 0: its converted colour at 16 bits, or
    // plain 0 where indices were copied.
    const uint32_t key = sixteen && sheet.colourTable.size() == 256 ? sheet.colourTable[0] : 0;
    const ColorKey colourKey{key, key};
    surface->SetColorKey(DDCKEY_SRCBLT, &colourKey);
    sheet.surface = surface;
    sheet.isSurface = 1;
    // Cleared only now, because the pixel loop and the colour key both read the table.
    sheet.palette = {};
    sheet.colourTable = {};
    return true;
}

GuiScreenFacts FrameworkScreen() {
    // Returned with present false when there is no back buffer to describe. A missing depth buffer
    // only leaves its pitch at 0.
    GuiScreenFacts facts;
    D3DAppInfo* info = D3DAppGetInfo();
    SurfaceDesc screen;
    if (!info || !info->backBuffer || Failed(info->backBuffer->GetSurfaceDesc(&screen))) return facts;
    facts.present = true;
    facts.width = screen.width;
    facts.height = screen.height;
    facts.bitsPerPixel = int32_t(screen.pixelFormat.bitCount);
    facts.greenMask = screen.pixelFormat.greenMask;
    facts.pitchBytes = screen.pitch;
    SurfaceDesc depth;
    if (info->zBuffer && !Failed(info->zBuffer->GetSurfaceDesc(&depth))) facts.zPitchBytes = depth.pitch;
    return facts;
}

GuiScreenReader g_screenReader = nullptr;

// Null: the display framework's reader.
const LinkTableRegistration kGuiScreenReaderLinkTable("GuiScreenReader", [] {
    return LinkSlotList{{"screenReader", g_screenReader == nullptr}};
});

}  // namespace

void SetGuiScreenReader(GuiScreenReader reader) { g_screenReader = reader; }

GuiScreenFacts ReadGuiScreen() { return g_screenReader ? g_screenReader() : FrameworkScreen(); }

GuiSheet* GuiSheetById(int id) { return id >= 0 && id < kGuiSheetCount ? GuiSheets[id] : nullptr; }

int LoadImageToSurface(GuiSheet* sheet, const char* name, int surface, int keep) {
    if (!sheet) return 0;
    // Loaded and checked before the sheet is released, so a file that cannot be used leaves the
    // sheet's old contents in place.
    ImageFile* image = LoadImageFile(nullptr, name);
    if (!image || !image->pixels || !image->palette || image->width < 1 || image->height < 1 ||
        image->width > kLargestSheetSide || image->height > kLargestSheetSide) {
        DestroyImageFile(image);
        ReportCannotLoad(name);
        return 0;
    }
    sheet->Release();
    sheet->width = int16_t(image->width);
    sheet->height = int16_t(image->height);
    sheet->palette.assign(image->palette, image->palette + 768);
    // Must come before the colour table is built, so that the table's entry 0 is converted from
    // black as well. Surface sheets keep the file's colour, as their key is taken from it.
    if (!surface) sheet->palette[0] = sheet->palette[1] = sheet->palette[2] = 0;
    if (GuiDisplayBits == 16) sheet->BuildColourTable(GuiDisplay565);
    bool ok = true;
    if (!surface) {
        sheet->isSurface = 0;
        sheet->pixels.assign(image->pixels, image->pixels + size_t(image->width) * size_t(image->height));
        // Make16Bit may empty these rows again. In 8-bit modes they remain the sheet's only row
        // pointers.
        sheet->BuildRows();
        if (GuiDisplayBits == 16) sheet->Make16Bit(keep);
    } else {
        ok = FillSurfaceSheet(*sheet, *image);
    }
    DestroyImageFile(image);
    return ok ? 1 : 0;
}

void ReleaseGuiArt() {
    for (GuiSheet*& sheet : GuiSheets) {
        delete sheet;
        sheet = nullptr;
    }
    delete RadarSheet;
    RadarSheet = nullptr;
}

int LoadGuiArt() {
    const GuiScreenFacts screen = ReadGuiScreen();
    if (!screen.present) return 0;
    D3DAppInfo* info = D3DAppGetInfo();
    const int32_t width = screen.width, height = screen.height;
    // Every depth other than 16 is handled as 8-bit.
    GuiDisplayBits = screen.bitsPerPixel == 16 ? 16 : 8;
    // 0x07E0 covers the six green bits of 565; with any other mask the 16-bit format is taken as
    // 555.
    GuiDisplay565 = screen.greenMask == 0x07E0;
    if (!CurrentGuiLayout) SelectGuiLayout(width);
    const GuiLayout* layout = CurrentGuiLayout;
    // The clip rectangles below index the main sprite table directly, so it has to exist.
    if (!layout || !CurrentGuiSprites.main) return 0;
    const bool hardware = InGameDrawFlagA != 0;

    // 1, 2: row tables and the hex quads.
    AllocateDrawRowTables(height);
    CreateHexQuadMatrix();
    BuildHexQuads();

    // 3: clip rectangles.
    FullScreenClip = ClipRect{0, 0, width, height};
    const GuiSprite* main = CurrentGuiSprites.main;
    TapePanelClips[0] = SpriteRect(main[242]);
    TapePanelClips[1] = SpriteRect(main[243]);
    RadarFaceClip = SpriteRect(main[230]);
    // The tree's rows are drawn where they answer the pointer: the tree's
    // panel, between the command buttons and the radar, left of its scroll
    // bar (not the whole tree panel picture, whose top holds the buttons).
    TreePanelClip = TreeLayoutForWidth(layout->width).panelClip;
    const bool narrow = layout->width <= 320;
    // The builder's rows end where its list's panel does, above the
    // builder's information panel at the column's foot.
    SecondTreeClip = ClipRect{4, 144, 112, std::min(height - 9, TreeLayoutForWidth(layout->width).builderClip.bottom)};

    // 4: the sheets.
    ReleaseGuiArt();
    struct SheetFile {
        const char* file;
        const char* narrowFile;
        bool wanted;
        int surface;
        int keep;
    };
    // Only the first sheet keeps its 8-bit pixels in 16-bit modes: the colours in step 6 are read
    // through its rows, which Make16Bit would otherwise empty.
    const SheetFile files[kGuiSheetCount] = {
        {".\\orvinart\\gui.lbm", ".\\orvinart\\guilow.lbm", true, 0, 1},
        {".\\orvinart\\gui2.lbm", nullptr, true, 0, 0},
        {".\\orvinart\\blit.lbm", ".\\orvinart\\blitlow.lbm", true, 1, 0},
        {".\\orvinart\\blit2.lbm", ".\\orvinart\\blitlow2.lbm", hardware, 1, 0},
        {".\\orvinart\\build.lbm", nullptr, LoadBuilderArt != 0, 0, 0},
    };
    for (int id = 0; id < kGuiSheetCount; ++id) {
        const SheetFile& f = files[id];
        const char* name = narrow ? f.narrowFile : f.file;
        // A sheet with no narrow file is skipped in layouts up to 320 wide, and its slot stays
        // null.
        if (!f.wanted || !name) continue;
        GuiSheets[id] = new (std::nothrow) GuiSheet;
        if (!GuiSheets[id]) continue;
        if (!LoadImageToSurface(GuiSheets[id], name, f.surface, f.keep)) {
            ReleaseGuiArt();
            return 0;
        }
        if (id == 0) {
            // The swatches and the font rows are read from it unchecked later.
            const GuiSheet& s = *GuiSheets[0];
            if (!s.HasPixels8() || layout->colourOriginX < 0 || layout->colourOriginY < 0 ||
                layout->colourOriginX + 2 * kGuiColourRampCount > s.width || layout->colourOriginY + 18 > s.height ||
                s.height < kMainSheetMinHeight) {
                ReleaseGuiArt();
                ReportCannotLoad(name);
                return 0;
            }
        }
    }
    // Reached without a first sheet only when its allocation failed, since a failed load has
    // already returned.
    if (!GuiSheets[0]) {
        ReleaseGuiArt();
        ReportCannotLoad(narrow ? files[0].narrowFile : files[0].file);
        return 0;
    }

    // 5: the interface surface is copied with black as its key.
    if (info && info->guiSurface) {
        const ColorKey key{0, 0};
        info->guiSurface->SetColorKey(DDCKEY_SRCBLT, &key);
    }

    // 6: the named colours and the ramps.
    const GuiSheet& first = *GuiSheets[0];
    const int32_t x0 = layout->colourOriginX, y0 = layout->colourOriginY;
    // Gives palette indices, not display colours. The size check on the first sheet keeps the ramp
    // reads inside its rows.
    auto pixel = [&first](int32_t x, int32_t y) { return first.rows[size_t(y)][x]; };
    // Three swatch rows fill entries 0-13, 14-29 and 30-37. Entry 20, for example, comes from
    // column x0 + 6 of the second row.
    for (int i = 0; i < 14; ++i) GuiColours[i] = pixel(x0 + i, y0);
    for (int i = 0; i < 16; ++i) GuiColours[14 + i] = pixel(x0 + i, y0 + 1);
    for (int i = 0; i < 8; ++i) GuiColours[30 + i] = pixel(x0 + i, y0 + 2);
    for (int k = 0; k < kGuiColourRampCount; ++k)
        for (int i = 0; i < 6; ++i) {
            // Each ramp takes two neighbouring columns, six rows at a time. For k = 1 and i = 2,
            // entries 2 and 8 come from columns x0 + 2 and x0 + 3 at row y0 + 8, and entries 14
            // and 20 from the same columns at row y0 + 14.
            GuiColourRamps[k][i] = pixel(x0 + 2 * k, y0 + 6 + i);
            GuiColourRamps[k][6 + i] = pixel(x0 + 2 * k + 1, y0 + 6 + i);
            GuiColourRamps[k][12 + i] = pixel(x0 + 2 * k, y0 + 12 + i);
            GuiColourRamps[k][18 + i] = pixel(x0 + 2 * k + 1, y0 + 12 + i);
        }

    // 7: colour tables and the primitive variants.
    if (GuiDisplayBits == 16)
        BuildGuiPalette16(first.palette.data(), GuiDisplay565);
    else
        BuildShadeTable8(first.palette.data());
    SelectDrawPrimitives(GuiDisplayBits);
    SelectSpritePrimitives(GuiDisplayBits);

    // 8: the overlays' line drawing for the renderer kind.
    SelectDrawPolarLine(hardware ? 1 : 0);
    if (hardware) CreateOverlayLineBatch();

    // 9: the row tables for the display's pitch.
    FillDrawRowTables(height, screen.pitchBytes / DrawTarget.bytesPerPixel, screen.zPitchBytes / 2);
    return 1;
}

// Must run again after each LoadGuiArt, which deletes the old sheets and makes new ones; earlier
// bindings would point at freed memory.
void InitGuiSprites() {
    auto bind = [](GuiSprite* table, int count) {
        if (!table) return;
        for (int i = 0; i < count; ++i) {
            GuiSprite& s = table[i];
            // Ids 5 and 6 clear the pointer, as does the id of a sheet that was not loaded. A
            // larger id leaves the pointer untouched.
            if (s.sheetId <= 6) s.sheet = GuiSheetById(s.sheetId);
            if (s.alternateSheetId <= 6) s.alternateSheet = GuiSheetById(s.alternateSheetId);
        }
    };
    bind(CurrentGuiSprites.second, kSecondSpriteCount);
    bind(CurrentGuiSprites.main, kMainSpriteCount);
    bind(CurrentGuiSprites.tree, kTreeSpriteCount);
    InitSoftwareCursor();
}

uint8_t NearestPaletteIndex(uint8_t red, uint8_t green, uint8_t blue) {
    const GuiSheet* sheet = GuiSheets[0];
    if (!sheet || sheet->palette.size() < 768) return 0;
    int best = 0;
    int bestDistance = 0x7FFFFFFF;
    for (int i = 0; i < 256; ++i) {
        const int dr = sheet->palette[size_t(i) * 3] - red;
        const int dg = sheet->palette[size_t(i) * 3 + 1] - green;
        const int db = sheet->palette[size_t(i) * 3 + 2] - blue;
        // At most 3 * 255 * 255 = 195075, so the sum fits an int and entry 0 always beats the
        // starting distance.
        const int d = dr * dr + dg * dg + db * db;
        // With <=, a tie moves to the later entry. Asking for black therefore gives index 0, the
        // transparent one, only if no other entry is equally near.
        if (d <= bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return uint8_t(best);
}

}  // namespace velmora
