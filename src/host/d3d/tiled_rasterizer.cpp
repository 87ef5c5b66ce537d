#include "host/d3d/tiled_rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <thread>

#include "host/d3d/d3d_constants.h"
#include "host/display/drawing_help.h"

namespace velmora {
namespace {

// Coordinates the rasteriser refuses (it draws nothing for them).
constexpr float kMaxTileCoord = 8192.0f;
bool WithinLimits(const RasterVertex& v) { return std::fabs(v.x) < kMaxTileCoord && std::fabs(v.y) < kMaxTileCoord; }

// Below this much work (pixels within the primitives' bounds, plus a
// set-up's worth per primitive) waking the other threads and waiting for
// them costs more than drawing on the calling thread.
constexpr uint64_t kSmallBatch = 24000;
// Each drawing thread besides the caller is woken for this much of a
// batch's work: a thread woken for less costs more processor time in the
// wake, the hand-offs and the wait than it saves the caller, and a frame
// shown at the display's refresh has no use for finishing sooner.
constexpr uint64_t kWorkPerHelper = 192000;
constexpr uint64_t kSetUpCost = 48;
// A clip-space triangle's share of the work before it is projected (its
// size is not known until then): clipping, projection and set-up, and the
// pixels of a small triangle.
constexpr uint64_t kClipTriangleWork = 160;
// Primitives per job of the set-up pass.
constexpr uint32_t kRunWeight = 128;

// A corner triangle command's mode: flat shading, corners in screen space,
// the cull mode.
constexpr uint8_t kFlatMode = 0x80, kScreenCorners = 0x40, kCullBits = 0x3F;

uint8_t ModeByte(TriangleMode mode, bool screen) {
    const uint8_t cull = mode.cull == D3DCULL_CW ? 2 : mode.cull == D3DCULL_CCW ? 3 : 1;
    return uint8_t((mode.flat ? kFlatMode : 0) | (screen ? kScreenCorners : 0) | cull);
}

TriangleMode ModeOf(uint8_t mode) { return TriangleMode{(mode & kFlatMode) != 0, uint32_t(mode & kCullBits)}; }

// The rows a line or point may touch within the scissor [top, bottom):
// binning may take too many rows, never too few, as each band draws only
// its own. False when it touches none or the rasteriser refuses it.
bool RowsOf(const RasterVertex* const* v, int count, int32_t scissorTop, int32_t scissorBottom, int32_t& top,
            int32_t& bottom, float& width) {
    float lo = v[0]->y, hi = v[0]->y, left = v[0]->x, right = v[0]->x;
    for (int i = 0; i < count; ++i) {
        if (!WithinLimits(*v[i])) return false;
        lo = std::min(lo, v[i]->y);
        hi = std::max(hi, v[i]->y);
        left = std::min(left, v[i]->x);
        right = std::max(right, v[i]->x);
    }
    top = std::max(int32_t(std::floor(lo)) - 1, scissorTop);
    bottom = std::min(int32_t(std::ceil(hi)) + 2, scissorBottom);
    width = right - left;
    return top < bottom;
}

bool SameTarget(const RasterTarget& a, const RasterTarget& b) {
    return a.pixels == b.pixels && a.pitch == b.pitch && a.width == b.width && a.height == b.height &&
           a.bitsPerPixel == b.bitsPerPixel && a.redMask == b.redMask && a.greenMask == b.greenMask &&
           a.blueMask == b.blueMask && a.palette == b.palette;
}

bool SameDepth(const DepthTarget& a, const DepthTarget& b) {
    return a.pixels == b.pixels && a.pitch == b.pitch && a.width == b.width && a.height == b.height;
}

}  // namespace

TiledRasterizer::TiledRasterizer(int threads) : pipelines_{PixelPipeline{}}, transforms_{ViewportTransform{}} {
    SetThreads(threads);
}

TiledRasterizer::~TiledRasterizer() = default;

void TiledRasterizer::SetThreads(int threads) {
    Flush();
    for (const WorkerSlot& slot : slots_) {
        retiredPixels_ += slot.raster->PixelsWritten();
        retiredTableBuilds_ += slot.raster->FormatTableBuilds();
    }
    slots_.clear();
    workers_.reset();
    threads_ = std::clamp(threads, 1, 64);
    recordAll_ = recordAll_ && Deferred();
    if (threads_ == 1) return;
    // The threads themselves start with the first drawing that needs them.
    slots_.resize(size_t(threads_));
    for (WorkerSlot& slot : slots_) slot.raster = std::make_unique<Rasterizer>();
    ++targetVersion_;
    SetBandRows();
}

void TiledRasterizer::SetBandRows() {
    // Bands a few times as many as the threads, so that uneven bands even
    // out (one band of a frame may hold a crowd of small triangles), but
    // not so thin that many of them cut the same triangles: each band a
    // triangle crosses reads its set-up again, most often from another
    // thread's cache, and at eight bands a thread that cost a quarter of a
    // frame of 20,000 small triangles at 1024 x 768.
    bandRows_ = std::clamp(color_.height / (3 * threads_), 4, 32);
    bands_ = std::max(1, (color_.height + bandRows_ - 1) / bandRows_);
    bandOrder_.resize(size_t(bands_));
    for (int b = 0; b < bands_; ++b) bandOrder_[size_t(b)] = b;
}

void TiledRasterizer::SetTarget(const RasterTarget& color, const DepthTarget* depth) {
    const bool hasDepth = depth != nullptr;
    if (targetSet_ && SameTarget(color, color_) && hasDepth == hasDepth_ &&
        (!hasDepth || SameDepth(*depth, depth_))) {
        // The same memory in the same format: what is recorded stays, and
        // only the scissor returns to the whole target.
        SetScissor(INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2);
        return;
    }
    Flush();
    direct_.SetTarget(color, depth);
    color_ = color;
    hasDepth_ = hasDepth;
    depth_ = hasDepth_ ? *depth : DepthTarget{};
    targetSet_ = true;
    ++targetVersion_;
    scissor_[0] = INT32_MIN / 2, scissor_[1] = INT32_MIN / 2, scissor_[2] = INT32_MAX / 2,
    scissor_[3] = INT32_MAX / 2;
    stateDirty_ = true;
    SetBandRows();
}

void TiledRasterizer::SetScissor(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    direct_.SetScissor(left, top, right, bottom);
    scissor_[0] = left, scissor_[1] = top, scissor_[2] = right, scissor_[3] = bottom;
    stateDirty_ = true;
}

void TiledRasterizer::SetPipeline(const PixelPipeline& pipeline) {
    direct_.SetPipeline(pipeline);
    if (!Deferred()) return;
    pipelines_.push_back(pipeline);
    stateDirty_ = true;
}

void TiledRasterizer::SetViewTransform(const ViewportTransform& transform) {
    transform_ = transform;
    if (!Deferred()) return;
    transforms_.push_back(transform);
    stateDirty_ = true;
}

void TiledRasterizer::Record(Kind kind, const RasterVertex* const* v, int count) {
    // Rows the primitive may touch, limited to the scissor (which the
    // direct rasteriser has already clipped to the target).
    int32_t top = 0, bottom = 0;
    float width = 0.0f;
    if (!RowsOf(v, count, direct_.ScissorTop(), direct_.ScissorBottom(), top, bottom, width)) return;
    width = std::min(width, float(color_.width)) + 1.0f;
    const uint64_t work = uint64_t(float(bottom - top) * width) / (kind == Kind::kTriangle ? 2 : 1) + kSetUpCost;
    if (DrawsAtOnce() && directWork_ + work <= kDirectWork) {
        // Nothing recorded yet to keep in order with: draw it now.
        directWork_ += work;
        switch (kind) {
            case Kind::kTriangle: direct_.DrawTriangle(*v[0], *v[1], *v[2]); break;
            case Kind::kLine: direct_.DrawLine(*v[0], *v[1]); break;
            case Kind::kPoint: direct_.DrawPoint(*v[0]); break;
            case Kind::kClipTriangle: break;
        }
        return;
    }
    const uint32_t vertex = uint32_t(vertices_.size());
    for (int i = 0; i < count; ++i) vertices_.push_back(*v[i]);
    RecordCommand(kind, 0, 1, vertex, work);
}

void TiledRasterizer::RecordCommand(Kind kind, uint8_t mode, uint16_t count, uint32_t vertex, uint64_t work) {
    directWork_ = kDirectWork;
    if (stateDirty_) {
        states_.push_back(State{uint32_t(pipelines_.size() - 1), uint32_t(transforms_.size() - 1),
                                {scissor_[0], scissor_[1], scissor_[2], scissor_[3]}});
        stateDirty_ = false;
    }
    commands_.push_back(Command{kind, mode, count, uint32_t(states_.size() - 1), vertex});
    workEstimate_ += work;
}

template <class Draw>
bool TiledRasterizer::ClipAndFan(const ClipCorner& a, const ClipCorner& b, const ClipCorner& c, TriangleMode mode,
                                 const ViewportTransform& transform, RasterVertex* scratch, Draw&& draw) {
    const int n = ClipTriangle(a, b, c, mode, transform, scratch);
    for (int i = 1; i + 1 < n; ++i) draw(scratch[0], scratch[i], scratch[i + 1]);
    return n != 0;
}

void TiledRasterizer::DrawClipTriangle(const ClipCorner& a, const ClipCorner& b, const ClipCorner& c,
                                       TriangleMode mode) {
    if (!Deferred() || (DrawsAtOnce() && directWork_ < kDirectWork)) {
        if (Deferred()) {
            // Clipping and projection count whether or not anything is
            // left to draw: a start of back faces must not keep every
            // triangle on this thread.
            directWork_ += kSetUpCost;
        }
        if (ClipAndFan(a, b, c, mode, transform_, directPolygon_,
                       [this](const RasterVertex& p, const RasterVertex& q, const RasterVertex& r) {
                           DrawTriangle(p, q, r);
                       }))
            ++clippedTriangles_;
        return;
    }
    const uint32_t first = uint32_t(corners_.size());
    corners_.push_back(a);
    corners_.push_back(b);
    corners_.push_back(c);
    RecordClipTriangle(first, first + 1, first + 2, mode);
}

ClipCorner* TiledRasterizer::NewCorners(uint32_t count, uint32_t* first) {
    *first = uint32_t(corners_.size());
    corners_.resize(corners_.size() + count);
    return corners_.data() + *first;
}

uint32_t* TiledRasterizer::ClipTriangleSlots(uint32_t most) {
    slotsFirst_ = uint32_t(cornerIndices_.size());
    cornerIndices_.resize(cornerIndices_.size() + size_t(most) * 3);
    return cornerIndices_.data() + slotsFirst_;
}

void TiledRasterizer::RecordClipTriangles(uint32_t count, TriangleMode mode, bool screen) {
    cornerIndices_.resize(slotsFirst_ + size_t(count) * 3);
    if (count == 0) return;
    const uint8_t modeByte = ModeByte(mode, screen);
    uint32_t at = slotsFirst_;
    if (!commands_.empty() && !stateDirty_) {
        // Carries on the last command when it is the same kind of triangle
        // with its corner numbers just before these.
        Command& last = commands_.back();
        if (last.kind == Kind::kClipTriangle && last.mode == modeByte && last.count < kTrianglesPerCommand &&
            last.vertex + 3u * last.count == at) {
            const uint32_t more = std::min<uint32_t>(count, kTrianglesPerCommand - last.count);
            last.count = uint16_t(last.count + more);
            workEstimate_ += uint64_t(more) * kClipTriangleWork;
            count -= more;
            at += 3 * more;
        }
    }
    while (count > 0) {
        const uint32_t n = std::min<uint32_t>(count, kTrianglesPerCommand);
        RecordCommand(Kind::kClipTriangle, modeByte, uint16_t(n), at, uint64_t(n) * kClipTriangleWork);
        count -= n;
        at += 3 * n;
    }
}

void TiledRasterizer::RecordClipTriangle(uint32_t a, uint32_t b, uint32_t c, TriangleMode mode) {
    uint32_t* slot = ClipTriangleSlots(1);
    slot[0] = a, slot[1] = b, slot[2] = c;
    RecordClipTriangles(1, mode);
}

void TiledRasterizer::DrawTriangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c) {
    if (!Deferred()) return direct_.DrawTriangle(a, b, c);
    const RasterVertex* const v[3] = {&a, &b, &c};
    Record(Kind::kTriangle, v, 3);
}

