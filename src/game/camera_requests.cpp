#include "game/camera_requests.h"

namespace velmora {

int32_t RequestedViewMode = 0;
int32_t RequestedViewSizeStep = 0;
int32_t CameraCommandMode = 0;
int32_t FortifiedHexToggle = 0;

}  // namespace velmora
