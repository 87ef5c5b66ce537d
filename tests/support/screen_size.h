// A screen size a test is played at, and its name in a parameterised
// test's list (640x480x16): the font tests draw the same text at each.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

namespace velmora::test {

struct ScreenSize {
    int32_t width, height, bits;
};

inline void PrintTo(const ScreenSize& s, std::ostream* os) { *os << s.width << "x" << s.height << "x" << s.bits; }

inline std::string ScreenSizeName(const ::testing::TestParamInfo<ScreenSize>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) + "x" +
           std::to_string(info.param.bits);
}

}  // namespace velmora::test