void TiledRasterizer::DrawLine(const RasterVertex& a, const RasterVertex& b) {
    if (!Deferred()) return direct_.DrawLine(a, b);
    const RasterVertex* const v[2] = {&a, &b};
    Record(Kind::kLine, v, 2);
}

void TiledRasterizer::DrawPoint(const RasterVertex& p) {
    if (!Deferred()) return direct_.DrawPoint(p);
    const RasterVertex* const v[1] = {&p};
    Record(Kind::kPoint, v, 1);
}

Rasterizer& TiledRasterizer::Worker(int worker) {
    WorkerSlot& slot = slots_[size_t(worker)];
    Rasterizer& r = *slot.raster;
    if (slot.appliedTarget != targetVersion_) {
        // Once per target, not per flush: the format tables are rebuilt
        // only when the format changes.
        r.SetTarget(color_, hasDepth_ ? &depth_ : nullptr);
        targetHandOffs_.fetch_add(1, std::memory_order_relaxed);
        slot.appliedTarget = targetVersion_;
        slot.appliedPipeline = UINT32_MAX;
        slot.appliedState = UINT32_MAX;
    }
    return r;
}

void TiledRasterizer::ApplyState(int worker, uint32_t state) {
    WorkerSlot& slot = slots_[size_t(worker)];
    uint32_t& appliedState = slot.appliedState;
    if (state == appliedState) return;
    Rasterizer& r = *slot.raster;
    const State& s = states_[state];
    uint32_t& appliedPipeline = slot.appliedPipeline;
    if (s.pipeline != appliedPipeline) {
        r.SetPipeline(pipelines_[s.pipeline]);
        appliedPipeline = s.pipeline;
    }
    r.SetScissor(s.scissor[0], s.scissor[1], s.scissor[2], s.scissor[3]);
    appliedState = state;
}

