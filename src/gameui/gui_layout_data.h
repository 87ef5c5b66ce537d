// Authoring helpers of the layout data: each width's file lists the sprite
// records that have a place of their own; every other record of a table is
// the placeholder picture until the part of the interface that draws it
// gets its own.
#pragma once

#include <cstdint>
#include <span>

#include "gameui/gui_layout.h"

namespace velmora {

// Sheet ids.
inline constexpr uint8_t kGuiSheetMain = 0;     // memory, keeps 8-bit pixels
inline constexpr uint8_t kGuiSheetPanels = 1;   // memory, 16-bit only
inline constexpr uint8_t kGuiSheetBlit = 2;     // surface
inline constexpr uint8_t kGuiSheetBlitAlt = 3;  // surface, one pixel shifted
inline constexpr uint8_t kGuiSheetBuild = 4;    // memory, fortress builder only

struct GuiSpriteRow {
    int16_t index;
    GuiSprite sprite;
};

// {x, y, sheet x, sheet y, width, height, hot x, hot y, sheet id, alternate id}
constexpr GuiSprite MakeSprite(int16_t x, int16_t y, int16_t sheetX, int16_t sheetY, int16_t width,
                               int16_t height, int16_t hotX, int16_t hotY, uint8_t sheet, uint8_t alternate) {
    GuiSprite s;
    s.x = x, s.y = y, s.sheetX = sheetX, s.sheetY = sheetY, s.width = width, s.height = height;
    s.hotX = hotX, s.hotY = hotY, s.sheetId = sheet, s.alternateSheetId = alternate;
    return s;
}

// The world-marker records 60..77 of the tree table: the nav marker (60
// visited, 61 not) and the slot letters (62.. visited, 70.. not), 8 x 8
// pictures in a row of the blit sheet, their hot spot at the centre.
std::span<const GuiSpriteRow> WorldMarkerSpriteRows();

// The records 0..59 of the tree table, the marks of the tree's objects in
// the 3D view, in the blit sheet (drawn on the back buffer): the repair
// icons 0..2 (8 x 8), the corner brackets 3..54 (class n = 0..12 of side
// 4 + n, four corners each, hot spot on the corner marked) and the gauge
// grids 55..59 (grid m: frames of 8 + 2m by 4 + m, 4 colour columns by 13
// levels, frames one height - 1 apart).
inline constexpr int kTreeMarkTop = 104;
inline constexpr int kCornerMarkFirstSide = 4;
inline constexpr int kGaugeGridTop = 168;
constexpr int GaugeFrameWidth(int m) { return 8 + 2 * m; }
constexpr int GaugeFrameHeight(int m) { return 4 + m; }
constexpr int GaugeGridLeft(int m) {
    int left = 0;
    for (int k = 0; k < m; ++k) left += 4 * GaugeFrameWidth(k);
    return left;
}
// The world editor's pictures, records 46..87 of the second table, in a
// free part of the main sheet (the overlay draws them into the locked 3D
// picture with the memory sheets' blitter): the eight object markers
// 46..53 (8 x 8, hot spot at the centre) in a row, then the 34 icons
// 54..87 (16 x 16: the mode bar's two pictures a mode, the layer panel's
// letters and switches), sixteen to a row.
inline constexpr int kEditorSpriteLeft = 336;
inline constexpr int kEditorSpriteTop = 104;
inline constexpr int kEditorMarkerFirst = 46;
inline constexpr int kEditorIconFirst = 54;
inline constexpr int kEditorSpriteLast = 87;
inline constexpr int kEditorIconSide = 16;
inline constexpr int kEditorIconsPerRow = 16;
inline constexpr int kEditorIconTop = kEditorSpriteTop + 8;
std::span<const GuiSpriteRow> EditorSpriteRows();
// The close-up's background (main records 12 and 14, one picture): a band
// of the blit sheet of its own below the gauge grids, clear of the cursor
// frames and marks above it.
inline constexpr int kCloseUpSheetX = 0;
inline constexpr int kCloseUpSheetY = kGaugeGridTop + 12 * (GaugeFrameHeight(4) - 1) + GaugeFrameHeight(4);
inline constexpr int kCloseUpWidth = 92;
inline constexpr int kCloseUpHeight = 72;
// The blit sheet's rows (the 640 layout's; the 320 one's are halved).
inline constexpr int kBlitSheetHeight = kCloseUpSheetY + kCloseUpHeight;
std::span<const GuiSpriteRow> TreeMarkSpriteRows();

// The radar's marker records 96..117 of the main table (fortresses 96-99,
// gates 100-101, structures 102-103, objects 104-107, seen-all objects
// 108, nav points 116-117), 8 x 8 pictures in two rows of the main sheet,
// their hot spot at the centre; the same in every layout.
std::span<const GuiSpriteRow> RadarMarkerSpriteRows();

// The radar's opening frames (main records 231..237, shown one a radar
// redraw when the radar opens): each covers the face (record 230) at its
// place on the screen, cut from a row of the main sheet of their own below
// the fonts, one face wide apart.
inline constexpr int kRadarFaceRecord = 230;
inline constexpr int kRadarOpeningFirst = 231;
inline constexpr int kRadarOpeningFrames = 7;
inline constexpr int kRadarOpeningSheetTop = 400;
// Writes records 231..237 of a main table from its face record.
void ApplyRadarOpeningRows(GuiSprite* table);

// The fortress builder's screen, placed for 640 x 480 in every wide layout
// (the builder's own panels are): the frame behind its tree, close-up and
// information panel (main record 223, the left column under the builder's
// top strip, on the builder sheet), the two marks drawn straight on the
// back buffer over the builder's panels (16, 17) and the cannot-afford
// mark over its close-up (73). The marks are 8 x 8 pictures of the blit
// sheet's row 96, after the repair icons; the game's cannot-afford mark
// (72, placed per layout) shares 73's picture.
inline constexpr int kBuilderMarkSheetX = 176;
// The two marks sit inside the top corners of the builder's 3D view (128..520
// across, from 62 down), not in the screen's corner where they read as
// stray pieces of the cursor.
inline constexpr int kBuilderMarkLeftX = 130;
inline constexpr int kBuilderMarkRightX = 510;
inline constexpr int kBuilderMarkY = 64;
inline constexpr int kBuilderMarkSheetY = 96;
inline constexpr int kCannotAffordSheetX = kBuilderMarkSheetX + 16;
inline constexpr int kBuilderScreenSprite = 223;
// The frame laid over the unit close-up window.
inline constexpr int kCloseUpFrameSprite = 18;
std::span<const GuiSpriteRow> BuilderScreenSpriteRows();

// Fills table[0..count) with the placeholder, then writes the rows.
void FillSpriteTable(GuiSprite* table, int count, const GuiSprite& placeholder, std::span<const GuiSpriteRow> rows);
// The 320 tables: every record of the 640 table at half its coordinates
// and size (at least 1 pixel).
void HalveSpriteTable(const GuiSprite* source, GuiSprite* target, int count);

// The placeholder pictures (memory placeholder on the main sheet, surface
// placeholder on the blit sheets), at the 640/800/1024 sheets' scale.
inline constexpr GuiSprite kMemoryPlaceholder = MakeSprite(0, 0, 624, 380, 8, 8, 0, 0, kGuiSheetMain, kGuiSheetMain);
inline constexpr GuiSprite kSurfacePlaceholder = MakeSprite(0, 0, 0, 96, 8, 8, 0, 0, kGuiSheetBlit, kGuiSheetBlitAlt);

// The rows shared by the three wider layouts, which read the same sheets:
// the cursor frames of the second table (shapes of the in-game cursor).
std::span<const GuiSpriteRow> CursorFrameRows();

// Per width (the files gui_layout_<width>.cpp).
extern const GuiLayout kGuiLayout640;
extern const GuiLayout kGuiLayout800;
extern const GuiLayout kGuiLayout1024;
extern const GuiLayout kGuiLayout320;
std::span<const GuiSpriteRow> MainSpriteRows640();
std::span<const GuiSpriteRow> MainSpriteRows800();
std::span<const GuiSpriteRow> MainSpriteRows1024();

// The HUD panels' sprite records for a screen size, written over a main
// table (after its width's own rows), and their text data (320: the 640
// data at half scale).
void ApplyPanelSpriteRows(GuiSprite* table, int32_t width, int32_t height);
HudPanelLayout HudPanelLayoutFor(int32_t width, int32_t height);

// The selection tree's controls (jewels, command buttons, information
// buttons): one place per control, shared by all its state pictures
// (sprites first, first + stride, ... spriteCount of them), and the panel
// sprite the control sits in.
struct TreeControlPlace {
    const char* name;
    int16_t firstSprite;
    int16_t spriteCount;
    int16_t stride;
    int16_t panelSprite;
};
std::span<const TreeControlPlace> TreeControlPlaces();
// The information buttons' pictures (the open halves and the closed
// buttons of both kinds): drawn at the grid's places, not their own.
std::span<const int16_t> InfoButtonSprites();
// Writes the controls' sprite records over a main table (after the panels)
// and gives the text and grid data for a screen size (320: the 640 data at
// half scale).
void ApplyControlSpriteRows(GuiSprite* table, int32_t width, int32_t height);
GuiControlLayout ControlLayoutFor(int32_t width, int32_t height);

}  // namespace velmora
