// The in-game panel: the valley with what the radar has not covered yet
// shaded, the radar disc and the fortresses.
#include <algorithm>

#include "fort/fort.h"
#include "frontend/front_end_state.h"
#include "frontend/mission_map/mission_map_screen.h"
#include "gui/surface/gui_display.h"
#include "gui/surface/pixel_convert.h"
#include "gui/surface/safe_lock.h"
#include "gui/text/font_manager.h"

namespace velmora {

namespace {

// The owners' colours (5-5-5) and their palette indices in 8 bits.
constexpr uint16_t kOwnerRgb[4] = {0x7FFF, 0x7C00, 0x001F, 0x7FE0};
constexpr uint8_t kOwnerIndex[4] = {255, 1, 30, 126};

// Chain rows and spans count from the map's corner, and a span's end is inclusive. Both are
// clipped to the map's width and to the surface, as the pixels are written directly.
template <typename Pixel>
void ShadeRows(const SurfaceView& view, const PointChain& chain, const DisplayRect& map, int32_t rows,
               Pixel shade) {
    const int32_t width = map.right - map.left;
    for (int32_t y = 0; y < rows; ++y) {
        const int32_t sy = map.top + y;
        if (sy < 0 || sy >= view.height) continue;
        Pixel* line = reinterpret_cast<Pixel*>(view.Row(sy));
        for (const PointChain::Span& span : chain.Row(y)) {
            // Every other pixel, the pattern moving by one each row.
            const int32_t a = std::max<int32_t>(span.start, 0), b = std::min<int32_t>(span.end, width - 1);
            // Starts on the first x for which x + y is even: a span from 4 begins at 5 in row 3
            // and at 4 in row 4. The pattern thus hangs on the map and not on the span, so
            // neighbouring spans join without a seam.
            for (int32_t x = a + ((a + y) & 1); x <= b; x += 2) {
                const int32_t sx = map.left + x;
                if (sx >= 0 && sx < view.width) line[sx] = shade;
            }
        }
    }
}

}  // namespace

// Blackens every other pixel of the spans held in points, down to the shorter of the chain and the
// map. Nothing is shaded when there is no chain or the lock fails.
void MissionMapScreen::ShadeCovered(Surface* target) {
    if (!points || !target) return;
    SurfaceDesc desc;
    if (!SafeLock(target, &desc)) return;
    const SurfaceView view = ViewOf(desc);
    const int32_t rows = std::min(points->RowCount(), MapHeight());
    // The pixel type follows the locked surface's own format, since a wrong size would write to
    // the wrong columns.
    if (view.format.bitCount == 8) ShadeRows<uint8_t>(view, *points, mapRect, rows, 0);
    else ShadeRows<uint16_t>(view, *points, mapRect, rows, 0);
    SafeUnlock(target, &desc);
}

// The disc is a square mask of discSide cells a side, placed around the last stamp. INT32_MIN in
// lastStampX means that there is no stamp to draw.
void MissionMapScreen::DrawDisc(Surface* target) {
    if (lastStampX == INT32_MIN || discSide <= 0) return;
    // The disc's outline: filled pixels with an empty neighbour.
    for (int32_t row = 0; row < discSide; ++row)
        for (int32_t c = 0; c < discSide; ++c) {
            if (!disc[size_t(row) * size_t(discSide) + size_t(c)]) continue;
            // The border tests come first and stop the neighbour reads from leaving the row or the
            // mask. With a side of 5, the cell at row 2, column 4 has index 14, and its right
            // neighbour would be the first cell of row 3.
            const bool edge = c == 0 || row == 0 || c == discSide - 1 || row == discSide - 1 ||
                              !disc[size_t(row) * size_t(discSide) + size_t(c - 1)] ||
                              !disc[size_t(row) * size_t(discSide) + size_t(c + 1)] ||
                              !disc[size_t(row - 1) * size_t(discSide) + size_t(c)] ||
                              !disc[size_t(row + 1) * size_t(discSide) + size_t(c)];
            if (!edge) continue;
            // From mask cell to screen: with a stamp at 50 and a radius of 8, column 0 lies 42
            // pixels right of the map's left edge.
            const int32_t x = mapRect.left + lastStampX - discRadius + c;
            const int32_t y = mapRect.top + lastStampY - discRadius + row;
            if (x >= mapRect.left && x < mapRect.right && y >= mapRect.top && y < mapRect.bottom)
                DrawMarker(target, x, y, 1, markerColours[1]);
        }
}

void MissionMapScreen::DrawForts(Surface* target) {
    for (Fort* fort = TheFortList.first; fort; fort = fort->next) {
        int32_t mx = 0, my = 0;
        WorldToMap(fort->x, fort->z, &mx, &my);
        // Only the fortress's point is tested, so a marker near the border may reach a little past
        // the map.
        if (mx < 0 || my < 0 || mx >= MapWidth() || my >= MapHeight()) continue;
        // The owner's colour by the fortress's own side (its player's slot,
        // or its team): the scripts' side byte is theirs to use.
        const int owner = fort->ownId == 255 ? 0 : fort->ownId & 3;
        // The owner is 0 to 3 here, as 255 counts as 0 and other ids keep their low two bits (6
        // gives 2), so it fits both colour tables.
        const uint32_t colour = GuiPixelDepth == 8 ? kOwnerIndex[owner] : MapRgbToPixel(kOwnerRgb[owner]);
        DrawMarker(target, mapRect.left + mx, mapRect.top + my, 5, colour);
    }
}

// Draws the whole panel each frame, without the dirty table or the text strip the front end uses.
// Later parts cover earlier ones, so the shading lies under the disc and fortresses.
void MissionMapScreen::FrameInGame() {
    Surface* target = GuiBackSurface;
    if (!target) return;
    // A zero factorX would put all fortresses on one point. SelectValley also sets the valley and
    // texts that the steps below read.
    if (factorX == 0.0f) SelectValley();
    if (!inGameArtTried) {
        // Once per game: a missing picture leaves the valley out.
        inGameArtTried = 1;
        // This also opens mapArt, which the loop below needs for its two pictures.
        LoadPicture();
        for (int i : {0, 2}) {
            static constexpr int32_t kLabels[6] = {1, 5, 3, 7, 11, 9};
            if (!backdrop[i].surface && mapArt.IsOpen()) backdrop[i].CreateFromImage(kLabels[i], &mapArt, 0);
        }
    }
    // ReturnToGame may clear open in here, and the closed map must not be drawn once more.
    RunButtons(true);
    if (!open) return;
    if (backdrop[0].surface) backdrop[0].Draw(target);
    if (picture.surface) {
        const DisplayRect src{0, 0, std::min(picture.width, MapWidth()), std::min(picture.height, MapHeight())};
        target->BltFast(pictureX, pictureY, picture.surface, &src, DDBLTFAST_WAIT);
    }
    ShadeCovered(target);
    DrawDisc(target);
    DrawForts(target);
    DrawGoals(target, true);
    // DrawGoals leaves another font selected, so the title selects its own.
    if (FontManager* fonts = TheFontManager) {
        fonts->SelectFont(this->fonts[0]);
        if (const char* title = MissionText(0))
            fonts->DrawText(title, target, (textRect.left + textRect.right) / 2, textRect.top, kTextCentre);
    }
    if (hover & kMapHoverButton1) {
        if (backdrop[2].surface) backdrop[2].Draw(target);
    }
    DrawTooltip(target, true);
}

}  // namespace velmora
