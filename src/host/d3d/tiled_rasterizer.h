// The device's rasteriser on several threads.
//
// With one thread it is the plain Rasterizer, drawing as it is called. With
// more, the primitives of a drawing session are recorded with the state
// they were drawn with (all but the first part of a flush's work, which is
// drawn at once on the calling thread). Flush then, in parallel over runs
// of consecutive primitives, clips and projects the clip-space triangles,
// sets every triangle up (once, whichever bands it crosses) and bins it by
// the horizontal bands of the target it touches; then it rasterises the
// bands in parallel, each band's primitives in submission order, so
// blending, depth, stipple and 8-bit targets come out as they would from
// one thread, bit for bit. A batch too small to repay waking the
// other threads is drawn on the calling thread. The caller flushes before
// anything reads or changes the target's pixels; setting the same target
// again keeps what is recorded.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/d3d/rasterizer.h"
#include "host/d3d/render_workers.h"
#include "host/d3d/triangle_clipper.h"

namespace velmora {

class TiledRasterizer {
public:
    explicit TiledRasterizer(int threads);
    ~TiledRasterizer();

    // Drawing threads (1 draws immediately); pending work is flushed first.
    void SetThreads(int threads);
    int Threads() const { return threads_; }

    void SetTarget(const RasterTarget& color, const DepthTarget* depth);
    void SetScissor(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void SetPipeline(const PixelPipeline& pipeline);
    // The viewport transform clip-space triangles are projected with.
    void SetViewTransform(const ViewportTransform& transform);
    // A clip-space triangle, not wholly outside any one plane: clipped,
    // projected with the view transform and culled here (at once, or by
    // the drawing threads when the recorded work is drawn).
    void DrawClipTriangle(const ClipCorner& a, const ClipCorner& b, const ClipCorner& c, TriangleMode mode);
    // Whether clip-space triangles are being recorded now (rather than
    // drawn as they come): then they may be handed over by number, the
    // corners once for many triangles.
    bool RecordsClipTriangles() const { return Deferred() && (!commands_.empty() || directWork_ >= kDirectWork); }
    // Room for count corners, numbered from *first on, kept until the
    // next flush.
    ClipCorner* NewCorners(uint32_t count, uint32_t* first);
    // Records the triangle of corners a, b, c (numbers from NewCorners, not
    // wholly outside any one plane) while RecordsClipTriangles().
    void RecordClipTriangle(uint32_t a, uint32_t b, uint32_t c, TriangleMode mode);
    void DrawTriangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c);
    void DrawLine(const RasterVertex& a, const RasterVertex& b);
    void DrawPoint(const RasterVertex& p);
    // Draws everything recorded and waits for it.
    void Flush();
    bool HasPending() const { return !commands_.empty(); }

    uint64_t PixelsWritten() const;
    // Clip-space triangles drawn (not clipped or culled away) so far.
    uint64_t ClippedTrianglesDrawn() const { return clippedTriangles_; }
    // Pixel-format tables built by this rasteriser's threads so far, and
    // how often a drawing thread was handed a new target: both change with
    // the target, not with each flush.
    uint64_t FormatTableBuilds() const;
    uint64_t TargetHandOffs() const { return targetHandOffs_; }

private:
    // The first this much work after a shared flush (or since drawing
    // began) is drawn at once on the calling thread, as with one thread,
    // however many calls it takes: a light call never waits for the
    // record, and only calls that find this much done already are recorded
    // to be shared. The count goes on across flushes that had nothing
    // recorded, so a frame of many light calls is still shared out past its
    // start.
    static constexpr uint64_t kDirectWork = 24000;
    enum class Kind : uint8_t { kTriangle, kLine, kPoint, kClipTriangle };
    struct Command {
        Kind kind;
        uint8_t mode;     // clip-space triangles: flat shading (bit 7), cull mode
        uint32_t state;   // index into states_
        uint32_t vertex;  // first of its vertices in vertices_ (clip-space: in cornerIndices_)
    };
    struct State {
        uint32_t pipeline;   // index into pipelines_
        uint32_t transform;  // index into transforms_
        int32_t scissor[4];
    };
    // What a run of consecutive commands gives the band pass: its
    // primitives ready to draw, in order, and for each band the ones that
    // touch it. Written by the one thread that sets the run up.
    struct Drawable {
        Kind kind;         // kTriangle (set up), kLine or kPoint
        uint32_t state;
        uint32_t index;    // into setups (triangles) or vertices_
    };
    struct Run {
        std::vector<Rasterizer::TriangleSetup> setups;
        std::vector<Drawable> drawables;
        std::vector<std::vector<uint32_t>> bins;  // drawable indices per band
        uint64_t clippedTriangles = 0;
    };

    bool Deferred() const { return threads_ > 1; }
    void Record(Kind kind, const RasterVertex* const* v, int count);
    void RecordCommand(Kind kind, uint8_t mode, uint32_t vertex, uint64_t work);
    // Readies a drawing thread's rasteriser for this flush (target, state).
    Rasterizer& Worker(int worker);
    void ApplyState(int worker, uint32_t state);
    // Clips, sets up and bins the commands of run `run`.
    void SetUpRun(int worker, uint32_t run);
    void DrawBand(int worker, int band);
    void DrawInOrder();
    void SetBandRows();

    int threads_ = 1;
    Rasterizer direct_;
    // Recorded work.
    RasterTarget color_{};
    DepthTarget depth_{};
    bool hasDepth_ = false;
    bool targetSet_ = false;
    std::vector<PixelPipeline> pipelines_;
    std::vector<ViewportTransform> transforms_;
    std::vector<State> states_;
    bool stateDirty_ = true;
    int32_t scissor_[4] = {0, 0, 0, 0};
    ViewportTransform transform_{};
    std::vector<RasterVertex> vertices_;
    std::vector<ClipCorner> corners_;
    std::vector<uint32_t> cornerIndices_;  // three per clip-space triangle
    std::vector<Command> commands_;
    uint64_t workEstimate_ = 0;  // covered pixels (by bounds) and set-ups
    uint64_t directWork_ = 0;    // drawn at once since the last shared flush
    bool warmed_ = false;        // the drawing threads were called for this flush
    uint64_t clippedTriangles_ = 0;
    int32_t bandRows_ = 16;
    int32_t bands_ = 1;
    std::vector<Run> runs_;
    uint32_t runCount_ = 0;  // runs of the flush being drawn
    // Per drawing thread.
    std::unique_ptr<RenderWorkers> workers_;
    std::vector<std::unique_ptr<Rasterizer>> rasters_;
    std::vector<uint32_t> appliedPipeline_, appliedState_;
    uint64_t targetVersion_ = 1;              // changes with every new target
    std::vector<uint64_t> appliedTarget_;     // the version each thread has
    uint64_t retiredPixels_ = 0;  // counted by drawing threads since let go
    uint64_t retiredTableBuilds_ = 0;
    std::atomic<uint64_t> targetHandOffs_{0};
};

}  // namespace velmora
