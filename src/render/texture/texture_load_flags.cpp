/*
 * Defines both texture failure flags, which start out clear.
 */
#include "render/texture/texture_load_flags.h"

namespace velmora {

int32_t TextureLoadFailedThisGame = 0;
int32_t TextureLoadFailedEver = 0;

}  // namespace velmora
