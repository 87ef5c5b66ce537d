/*
 * Reuses the pixels of a view whose drawing inputs have not changed. Each frame calls Unchanged
 * first, which records the inputs and compares them with the last frame's; on false the caller
 * draws the view and then calls Drawn, on true it calls PutBack instead. Drawn and PutBack share
 * CopyView, which moves or compares the view's colour and depth pixels, and they save and restore
 * the device states and frame stamps that drawing would have left. An input missing from Record
 * would let an outdated picture stay on screen, so whatever newly affects the drawing has to be
 * added there.
 */
#include "scene/still_view.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "fort/fort_builder.h"
#include "game/app_state.h"
#include "game/game_session_state.h"
#include "game/player_view.h"
#include "gameui/viewport/viewport_3d.h"
#include "host/d3d/texture_image.h"
#include "host/display/surface.h"
#include "platform/base/run_log.h"
#include "render/fog/fog_controller.h"
#include "render/framework/current_palette.h"
#include "render/framework/d3d_app.h"
#include "render/framework/display_flags.h"
#include "render/framework/scene_values.h"
#include "render/instance/draw_model_instance.h"
#include "render/math/projection_values.h"
#include "render/math/view_matrices.h"
#include "render/services/fort_render_services.h"
#include "scene/footprint/view_footprint.h"
#include "scene/sky/sky.h"

