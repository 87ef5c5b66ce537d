// The unit close-up's camera: the near and far distances of its projection,
// the view distance the model is placed beyond (at view distance + 200 in
// front of the camera), and how much of the world the window frames there.
// Chosen so that the hex models and the units, scaled by 10 x their type's
// scale, fill the small window without being cut by either plane.
#pragma once

namespace velmora {

struct CloseUpView {
    float nearZ;
    float farZ;
    float viewDistance;
    // At the model's distance, the window's half width shows this many
    // units to either side of the model's origin.
    float framedHalfWidth;
};

extern const CloseUpView kCloseUpView;

// How far in front of the camera the model is placed.
inline float CloseUpModelDistance(const CloseUpView& view) { return view.viewDistance + 200.0f; }

// The projection's x and y scales for a close-up window of `width` x
// `height` pixels: the window's half width frames `framedHalfWidth` at the
// model's distance, and a unit of the world is as tall as it is wide on
// the screen. {0, 0} for an empty window.
void CloseUpProjectionScale(const CloseUpView& view, float width, float height, float scale[2]);

}  // namespace velmora
