/*
 * Drives a software rasteriser behind a Direct3D style device. Execute buffers and direct draw
 * calls both decode their vertices into processed_, in clip space or already in screen space, and
 * pass points, lines and triangles on from there. BeginDrawing must succeed before anything is
 * drawn: it takes the render target and brings viewport and render states to the rasteriser.
 * EndCall then either gives the target back or keeps it for the rest of the scene, and
 * FinishWriting flushes and returns a target still held. Triangles go over one by one until the
 * rasteriser records, and after that as numbers into a shared set of corners.
 */
#include "host/d3d/d3d_device.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "host/d3d/device_caps.h"
#include "host/d3d/execute_buffer.h"
#include "host/d3d/host_material.h"
#include "host/d3d/host_texture.h"
#include "host/d3d/host_viewport.h"
#include "host/d3d/kept_devices.h"
#include "host/d3d/triangle_clipper.h"
#include "platform/base/byte_io.h"

namespace velmora {

namespace {

// Matrices are stored row by row and vectors are rows multiplied from the left, so the product
// applies a first and b second.
D3dMatrix Multiply(const D3dMatrix& a, const D3dMatrix& b) {
    D3dMatrix r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r.m[i * 4 + j] = a.m[i * 4 + 0] * b.m[0 * 4 + j] + a.m[i * 4 + 1] * b.m[1 * 4 + j] +
                             a.m[i * 4 + 2] * b.m[2 * 4 + j] + a.m[i * 4 + 3] * b.m[3 * 4 + j];
        }
    }
    return r;
}

// The offsets are those of a 32-byte vertex: position at 0, a reserved word at 12, the two colours
// at 16 and 20, texture coordinates at 24.
D3dLVertex DecodeLVertex(const uint8_t* p) {
    D3dLVertex v;
    v.x = LoadF32LE(p), v.y = LoadF32LE(p + 4), v.z = LoadF32LE(p + 8);
    v.reserved = LoadU32LE(p + 12);
    v.color = LoadU32LE(p + 16), v.specular = LoadU32LE(p + 20);
    v.tu = LoadF32LE(p + 24), v.tv = LoadF32LE(p + 28);
    return v;
}

HostD3DDevice::Processed DecodeTLVertex(const uint8_t* p) {
    HostD3DDevice::Processed v;
    v.x = LoadF32LE(p), v.y = LoadF32LE(p + 4), v.z = LoadF32LE(p + 8);
    const float rhw = LoadF32LE(p + 12);
    // A zero, negative, infinite or NaN value falls back to 1, since NaN also fails the
    // comparison: 0.5 is kept, -2 becomes 1.
    v.w = (rhw > 0.0f && std::isfinite(rhw)) ? rhw : 1.0f;  // holds rhw for screen vertices
    v.color = LoadU32LE(p + 16), v.specular = LoadU32LE(p + 20);
    v.tu = LoadF32LE(p + 24), v.tv = LoadF32LE(p + 28);
    v.screen = true;
    // Marks the slot as filled; execute buffers skip primitives that name a slot without this
    // mark.
    v.valid = true;
    return v;
}

// For a screen vertex p.w already is the reciprocal, so it is passed on without a division. Clip
// space vertices must not come through here, because their w means something else.
RasterVertex ScreenToRaster(const HostD3DDevice::Processed& p, D3dColor color, D3dColor specular) {
    return ScreenVertex(p.x, p.y, p.z, p.w, color, specular, p.tu, p.tv);
}

}  // namespace

// The target is borrowed here: the caller must keep it alive longer than the device, whose
// destructor may still flush into it and return it.
HostD3DDevice* HostD3DDevice::Create(D3dDeviceKind kind, RenderTargetAccess* target) {
    if (target == nullptr) return nullptr;
    return new HostD3DDevice(kind, target);
}

// The device owns this target. Moving the unique_ptr does not move the object it points to, so the
// raw pointer taken by the constructor stays good, and members are destroyed only after the
// destructor body has finished writing.
HostD3DDevice* HostD3DDevice::Create(D3dDeviceKind kind, std::unique_ptr<RenderTargetAccess> target) {
    if (target == nullptr) return nullptr;
    HostD3DDevice* device = new HostD3DDevice(kind, target.get());
    device->ownedTarget_ = std::move(target);
    return device;
}

HostD3DDevice::HostD3DDevice(D3dDeviceKind kind, RenderTargetAccess* target)
    : kind_(kind), target_(target) {
    uint32_t* rs = renderStates_;
    rs[D3DRENDERSTATE_TEXTUREADDRESS] = D3DTADDRESS_WRAP;
    // Depth testing starts on only when the target has a depth buffer to test against.
    rs[D3DRENDERSTATE_ZENABLE] = target->HasDepth() ? 1 : 0;
    rs[D3DRENDERSTATE_FILLMODE] = D3DFILL_SOLID;
    rs[D3DRENDERSTATE_SHADEMODE] = D3DSHADE_GOURAUD;
    rs[D3DRENDERSTATE_PLANEMASK] = 0xFFFFFFFFu;
    rs[D3DRENDERSTATE_ZWRITEENABLE] = 1;
    rs[D3DRENDERSTATE_LASTPIXEL] = 1;
    rs[D3DRENDERSTATE_TEXTUREMAG] = D3DFILTER_NEAREST;
    rs[D3DRENDERSTATE_TEXTUREMIN] = D3DFILTER_NEAREST;
    // One and zero are the pair that UpdatePipeline reads as no blending.
    rs[D3DRENDERSTATE_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRENDERSTATE_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRENDERSTATE_TEXTUREMAPBLEND] = D3DTBLEND_MODULATE;
    rs[D3DRENDERSTATE_CULLMODE] = D3DCULL_CCW;
    rs[D3DRENDERSTATE_ZFUNC] = D3DCMP_LESSEQUAL;
    rs[D3DRENDERSTATE_ALPHAFUNC] = D3DCMP_ALWAYS;
    rs[D3DRENDERSTATE_TEXTUREADDRESSU] = D3DTADDRESS_WRAP;
    rs[D3DRENDERSTATE_TEXTUREADDRESSV] = D3DTADDRESS_WRAP;
}

