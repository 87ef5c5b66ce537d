// Names made of a stem and a number for tables of generated test entries.
#pragma once

#include <string>

namespace velmora::test {

// "r" and 3 give "r3". Built by appending to the stem: the shorter
// `"r" + std::to_string(3)` inserts at the front of a fresh string, which an
// optimised GCC 12 build reports as an overlapping copy that cannot happen.
inline std::string NumberedName(const char* stem, long long n) {
    std::string name(stem);
    name += std::to_string(n);
    return name;
}

}  // namespace velmora::test
