// The system's general result codes that the display and the session
// service share (one definition, so that both may be seen together).
#pragma once

#include <cstdint>

namespace velmora {

inline constexpr int32_t E_INVALIDARG = int32_t(0x80070057u);

}  // namespace velmora
