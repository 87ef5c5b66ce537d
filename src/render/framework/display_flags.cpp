#include "render/framework/display_flags.h"

namespace velmora {

// Globals: the settings write them and the framework and the scene read
// them wherever they need them.
int32_t SeparateRenderTarget = 0;
int32_t GouraudShading = 1;
uint8_t Use16BitTextures = 0;
int32_t DisplayDeviceFlag = 0;
int32_t DisplaySwitch1 = 0;
int32_t DisplaySwitch4 = 0;
int32_t DisplaySwitch6 = 0;
int32_t DriverFlag = 0;

}  // namespace velmora
