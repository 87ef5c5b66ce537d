// The interface's art: the sheets loaded at a game's start, the binding of
// the sprite tables to them, and the game-start routine that prepares the
// whole 2D layer (row tables, clip rectangles, colour tables, primitive
// variants).
#pragma once

#include <cstdint>

#include "gameui/art/gui_sheet.h"
#include "gameui/art/gui_sprite.h"
#include "gameui/draw2d/clip_rect.h"

namespace velmora {

inline constexpr int kGuiSheetCount = 5;

// The sheets by id (null when not loaded), and the radar's map sheet
// (made by the radar). Globals: every sprite of every table points into
// them.
extern GuiSheet* GuiSheets[kGuiSheetCount];
extern GuiSheet* RadarSheet;
// The sheet of an id; ids 5 and 6 (and any other) name none.
GuiSheet* GuiSheetById(int id);

// The display's pixel depth (8 or 16) and 16-bit format, as LoadGuiArt
// found them; the sheets convert to them.
extern int32_t GuiDisplayBits;
extern bool GuiDisplay565;
// Whether the fortress builder's sheet is loaded (set by the session start
// before LoadGuiArt when the builder runs).
extern int32_t LoadBuilderArt;

// Rectangles derived from the layout's sprites when the art is loaded: the
// two tape panels, the radar face, the tree panel and the second tree area.
extern ClipRect TapePanelClips[2];
extern ClipRect RadarFaceClip;
extern ClipRect TreePanelClip;
extern ClipRect SecondTreeClip;

// What the art loading learns of the display: the back buffer's size,
// depth, 16-bit format and pitch, and the depth buffer's pitch.
struct GuiScreenFacts {
    bool present = false;
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 0;
    uint32_t greenMask = 0;
    int32_t pitchBytes = 0;
    int32_t zPitchBytes = 0;
};
using GuiScreenReader = GuiScreenFacts (*)();
// Null restores the display framework's reader (its back buffer and depth
// buffer); tests of the game's start without a display put their own.
void SetGuiScreenReader(GuiScreenReader reader);
GuiScreenFacts ReadGuiScreen();

// Game start: prepares the 2D layer and loads the sheets of the current
// layout (see the steps in the source). 1 on success; 0 without a display,
// or after a sheet failed to load (reported, program shutting down), with
// every sheet released again.
int LoadGuiArt();
// Binds the sheet pointers of the three current sprite tables and resets
// the software cursor.
void InitGuiSprites();
// Releases every sheet (the radar's too).
void ReleaseGuiArt();

// Fills a sheet from an image file ("Couldn't load image file %s.\n" and
// the shutdown when it cannot be read, or is larger than a sheet can be).
// surface 0: a memory sheet (palette entry 0 black; 16-bit copy in 16-bit
// modes, keeping the 8-bit pixels when keep is set); else a display
// surface in the display's format with a source colour key of entry 0.
// 1 on success, 0 on failure (a surface that cannot be created is not a
// failure: the sheet just has none).
int LoadImageToSurface(GuiSheet* sheet, const char* name, int surface, int keep);

// The first sheet's palette entry nearest to a colour (squared distance;
// equal distances: the later entry). 0 without a first sheet.
uint8_t NearestPaletteIndex(uint8_t red, uint8_t green, uint8_t blue);

// Sets the sprite blitters of the primitive table for the pixel depth.
void SelectSpritePrimitives(int bitsPerPixel);

// The first sheet must reach the last font row's glyph line (marker row 383,
// glyphs from two rows below it) besides the swatches at the colour origin.
inline constexpr int32_t kMainSheetMinHeight = 386;

}  // namespace velmora
