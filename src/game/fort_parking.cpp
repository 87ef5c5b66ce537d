#include "game/fort_parking.h"

namespace velmora {

ParkedFortRecord ParkedFort;

}  // namespace velmora
