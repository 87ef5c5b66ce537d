/*
 * Defines the scene's shared values, starting at 16-bit depth and 640x480.
 */
#include "render/framework/scene_values.h"

namespace velmora {

int32_t SceneFrameCount = 0;
int32_t GamePixelDepth = 16;
RenderTargetState TheRenderTarget;
int SceneViewWidth = 640;
int SceneViewHeight = 480;

}  // namespace velmora