// Drawing is finished first, while the target can still be written and so that the kept list does
// not hold a pointer to a dead device. Viewports may outlive the device through other references,
// so each is detached before its reference is dropped.
HostD3DDevice::~HostD3DDevice() {
    FinishWriting();
    for (HostViewport* v : viewports_) {
        v->AttachDevice(nullptr);
        v->Release();
    }
}

D3dResult HostD3DDevice::GetCaps(D3dDeviceDesc* hardware, D3dDeviceDesc* software) const {
    // The caller must fill in both size fields beforehand; a mismatch in either one refuses the
    // whole call.
    if (hardware == nullptr || software == nullptr || hardware->size != kDeviceDescSize ||
        software->size != kDeviceDescSize)
        return kD3dInvalidParams;
    DescribeDevice(kind_, hardware, software);
    return kD3dOk;
}

D3dResult HostD3DDevice::EnumTextureFormats(TextureFormatCallback callback, void* context) const {
    if (callback == nullptr) return kD3dInvalidParams;
    for (const D3dTextureFormat& f : DeviceTextureFormats()) {
        // A callback that returns 0 stops the enumeration early, which still counts as success.
        if (callback(f, context) == 0) break;
    }
    return kD3dOk;
}

D3dResult HostD3DDevice::CreateExecuteBuffer(const ExecuteBufferDesc* desc, HostExecuteBuffer** out) {
    if (out == nullptr) return kD3dInvalidParams;
    *out = nullptr;
    // The output is already null here, so a failure from this point on leaves no stale pointer
    // with the caller. The size field counts only if its flag is set.
    if (desc == nullptr || desc->size != kExecuteBufferDescSize || !(desc->flags & D3DDEB_BUFSIZE))
        return kD3dInvalidParams;
    if (desc->bufferSize == 0 || desc->bufferSize > kMaxExecuteBufferSize) return D3DERR_EXECUTE_CREATE_FAILED;
    *out = new HostExecuteBuffer(this, desc->bufferSize);
    return kD3dOk;
}

D3dResult HostD3DDevice::CreateMatrix(D3dMatrixHandle* out) {
    if (out == nullptr) return kD3dInvalidParams;
    // The search starts at the next unused number and skips 0 and handles still in use: with 5
    // next but taken, the result is 6 and the search resumes at 7. Zero is never given out because
    // a transform bound to it reads as the identity.
    D3dMatrixHandle h = nextMatrix_;
    while (h == 0 || matrices_.count(h)) ++h;
    nextMatrix_ = h + 1;
    matrices_[h] = D3dIdentityMatrix();
    *out = h;
    return kD3dOk;
}

D3dResult HostD3DDevice::SetMatrix(D3dMatrixHandle handle, const D3dMatrix* matrix) {
    if (matrix == nullptr) return kD3dInvalidParams;
    auto it = matrices_.find(handle);
    if (it == matrices_.end()) return D3DERR_MATRIX_SETDATA_FAILED;
    // Transforms bound by handle store the number and not the contents, so they pick up the new
    // matrix the next time they are resolved.
    it->second = *matrix;
    return kD3dOk;
}

D3dResult HostD3DDevice::GetMatrix(D3dMatrixHandle handle, D3dMatrix* out) const {
    if (out == nullptr) return kD3dInvalidParams;
    auto it = matrices_.find(handle);
    if (it == matrices_.end()) return D3DERR_MATRIX_GETDATA_FAILED;
    *out = it->second;
    return kD3dOk;
}

// Transform slots bound to this handle are left alone; ResolveTransform no longer finds the matrix
// and gives the identity for them.
D3dResult HostD3DDevice::DeleteMatrix(D3dMatrixHandle handle) {
    if (matrices_.erase(handle) == 0) return D3DERR_MATRIX_DESTROY_FAILED;
    return kD3dOk;
}

D3dResult HostD3DDevice::AddViewport(HostViewport* viewport) {
    if (viewport == nullptr) return kD3dInvalidParams;
    // Adding a viewport twice succeeds without a second reference, so one DeleteViewport balances
    // it. A viewport attached to another device is refused.
    if (viewport->Device() == this) return kD3dOk;
    if (viewport->Device() != nullptr) return kD3dInvalidParams;
    viewport->AddRef();
    viewport->AttachDevice(this);
    viewports_.push_back(viewport);
    // The first viewport becomes the current one, so direct drawing works without a call to
    // SetCurrentViewport.
    if (currentViewport_ == nullptr) currentViewport_ = viewport;
    return kD3dOk;
}

D3dResult HostD3DDevice::DeleteViewport(HostViewport* viewport) {
    // The search compares pointers only, so a null or foreign viewport is turned away without
    // being dereferenced.
    auto it = std::find(viewports_.begin(), viewports_.end(), viewport);
    if (it == viewports_.end()) return kD3dInvalidParams;
    viewports_.erase(it);
    // If the current viewport goes, the one that was added earliest of those left takes its place,
    // or none.
    if (currentViewport_ == viewport) currentViewport_ = viewports_.empty() ? nullptr : viewports_.front();
    // Detaching comes before Release, which may drop the last reference.
    viewport->AttachDevice(nullptr);
    viewport->Release();
    return kD3dOk;
}

D3dResult HostD3DDevice::SetCurrentViewport(HostViewport* viewport) {
    // AddViewport and DeleteViewport keep the viewport's device pointer in step with the list, so
    // this test stands in for a search.
    if (viewport == nullptr || viewport->Device() != this) return kD3dInvalidParams;
    currentViewport_ = viewport;
    return kD3dOk;
}

// Only the flag changes here; the target is not taken until something is drawn.
D3dResult HostD3DDevice::BeginScene() {
    if (inScene_) return D3DERR_SCENE_IN_SCENE;
    inScene_ = true;
    return kD3dOk;
}

