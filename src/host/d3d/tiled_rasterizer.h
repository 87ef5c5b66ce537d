// The device's rasteriser on several threads.
//
// With one thread it is the plain Rasterizer, drawing as it is called. With
// more, the primitives of a drawing session are recorded with the state
// they were drawn with (all but the first part of a flush's work, which is
// drawn at once on the calling thread). Flush then, in one parallel batch,
// takes runs of consecutive primitives, clips and projects their clip-space
// triangles (and makes their screen-space ones), sets every triangle up
// (once, whichever bands it crosses) and bins it by the horizontal bands of
// the target it touches; each band rasterises a run as soon as that run is
// set up, its primitives in submission order, so blending, depth,
// stipple and 8-bit targets come out as they would from one thread, bit for
// bit. A batch too small to repay waking the
// other threads is drawn on the calling thread, and a larger one wakes only
// as many threads as its work repays, and no more than the display's pacing
// allows (host/display/drawing_help.h). The caller flushes before
// anything reads or changes the target's pixels; setting the same target
// again keeps what is recorded.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/d3d/rasterizer.h"
#include "host/d3d/render_workers.h"
#include "host/d3d/repeated_drawing.h"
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
    bool RecordsClipTriangles() const {
        return Deferred() && (recordAll_ || !commands_.empty() || directWork_ >= kDirectWork);
    }
    // Room for count corners, numbered from *first on, kept until the
    // next flush.
    ClipCorner* NewCorners(uint32_t count, uint32_t* first);
    // Room for the corner numbers (from NewCorners, three a triangle) of at
    // most `most` triangles, while RecordsClipTriangles(); RecordClipTriangles
    // then records the first `count` written there, in order, none of them
    // wholly outside any one plane. Handing a call's triangles over in one
    // go keeps the recording thread's share of the work small.
    // screen: the corners are in screen space already (x, y, z, rhw in w),
    // to be drawn as the device draws such triangles, not clipped.
    uint32_t* ClipTriangleSlots(uint32_t most);
    void RecordClipTriangles(uint32_t count, TriangleMode mode, bool screen = false);
    // One triangle of corners a, b, c, as above.
    void RecordClipTriangle(uint32_t a, uint32_t b, uint32_t c, TriangleMode mode);
    void DrawTriangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c);
    void DrawLine(const RasterVertex& a, const RasterVertex& b);
    void DrawPoint(const RasterVertex& p);
    // Whether a flush that repeats one drawn lately over the same pixels
    // takes that one's pixels instead of drawing (host/d3d/repeated_drawing.h).
    // While on, nothing is drawn at once: all is recorded, so that a frame's
    // whole drawing can be told a repeat. Off by default; the pictures are
    // the same either way.
    void SetReuseRepeats(bool on);
    // Flushes whose pixels were taken from a repeated drawing so far.
    uint64_t ReusedFlushes() const { return repeats_ ? repeats_->ReusedFlushes() : 0; }
    // Draws everything recorded and waits for it.
    void Flush();
    bool HasPending() const { return !commands_.empty(); }

    uint64_t PixelsWritten() const;
    // Triangles recorded by corner numbers drawn (not clipped or culled
    // away) so far.
    uint64_t ClippedTrianglesDrawn() const { return clippedTriangles_; }
    // Pixel-format tables built by this rasteriser's threads so far, and
    // how often a drawing thread was handed a new target: both change with
    // the target, not with each flush.
    uint64_t FormatTableBuilds() const;
    uint64_t TargetHandOffs() const { return targetHandOffs_; }
    // Flushes handed to the drawing threads as a batch (the rest were drawn
    // in order on the calling thread).
    uint64_t SharedFlushes() const { return sharedFlushes_; }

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
    // Clip-space triangles recorded together share a command, up to this
    // many (so that the set-up pass can still share a call's triangles out).
    static constexpr uint16_t kTrianglesPerCommand = 32;
    struct Command {
        Kind kind;
        uint8_t mode;     // corner triangles: flat shading (bit 7), screen corners (bit 6), cull mode
        uint16_t count;   // corner triangles: how many, their corner numbers in a row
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
    // Each run on cache lines of its own: the threads setting up
    // neighbouring runs write their vectors' ends with every primitive.
    struct alignas(64) Run {
        std::vector<Rasterizer::TriangleSetup> setups;  // the first setupCount are this flush's
        uint32_t setupCount = 0;
        std::vector<Drawable> drawables;
        std::vector<std::vector<uint32_t>> bins;  // drawable indices per band
        uint64_t clippedTriangles = 0;
        std::atomic<bool> ready{false};  // set up, for the bands to draw
        Run() = default;
        Run(Run&& other) noexcept
            : setups(std::move(other.setups)), setupCount(other.setupCount), drawables(std::move(other.drawables)),
              bins(std::move(other.bins)), clippedTriangles(other.clippedTriangles) {}
    };

    bool Deferred() const { return threads_ > 1; }
    // Whether a primitive may be drawn at once rather than recorded.
    bool DrawsAtOnce() const { return !recordAll_ && commands_.empty(); }
    // The recorded drawing, for telling a repeat.
    RecordedDrawing Recorded() const;
    void Record(Kind kind, const RasterVertex* const* v, int count);
    void RecordCommand(Kind kind, uint8_t mode, uint16_t count, uint32_t vertex, uint64_t work);
    // Clips, projects and culls a clip-space triangle under transform and
    // hands each triangle of the screen polygon's fan to draw; false when
    // nothing of it is left. scratch holds kMaxClippedCorners vertices.
    template <class Draw>
    static bool ClipAndFan(const ClipCorner& a, const ClipCorner& b, const ClipCorner& c, TriangleMode mode,
                           const ViewportTransform& transform, RasterVertex* scratch, Draw&& draw);
    // Readies a drawing thread's rasteriser for this flush (target, state).
    Rasterizer& Worker(int worker);
    void ApplyState(int worker, uint32_t state);
    // Clips, sets up and bins the commands of run `run`.
    void SetUpRun(int worker, uint32_t run);
    void DrawBand(int worker, int band);
    void DrawInOrder();
    void SetBandRows();
    void OrderBands();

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
    uint32_t slotsFirst_ = 0;              // where ClipTriangleSlots's room begins
    RasterVertex directPolygon_[kMaxClippedCorners];  // a clipped triangle drawn at once
    std::vector<Command> commands_;
    uint64_t workEstimate_ = 0;  // covered pixels (by bounds) and set-ups
    uint64_t directWork_ = 0;    // drawn at once since the last shared flush
    uint64_t clippedTriangles_ = 0;
    int32_t bandRows_ = 16;
    int32_t bands_ = 1;
    std::vector<int> bandOrder_{0};       // the order bands are handed out in
    std::vector<uint64_t> bandWeight_;  // primitives per band at the last flush
    std::vector<Run> runs_;
    std::vector<uint32_t> runFirst_;  // each run's first command, then the end
    uint32_t runCount_ = 0;           // runs of the flush being drawn
    // Per drawing thread, each on cache lines of its own (a thread writes
    // its applied state at every change of state).
    struct alignas(64) WorkerSlot {
        std::unique_ptr<Rasterizer> raster;
        uint32_t appliedPipeline = UINT32_MAX;
        uint32_t appliedState = UINT32_MAX;
        uint64_t appliedTarget = 0;  // the target version this thread has
        RasterVertex polygon[kMaxClippedCorners];  // a clipped triangle's corners
        // Corners projected lately, by corner number (a corner is shared by
        // several triangles of a mesh, and projecting it is much of a
        // triangle's set-up).
        static constexpr uint32_t kProjectedSlots = 256;
        uint32_t projectedCorner[kProjectedSlots];
        RasterVertex projected[kProjectedSlots];
    };
    // The corner's projection, from the worker's memory of recent ones.
    const RasterVertex& Projected(WorkerSlot& slot, uint32_t corner, const ViewportTransform& transform);
    std::unique_ptr<RenderWorkers> workers_;
    std::vector<WorkerSlot> slots_;
    uint64_t targetVersion_ = 1;  // changes with every new target
    uint64_t retiredPixels_ = 0;  // counted by drawing threads since let go
    uint64_t uncountedPixels_ = 0;  // of drawings done again only to find what a kept drawing leaves
    uint64_t retiredTableBuilds_ = 0;
    std::atomic<uint64_t> targetHandOffs_{0};
    uint64_t sharedFlushes_ = 0;
    bool recordAll_ = false;
    std::unique_ptr<RepeatedDrawings> repeats_;  // made when first turned on
};

}  // namespace velmora
