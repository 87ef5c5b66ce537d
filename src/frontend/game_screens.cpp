/*
 * Defines the global surface pair pointer, null at start-up.
 */
#include "frontend/game_screens.h"

namespace velmora {

SurfacePair* TheSurfacePair = nullptr;

}  // namespace velmora