D3dResult HostD3DDevice::EndScene() {
    if (!inScene_) return D3DERR_SCENE_NOT_IN_SCENE;
    inScene_ = false;
    // A target kept across the scene's calls is flushed and given back here, so the finished
    // picture is in it when this returns.
    FinishWriting();
    return kD3dOk;
}

// Flushes without returning the target, so the next call of the scene can go on drawing without
// taking it again.
void HostD3DDevice::EndLayer() {
    // Only recorded drawing is held back; what was drawn at once is done.
    if (inScene_ && drawing_) raster_.Flush();
}

// Transforms are copied as slots: one bound by handle is saved as its handle, not as the matrix
// behind it at this moment.
void HostD3DDevice::GetStates(States* out) const {
    std::copy(std::begin(renderStates_), std::end(renderStates_), out->render);
    std::copy(std::begin(lightStates_), std::end(lightStates_), out->light);
    std::copy(std::begin(transforms_), std::end(transforms_), out->transforms);
}

void HostD3DDevice::SetStates(const States& states) {
    std::copy(std::begin(states.render), std::end(states.render), renderStates_);
    std::copy(std::begin(states.light), std::end(states.light), lightStates_);
    std::copy(std::begin(states.transforms), std::end(states.transforms), transforms_);
    // The copy does not compare old and new values, so the pipeline is rebuilt at the next draw in
    // any case.
    pipelineDirty_ = true;
}

D3dResult HostD3DDevice::SetRenderState(uint32_t state, uint32_t value) {
    if (state == 0 || state >= kRenderStateCount) return kD3dInvalidParams;
    // Setting a state to the value it already has leaves the pipeline as it is, which spares a
    // rebuild between draws of one execute buffer.
    if (renderStates_[state] != value) {
        renderStates_[state] = value;
        pipelineDirty_ = true;
    }
    return kD3dOk;
}

D3dResult HostD3DDevice::GetRenderState(uint32_t state, uint32_t* value) const {
    if (value == nullptr || state == 0 || state >= kRenderStateCount) return kD3dInvalidParams;
    *value = renderStates_[state];
    return kD3dOk;
}

// No pipeline rebuild is asked for, because UpdatePipeline reads render states only.
D3dResult HostD3DDevice::SetLightState(uint32_t state, uint32_t value) {
    if (state == 0 || state >= kLightStateCount) return kD3dInvalidParams;
    lightStates_[state] = value;
    return kD3dOk;
}

D3dResult HostD3DDevice::GetLightState(uint32_t state, uint32_t* value) const {
    if (value == nullptr || state == 0 || state >= kLightStateCount) return kD3dInvalidParams;
    *value = lightStates_[state];
    return kD3dOk;
}

D3dResult HostD3DDevice::SetTransform(uint32_t state, const D3dMatrix* matrix) {
    if (matrix == nullptr || state < D3DTRANSFORMSTATE_WORLD || state > D3DTRANSFORMSTATE_PROJECTION)
        return kD3dInvalidParams;
    // A matrix set directly is copied into the slot and ends any binding by handle that an execute
    // buffer made.
    transforms_[state].byHandle = false;
    transforms_[state].handle = 0;
    transforms_[state].value = *matrix;
    return kD3dOk;
}

// Gives the matrix in effect now: for a slot bound by handle that is the current contents of the
// handle's matrix.
D3dResult HostD3DDevice::GetTransform(uint32_t state, D3dMatrix* out) const {
    if (out == nullptr || state < D3DTRANSFORMSTATE_WORLD || state > D3DTRANSFORMSTATE_PROJECTION)
        return kD3dInvalidParams;
    *out = ResolveTransform(transforms_[state]);
    return kD3dOk;
}

D3dMatrix HostD3DDevice::ResolveTransform(const TransformSlot& slot) const {
    if (!slot.byHandle) return slot.value;
    // A handle of 0 or one deleted since binding reads as the identity.
    auto it = matrices_.find(slot.handle);
    return it == matrices_.end() ? D3dIdentityMatrix() : it->second;
}

// The order is world, then view, then projection, which fits the row vectors of ProcessLit.
// Handles are resolved at each call, so the result must not be kept across matrix changes.
D3dMatrix HostD3DDevice::CombinedTransform() const {
    return Multiply(Multiply(ResolveTransform(transforms_[D3DTRANSFORMSTATE_WORLD]),
                             ResolveTransform(transforms_[D3DTRANSFORMSTATE_VIEW])),
                    ResolveTransform(transforms_[D3DTRANSFORMSTATE_PROJECTION]));
}

// Builds the whole pixel setup anew from the render states. Shade and cull mode are not part of
// it; CurrentTriangleMode reads those when triangles are drawn.
void HostD3DDevice::UpdatePipeline() {
    const uint32_t* rs = renderStates_;
    PixelPipeline p;
    p.texture = HostTexture::Lookup(rs[D3DRENDERSTATE_TEXTUREHANDLE]);
    // The magnification filter alone decides, and anything but nearest counts as linear.
    p.linearFilter = rs[D3DRENDERSTATE_TEXTUREMAG] != D3DFILTER_NEAREST;
    p.textureBlend = rs[D3DRENDERSTATE_TEXTUREMAPBLEND];
    p.colorKey = rs[D3DRENDERSTATE_COLORKEYENABLE] != 0;
    p.zTest = rs[D3DRENDERSTATE_ZENABLE] != 0;
    // Depth writes depend on the depth test: with ZENABLE at 0 nothing is written, even if
    // ZWRITEENABLE is 1.
    p.zWrite = p.zTest && rs[D3DRENDERSTATE_ZWRITEENABLE] != 0;
    p.zFunc = rs[D3DRENDERSTATE_ZFUNC];
    p.srcBlend = rs[D3DRENDERSTATE_SRCBLEND];
    p.destBlend = rs[D3DRENDERSTATE_DESTBLEND];
    // Some passes set the blend factors without the enable state; they are
    // meant to blend, so factors other than (one, zero) blend on their own.
    const bool plainFactors = p.srcBlend == D3DBLEND_ONE && p.destBlend == D3DBLEND_ZERO;
    p.blend = !plainFactors;
    p.stipple = rs[D3DRENDERSTATE_STIPPLEDALPHA] != 0;
    // A test that passes everything is the same as none, so it is left off even when enabled.
    p.alphaTest = rs[D3DRENDERSTATE_ALPHATESTENABLE] != 0 && rs[D3DRENDERSTATE_ALPHAFUNC] != D3DCMP_ALWAYS;
    p.alphaFunc = rs[D3DRENDERSTATE_ALPHAFUNC];
    p.alphaRef = rs[D3DRENDERSTATE_ALPHAREF];
    p.fog = rs[D3DRENDERSTATE_FOGENABLE] != 0;
    // Drops the top byte and keeps the three colour bytes.
    p.fogColor = rs[D3DRENDERSTATE_FOGCOLOR] & 0x00FFFFFFu;
    p.specular = rs[D3DRENDERSTATE_SPECULARENABLE] != 0;
    raster_.SetPipeline(p);
    pipelineDirty_ = false;
}

