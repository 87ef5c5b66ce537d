// File names of a model bank's cache files in the world directory.
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

// The slice cache name of a placement: the hexadecimal x and z of its
// translation (4 characters each; negative values by their low 16 bits),
// then the extension (".m" or ".p"), then a 2-character hexadecimal scale
// figure: the sum of the rotation part's absolute values, multiplied by 8
// until it reaches 10. Huge or NaN values saturate (NaN is 0) instead of
// wrapping.
std::string BuildCacheName(const float worldMatrix[16], const char* extension);

// The shape cache name of an entry: the name's last 8 characters, ".H" and
// the kind in lower-case hexadecimal.
std::string BuildShapeCacheName(const char* name, uint32_t kind);

}  // namespace velmora
