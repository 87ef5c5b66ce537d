// Forgetting the held left button of the fast mouse, for callers that need
// nothing else of it: after a click opened a screen of its own (the mission
// map), so that the same press does not act again on that screen.
#pragma once

namespace velmora {

// Resets the fast mouse's button state (nothing without a fast mouse).
void ResetFastMouseButtonState();

}  // namespace velmora
