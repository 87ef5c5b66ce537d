#include "world/model_cache_name.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace velmora {
namespace {

// Truncated toward zero, saturating at the 32-bit limits; NaN gives 0.
int32_t TruncateSaturating(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0f) return INT32_MAX;
    if (value <= -2147483648.0f) return INT32_MIN;
    return int32_t(value);
}

// Lower-case hexadecimal, cut to its first `width` characters or padded in
// front with '0' to that many.
std::string FixedHex(uint32_t value, size_t width) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", value);
    std::string s(text);
    if (s.size() > width) return s.substr(0, width);
    return std::string(width - s.size(), '0') + s;
}

uint32_t Coordinate(float value) {
    const int32_t v = TruncateSaturating(value);
    return v < 0 ? uint32_t(v) & 0xFFFFu : uint32_t(v);
}

}  // namespace

std::string BuildCacheName(const float m[16], const char* extension) {
    float s = 0.0f;
    for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10}) s += std::fabs(m[i]);
    while (s < 10.0f && s != 0.0f) s *= 8.0f;
    const int32_t scale = TruncateSaturating(s);
    return FixedHex(Coordinate(m[12]), 4) + FixedHex(Coordinate(m[14]), 4) + (extension ? extension : "") +
           FixedHex(uint32_t(scale), 2);
}

std::string BuildShapeCacheName(const char* name, uint32_t kind) {
    const char* n = name ? name : "";
    const size_t length = std::strlen(n);
    char text[16];
    std::snprintf(text, sizeof text, "%x", kind);
    return std::string(length > 8 ? n + length - 8 : n) + ".H" + text;
}

}  // namespace velmora