// Called before each draw instruction, not just once per call: the target is taken only if none is
// held, and viewport and pipeline are passed on only if they changed. False means the target
// cannot be drawn to now and nothing is held.
bool HostD3DDevice::BeginDrawing(const HostViewport* viewport) {
    if (!drawing_) {
        TargetLock lock;
        if (!target_->Acquire(lock)) return false;
        if (lock.color.bitsPerPixel == 8) {
            // An 8-bit target needs its palette to turn colours into indices. The target was
            // already acquired, so it must be returned before giving up.
            if (lock.palette == nullptr) {
                target_->Return();
                return false;
            }
            inversePalette_.SetPalette(lock.palette);
            // Points at a member rather than a local, so the table is still there for drawing
            // after this function returns.
            lock.color.palette = &inversePalette_;
        }
        raster_.SetTarget(lock.color, lock.hasDepth ? &lock.depth : nullptr);
        // A scene's frames may repeat (a view standing still): its drawing
        // is recorded whole and a repeat takes the pixels drawn before.
        raster_.SetReuseRepeats(inScene_ && lock.color.bitsPerPixel == 16);
        drawing_ = true;
        pipelineDirty_ = true;
    }
    // Within one call the viewport is set up once; EndCall clears the pointer, so changes made to
    // the same viewport between calls are not missed.
    if (drawViewport_ != viewport) {
        drawViewport_ = viewport;
        const ViewportTransform& t = viewport->Transform();
        raster_.SetScissor(t.left, t.top, t.right, t.bottom);
        raster_.SetViewTransform(t);
    }
    // State instructions that stand between two draws of an execute buffer take effect here.
    if (pipelineDirty_) UpdatePipeline();
    return true;
}

// Must follow the drawing of each call. It keeps the target for the next call when that pays, and
// otherwise finishes the drawing at once.
void HostD3DDevice::EndCall() {
    // The next call sees the viewport and the render states afresh, as if
    // the target had been given back.
    drawViewport_ = nullptr;
    pipelineDirty_ = true;
    if (!drawing_) return;
    // Palettised targets are not kept: their palette is read at every call.
    // A scene's target is kept from its first call on, drawn at once or
    // recorded: giving it back and taking it again at every call of a
    // frame's start costs more than that drawing.
    if (inScene_ && raster_.Threads() > 1 && target_->BitsPerPixel() == 16) {
        // Once kept, the target is not asked again, and the device is entered in the list just
        // once, until FinishWriting takes it out.
        if (kept_ || target_->KeepForWriter(this)) {
            if (!kept_) KeptDevices().Add(this);
            kept_ = true;
            return;
        }
    }
    FinishWriting();
}

// May be called at any time: with no drawing open and nothing kept it only clears the viewport
// pointer. The flags fall as the work is done, so a second call does not return the target twice.
void HostD3DDevice::FinishWriting() {
    if (drawing_) {
        // Whatever the drawing threads still have goes into the target
        // before it is given back to be read, locked or flipped.
        raster_.Flush();
        target_->Return();
        drawing_ = false;
    }
    if (kept_) {
        KeptDevices().Remove(this);
        kept_ = false;
    }
    drawViewport_ = nullptr;
}

// Reaches devices that EndCall left holding their targets, through the list they entered
// themselves in.
void HostD3DDevice::FinishAllPending() { KeptDevices().FinishOnThisThread(); }

// Vertices arrive already lit, so colours pass through unchanged and only the position is
// transformed. The caller must have checked that both source and destination ranges fit.
void HostD3DDevice::ProcessLit(const uint8_t* src, uint32_t count, Processed* dst, const D3dMatrix& m,
                               const ViewportTransform& t) const {
    for (uint32_t i = 0; i < count; ++i, src += kVertexSize) {
        const D3dLVertex v = DecodeLVertex(src);
        Processed& p = dst[i];
        // The position is a row vector with w taken as 1, so translation sits in elements 12 to
        // 14: with an identity matrix except for 5 in element 12, x = 2 becomes 7 and w stays 1.
        p.x = v.x * m.m[0] + v.y * m.m[4] + v.z * m.m[8] + m.m[12];
        p.y = v.x * m.m[1] + v.y * m.m[5] + v.z * m.m[9] + m.m[13];
        p.z = v.x * m.m[2] + v.y * m.m[6] + v.z * m.m[10] + m.m[14];
        p.w = v.x * m.m[3] + v.y * m.m[7] + v.z * m.m[11] + m.m[15];
        p.color = v.color;
        p.specular = v.specular;
        p.tu = v.tu;
        p.tv = v.tv;
        // The code holds one bit for each plane the vertex lies outside of. Three corners that
        // share a bit lie beyond the same plane, which is why the triangle paths test the codes
        // with AND.
        p.clip = ClipCode(p.x, p.y, p.z, p.w, t);
        p.screen = false;
        p.valid = true;
    }
}

