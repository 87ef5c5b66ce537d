// What a failed model texture leaves behind.
//
// Both flags are set when a texture stored in a model file cannot be made
// into device textures (typically video memory running out). Model textures
// are then not attempted again in this game, and in later games only the
// colour-keyed ones, which a model cannot be drawn properly without.
// Global because the frame code clears the first at every game start and
// the material reader decides by both.
#pragma once

#include <cstdint>

namespace velmora {

extern int32_t TextureLoadFailedThisGame;  // cleared at every game start
extern int32_t TextureLoadFailedEver;      // never cleared

}  // namespace velmora
