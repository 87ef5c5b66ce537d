#include "fort/last_hex_hit.h"

namespace velmora {

LastHexHitRecord LastHexHit;

}  // namespace velmora
