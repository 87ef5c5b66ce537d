/*
 * Holds the builder's mode bytes; tree mode is computed at each call.
 */
#include "frontend/builder_screen_mode.h"

#include "game/app_state.h"

namespace velmora {

uint8_t BuilderTestDrive = 0;
uint8_t BuilderFramedView = 0;

bool BuilderTreeMode() { return BuilderFlag != 0 && BuilderTestDrive == 0; }

}  // namespace velmora
