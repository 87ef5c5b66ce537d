// The unit close-up's camera: the near and far distances of its projection
// and the view distance the model is placed beyond (at view distance + 200
// in front of the camera). Chosen so that the hex models and the largest
// units, scaled by 10 x their type's scale, fill the small window without
// being cut by either plane.
#pragma once

namespace velmora {

struct CloseUpView {
    float nearZ;
    float farZ;
    float viewDistance;
};

extern const CloseUpView kCloseUpView;

// How far in front of the camera the model is placed.
inline float CloseUpModelDistance(const CloseUpView& view) { return view.viewDistance + 200.0f; }

}  // namespace velmora
