// The 3D device: runs execute buffers and draws primitives into its render
// target with the software rasteriser.
//
// State: render states, light states, the three transform slots and the
// matrix-handle table. A transform slot set from an execute buffer holds a
// matrix HANDLE and the matrix behind it is read only when vertices are
// processed, so a matrix updated after binding takes effect (the game binds
// the view handle once and rewrites that matrix every frame).
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "host/d3d/d3d_constants.h"
#include "host/d3d/d3d_types.h"
#include "host/d3d/host_object.h"
#include "host/d3d/inverse_palette.h"
#include "host/d3d/rasterizer.h"
#include "host/d3d/render_workers.h"
#include "host/d3d/tiled_rasterizer.h"
#include "host/d3d/triangle_clipper.h"
#include "host/d3d/render_target_access.h"

namespace velmora {

class HostExecuteBuffer;
class HostViewport;
struct ViewportTransform;

enum class D3dDeviceKind { kHardwareRgb, kSoftwareRgb };

using TextureFormatCallback = int (*)(const D3dTextureFormat& format, void* context);  // 0 stops

// Within a scene, drawing calls into a target that can watch for readers
// (a display surface) are recorded and drawn together, once, when something
// needs the pixels: EndScene, a viewport clear, a lock, blit or flip of the
// target or its depth buffer, a change of texture, a new target. Outside a
// scene, and into memory nothing watches, each call's drawing is done when
// the call returns. A scene's drawing into a 16-bit target that repeats one
// drawn before, over the very same pixels, takes the pixels that drawing
// gave instead of being drawn again (host/d3d/repeated_drawing.h).
class HostD3DDevice final : public HostRefCounted, private PendingWriter {
public:
    // The device draws through `target` (not owned; must outlive the device).
    static HostD3DDevice* Create(D3dDeviceKind kind, RenderTargetAccess* target);
    // The device owns `target`.
    static HostD3DDevice* Create(D3dDeviceKind kind, std::unique_ptr<RenderTargetAccess> target);

    D3dDeviceKind Kind() const { return kind_; }
    RenderTargetAccess* Target() const { return target_; }

    D3dResult GetCaps(D3dDeviceDesc* hardware, D3dDeviceDesc* software) const;
    D3dResult EnumTextureFormats(TextureFormatCallback callback, void* context) const;

    D3dResult CreateExecuteBuffer(const ExecuteBufferDesc* desc, HostExecuteBuffer** out);
    D3dResult Execute(HostExecuteBuffer* buffer, HostViewport* viewport, uint32_t flags);

    D3dResult CreateMatrix(D3dMatrixHandle* out);
    D3dResult SetMatrix(D3dMatrixHandle handle, const D3dMatrix* matrix);
    D3dResult GetMatrix(D3dMatrixHandle handle, D3dMatrix* out) const;
    D3dResult DeleteMatrix(D3dMatrixHandle handle);

    D3dResult AddViewport(HostViewport* viewport);
    D3dResult DeleteViewport(HostViewport* viewport);
    D3dResult SetCurrentViewport(HostViewport* viewport);

    D3dResult BeginScene();
    D3dResult EndScene();
    bool InScene() const { return inScene_; }
    // Within a scene: the drawing recorded so far is a layer of its own,
    // drawn now, before what follows is recorded. A view standing still
    // draws its ground and world the same frame after frame while the
    // things moving over them change: as a layer of its own that drawing
    // repeats whole, and its pixels are taken instead of drawn again. The
    // picture is the same with or without the split.
    void EndLayer();

    // The render, light and transform states as a whole. A frame that puts
    // back the pixels of a drawing instead of drawing it again puts back the
    // states the drawing left as well, so that what is drawn after sees the
    // device as the drawing would have left it.
    struct TransformState {
        bool byHandle = false;
        D3dMatrixHandle handle = 0;
        D3dMatrix value = D3dIdentityMatrix();
    };
    struct States {
        uint32_t render[kRenderStateCount] = {};
        uint32_t light[kLightStateCount] = {};
        TransformState transforms[4];  // index 1 world, 2 view, 3 projection
    };
    void GetStates(States* out) const;
    void SetStates(const States& states);

    D3dResult SetRenderState(uint32_t state, uint32_t value);
    D3dResult GetRenderState(uint32_t state, uint32_t* value) const;
    D3dResult SetLightState(uint32_t state, uint32_t value);
    D3dResult GetLightState(uint32_t state, uint32_t* value) const;
    // Transform slots set by value (drawing outside execute buffers).
    D3dResult SetTransform(uint32_t state, const D3dMatrix* matrix);
    D3dResult GetTransform(uint32_t state, D3dMatrix* out) const;

