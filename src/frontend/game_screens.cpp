#include "frontend/game_screens.h"

namespace velmora {

MissionMapScreen* TheMissionMapScreen = nullptr;
SurfacePair* TheSurfacePair = nullptr;
FortBuilder* TheFortBuilder = nullptr;

}  // namespace velmora