void TiledRasterizer::SetUpRun(int worker, uint32_t run) {
    Rasterizer& r = Worker(worker);
    Run& out = runs_[run];
    out.setupCount = 0;
    out.drawables.clear();
    out.clippedTriangles = 0;
    if (out.bins.size() < size_t(bands_)) out.bins.resize(size_t(bands_));
    for (auto& bin : out.bins) bin.clear();
    auto bin = [&](Kind kind, uint32_t state, uint32_t index, int32_t top, int32_t bottom) {
        const uint32_t drawable = uint32_t(out.drawables.size());
        out.drawables.push_back(Drawable{kind, state, index});
        const int32_t first = std::max(top / bandRows_, 0), last = std::min((bottom - 1) / bandRows_, bands_ - 1);
        for (int32_t b = first; b <= last; ++b) out.bins[size_t(b)].push_back(drawable);
    };
    auto triangle = [&](uint32_t state, const RasterVertex& a, const RasterVertex& b, const RasterVertex& c) {
        // The set-ups are kept from flush to flush, not made afresh: a
        // drawable set-up has every field it is drawn with written.
        if (out.setupCount == out.setups.size()) out.setups.emplace_back();
        Rasterizer::TriangleSetup& t = out.setups[out.setupCount];
        r.SetUpTriangle(a, b, c, t);
        if (!t.drawable) return;
        bin(Kind::kTriangle, state, out.setupCount++, t.yTop, t.yBottom);
    };
    WorkerSlot& slot = slots_[size_t(worker)];
    // What the worker remembers of projected corners is good for one run
    // (the transform is the same within a command, and a corner's number
    // names one corner within a flush).
    std::fill(std::begin(slot.projectedCorner), std::end(slot.projectedCorner), UINT32_MAX);
    uint32_t projectedTransform = UINT32_MAX;
    for (uint32_t index = runFirst_[run]; index < runFirst_[run + 1]; ++index) {
        const Command& cmd = commands_[index];
        ApplyState(worker, cmd.state);
        switch (cmd.kind) {
            case Kind::kTriangle: {
                const RasterVertex* v = &vertices_[cmd.vertex];
                triangle(cmd.state, v[0], v[1], v[2]);
                break;
            }
            case Kind::kClipTriangle: {
                const uint32_t transformIndex = states_[cmd.state].transform;
                const ViewportTransform& transform = transforms_[transformIndex];
                if (transformIndex != projectedTransform) {
                    std::fill(std::begin(slot.projectedCorner), std::end(slot.projectedCorner), UINT32_MAX);
                    projectedTransform = transformIndex;
                }
                const TriangleMode mode = ModeOf(cmd.mode);
                const uint32_t* c = &cornerIndices_[cmd.vertex];
                const bool screen = (cmd.mode & kScreenCorners) != 0;
                for (uint32_t k = 0; k < cmd.count; ++k, c += 3) {
                    const ClipCorner &a = corners_[c[0]], &b = corners_[c[1]], &d = corners_[c[2]];
                    if (screen) {
                        if (!ScreenTriangle(a, b, d, mode, slot.polygon)) continue;
                        ++out.clippedTriangles;
                        triangle(cmd.state, slot.polygon[0], slot.polygon[1], slot.polygon[2]);
                        continue;
                    }
                    if (a.clip | b.clip | d.clip) {
                        if (ClipAndFan(a, b, d, mode, transform, slot.polygon,
                                       [&](const RasterVertex& p, const RasterVertex& q, const RasterVertex& r) {
                                           triangle(cmd.state, p, q, r);
                                       }))
                            ++out.clippedTriangles;
                        continue;
                    }
                    // Wholly inside: the same vertices ClipTriangle would
                    // make, from corners projected once for all their
                    // triangles.
                    // Copied out one by one: two corners may share a slot
                    // of the worker's memory.
                    RasterVertex* v = slot.polygon;
                    v[0] = Projected(slot, c[0], transform);
                    v[1] = Projected(slot, c[1], transform);
                    v[2] = Projected(slot, c[2], transform);
                    if (CulledByWinding(SignedArea(v, 3), mode.cull)) continue;
                    ++out.clippedTriangles;
                    if (mode.flat) TakeFlatColours(v[0], v[1]), TakeFlatColours(v[0], v[2]);
                    triangle(cmd.state, v[0], v[1], v[2]);
                }
                break;
            }
            case Kind::kLine:
            case Kind::kPoint: {
                const RasterVertex* v = &vertices_[cmd.vertex];
                const RasterVertex* const ends[2] = {&v[0], cmd.kind == Kind::kLine ? &v[1] : &v[0]};
                int32_t top = 0, bottom = 0;
                float width = 0.0f;
                if (RowsOf(ends, cmd.kind == Kind::kLine ? 2 : 1, r.ScissorTop(), r.ScissorBottom(), top, bottom,
                           width))
                    bin(cmd.kind, cmd.state, cmd.vertex, top, bottom);
                break;
            }
        }
    }
}

