// The unit library's art: from "rdata\Library.blk" the backdrop and its
// decorations, the tabs (selected and pointed at), the return button's
// pointed-at image, the list arrow and its pointed-at image and the control
// mask; the unit pictures from "rdata\UnitArt1.blk" and "rdata\UnitArt2.blk"
// by each kind's picture number.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gui/art/gui_image.h"
#include "gui/art/mart_image.h"

namespace velmora {

class Surface;

inline constexpr int kLibraryTabCount = 7;  // controls 2..8
inline constexpr int kLibraryPictureCount = 126;

struct LibraryArt {
    GuiImage backdrop;
    GuiImage decorations[3];  // labels 2 and 28, and 42 in mode 0 only
    // [0] selected, [1] pointed at; by control 2 + i (New, All, Attack,
    // Defense, Energy, Movement, VuveziDuzi).
    GuiImage tabs[2][kLibraryTabCount];
    GuiImage returnPointed;
    GuiImage arrow;
    GuiImage arrowPointed;
    std::unique_ptr<MartImage> mask;
    bool loaded = false;
};

// Opens the block (".\rdata", then ".\data"); without it the library runs
// without art (no mask: no controls but the return button's rectangle).
// Without a display only the mask is read.
std::unique_ptr<LibraryArt> LoadLibraryArt(int mode);

// Each unit kind's picture number (-1: none); below 57 a label of
// "UnitArt1.blk", the others of "UnitArt2.blk".
const std::vector<int16_t>& LibraryPictureNumbers();

// The picture of a kind, placed by its entry; null when the kind has none
// or its block or label cannot be read.
std::unique_ptr<GuiImage> LoadLibraryPicture(int kind);

// Draws the image's current frame with its top-left at (x, y), colour-keyed,
// mirrored top to bottom when asked.
void DrawLibraryImageAt(const GuiImage& image, Surface* target, int32_t x, int32_t y, bool mirrorY);

}  // namespace velmora
