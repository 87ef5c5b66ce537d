// Per-row runs of a sprite's opaque pixels: the transparent pixels before
// the first run, the run's length, and the rest of the row. The radar
// builds one for its window so that the rotated map covers only the
// window's shape.
#pragma once

#include <cstdint>
#include <vector>

namespace velmora {

struct GuiSprite;

struct SpriteSpans {
    std::vector<uint16_t> leading;
    std::vector<uint16_t> run;
    std::vector<uint16_t> rest;

    // From the sprite's pixels (8-bit when its sheet has them, else 16-bit);
    // only the first run of a row counts. Empty when the sprite has no
    // readable pixels.
    void Build(const GuiSprite& sprite);
    void Release();
};

}  // namespace velmora