namespace velmora {

StillView TheStillView;

namespace {

// A surface's shape and pixel format: the pixels kept are of one shape.
void AddSurface(const Surface* surface, DrawingInputs& inputs) {
    // The address is part of the record: null differs from a surface, and a surface made anew at
    // another address counts as a change even with the same shape.
    inputs.Add(surface);
    if (!surface) return;
    inputs.Add(surface->Width());
    inputs.Add(surface->Height());
    inputs.Add(surface->Pitch());
    const PixelFormat& f = surface->Format();
    const uint32_t format[] = {f.flags, f.bitCount, f.redMask, f.greenMask, f.blueMask, f.alphaMask};
    inputs.Add(format);
}

// Transforms are added member by member rather than as whole structures, which keeps padding
// bytes, if there are some, out of the record.
void AddStates(const HostD3DDevice::States& states, DrawingInputs& inputs) {
    inputs.Add(states.render);
    inputs.Add(states.light);
    for (const HostD3DDevice::TransformState& t : states.transforms) {
        inputs.Add(uint8_t(t.byHandle));
        inputs.Add(t.handle);
        inputs.Add(t.value.m);
    }
}

// Matrices are compared as bytes, so values that are equal as numbers but differ in bits, such as
// 0.0 and -0.0, count as different.
bool SameStates(const HostD3DDevice::States& a, const HostD3DDevice::States& b) {
    if (std::memcmp(a.render, b.render, sizeof a.render) != 0 || std::memcmp(a.light, b.light, sizeof a.light) != 0)
        return false;
    for (size_t i = 0; i < std::size(a.transforms); ++i) {
        const HostD3DDevice::TransformState &x = a.transforms[i], &y = b.transforms[i];
        if (x.byHandle != y.byHandle || x.handle != y.handle || std::memcmp(x.value.m, y.value.m, sizeof x.value.m) != 0)
            return false;
    }
    return true;
}

// The view's rectangle within the surface, empty when it lies outside.
bool ViewBox(const Surface* surface, int32_t box[4]) {
    box[0] = std::max(ViewRect.x, 0);
    box[1] = std::max(ViewRect.y, 0);
    box[2] = std::min(ViewRect.x + ViewRect.width, surface->Width());
    box[3] = std::min(ViewRect.y + ViewRect.height, surface->Height());
    return box[0] < box[2] && box[1] < box[3];
}

}  // namespace

bool StillView::Checking() const { return checking_ == 1; }

// Both flags drop together, so a Drawn call that comes before the next Unchanged keeps nothing.
void StillView::Forget() {
    kept_ = false;
    still_ = false;
    last_.Clear();
    last_.MarkUnrepeatable();
}

// Values go in as one sequence, in a fixed order. Each optional group follows the value that
// decides whether it is present, so records with and without the group do not look alike.
void StillView::Record(bool skySkipped) {
    DrawingInputs& in = inputs_;
    in.Clear();
    const D3DAppInfo* info = D3DAppGetInfo();
    HostD3DDevice* device = info ? info->device : nullptr;
    // Without a device, a target or a depth buffer to keep pixels of, the
    // view is always drawn.
    if (!device || !info->renderTarget || !info->zBuffer) {
        in.MarkUnrepeatable();
        return;
    }
    // Where the view is drawn: the device, its viewport and target, the
    // target's palette in an 8-bit mode.
    in.Add(device);
    in.Add(info->viewport);
    AddSurface(info->renderTarget, in);
    AddSurface(info->zBuffer, in);
    in.Add(SeparateRenderTarget);
    in.Add(TheRenderTarget.separate);
    in.Add(TheRenderTarget.divisor);
    in.Add(DisplayPalettized);
    // The palette counts in palettised modes alone; there a changed entry alters the picture
    // although the stored indices stay the same.
    if (DisplayPalettized) {
        for (const PaletteEntry& e : CurrentPalette) {
            const uint8_t rgb[] = {e.red, e.green, e.blue, e.flags};
            in.Add(rgb);
        }
    }
    // The states every drawing starts from, and the textures' contents
    // (a texture made or changed since draws the view).
    HostD3DDevice::States states;
    device->GetStates(&states);
    AddStates(states, in);
    in.Add(TextureStampsIssued());
    // The camera and the projection.
    in.Add(CombinedMatrix.m);
    in.Add(ProjectionMatrix.m);
    in.Add(ProjectionCentre);
    in.Add(ProjectionScale);
    in.Add(ProjectionFocal);
    in.Add(ProjectionNear);
    in.Add(ProjectionFar);
    in.Add(CurrentPlayerView);
    // The pointer has been added already, but the view's members can change behind the same
    // address, so they are recorded by value.
    if (CurrentPlayerView) {
        in.Add(CurrentPlayerView->followed);
        in.Add(CurrentPlayerView->viewMode);
        in.Add(CurrentPlayerView->eye);
    }
    // What decides how the fortresses are lit and drawn.
    in.Add(BuilderFlag);
    in.Add(uint8_t(TheFortBuilder != nullptr));
    if (TheFortBuilder) {
        in.Add(TheFortBuilder->state);
        in.Add(TheFortBuilder->view);
    }
    in.Add(uint8_t(PlayerFortParked()));
    in.Add(RendererLightMode);
    in.Add(TheFogSettings.mode);
    in.Add(TheFogSettings.start);
    in.Add(TheFogSettings.end);
    AppendInstanceSceneInputs(in);
    // The flag is passed on because a view filled black depends on its rectangle alone, and camera
    // movement then adds no difference through the sky.
    AppendSkyInputs(skySkipped, in);
    TheViewFootprint.AppendDrawInputs(in);
}

// With unchanging inputs, the first frame finds no match and is drawn; the second matches but has
// nothing kept, so it is drawn and Drawn keeps it; from the third on the result is true and
// PutBack takes over.
bool StillView::Unchanged(bool skySkipped) {
    if (checking_ < 0) {
        const char* check = std::getenv("VELMORA_CHECK_STILL_VIEW");
        checking_ = check && std::strcmp(check, "1") == 0 ? 1 : 0;
    }
    Record(skySkipped);
    still_ = inputs_.Same(last_);
    // Swapping makes this frame's record the one to compare with next time; the older one left in
    // inputs_ is cleared by the next Record.
    last_.Swap(inputs_);
    // Pixels kept from other inputs must not survive a change, or they could be put back when the
    // view next comes to rest.
    if (!still_) kept_ = false;
    return still_ && kept_ && !Checking();
}

void StillView::Drawn() {
    if (!still_) return;
    D3DAppInfo* info = D3DAppGetInfo();
    HostD3DDevice* device = info ? info->device : nullptr;
    if (!device) return;
    HostD3DDevice::States states;
    device->GetStates(&states);
    // A kept view gets here in checking mode, since otherwise Unchanged would have returned true
    // and the drawing would have been replaced.
    if (kept_) {
        // Checking: the view just drawn against the kept one.
        ++checks_;
        // The three results are worked out before the test, so the log line can name each part
        // that differs.
        const bool samePixels = CopyView(Copy::kCompare, pixels_);
        const bool sameStates = SameStates(states, states_);
        const bool sameFog = fogOnActive_ == TheFogController.fogOnActive;
        if (!samePixels || !sameStates || !sameFog) {
            ++mismatches_;
            RunLog("still view\tframe=%d\tdiffers\tpixels=%d\tstates=%d\tfog=%d", SceneFrameCount, samePixels ? 0 : 1,
                   sameStates ? 0 : 1, sameFog ? 0 : 1);
        }
        // How far the checking has come, now and then.
        if (checks_ % 100 == 1)
            RunLog("still view\tframe=%d\tchecked=%llu\tdiffering=%llu", SceneFrameCount,
                   static_cast<unsigned long long>(checks_), static_cast<unsigned long long>(mismatches_));
        // The kept view is not replaced, so later checks compare with the same reference.
        return;
    }
    // The second frame of the same inputs: its view is kept.
    kept_ = CopyView(Copy::kOut, pixels_);
    states_ = states;
    fogOnActive_ = TheFogController.fogOnActive;
    // What is stored is whether the block was applied in this frame, not the frame number, which
    // would be out of date by the time the view is put back.
    fortBlockApplied_ = FortStateBlock.appliedFrame == SceneFrameCount;
    quadBlockApplied_ = GroundQuadStateBlock.appliedFrame == SceneFrameCount;
}

void StillView::PutBack() {
    // States, stamps and the footprint are left alone when the pixels cannot be copied back.
    if (!CopyView(Copy::kIn, pixels_)) return;
    ++putBack_;
    if (D3DAppInfo* info = D3DAppGetInfo(); info && info->device) info->device->SetStates(states_);
    TheFogController.fogOnActive = fogOnActive_;
    // The stamp takes the current frame's number, as if the drawing had applied the block now.
    if (fortBlockApplied_) FortStateBlock.appliedFrame = SceneFrameCount;
    if (quadBlockApplied_) GroundQuadStateBlock.appliedFrame = SceneFrameCount;
    TheViewFootprint.PassWithoutDrawing();
}

// The buffer holds tightly packed colour rows followed by depth rows. A 640 by 480 view with
// 16-bit colour and 16-bit depth takes 640 * 480 * 4 = 1228800 bytes, with depth starting at
// 614400.
bool StillView::CopyView(Copy how, Pixels& p) {
    D3DAppInfo* info = D3DAppGetInfo();
    Surface* surfaces[2] = {info ? info->renderTarget : nullptr, info ? info->zBuffer : nullptr};
    if (!surfaces[0] || !surfaces[1]) return false;
    int32_t box[4];
    // The box is clipped to the colour target alone, so the depth buffer has to be checked for
    // covering it too.
    if (!ViewBox(surfaces[0], box) || box[2] > surfaces[1]->Width() || box[3] > surfaces[1]->Height()) return false;
    const int32_t bytes[2] = {int32_t(surfaces[0]->Format().bitCount / 8), int32_t(surfaces[1]->Format().bitCount / 8)};
    if (bytes[0] < 1 || bytes[1] < 1) return false;
    const size_t width = size_t(box[2] - box[0]), rows = size_t(box[3] - box[1]);
    const size_t total = width * rows * size_t(bytes[0] + bytes[1]);
    // Copying out sets the buffer's shape. The other two modes demand exactly that shape, which
    // keeps rows of another size from being written to the screen or read past the buffer's end.
    if (how == Copy::kOut) {
        p.left = box[0], p.top = box[1], p.right = box[2], p.bottom = box[3];
        p.colorBytes = bytes[0], p.depthBytes = bytes[1];
        p.bytes.resize(total);
    } else if (p.left != box[0] || p.top != box[1] || p.right != box[2] || p.bottom != box[3] ||
               p.colorBytes != bytes[0] || p.depthBytes != bytes[1] || p.bytes.size() != total) {
        return false;
    }
    // Stays true for both copying modes, where the result therefore means success; a comparison
    // clears it at the first differing row but still runs on to the unlock.
    bool same = true;
    // Runs on across both surfaces, which is what places depth directly after colour.
    size_t at = 0;
    for (int s = 0; s < 2; ++s) {
        const DisplayRect rect{box[0], box[1], box[2], box[3]};
        SurfaceDesc desc;
        // Locking the target has the device draw what it holds first.
        if (Failed(surfaces[s]->Lock(&rect, &desc, DDLOCK_WAIT)) || !desc.surface) return false;
        const size_t rowBytes = width * size_t(bytes[s]);
        auto* first = static_cast<uint8_t*>(desc.surface);
        for (size_t y = 0; y < rows; ++y, at += rowBytes) {
            // The locked pointer stands at the rectangle's top left corner. Surface rows are a
            // pitch apart, which can exceed the row's own bytes, while buffer rows follow each
            // other without gaps.
            uint8_t* row = first + ptrdiff_t(y) * desc.pitch;
            if (how == Copy::kOut)
                std::memcpy(p.bytes.data() + at, row, rowBytes);
            else if (how == Copy::kIn)
                std::memcpy(row, p.bytes.data() + at, rowBytes);
            else
                same = same && std::memcmp(row, p.bytes.data() + at, rowBytes) == 0;
        }
        surfaces[s]->Unlock();
    }
    return same;
}

}  // namespace velmora
