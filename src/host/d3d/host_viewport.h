// A viewport: where on the target the device draws and which part of clip
// space maps there, in either of the two forms the game uses (the scale form
// of the close-up view, the clip-space form of the main view), and clearing
// the depth buffer (and colour) over rectangles.
#pragma once

#include "host/d3d/d3d_constants.h"
#include "host/d3d/d3d_types.h"
#include "host/d3d/host_object.h"

namespace velmora {

class HostD3DDevice;

// The viewport reduced to what the pipeline needs: the clip volume in
// normalised coordinates (x/w, y/w, z/w), the mapping to screen and the
// pixel rectangle.
struct ViewportTransform {
    float xMin = -1, xMax = 1, yMin = -1, yMax = 1, zMin = 0, zMax = 1;
    float offsetX = 0, scaleX = 1, offsetY = 0, scaleY = -1, scaleZ = 1;
    // Where the x and y clip planes land on the screen. A vertex made by
    // clipping against one of them is put exactly there: projecting it would
    // land a rounding error inside or outside, and inside loses the first
    // row or column of the viewport.
    float screenXMin = -1, screenXMax = 1, screenYMin = 1, screenYMax = -1;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

class HostViewport final : public HostRefCounted {
public:
    static HostViewport* Create();

    D3dResult SetViewport(const D3dViewportData* data);
    D3dResult GetViewport(D3dViewportData* data) const;
    D3dResult SetViewport2(const D3dViewport2Data* data);
    D3dResult GetViewport2(D3dViewport2Data* data) const;
    D3dResult SetBackground(D3dMaterialHandle material);
    // Clears the given rectangles (D3DCLEAR_ZBUFFER: depth to the farthest
    // value; D3DCLEAR_TARGET: colour to the background material's diffuse).
    D3dResult Clear(uint32_t count, const D3dRect* rects, uint32_t flags);

    bool IsSet() const { return form_ != 0; }
    const ViewportTransform& Transform() const { return transform_; }
    D3dMaterialHandle Background() const { return background_; }

    // Called by the device when the viewport is added to or removed from it.
    void AttachDevice(HostD3DDevice* device) { device_ = device; }
    HostD3DDevice* Device() const { return device_; }

private:
    HostViewport() = default;
    ~HostViewport() override;

    int form_ = 0;  // 0 unset, 1 scale form, 2 clip-space form
    D3dViewportData data1_{};
    D3dViewport2Data data2_{};
    ViewportTransform transform_{};
    D3dMaterialHandle background_ = 0;
    HostD3DDevice* device_ = nullptr;
};

}  // namespace velmora
