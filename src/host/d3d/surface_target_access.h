// The device's way into a display render-target surface and the depth
// surface attached to it: both are locked for the length of one drawing call
// and unlocked again, so the 2D layer can lock them between draws. Within a
// scene they may stay locked across calls, naming the device as their
// pending writer: whatever reaches them next has it finish first.
#pragma once

#include "host/d3d/render_target_access.h"
#include "host/display/ref_counted.h"
#include "host/display/surface.h"

namespace velmora {

class SurfaceTargetAccess final : public RenderTargetAccess {
public:
    explicit SurfaceTargetAccess(Surface* renderTarget);
    ~SurfaceTargetAccess() override;

    bool Acquire(TargetLock& lock) override;
    void Return() override;
    bool KeepForWriter(PendingWriter* writer) override;
    int32_t Width() const override;
    int32_t Height() const override;
    uint32_t BitsPerPixel() const override;
    bool HasDepth() const override;

    Surface* RenderTarget() const { return target_.Get(); }

private:
    RefPtr<Surface> target_;
    RefPtr<Surface> depth_;  // held while locked
    bool colorLocked_ = false;
    bool kept_ = false;
    uint32_t palette_[256] = {};
};

}  // namespace velmora