TriangleMode HostD3DDevice::CurrentTriangleMode() const {
    return TriangleMode{renderStates_[D3DRENDERSTATE_SHADEMODE] == D3DSHADE_FLAT,
                        renderStates_[D3DRENDERSTATE_CULLMODE]};
}

void HostD3DDevice::HandOverCorners() {
    // Recorded by number: the call's corners are handed over once, not
    // three per triangle.
    if (cornerBase_ != kNoCorners) return;
    // Vertex i of processed_ gets the number cornerBase_ + i: with a base of 100, vertex 7 is
    // corner 107. Whoever changes processed_ must reset cornerBase_ to kNoCorners, or triangles
    // would use the old corners.
    ClipCorner* corners = raster_.NewCorners(uint32_t(processed_.size()), &cornerBase_);
    for (size_t i = 0; i < processed_.size(); ++i) corners[i] = processed_[i];
}

// The caller must have checked the three indices. Triangles in screen space, and all of them while
// the rasteriser is not recording, are drawn directly.
void HostD3DDevice::DrawTriangleAt(uint32_t i1, uint32_t i2, uint32_t i3) {
    const Processed &a = processed_[i1], &b = processed_[i2], &c = processed_[i3];
    if (a.screen || b.screen || c.screen || !raster_.RecordsClipTriangles()) return DrawTriangle(a, b, c);
    // Tested before the corners are handed over, so a call with nothing in view copies no corners.
    if (a.clip & b.clip & c.clip) return;  // wholly outside one plane
    HandOverCorners();
    raster_.RecordClipTriangle(cornerBase_ + i1, cornerBase_ + i2, cornerBase_ + i3, CurrentTriangleMode());
}

// Expects indices already checked and every vertex processed, as DrawVertices arranges; unlike
// DrawTriangleItems it tests neither. Left over corners are ignored: n = 8 gives triangles at 0
// and 3, and stops at 6.
void HostD3DDevice::DrawCornerTriangleList(uint32_t n, const uint16_t* indices, bool screen) {
    auto index = [indices](uint32_t i) { return indices ? uint32_t(indices[i]) : i; };
    uint32_t i = 0;
    // The start of a frame is drawn at once, triangle by triangle; once the
    // rasteriser records, the rest of the list goes over in one go.
    for (; i + 2 < n && !raster_.RecordsClipTriangles(); i += 3) DrawTriangleAt(index(i), index(i + 1), index(i + 2));
    // The whole list was drawn directly, or fewer than three corners are left.
    if (i + 2 >= n) return;
    HandOverCorners();
    // Room is taken for the most that can be needed, and the number kept is reported afterwards:
    // with n = 9 and i = 3 that is two triangles of three numbers each.
    uint32_t* slot = raster_.ClipTriangleSlots((n - i) / 3);
    uint32_t kept = 0;
    for (; i + 2 < n; i += 3) {
        const uint32_t i1 = index(i), i2 = index(i + 1), i3 = index(i + 2);
        // Wholly outside a plane (screen corners have no planes).
        if (processed_[i1].clip & processed_[i2].clip & processed_[i3].clip) continue;
        // Rejected triangles do not advance the slot, so the kept ones lie packed without gaps.
        slot[0] = cornerBase_ + i1, slot[1] = cornerBase_ + i2, slot[2] = cornerBase_ + i3;
        slot += 3;
        ++kept;
    }
    raster_.RecordClipTriangles(kept, CurrentTriangleMode(), screen);
}

// The items come straight from an execute buffer, so their corners are checked one by one and a
// bad triangle is dropped without failing the rest. itemSize is the stride and may be larger than
// the part read.
void HostD3DDevice::DrawTriangleItems(const uint8_t* item, uint32_t count, uint32_t itemSize) {
    const uint32_t vertexCount = uint32_t(processed_.size());
    // The corners of item k, false when one is out of range or was never
    // processed (such a triangle is skipped).
    auto corners = [&](uint32_t& i1, uint32_t& i2, uint32_t& i3) {
        i1 = LoadU16LE(item), i2 = LoadU16LE(item + 2), i3 = LoadU16LE(item + 4);
        if (i1 >= vertexCount || i2 >= vertexCount || i3 >= vertexCount) return false;
        return processed_[i1].valid && processed_[i2].valid && processed_[i3].valid;
    };
    uint32_t i = 0, i1 = 0, i2 = 0, i3 = 0;
    // The rasteriser is asked before each triangle because it may begin to record partway through;
    // i and item carry over to the loop below.
    for (; i < count && !raster_.RecordsClipTriangles(); ++i, item += itemSize)
        if (corners(i1, i2, i3)) DrawTriangleAt(i1, i2, i3);
    if (i == count) return;
    // Recording: the rest goes over by corner numbers, in runs of
    // triangles of one space (clip or screen).
    HandOverCorners();
    const TriangleMode mode = CurrentTriangleMode();
    uint32_t* slot = raster_.ClipTriangleSlots(count - i);
    uint32_t kept = 0;
    bool keptScreen = false;
    for (; i < count; ++i, item += itemSize) {
        if (!corners(i1, i2, i3)) continue;
        const Processed &a = processed_[i1], &b = processed_[i2], &c = processed_[i3];
        const bool screen = a.screen;
        if (b.screen != screen || c.screen != screen) continue;  // mixed spaces mean nothing
        if (!screen && (a.clip & b.clip & c.clip)) continue;     // wholly outside one plane
        // A recorded run has a single space, so a change closes it: three clip triangles followed
        // by two screen ones are recorded as a run of 3 here and a run of 2 after the loop.
        if (kept > 0 && screen != keptScreen) {
            raster_.RecordClipTriangles(kept, mode, keptScreen);
            // The count still includes the current triangle, which is written into the new slots
            // just below.
            slot = raster_.ClipTriangleSlots(count - i);
            kept = 0;
        }
        keptScreen = screen;
        slot[0] = cornerBase_ + i1, slot[1] = cornerBase_ + i2, slot[2] = cornerBase_ + i3;
        slot += 3;
        ++kept;
    }
    raster_.RecordClipTriangles(kept, mode, keptScreen);
}