const RasterVertex& TiledRasterizer::Projected(WorkerSlot& slot, uint32_t corner, const ViewportTransform& transform) {
    const uint32_t at = corner % WorkerSlot::kProjectedSlots;
    if (slot.projectedCorner[at] != corner) {
        slot.projected[at] = ProjectInsideCorner(corners_[corner], transform);
        slot.projectedCorner[at] = corner;
    }
    return slot.projected[at];
}

void TiledRasterizer::DrawBand(int worker, int band) {
    constexpr size_t kSetUpsAhead = 3;
    Rasterizer& r = Worker(worker);
    r.SetBand(band * bandRows_, (band + 1) * bandRows_);
    for (uint32_t k = 0; k < runCount_; ++k) {
        const Run& run = runs_[k];
        // Every run was taken by a thread before any band was, so the wait
        // is for set-up under way, never for a run no thread has.
        for (int spins = 0; !run.ready.load(std::memory_order_acquire); ++spins) {
            if (spins < 4096) RenderWorkers::Pause();
            else std::this_thread::yield();
        }
        const std::vector<uint32_t>& bin = run.bins[size_t(band)];
        const size_t n = bin.size();
        for (size_t i = 0; i < n; ++i) {
            // A set-up was most often written by another thread: asking
            // for the ones a few triangles ahead while this one draws hides
            // most of the wait for them (only the lines every span reads).
            if (i + kSetUpsAhead < n) {
                const Drawable& ahead = run.drawables[bin[i + kSetUpsAhead]];
                if (ahead.kind == Kind::kTriangle) {
                    const char* setup = reinterpret_cast<const char*>(&run.setups[ahead.index]);
                    for (size_t line = 0; line < offsetof(Rasterizer::TriangleSetup, sr0); line += 64)
                        __builtin_prefetch(setup + line);
                }
            }
            const Drawable& d = run.drawables[bin[i]];
            ApplyState(worker, d.state);
            switch (d.kind) {
                case Kind::kTriangle: r.DrawSetUpTriangle(run.setups[d.index]); break;
                case Kind::kLine: r.DrawLine(vertices_[d.index], vertices_[d.index + 1]); break;
                case Kind::kPoint: r.DrawPoint(vertices_[d.index]); break;
                case Kind::kClipTriangle: break;
            }
        }
    }
}

