// How the device reaches the pixels of its render target and depth buffer.
//
// The device asks for the memory once per execute buffer or primitive call
// that draws (never per pixel) and gives it back at the end, so a surface can
// stay unlocked between draws; or, within a scene and where the target can
// watch for readers, keeps it until something needs its pixels. FixedTargetAccess serves memory the caller
// owns (offscreen tests, benchmarks).
#pragma once

#include <cstdint>

#include "host/d3d/raster_target.h"
#include "host/display/pending_writer.h"

namespace velmora {

struct TargetLock {
    RasterTarget color;           // palette field is filled by the device
    DepthTarget depth;
    bool hasDepth = false;
    const uint32_t* palette = nullptr;  // 8-bit targets: 256 x 0x00RRGGBB
};

class RenderTargetAccess {
public:
    virtual ~RenderTargetAccess() = default;
    // Returns false when the memory cannot be reached now (nothing is drawn).
    virtual bool Acquire(TargetLock& lock) = 0;
    virtual void Return() = 0;
    // Whether the memory acquired may stay so after a drawing call, with
    // that call's drawing still recorded: `writer` is then told to finish
    // before the memory is reached any other way. Return() ends it. Memory
    // that nothing can watch (the caller's own) is never kept.
    virtual bool KeepForWriter(PendingWriter* writer) {
        (void)writer;
        return false;
    }
    // Size of the target, without locking it.
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    virtual uint32_t BitsPerPixel() const = 0;
    virtual bool HasDepth() const = 0;
};

class FixedTargetAccess final : public RenderTargetAccess {
public:
    FixedTargetAccess(const RasterTarget& color, const DepthTarget* depth, const uint32_t* palette)
        : color_(color), hasDepth_(depth != nullptr), palette_(palette) {
        if (depth) depth_ = *depth;
    }
    bool Acquire(TargetLock& lock) override {
        lock.color = color_;
        lock.depth = depth_;
        lock.hasDepth = hasDepth_;
        lock.palette = palette_;
        return color_.pixels != nullptr;
    }
    void Return() override {}
    int32_t Width() const override { return color_.width; }
    int32_t Height() const override { return color_.height; }
    uint32_t BitsPerPixel() const override { return color_.bitsPerPixel; }
    bool HasDepth() const override { return hasDepth_; }

private:
    RasterTarget color_;
    DepthTarget depth_{};
    bool hasDepth_;
    const uint32_t* palette_;
};

}  // namespace velmora
