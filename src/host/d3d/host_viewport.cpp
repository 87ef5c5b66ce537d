/*
 * Checks viewport records and turns them into the one ViewportTransform the drawing code reads.
 * SetViewport and SetViewport2 take different records but fill the same transform, and form_
 * remembers which of them came last. A setter stores nothing until its checks have passed, so a
 * refused call leaves the earlier viewport in force. Clearing is handed on to the attached device,
 * so it needs AttachDevice first.
 */
#include "host/d3d/host_viewport.h"

#include <cmath>

#include "host/d3d/d3d_device.h"

namespace velmora {

HostViewport* HostViewport::Create() { return new HostViewport(); }

HostViewport::~HostViewport() {
    // device_ is a plain pointer that holds no reference, so the device is told before this object
    // goes.
    if (device_) device_->DeleteViewport(this);
}

D3dResult HostViewport::SetViewport(const D3dViewportData* d) {
    if (d == nullptr || d->size != kViewportDataSize) return kD3dInvalidParams;
    // Written as !(scale > 0) so that NaN is refused too; the finite test then catches infinity.
    // Both scales are divisors below.
    if (d->width == 0 || d->height == 0 || d->width > 16384 || d->height > 16384 ||
        !(d->scaleX > 0) || !(d->scaleY > 0) || !std::isfinite(d->scaleX) || !std::isfinite(d->scaleY))
        return kD3dInvalidParams;
    data1_ = *d;
    form_ = 1;
    ViewportTransform t;
    // The close-up view's record sets both depth limits to 0: an empty range
    // is taken as the whole range rather than clipping everything away.
    const bool depthRange = d->maxZ > d->minZ;
    t.zMin = depthRange ? d->minZ : 0.0f;
    t.zMax = depthRange ? d->maxZ : 1.0f;
    // Without a limit of its own, the volume is made just wide enough to fill the viewport: width
    // 640 with scaleX 320 gives 640 / 640 = 1, so x runs from -1 to 1.
    const float maxX = d->maxX > 0 ? d->maxX : float(d->width) / (2.0f * d->scaleX);
    const float maxY = d->maxY > 0 ? d->maxY : float(d->height) / (2.0f * d->scaleY);
    t.xMin = -maxX, t.xMax = maxX, t.yMin = -maxY, t.yMax = maxY;
    t.scaleX = d->scaleX;
    t.offsetX = float(d->x) + float(d->width) * 0.5f;
    // Negative because screen rows grow downwards while y grows upwards.
    t.scaleY = -d->scaleY;
    t.offsetY = float(d->y) + float(d->height) * 0.5f;
    // zMax is above zMin by now, even for an empty range in the record, so the divisor is not
    // zero.
    t.scaleZ = 1.0f / (t.zMax - t.zMin);
    t.left = int32_t(d->x), t.top = int32_t(d->y);
    t.right = int32_t(d->x + d->width), t.bottom = int32_t(d->y + d->height);
    // Limits taken from the viewport's size land exactly on its edges.
    t.screenXMin = d->maxX > 0 ? t.offsetX - maxX * t.scaleX : float(d->x);
    t.screenXMax = d->maxX > 0 ? t.offsetX + maxX * t.scaleX : float(d->x) + float(d->width);
    // (y is flipped: the upper limit is the top edge.)
    t.screenYMax = d->maxY > 0 ? t.offsetY - maxY * d->scaleY : float(d->y);
    t.screenYMin = d->maxY > 0 ? t.offsetY + maxY * d->scaleY : float(d->y) + float(d->height);
    transform_ = t;
    return kD3dOk;
}

D3dResult HostViewport::GetViewport(D3dViewportData* d) const {
    if (d == nullptr || d->size != kViewportDataSize) return kD3dInvalidParams;
    // Only the form set last can be read back; setting the other form makes this fail, though
    // data1_ still holds the old record.
    if (form_ != 1) return D3DERR_VIEWPORTDATANOTSET;
    *d = data1_;
    return kD3dOk;
}

D3dResult HostViewport::SetViewport2(const D3dViewport2Data* d) {
    if (d == nullptr || d->size != kViewportDataSize) return kD3dInvalidParams;
    if (d->width == 0 || d->height == 0 || d->width > 16384 || d->height > 16384 ||
        !(d->clipWidth > 0) || !(d->clipHeight > 0) || !std::isfinite(d->clipWidth) ||
        !std::isfinite(d->clipHeight))
        return kD3dInvalidParams;
    data2_ = *d;
    form_ = 2;
    ViewportTransform t;
    const bool depthRange = d->maxZ > d->minZ;
    t.zMin = depthRange ? d->minZ : 0.0f;
    t.zMax = depthRange ? d->maxZ : 1.0f;
    t.xMin = d->clipX, t.xMax = d->clipX + d->clipWidth;
    // clipY is the upper edge, so the volume reaches down from it by clipHeight.
    t.yMin = d->clipY - d->clipHeight, t.yMax = d->clipY;
    t.scaleX = float(d->width) / d->clipWidth;
    t.offsetX = float(d->x) - d->clipX * t.scaleX;
    t.scaleY = -float(d->height) / d->clipHeight;
    // For a 640x480 viewport at 0,0 with clipX -1, clipY 1 and a 2x2 clip size, scaleY is -240 and
    // offsetY 240: y = 1 lands on row 0 and y = -1 on row 480.
    t.offsetY = float(d->y) + d->clipY * float(d->height) / d->clipHeight;
    t.scaleZ = 1.0f / (t.zMax - t.zMin);
    t.left = int32_t(d->x), t.top = int32_t(d->y);
    t.right = int32_t(d->x + d->width), t.bottom = int32_t(d->y + d->height);
    // The clip rectangle maps onto the viewport rectangle by definition.
    t.screenXMin = float(d->x), t.screenXMax = float(d->x) + float(d->width);
    t.screenYMax = float(d->y), t.screenYMin = float(d->y) + float(d->height);
    transform_ = t;
    return kD3dOk;
}

D3dResult HostViewport::GetViewport2(D3dViewport2Data* d) const {
    if (d == nullptr || d->size != kViewportDataSize) return kD3dInvalidParams;
    if (form_ != 2) return D3DERR_VIEWPORTDATANOTSET;
    *d = data2_;
    return kD3dOk;
}

D3dResult HostViewport::SetBackground(D3dMaterialHandle material) {
    background_ = material;
    return kD3dOk;
}

D3dResult HostViewport::Clear(uint32_t count, const D3dRect* rects, uint32_t flags) {
    if (device_ == nullptr) return D3DERR_VIEWPORTHASNODEVICE;
    // A null list is accepted when count is 0, and the device gets both as they are.
    if (count > 0 && rects == nullptr) return kD3dInvalidParams;
    return device_->ClearRects(this, count, rects, flags);
}

}  // namespace velmora