void TiledRasterizer::DrawInOrder() {
    Rasterizer& r = Worker(0);
    r.SetBand(INT32_MIN, INT32_MAX);
    for (const Command& cmd : commands_) {
        ApplyState(0, cmd.state);
        switch (cmd.kind) {
            case Kind::kTriangle: r.DrawTriangle(vertices_[cmd.vertex], vertices_[cmd.vertex + 1], vertices_[cmd.vertex + 2]); break;
            case Kind::kLine: r.DrawLine(vertices_[cmd.vertex], vertices_[cmd.vertex + 1]); break;
            case Kind::kPoint: r.DrawPoint(vertices_[cmd.vertex]); break;
            case Kind::kClipTriangle: {
                const ViewportTransform& transform = transforms_[states_[cmd.state].transform];
                const TriangleMode mode = ModeOf(cmd.mode);
                const uint32_t* c = &cornerIndices_[cmd.vertex];
                const bool screen = (cmd.mode & kScreenCorners) != 0;
                RasterVertex* v = slots_[0].polygon;
                for (uint32_t k = 0; k < cmd.count; ++k, c += 3) {
                    if (screen) {
                        if (!ScreenTriangle(corners_[c[0]], corners_[c[1]], corners_[c[2]], mode, v)) continue;
                        ++clippedTriangles_;
                        r.DrawTriangle(v[0], v[1], v[2]);
                        continue;
                    }
                    if (ClipAndFan(corners_[c[0]], corners_[c[1]], corners_[c[2]], mode, transform, v,
                                   [&r](const RasterVertex& p, const RasterVertex& q, const RasterVertex& t) {
                                       r.DrawTriangle(p, q, t);
                                   }))
                        ++clippedTriangles_;
                }
                break;
            }
        }
    }
}

