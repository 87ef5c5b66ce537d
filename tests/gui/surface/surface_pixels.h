// Reading and writing every pixel of a small surface in the tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/display/surface.h"

namespace velmora::test {

// All pixels in row order, one element each whatever the depth. If the lock fails the result is
// empty, so a comparison with a real picture fails.
inline std::vector<uint32_t> ReadPixels(Surface* s) {
    std::vector<uint32_t> out;
    SurfaceView v;
    if (Failed(s->LockView(&v))) return out;
    for (int32_t y = 0; y < v.height; ++y)
        for (int32_t x = 0; x < v.width; ++x) out.push_back(v.format.bitCount == 8 ? v.Row(y)[x] : v.Row16(y)[x]);
    s->Unlock();
    return out;
}

// Missing values are written as 0 and surplus ones ignored. A failed lock ends only this helper:
// the test is marked failed but runs on.
inline void WritePixels(Surface* s, const std::vector<uint32_t>& pixels) {
    SurfaceView v;
    ASSERT_EQ(s->LockView(&v), DD_OK);
    size_t i = 0;
    for (int32_t y = 0; y < v.height; ++y)
        for (int32_t x = 0; x < v.width; ++x, ++i) {
            const uint32_t p = i < pixels.size() ? pixels[i] : 0;
            if (v.format.bitCount == 8)
                v.Row(y)[x] = uint8_t(p);
            else
                v.Row16(y)[x] = uint16_t(p);
        }
    s->Unlock();
}

}  // namespace velmora::test
