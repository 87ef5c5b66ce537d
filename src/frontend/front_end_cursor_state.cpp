/*
 * Defines the front-end cursor flag, which starts at 0, inactive.
 */
#include "frontend/front_end_cursor_state.h"

namespace velmora {

uint8_t FrontEndCursorSetActive = 0;

}  // namespace velmora
