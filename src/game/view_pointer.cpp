#include "game/view_pointer.h"

namespace velmora {

ViewPointerState TheViewPointer;

}  // namespace velmora