// Screen triangles are set up here and can be dropped by ScreenTriangle, while clip space
// triangles go on unprojected.
void HostD3DDevice::DrawTriangle(const Processed& a, const Processed& b, const Processed& c) {
    const TriangleMode mode = CurrentTriangleMode();
    if (a.screen || b.screen || c.screen) {
        if (!(a.screen && b.screen && c.screen)) return;  // mixed spaces mean nothing
        RasterVertex r[3];
        if (!ScreenTriangle(a, b, c, mode, r)) return;
        raster_.DrawTriangle(r[0], r[1], r[2]);
        ++trianglesDrawn_;
        return;
    }
    if (a.clip & b.clip & c.clip) return;  // wholly outside one plane
    // Clipping, projection and culling are the rasteriser's: it may leave
    // them to its drawing threads.
    raster_.DrawClipTriangle(a, b, c, mode);
}

// Unlike triangles, lines in clip space are clipped and projected here, against the viewport that
// BeginDrawing stored; it must have run first. A line with one end in each space is dropped.
void HostD3DDevice::DrawLine(const Processed& a, const Processed& b) {
    if (a.screen || b.screen) {
        if (!(a.screen && b.screen)) return;
        raster_.DrawLine(ScreenToRaster(a, a.color, a.specular), ScreenToRaster(b, b.color, b.specular));
        return;
    }
    RasterVertex ends[2];
    if (ClipLine(a, b, drawViewport_->Transform(), ends)) raster_.DrawLine(ends[0], ends[1]);
}

void HostD3DDevice::DrawPoint(const Processed& p) {
    if (p.screen) {
        raster_.DrawPoint(ScreenToRaster(p, p.color, p.specular));
        return;
    }
    // A point has no part that could remain, so a single bit in its code is enough to drop it.
    if (p.clip) return;
    raster_.DrawPoint(ProjectCorner(p, drawViewport_->Transform()));
}

D3dResult HostD3DDevice::Execute(HostExecuteBuffer* buffer, HostViewport* viewport, uint32_t flags) {
    (void)flags;  // clipping is always done: an unclipped buffer that strays stays safe
    if (buffer == nullptr || viewport == nullptr) return kD3dInvalidParams;
    if (buffer->Device() != this) return kD3dInvalidParams;
    if (buffer->IsLocked()) return D3DERR_EXECUTE_LOCKED;
    if (!viewport->IsSet()) return D3DERR_VIEWPORTDATANOTSET;
    // EndCall follows whatever the result is, so a buffer that fails halfway keeps what it drew
    // and leaves the target in order.
    const D3dResult result = RunInstructions(buffer, viewport);
    EndCall();
    return result;
}