    // Points, lines (lists and strips) and triangle lists of transformed
    // (D3DVT_TLVERTEX) or lit (D3DVT_LVERTEX) 32-byte vertices, in the
    // current viewport.
    D3dResult DrawPrimitive(uint32_t primitive, uint32_t vertexType, const void* vertices,
                            uint32_t vertexCount, uint32_t flags);
    D3dResult DrawIndexedPrimitive(uint32_t primitive, uint32_t vertexType, const void* vertices,
                                   uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount,
                                   uint32_t flags);

    // Used by HostViewport::Clear.
    D3dResult ClearRects(HostViewport* viewport, uint32_t count, const D3dRect* rects, uint32_t flags);

    // Has every device that keeps drawing recorded on the calling thread
    // draw it (textures call this before their texels change or go).
    static void FinishAllPending();

    // Statistics for tests and benchmarks (of the drawing done so far).
    // Triangles recorded for the drawing threads count once drawn.
    uint64_t TrianglesDrawn() const { return trianglesDrawn_ + raster_.ClippedTrianglesDrawn(); }
    uint64_t PixelsRasterised() const { return raster_.PixelsWritten(); }
    // Drawings of a scene that repeated one drawn before over the same
    // pixels, whose pixels were taken instead of drawn again.
    uint64_t RepeatsReused() const { return raster_.ReusedFlushes(); }

    // Threads drawing the device's triangles (RenderThreadCount() unless set;
    // 1 draws on the calling thread). The picture is the same for any count.
    void SetRenderThreads(int threads) { raster_.SetThreads(threads); }
    int RenderThreads() const { return raster_.Threads(); }

    // A vertex after PROCESSVERTICES: clip-space position (or screen position
    // for transformed vertices), colours and texture coordinates.
    struct Processed : ClipCorner {
        bool screen = false;  // already in screen space
        bool valid = false;   // written by PROCESSVERTICES
    };

private:
    HostD3DDevice(D3dDeviceKind kind, RenderTargetAccess* target);
    ~HostD3DDevice() override;

    using TransformSlot = TransformState;

    D3dMatrix ResolveTransform(const TransformSlot& slot) const;
    D3dMatrix CombinedTransform() const;
    bool BeginDrawing(const HostViewport* viewport);
    // The end of a drawing call: its drawing is kept recorded (in a scene,
    // where the target allows) or done now.
    void EndCall();
    // Draws whatever is recorded and gives the target back.
    void FinishWriting() override;
    void UpdatePipeline();
    void ProcessLit(const uint8_t* src, uint32_t count, Processed* dst, const D3dMatrix& m,
                    const ViewportTransform& t) const;
    void DrawTriangle(const Processed& a, const Processed& b, const Processed& c);
    // The triangle of processed_ vertices i1, i2, i3.
    void DrawTriangleAt(uint32_t i1, uint32_t i2, uint32_t i3);
    // A list of n / 3 triangles of processed_ vertices, all in clip space or
    // all in screen space, by index (or in order when indices is null).
    void DrawCornerTriangleList(uint32_t n, const uint16_t* indices, bool screen);
    // The count triangles of an execute buffer's triangle instruction, from
    // its items of itemSize bytes.
    void DrawTriangleItems(const uint8_t* item, uint32_t count, uint32_t itemSize);
    // Hands processed_ over to the rasteriser if it has not got it yet.
    void HandOverCorners();
    TriangleMode CurrentTriangleMode() const;
    void DrawLine(const Processed& a, const Processed& b);
    void DrawPoint(const Processed& p);
    D3dResult RunInstructions(HostExecuteBuffer* buffer, HostViewport* viewport);
    D3dResult DrawVertices(uint32_t primitive, uint32_t vertexType, const void* vertices,
                           uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount);

    D3dDeviceKind kind_;
    RenderTargetAccess* target_;
    std::unique_ptr<RenderTargetAccess> ownedTarget_;
    uint32_t renderStates_[kRenderStateCount] = {};
    uint32_t lightStates_[kLightStateCount] = {};
    TransformSlot transforms_[4];  // index 1 world, 2 view, 3 projection
    std::unordered_map<D3dMatrixHandle, D3dMatrix> matrices_;
    D3dMatrixHandle nextMatrix_ = 1;
    std::vector<HostViewport*> viewports_;
    HostViewport* currentViewport_ = nullptr;
    bool inScene_ = false;

    // Drawing state, valid between BeginDrawing and EndDrawing.
    bool drawing_ = false;
    bool kept_ = false;  // the target stays acquired across calls
    bool pipelineDirty_ = true;
    const HostViewport* drawViewport_ = nullptr;
    InversePalette inversePalette_;
    TiledRasterizer raster_{RenderThreadCount()};
    std::vector<Processed> processed_;
    // Where the rasteriser keeps a copy of processed_ for the triangles it
    // records by number (kNoCorners: not handed over since it changed).
    static constexpr uint32_t kNoCorners = UINT32_MAX;
    uint32_t cornerBase_ = kNoCorners;
    uint64_t trianglesDrawn_ = 0;
};

}  // namespace velmora