void TiledRasterizer::OrderBands() {
    // The next flush hands the bands out busiest first, as this one had
    // them (frames change little from one to the next), so that no thread
    // is left drawing a crowded band alone at the end.
    bandWeight_.assign(size_t(bands_), 0);
    for (uint32_t k = 0; k < runCount_; ++k)
        for (int b = 0; b < bands_; ++b) bandWeight_[size_t(b)] += runs_[k].bins[size_t(b)].size();
    std::stable_sort(bandOrder_.begin(), bandOrder_.end(),
                     [this](int a, int b) { return bandWeight_[size_t(a)] > bandWeight_[size_t(b)]; });
}

void TiledRasterizer::SetReuseRepeats(bool on) {
    recordAll_ = on && Deferred();
    if (recordAll_ && !repeats_) repeats_ = std::make_unique<RepeatedDrawings>();
}

RecordedDrawing TiledRasterizer::Recorded() const {
    RecordedDrawing d;
    d.pipelines = &pipelines_;
    d.transforms = &transforms_;
    d.vertices = &vertices_;
    d.corners = &corners_;
    d.cornerIndices = &cornerIndices_;
    static_assert(sizeof(State) == 6 * sizeof(uint32_t) && sizeof(Command) == 12, "records without padding");
    d.states = reinterpret_cast<const uint8_t*>(states_.data());
    d.stateBytes = states_.size() * sizeof(State);
    d.commands = reinterpret_cast<const uint8_t*>(commands_.data());
    d.commandBytes = commands_.size() * sizeof(Command);
    d.left = d.top = INT32_MAX;
    d.right = d.bottom = INT32_MIN;
    for (const State& s : states_) {
        d.left = std::min(d.left, s.scissor[0]), d.top = std::min(d.top, s.scissor[1]);
        d.right = std::max(d.right, s.scissor[2]), d.bottom = std::max(d.bottom, s.scissor[3]);
    }
    d.work = workEstimate_;
    return d;
}

