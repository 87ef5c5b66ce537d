// Shared set-up of the display tests: a device in exclusive full screen at a
// given mode, and small surfaces with known pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/display/display_device.h"

namespace velmora::testing {

inline RefPtr<DisplayDevice> MakeDevice(int32_t width = 640, int32_t height = 480, int32_t bits = 16) {
    RefPtr<DisplayDevice> dd;
    EXPECT_EQ(DisplayDevice::Create(nullptr, dd.Out()), DD_OK);
    EXPECT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    EXPECT_EQ(dd->SetDisplayMode(width, height, bits), DD_OK);
    return dd;
}

inline RefPtr<Surface> MakeSurface(DisplayDevice* dd, int32_t width, int32_t height, const PixelFormat& format,
                                   uint32_t caps = DDSCAPS_OFFSCREENPLAIN) {
    SurfaceDesc desc;
    desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.caps = caps;
    desc.width = width;
    desc.height = height;
    desc.pixelFormat = format;
    RefPtr<Surface> s;
    EXPECT_EQ(dd->CreateSurface(desc, s.Out()), DD_OK);
    return s;
}

// Writes rows of pixel values (top to bottom) into a surface of 8 or 16 bits.
inline void PutPixels(Surface* s, const std::vector<uint32_t>& values) {
    SurfaceView v;
    ASSERT_EQ(s->LockView(&v), DD_OK);
    for (int32_t y = 0; y < v.height; ++y)
        for (int32_t x = 0; x < v.width; ++x) {
            const uint32_t value = values[size_t(y * v.width + x)];
            if (BytesPerPixel(v.format) == 1) v.Row(y)[x] = uint8_t(value);
            else v.Row16(y)[x] = uint16_t(value);
        }
    s->Unlock();
}

inline std::vector<uint32_t> GetPixels(Surface* s) {
    std::vector<uint32_t> out;
    SurfaceView v;
    EXPECT_EQ(s->LockView(&v), DD_OK);
    for (int32_t y = 0; y < v.height; ++y)
        for (int32_t x = 0; x < v.width; ++x)
            out.push_back(BytesPerPixel(v.format) == 1 ? v.Row(y)[x] : v.Row16(y)[x]);
    s->Unlock();
    return out;
}

}  // namespace velmora::testing
