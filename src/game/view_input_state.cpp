#include "game/view_input_state.h"

namespace velmora {

ViewInputState TheViewInput;

}  // namespace velmora
