// The sentence shown to the player for a failed session service call.
#pragma once

#include <cstdint>

namespace velmora {

// The text of a result code: "Unknown error" for a code without one, and
// the empty text for a cancel by the player (callers then show nothing).
const char* DPErrorText(int32_t code);

}  // namespace velmora