// Walks the instruction stream, in which each header gives an opcode, an item size and an item
// count. Draw instructions refer to vertices by number in processed_, so an earlier instruction of
// the same run must have processed them. States set before a failure stay set.
D3dResult HostD3DDevice::RunInstructions(HostExecuteBuffer* buffer, HostViewport* viewport) {
    const ExecuteData& ed = buffer->Data();
    const uint8_t* bytes = buffer->Bytes();
    const uint64_t size = buffer->Size();
    // SetExecuteData checked these, but the buffer could have been described
    // before; check again rather than trust.
    if (uint64_t(ed.vertexOffset) + uint64_t(ed.vertexCount) * kVertexSize > size ||
        uint64_t(ed.instructionOffset) + uint64_t(ed.instructionLength) > size)
        return D3DERR_EXECUTE_FAILED;
    const uint32_t vertexCount = ed.vertexCount;
    const uint8_t* vertices = bytes + ed.vertexOffset;
    // Every slot starts unprocessed, so nothing from an earlier buffer can be drawn by number.
    processed_.assign(vertexCount, Processed{});
    cornerBase_ = kNoCorners;

    uint32_t pos = ed.instructionOffset;
    const uint32_t end = ed.instructionOffset + ed.instructionLength;
    // Reaching the end without an exit instruction is a success, and a tail too short for a header
    // is ignored.
    while (pos + kInstructionHeaderSize <= end) {
        const uint8_t opcode = bytes[pos];
        const uint32_t itemSize = bytes[pos + 1];
        const uint32_t count = LoadU16LE(bytes + pos + 2);
        // Cannot overflow: the largest product is 255 * 65535 = 16711425. Items of 8 bytes with a
        // count of 3 give 24.
        const uint32_t payload = itemSize * count;
        const uint8_t* item = bytes + pos + kInstructionHeaderSize;
        // Checked before any item is read. Together with the smallest item size tested in each
        // case, this keeps the reads below inside the buffer.
        if (uint64_t(pos) + kInstructionHeaderSize + payload > end) return D3DERR_EXECUTE_FAILED;
        switch (opcode) {
            case D3DOP_EXIT:
                return kD3dOk;
            case D3DOP_TRIANGLE: {
                // An empty instruction neither takes the target nor has its item size checked.
                if (count == 0) break;
                if (itemSize < kTriangleItemSize) return D3DERR_EXECUTE_FAILED;
                if (!BeginDrawing(viewport)) break;  // target unavailable: draw nothing
                DrawTriangleItems(item, count, itemSize);
                break;
            }
            case D3DOP_LINE: {
                if (count == 0) break;
                // A line item is two 16-bit vertex numbers, hence four bytes at least.
                if (itemSize < 4) return D3DERR_EXECUTE_FAILED;
                if (!BeginDrawing(viewport)) break;
                for (uint32_t i = 0; i < count; ++i, item += itemSize) {
                    const uint32_t i1 = LoadU16LE(item), i2 = LoadU16LE(item + 2);
                    if (i1 >= vertexCount || i2 >= vertexCount) continue;
                    if (!processed_[i1].valid || !processed_[i2].valid) continue;
                    DrawLine(processed_[i1], processed_[i2]);
                }
                break;
            }
            case D3DOP_POINT: {
                if (count == 0) break;
                if (itemSize < 4) return D3DERR_EXECUTE_FAILED;
                if (!BeginDrawing(viewport)) break;
                for (uint32_t i = 0; i < count; ++i, item += itemSize) {
                    const uint32_t n = LoadU16LE(item), first = LoadU16LE(item + 2);
                    // Both values are at most 65535, so the sum cannot wrap. A run past the end is
                    // cut short: first = 10 and n = 5 with 12 vertices draws 10 and 11.
                    for (uint32_t k = first; k < first + n && k < vertexCount; ++k) {
                        if (processed_[k].valid) DrawPoint(processed_[k]);
                    }
                }
                break;
            }
            case D3DOP_STATETRANSFORM:
            case D3DOP_STATELIGHT:
            case D3DOP_STATERENDER: {
                if (count != 0 && itemSize < kStateItemSize) return D3DERR_EXECUTE_FAILED;
                for (uint32_t i = 0; i < count; ++i, item += itemSize) {
                    const uint32_t state = LoadU32LE(item), value = LoadU32LE(item + 4);
                    if (opcode == D3DOP_STATETRANSFORM) {
                        if (state < D3DTRANSFORMSTATE_WORLD || state > D3DTRANSFORMSTATE_PROJECTION) continue;
                        // Only the handle is noted, even if no such matrix exists yet. It takes
                        // precedence over a matrix set by SetTransform, until that is called
                        // again.
                        transforms_[state].byHandle = true;
                        transforms_[state].handle = value;
                    } else if (opcode == D3DOP_STATELIGHT) {
                        SetLightState(state, value);  // unknown states are skipped
                    } else {
                        // A changed value marks the pipeline, and the next draw instruction brings
                        // it to the rasteriser.
                        SetRenderState(state, value);
                    }
                }
                break;
            }
            case D3DOP_PROCESSVERTICES: {
                if (count != 0 && itemSize < kProcessVerticesItemSize) return D3DERR_EXECUTE_FAILED;
                for (uint32_t i = 0; i < count; ++i, item += itemSize) {
                    const uint32_t pvFlags = LoadU32LE(item);
                    const uint32_t start = LoadU16LE(item + 4), dest = LoadU16LE(item + 6);
                    const uint32_t n = LoadU32LE(item + 8);
                    // n is a full 32-bit value, so the sums need 64 bits. Both the vertices read
                    // and the slots written must lie within the buffer's vertex count.
                    if (uint64_t(start) + n > vertexCount || uint64_t(dest) + n > vertexCount)
                        return D3DERR_EXECUTE_FAILED;
                    const uint32_t op = pvFlags & D3DPROCESSVERTICES_OPMASK;
                    cornerBase_ = kNoCorners;  // what was handed over is out of date
                    if (op == D3DPROCESSVERTICES_TRANSFORM) {
                        // Late binding: the matrices behind the bound handles
                        // are read now, not when the states were set.
                        ProcessLit(vertices + size_t(start) * kVertexSize, n, processed_.data() + dest,
                                   CombinedTransform(), viewport->Transform());
                    } else if (op == D3DPROCESSVERTICES_COPY) {
                        // These vertices are already in screen space, so they are decoded without
                        // matrices or viewport.
                        for (uint32_t k = 0; k < n; ++k)
                            processed_[dest + k] = DecodeTLVertex(vertices + size_t(start + k) * kVertexSize);
                    } else {
                        return D3DERR_EXECUTE_FAILED;  // lighting is not offered
                    }
                }
                break;
            }
            default:
                // Matrix load/multiply, texture load, branches, spans and
                // status updates are not offered: refuse the rest.
                return D3DERR_EXECUTE_FAILED;
        }
        pos += kInstructionHeaderSize + payload;
    }
    return kD3dOk;
}

D3dResult HostD3DDevice::DrawPrimitive(uint32_t primitive, uint32_t vertexType, const void* vertices,
                                       uint32_t vertexCount, uint32_t flags) {
    (void)flags;
    return DrawVertices(primitive, vertexType, vertices, vertexCount, nullptr, 0);
}

D3dResult HostD3DDevice::DrawIndexedPrimitive(uint32_t primitive, uint32_t vertexType, const void* vertices,
                                              uint32_t vertexCount, const uint16_t* indices,
                                              uint32_t indexCount, uint32_t flags) {
    (void)flags;
    if (indices == nullptr && indexCount > 0) return kD3dInvalidParams;
    // All indices are checked before anything is drawn, so a bad one leaves the target untouched
    // and later lookups into processed_ need no test.
    for (uint32_t i = 0; i < indexCount; ++i) {
        if (indices[i] >= vertexCount) return kD3dInvalidParams;
    }
    return DrawVertices(primitive, vertexType, vertices, vertexCount, indices, indexCount);
}

