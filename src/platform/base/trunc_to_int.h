// Float to 32-bit integer conversion as the game's processor did it.
#pragma once

#include <cstdint>

namespace velmora {

// Truncates toward zero. NaN and values outside the 32-bit range give
// 0x80000000 (the processor's "integer indefinite"), where a plain C++ cast
// would be undefined behaviour.
constexpr int32_t TruncToInt(float v) {
    // 2^31 is exactly representable; every float below it truncates in range.
    if (!(v > -2147483904.0f && v < 2147483648.0f)) return INT32_MIN;
    return static_cast<int32_t>(v);
}

constexpr int32_t TruncToInt(double v) {
    if (!(v > -2147483649.0 && v < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// Truncates toward zero into the 32-bit range: a value beyond it gives the
// nearest end of the range, NaN gives 0. For figures shown or counted as
// whole numbers that a save or another machine may have made larger than
// an int holds.
constexpr int32_t SaturateToInt(float v) {
    if (!(v == v)) return 0;
    if (v >= 2147483648.0f) return INT32_MAX;
    if (v <= -2147483904.0f) return INT32_MIN;
    return static_cast<int32_t>(v);
}

}  // namespace velmora
