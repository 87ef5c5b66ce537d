/*
 * Reads both answers from the current player view at each call, keeping no copy.
 */
#include "game/camera_requests.h"

#include "game/player_view.h"

namespace velmora {

int32_t CameraCommandMode() { return CurrentPlayerView ? int32_t(CurrentPlayerView->viewMode) : 0; }

int32_t FortifiedHexToggle() { return CurrentPlayerView ? int32_t(CurrentPlayerView->fortify) : 0; }

}  // namespace velmora
