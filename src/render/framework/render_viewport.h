// The render viewport: the viewport model drawing executes into. It is
// the framework's main viewport, except while the unit close-up draws its
// model into the close-up viewport.
#pragma once

#include "host/d3d/host_viewport.h"

namespace velmora {

// Makes a viewport the one model drawing executes into; null (or no
// argument, or the main viewport) the main one.
void SetRenderViewport(HostViewport* viewport = nullptr);
// The viewport model drawing executes into now (null without a display).
HostViewport* CurrentRenderViewport();

}  // namespace velmora
