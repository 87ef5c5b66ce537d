// Whether the host runs without a display (VELMORA_HEADLESS set, or SDL's
// video not initialised): devices then only take injected events.
#pragma once

namespace velmora {

bool HostInputHeadless();

}  // namespace velmora
