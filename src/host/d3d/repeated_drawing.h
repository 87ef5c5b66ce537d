// Drawings that repeat: a scene standing still submits the very same
// triangles, states and textures frame after frame over the very same
// pixels. The rasteriser's recorded drawing of one flush is kept here with
// the pixels of the target it could touch (the union of its scissors),
// before and after it was drawn. A later flush whose recording equals a
// kept one bit for bit (the textures by their stamps) and whose target
// holds, within that union, the very colour and depth pixels the kept one
// started from would draw the very pixels it drew: they are copied in
// instead. Anything else (another vertex, state, texture contents, the
// interface or a fill drawn over the view, a lost or resized surface)
// draws.
//
// A drawing that blends nothing never reads the target's colours: each of
// its pixels is either one it drew, whatever lay under it, or the one it
// found, left as it was. Only where it left the colour does the colour it
// started from count, so only there must a repeat's colour be the kept
// one's (the depth must be the same everywhere: it decides what is drawn).
// A view's ground over the part of the screen below its sky covers what
// the frame before left there, which differs from frame to frame (a flipped
// page holds the frame before last, shells and all). Where a drawing leaves
// the colour is found when its pixels are kept: it is drawn a second time
// over the same pixels with every colour inverted, and the pixels that come
// out different from the first drawing are the ones it left.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/d3d/rasterizer.h"
#include "host/d3d/raster_target.h"
#include "host/d3d/triangle_clipper.h"
#include "host/d3d/host_viewport.h"

namespace velmora {

// One flush's recorded drawing, as the rasteriser holds it. The byte
// lists are records without padding, compared as they are; pipelines and
// corners are compared field by field (their padding is not theirs).
struct RecordedDrawing {
    const std::vector<PixelPipeline>* pipelines = nullptr;
    const std::vector<ViewportTransform>* transforms = nullptr;
    const std::vector<RasterVertex>* vertices = nullptr;
    const std::vector<ClipCorner>* corners = nullptr;
    const std::vector<uint32_t>* cornerIndices = nullptr;
    const uint8_t* states = nullptr;  // the rasteriser's state records
    size_t stateBytes = 0;
    const uint8_t* commands = nullptr;  // its command records
    size_t commandBytes = 0;
    // The union of the scissors the drawing is drawn under (within the
    // target and its depth buffer, it bounds every pixel drawing reads or
    // writes).
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    uint64_t work = 0;  // the rasteriser's estimate of the drawing's cost
};

class RepeatedDrawings {
public:
    // Before a flush draws: true when the drawing repeats a kept one over
    // the same pixels, the target then holding what drawing would give.
    // Else false: the drawing is to be drawn, and Drawn() called after.
    bool Reuse(const RecordedDrawing& drawing, const RasterTarget& color, const DepthTarget* depth);
    // After the drawing Reuse() turned down was drawn. True when it is to
    // be drawn once more, over the pixels it started from with their
    // colours inverted (now in the target), and DrawnAgain() called after.
    bool Drawn(const RasterTarget& color, const DepthTarget* depth);
    // After the second drawing: where the colours differ from the first
    // drawing's, the drawing left them; the first drawing's pixels are put
    // back.
    void DrawnAgain(const RasterTarget& color, const DepthTarget* depth);

    uint64_t ReusedFlushes() const { return reused_; }

private:
    // The pixels of the drawing's rectangle in the colour target and in
    // the depth buffer, row after row.
    struct Box {
        int32_t left = 0, top = 0, right = 0, bottom = 0;        // colour
        int32_t zLeft = 0, zTop = 0, zRight = 0, zBottom = 0;    // depth (empty without one)
        size_t Bytes() const;
    };
    // Pixels [left, right) of row `row` of a box (both from its corner).
    struct Run {
        int32_t row = 0, left = 0, right = 0;
    };
    struct Kept {
        // The drawing, copied.
        std::vector<PixelPipeline> pipelines;
        std::vector<uint64_t> textureStamps;  // of pipelines' textures when kept
        std::vector<ViewportTransform> transforms;
        std::vector<RasterVertex> vertices;
        std::vector<ClipCorner> corners;
        std::vector<uint32_t> cornerIndices;
        std::vector<uint8_t> states, commands;
        // The target it was drawn into: its format and the rectangle.
        RasterTarget format{};
        DepthTarget depthFormat{};
        bool hasDepth = false;
        Box box;
        uint32_t repeats = 0;    // times it came again since kept
        bool hasPixels = false;  // before and after are of one drawing of it
        std::vector<uint8_t> before, after;
        // Whether it blends (reads the target's colours); if not, the runs
        // of colour pixels it leaves as it finds them, once found.
        bool readsColor = true;
        bool leftKnown = false;
        uint32_t leftTries = 0;  // findings since it was last reused
        std::vector<Run> left;
        uint64_t lastUse = 0;
    };

    static Box BoxOf(const RecordedDrawing& drawing, const RasterTarget& color, const DepthTarget* depth);
    static bool SameDrawing(const Kept& kept, const RecordedDrawing& drawing);
    static bool SameTarget(const Kept& kept, const RasterTarget& color, const DepthTarget* depth, const Box& box);
    static void Keep(Kept& kept, const RecordedDrawing& drawing, const RasterTarget& color, const DepthTarget* depth,
                     const Box& box);
    // Copies the box of the target out to `out`, or copies `in` into it.
    static void CopyOut(const Box& box, const RasterTarget& color, const DepthTarget* depth, std::vector<uint8_t>& out);
    // Whether the target holds what the kept drawing started from where
    // its drawing depends on it: all the depth (depthSame tells whether it
    // does), and the colour where the drawing reads it or leaves it (all
    // of it until that is known).
    static bool SameStart(const Kept& kept, const RasterTarget& color, const DepthTarget* depth, bool* depthSame);
    // The kept start into the target, every colour inverted.
    static void PutInvertedStart(const Kept& kept, const RasterTarget& color, const DepthTarget* depth);
    static void CopyIn(const Box& box, const RasterTarget& color, const DepthTarget* depth,
                       const std::vector<uint8_t>& in);

    // A frame draws a few flushes (before and after the interface drawn
    // in between): each is kept on its own.
    static constexpr size_t kKept = 4;
    std::array<Kept, kKept> kept_;  // lastUse 0: none kept there
    Kept* pending_ = nullptr;  // to take its after-pixels at Drawn()
    uint64_t uses_ = 0;
    uint64_t reused_ = 0;
};

}  // namespace velmora
