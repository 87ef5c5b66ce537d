// The 3D view of a game standing still: the same sky, ground and objects
// frame after frame while the simulation runs on. Before the view is drawn
// everything its drawing reads is recorded (render/instance/drawing_inputs.h:
// the camera, the view's rectangle and target, the fog and the levels of
// detail, the device's states, the textures' contents, the ground's cells,
// every world object, moving object and fortress in view with what it is
// drawn from). A frame whose record is the frame before's would draw the
// very pixels that frame drew: the second of two such frames keeps the
// view's colour and depth pixels once it is drawn, with the device's states
// as the drawing left them, and every further one puts them back instead of
// drawing the view again. What the drawing does besides drawing (moving
// objects' draw matrices, fortresses' render transforms, the selection
// markers) is done all the same. Everything drawn over the view afterwards
// (overlays, weather, the interface, the pointer) is drawn every frame as
// before.
//
// Where nothing of the view covers a pixel (past the world's edge, with no
// sky band above the horizon) the view leaves what the page held, which
// is an older frame's picture drawn or kept alike.
#pragma once

#include <cstdint>
#include <vector>

#include "host/d3d/d3d_device.h"
#include "render/instance/drawing_inputs.h"

namespace velmora {

class StillView {
public:
    // After the frame's footprint, before the view is drawn: records the
    // inputs of its drawing (skySkipped: the view is filled black instead
    // of the sky). True when they are the frame before's and the view drawn
    // from them is kept: PutBack() then takes the place of drawing it.
    bool Unchanged(bool skySkipped);
    // After the view was drawn (depth clear, sky, visible objects): keeps
    // its pixels when its inputs repeat the frame before's; when checking,
    // compares a view that could have been put back with the kept one.
    void Drawn();
    // In place of drawing the view: the kept pixels and device states
    // back, and what the drawing does besides drawing.
    void PutBack();
    // Nothing kept: the next frame's view is drawn (a frame of another kind
    // ran, a game started).
    void Forget();

    // Checking: every view that could be put back is drawn all the same
    // and compared with the kept one (colour, depth and device states);
    // each difference is counted and written to the run log. Set by
    // VELMORA_CHECK_STILL_VIEW=1 at the first frame, or by a test.
    void SetChecking(bool on) { checking_ = on; }
    bool Checking() const;

    // Whether this frame's view repeats the frame before's (drawn or put
    // back).
    bool Repeated() const { return still_; }
    // Views put back instead of drawn, views checked, and checks that
    // found the drawn view different from the kept one.
    uint64_t PutBackCount() const { return putBack_; }
    uint64_t CheckCount() const { return checks_; }
    uint64_t Mismatches() const { return mismatches_; }

private:
    // The pixels of the view's rectangle (clipped to the surface), row
    // after row: colour, then depth.
    struct Pixels {
        int32_t left = 0, top = 0, right = 0, bottom = 0;
        int32_t colorBytes = 0, depthBytes = 0;  // per pixel (0: none)
        std::vector<uint8_t> bytes;
    };
    void Record(bool skySkipped);
    // Copies the view's pixels out of the target into pixels (false when
    // there is no target to read), into the target from pixels, or
    // compares them (true when the same).
    enum class Copy { kOut, kIn, kCompare };
    static bool CopyView(Copy how, Pixels& pixels);

    DrawingInputs inputs_;  // this frame's
    DrawingInputs last_;    // the frame before's
    // The kept view: drawn from inputs equal to last_.
    bool kept_ = false;
    bool still_ = false;  // this frame's inputs repeat the frame before's
    Pixels pixels_;
    HostD3DDevice::States states_;
    int32_t fogOnActive_ = 0;
    // Whether the drawing applied the fortresses' and their shadows' state
    // blocks in its frame.
    bool fortBlockApplied_ = false;
    bool quadBlockApplied_ = false;
    int checking_ = -1;  // -1: not yet read from the environment
    uint64_t putBack_ = 0;
    uint64_t checks_ = 0;
    uint64_t mismatches_ = 0;
};

// The running game's view (global: the frame function carries no context).
extern StillView TheStillView;

}  // namespace velmora
