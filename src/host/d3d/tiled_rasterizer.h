// The device's rasteriser on several threads.
//
// With one thread it is the plain Rasterizer, drawing as it is called. With
// more, the primitives of a drawing session are recorded with the state
// they were drawn with and binned by the horizontal bands of the target
// they touch (all but the first part of a flush's work, which is drawn at
// once on the calling thread); Flush then sets the triangles up (once each,
// in parallel) and rasterises the bands in parallel, each band's primitives in submission
// order, so blending, depth, stipple and 8-bit targets come out as they
// would from one thread, bit for bit. A batch too small to repay waking the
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
    void DrawTriangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c);
    void DrawLine(const RasterVertex& a, const RasterVertex& b);
    void DrawPoint(const RasterVertex& p);
    // Draws everything recorded and waits for it.
    void Flush();
    bool HasPending() const { return !commands_.empty(); }

    uint64_t PixelsWritten() const;
    // Pixel-format tables built by this rasteriser's threads so far, and
    // how often a drawing thread was handed a new target: both change with
    // the target, not with each flush.
    uint64_t FormatTableBuilds() const;
    uint64_t TargetHandOffs() const { return targetHandOffs_; }

private:
    enum class Kind : uint8_t { kTriangle, kLine, kPoint };
    struct Command {
        Kind kind;
        uint32_t state;   // index into states_
        uint32_t vertex;  // first of its vertices in vertices_
    };
    struct State {
        uint32_t pipeline;  // index into pipelines_
        int32_t scissor[4];
    };

    bool Deferred() const { return threads_ > 1; }
    void Record(Kind kind, const RasterVertex* const* v, int count);
    // Readies a drawing thread's rasteriser for this flush (target, state).
    Rasterizer& Worker(int worker);
    void ApplyState(int worker, uint32_t state);
    // Sets up the triangles among commands [first, last).
    void SetUpCommands(int worker, uint32_t first, uint32_t last);
    void DrawBand(int worker, int band);
    void DrawInOrder();

    int threads_ = 1;
    Rasterizer direct_;
    // Recorded work.
    RasterTarget color_{};
    DepthTarget depth_{};
    bool hasDepth_ = false;
    bool targetSet_ = false;
    std::vector<PixelPipeline> pipelines_;
    std::vector<State> states_;
    bool stateDirty_ = true;
    int32_t scissor_[4] = {0, 0, 0, 0};
    std::vector<RasterVertex> vertices_;
    std::vector<Command> commands_;
    std::vector<Rasterizer::TriangleSetup> setups_;  // by command (triangles)
    uint64_t workEstimate_ = 0;  // covered pixels (by bounds) and set-ups
    uint64_t directWork_ = 0;    // drawn at once since the last flush
    int32_t bandRows_ = 16;
    std::vector<std::vector<uint32_t>> bins_;  // command indices per band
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