// Common path of both direct draw calls. It uses the device's current viewport, where Execute is
// given one, and accepts vertices that are already lit or already on screen.
D3dResult HostD3DDevice::DrawVertices(uint32_t primitive, uint32_t vertexType, const void* vertices,
                                      uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount) {
    if (vertexType != D3DVT_TLVERTEX && vertexType != D3DVT_LVERTEX) return D3DERR_INVALIDVERTEXTYPE;
    if (primitive != D3DPT_POINTLIST && primitive != D3DPT_LINELIST && primitive != D3DPT_LINESTRIP &&
        primitive != D3DPT_TRIANGLELIST)
        return D3DERR_INVALIDPRIMITIVETYPE;
    if (vertices == nullptr && vertexCount > 0) return kD3dInvalidParams;
    HostViewport* viewport = currentViewport_;
    if (viewport == nullptr) return D3DERR_NOVIEWPORTS;
    if (!viewport->IsSet()) return D3DERR_VIEWPORTDATANOTSET;
    // Leaves before the target is taken, since there is nothing to draw.
    if (vertexCount == 0) return kD3dOk;
    // An unavailable target is not an error: the call draws nothing and succeeds, as draw
    // instructions in an execute buffer do.
    if (!BeginDrawing(viewport)) return kD3dOk;

    const uint8_t* src = static_cast<const uint8_t*>(vertices);
    processed_.resize(vertexCount);  // every vertex is written below
    // Corners handed over by an earlier call belong to other vertices.
    cornerBase_ = kNoCorners;
    if (vertexType == D3DVT_TLVERTEX) {
        for (uint32_t i = 0; i < vertexCount; ++i) processed_[i] = DecodeTLVertex(src + size_t(i) * kVertexSize);
    } else {
        ProcessLit(src, vertexCount, processed_.data(), CombinedTransform(), viewport->Transform());
    }
    const uint32_t n = indices ? indexCount : vertexCount;
    auto at = [&](uint32_t i) -> const Processed& { return processed_[indices ? indices[i] : i]; };
    switch (primitive) {
        case D3DPT_POINTLIST:
            for (uint32_t i = 0; i < n; ++i) DrawPoint(at(i));
            break;
        case D3DPT_LINELIST:
            for (uint32_t i = 0; i + 1 < n; i += 2) DrawLine(at(i), at(i + 1));
            break;
        case D3DPT_LINESTRIP:
            // Neighbouring lines share a vertex, so five vertices give four lines.
            for (uint32_t i = 0; i + 1 < n; ++i) DrawLine(at(i), at(i + 1));
            break;
        // Only triangle lists get this far, as the check at the top refused other types. One call
        // has one vertex type, so the whole list is in a single space.
        default:
            DrawCornerTriangleList(n, indices, vertexType == D3DVT_TLVERTEX);
            break;
    }
    EndCall();
    return kD3dOk;
}

// Writes straight into the target's memory, without the rasteriser, and so takes and returns the
// target itself.
D3dResult HostD3DDevice::ClearRects(HostViewport* viewport, uint32_t count, const D3dRect* rects, uint32_t flags) {
    if (!viewport->IsSet()) return D3DERR_VIEWPORTDATANOTSET;
    if (count == 0) return kD3dOk;
    // What was drawn before the clear lands before it.
    FinishWriting();
    TargetLock lock;
    if (!target_->Acquire(lock)) return kD3dGeneric;
    const ViewportTransform& t = viewport->Transform();
    // Without a background material the colour stays black, and on an 8-bit target without a
    // palette the index stays 0.
    uint32_t fill = 0;
    if (flags & D3DCLEAR_TARGET) {
        D3dMaterialData m;
        uint32_t r = 0, g = 0, b = 0;
        if (HostMaterial::Lookup(viewport->Background(), &m)) {
            // Clamps to 0..1 and rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128, and 1.0
            // gives 255.
            auto ch = [](float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
            r = ch(m.diffuse.r), g = ch(m.diffuse.g), b = ch(m.diffuse.b);
        }
        if (lock.color.bitsPerPixel == 8) {
            if (lock.palette) {
                inversePalette_.SetPalette(lock.palette);
                fill = inversePalette_.Lookup(r, g, b);
            }
        } else {
            auto pack = [](uint32_t v, uint32_t mask) {
                // Counting the trailing zeros of 0 is undefined, so an empty mask must leave
                // first.
                if (mask == 0) return 0u;
                const int shift = __builtin_ctz(mask), bits = __builtin_popcount(mask);
                // Keeps the top bits of the 8-bit value and moves them to the mask: for 0xF800 the
                // shift is 11 with 5 bits, so 255 becomes 31 and then 0xF800. Capping the width at
                // 8 keeps the right shift from going negative.
                return ((v >> (8 - std::min(bits, 8))) << shift) & mask;
            };
            fill = pack(r, lock.color.redMask) | pack(g, lock.color.greenMask) | pack(b, lock.color.blueMask);
        }
    }
    for (uint32_t i = 0; i < count; ++i) {
        // Each rectangle is cut to the viewport and to the surface: 0..100 in a viewport of 10..50
        // leaves 10..50. If nothing is left, the right edge is not beyond the left and the loops
        // do not run.
        const int32_t l = std::max({rects[i].left, t.left, 0});
        const int32_t tp = std::max({rects[i].top, t.top, 0});
        int32_t r = std::min({rects[i].right, t.right, lock.color.width});
        int32_t b = std::min({rects[i].bottom, t.bottom, lock.color.height});
        if ((flags & D3DCLEAR_ZBUFFER) && lock.hasDepth) {
            // The depth buffer has its own size, so it gets its own limits.
            const int32_t zr = std::min(r, lock.depth.width), zb = std::min(b, lock.depth.height);
            for (int32_t y = tp; y < zb; ++y) {
                // The pitch counts bytes, so the row is found through a byte pointer before it is
                // used as 16-bit values.
                uint16_t* row = reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(lock.depth.pixels) +
                                                            ptrdiff_t(y) * lock.depth.pitch);
                // The largest 16-bit depth, so with the default less-or-equal test whatever is
                // drawn next passes.
                for (int32_t x = l; x < zr; ++x) row[x] = 0xFFFF;
            }
        }
        if ((flags & D3DCLEAR_TARGET) && lock.color.pixels) {
            for (int32_t y = tp; y < b; ++y) {
                uint8_t* row = lock.color.pixels + ptrdiff_t(y) * lock.color.pitch;
                for (int32_t x = l; x < r; ++x) {
                    if (lock.color.bitsPerPixel == 8) row[x] = uint8_t(fill);
                    else {
                        // A 16-bit pixel is stored low byte first: 0xF800 becomes 00 and then F8.
                        row[2 * x] = uint8_t(fill);
                        row[2 * x + 1] = uint8_t(fill >> 8);
                    }
                }
            }
        }
    }
    // Nothing stays held after a clear; the next draw takes the target again through BeginDrawing.
    target_->Return();
    return kD3dOk;
}

}  // namespace velmora