void TiledRasterizer::Flush() {
    const RasterTarget& color = color_;
    const DepthTarget* depth = hasDepth_ ? &depth_ : nullptr;
    if (recordAll_ && !commands_.empty() && repeats_->Reuse(Recorded(), color, depth)) {
        // The target holds this drawing's pixels already.
        commands_.clear();
        vertices_.clear();
        workEstimate_ = 0;
        directWork_ = 0;
    }
    if (!commands_.empty()) {
        // State indices start again with every flush.
        for (WorkerSlot& slot : slots_) slot.appliedPipeline = slot.appliedState = UINT32_MAX;
        // The display's pacing may ask for fewer helpers than the work
        // repays (a frame one thread draws well inside its refresh): none
        // draws the batch here, in order.
        const int helperCap = DrawingHelperCap();
        if (workEstimate_ < kSmallBatch || helperCap <= 0) {
            DrawInOrder();
        } else {
            if (!workers_) workers_ = std::make_unique<RenderWorkers>(threads_);
            ++sharedFlushes_;
            // One batch: first the runs of consecutive commands (each
            // thread writing its own run's set-ups and bins), then the
            // bands, each drawing a run once it is set up, so that bands
            // start while the last runs are still being set up.
            // Runs of about the same number of primitives.
            runFirst_.clear();
            uint32_t weight = kRunWeight;
            for (uint32_t i = 0; i < uint32_t(commands_.size()); ++i) {
                if (weight >= kRunWeight) {
                    runFirst_.push_back(i);
                    weight = 0;
                }
                weight += commands_[i].count;
            }
            runCount_ = uint32_t(runFirst_.size());
            runFirst_.push_back(uint32_t(commands_.size()));
            if (runs_.size() < runCount_) runs_.resize(runCount_);
            for (uint32_t k = 0; k < runCount_; ++k) runs_[k].ready.store(false, std::memory_order_relaxed);
            const int setUps = int(runCount_);
            const int helpers = std::min(
                helperCap, int(std::clamp<uint64_t>(workEstimate_ / kWorkPerHelper, 1, uint64_t(threads_ - 1))));
            workers_->Run(setUps + bands_, helpers, [this, setUps](int worker, int job) {
                if (job < setUps) {
                    SetUpRun(worker, uint32_t(job));
                    runs_[size_t(job)].ready.store(true, std::memory_order_release);
                } else {
                    DrawBand(worker, bandOrder_[size_t(job - setUps)]);
                }
            });
            for (uint32_t k = 0; k < runCount_; ++k) clippedTriangles_ += runs_[k].clippedTriangles;
            OrderBands();
            runCount_ = 0;
        }
        if (repeats_ && repeats_->Drawn(color, depth)) {
            // Once more, over the start with its colours inverted, to find
            // what the drawing leaves: on this thread, and not counted as
            // drawing done (the picture is the first drawing's).
            const uint64_t pixels = PixelsWritten();
            const uint64_t triangles = clippedTriangles_;
            DrawInOrder();
            uncountedPixels_ += PixelsWritten() - pixels;
            clippedTriangles_ = triangles;
            repeats_->DrawnAgain(color, depth);
        }
        commands_.clear();
        vertices_.clear();
        workEstimate_ = 0;
        directWork_ = 0;
    }
    corners_.clear();
    cornerIndices_.clear();
    // Keep only the state in force for what comes next.
    if (pipelines_.size() > 1) pipelines_.erase(pipelines_.begin(), pipelines_.end() - 1);
    if (transforms_.size() > 1) transforms_.erase(transforms_.begin(), transforms_.end() - 1);
    states_.clear();
    stateDirty_ = true;
}

uint64_t TiledRasterizer::PixelsWritten() const {
    uint64_t total = direct_.PixelsWritten() + retiredPixels_;
    for (const WorkerSlot& slot : slots_) total += slot.raster->PixelsWritten();
    return total - uncountedPixels_;
}

uint64_t TiledRasterizer::FormatTableBuilds() const {
    uint64_t total = direct_.FormatTableBuilds() + retiredTableBuilds_;
    for (const WorkerSlot& slot : slots_) total += slot.raster->FormatTableBuilds();
    return total;
}

}  // namespace velmora
