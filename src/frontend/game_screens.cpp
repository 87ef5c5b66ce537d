#include "frontend/game_screens.h"

namespace velmora {

MissionMapScreen* TheMissionMapScreen = nullptr;
SurfacePair* TheSurfacePair = nullptr;

}  // namespace velmora
