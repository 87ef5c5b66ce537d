#include "host/d3d/tiled_rasterizer.h"

#include <algorithm>
#include <cmath>

namespace velmora {
namespace {

// Coordinates the rasteriser refuses (it draws nothing for them).
constexpr float kMaxCoord = 8192.0f;
bool Drawable(const RasterVertex& v) { return std::fabs(v.x) < kMaxCoord && std::fabs(v.y) < kMaxCoord; }

// Below this much work (pixels within the primitives' bounds, plus a
// set-up's worth per primitive) waking the other threads and waiting for
// them costs more than drawing on the calling thread.
constexpr uint64_t kSmallBatch = 24000;
// The first this much work of a flush is drawn at once on the calling
// thread, as with one thread: recording a primitive and drawing it from the
// record costs more than drawing it, and waking the other threads costs
// about as much as drawing this much, so only what comes after it is worth
// sharing. A light frame thus runs as fast as on one thread, and a heavy one
// shares all but its start.
constexpr uint64_t kDirectWork = 96000;
constexpr uint64_t kSetUpCost = 48;
// Primitives set up per job of the set-up pass.
constexpr uint32_t kSetUpChunk = 256;

bool SameTarget(const RasterTarget& a, const RasterTarget& b) {
    return a.pixels == b.pixels && a.pitch == b.pitch && a.width == b.width && a.height == b.height &&
           a.bitsPerPixel == b.bitsPerPixel && a.redMask == b.redMask && a.greenMask == b.greenMask &&
           a.blueMask == b.blueMask && a.palette == b.palette;
}

bool SameDepth(const DepthTarget& a, const DepthTarget& b) {
    return a.pixels == b.pixels && a.pitch == b.pitch && a.width == b.width && a.height == b.height;
}

}  // namespace

TiledRasterizer::TiledRasterizer(int threads) : pipelines_{PixelPipeline{}} { SetThreads(threads); }

TiledRasterizer::~TiledRasterizer() = default;

void TiledRasterizer::SetThreads(int threads) {
    Flush();
    for (const auto& r : rasters_) {
        retiredPixels_ += r->PixelsWritten();
        retiredTableBuilds_ += r->FormatTableBuilds();
    }
    rasters_.clear();
    workers_.reset();
    threads_ = std::clamp(threads, 1, 64);
    if (threads_ == 1) return;
    // The threads themselves start with the first drawing that needs them.
    for (int i = 0; i < threads_; ++i) rasters_.push_back(std::make_unique<Rasterizer>());
    appliedPipeline_.assign(size_t(threads_), UINT32_MAX);
    appliedState_.assign(size_t(threads_), UINT32_MAX);
    appliedTarget_.assign(size_t(threads_), 0);
    ++targetVersion_;
    bandRows_ = std::clamp(color_.height / (4 * threads_), 4, 32);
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
    // Bands a few times as many as the threads, so that uneven bands even
    // out, but not so thin that many of them cut the same triangles.
    bandRows_ = std::clamp(color.height / (4 * threads_), 4, 32);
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

void TiledRasterizer::Record(Kind kind, const RasterVertex* const* v, int count) {
    // Rows the primitive may touch, limited to the scissor (which the
    // direct rasteriser has already clipped to the target); binning may
    // take too many rows, never too few, as each band draws only its own.
    float lo = v[0]->y, hi = v[0]->y, left = v[0]->x, right = v[0]->x;
    for (int i = 0; i < count; ++i) {
        if (!Drawable(*v[i])) return;
        lo = std::min(lo, v[i]->y);
        hi = std::max(hi, v[i]->y);
        left = std::min(left, v[i]->x);
        right = std::max(right, v[i]->x);
    }
    const int32_t top = std::max(int32_t(std::floor(lo)) - 1, direct_.ScissorTop());
    const int32_t bottom = std::min(int32_t(std::ceil(hi)) + 2, direct_.ScissorBottom());
    if (top >= bottom) return;
    const float width = std::min(right - left, float(color_.width)) + 1.0f;
    const uint64_t work = uint64_t(float(bottom - top) * width) / (kind == Kind::kTriangle ? 2 : 1) + kSetUpCost;
    if (commands_.empty() && directWork_ + work <= kDirectWork) {
        // Nothing recorded yet to keep in order with: draw it now.
        directWork_ += work;
        switch (kind) {
            case Kind::kTriangle: direct_.DrawTriangle(*v[0], *v[1], *v[2]); break;
            case Kind::kLine: direct_.DrawLine(*v[0], *v[1]); break;
            case Kind::kPoint: direct_.DrawPoint(*v[0]); break;
        }
        return;
    }
    directWork_ = kDirectWork;
    if (stateDirty_) {
        states_.push_back(State{uint32_t(pipelines_.size() - 1), {scissor_[0], scissor_[1], scissor_[2], scissor_[3]}});
        stateDirty_ = false;
    }
    const uint32_t index = uint32_t(commands_.size());
    commands_.push_back(Command{kind, uint32_t(states_.size() - 1), uint32_t(vertices_.size())});
    for (int i = 0; i < count; ++i) vertices_.push_back(*v[i]);
    workEstimate_ += work;
    const int32_t firstBand = top / bandRows_, lastBand = (bottom - 1) / bandRows_;
    if (size_t(lastBand) >= bins_.size()) bins_.resize(size_t(lastBand) + 1);
    for (int32_t b = firstBand; b <= lastBand; ++b) bins_[size_t(b)].push_back(index);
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
    Rasterizer& r = *rasters_[size_t(worker)];
    if (appliedTarget_[size_t(worker)] != targetVersion_) {
        // Once per target, not per flush: the format tables are rebuilt
        // only when the format changes.
        r.SetTarget(color_, hasDepth_ ? &depth_ : nullptr);
        targetHandOffs_.fetch_add(1, std::memory_order_relaxed);
        appliedTarget_[size_t(worker)] = targetVersion_;
        appliedPipeline_[size_t(worker)] = UINT32_MAX;
        appliedState_[size_t(worker)] = UINT32_MAX;
    }
    return r;
}

void TiledRasterizer::ApplyState(int worker, uint32_t state) {
    uint32_t& appliedState = appliedState_[size_t(worker)];
    if (state == appliedState) return;
    Rasterizer& r = *rasters_[size_t(worker)];
    const State& s = states_[state];
    uint32_t& appliedPipeline = appliedPipeline_[size_t(worker)];
    if (s.pipeline != appliedPipeline) {
        r.SetPipeline(pipelines_[s.pipeline]);
        appliedPipeline = s.pipeline;
    }
    r.SetScissor(s.scissor[0], s.scissor[1], s.scissor[2], s.scissor[3]);
    appliedState = state;
}

void TiledRasterizer::SetUpCommands(int worker, uint32_t first, uint32_t last) {
    Rasterizer& r = Worker(worker);
    for (uint32_t index = first; index < last; ++index) {
        const Command& cmd = commands_[index];
        if (cmd.kind != Kind::kTriangle) continue;
        ApplyState(worker, cmd.state);
        const RasterVertex* v = &vertices_[cmd.vertex];
        r.SetUpTriangle(v[0], v[1], v[2], setups_[index]);
    }
}

void TiledRasterizer::DrawBand(int worker, int band) {
    Rasterizer& r = Worker(worker);
    r.SetBand(band * bandRows_, (band + 1) * bandRows_);
    for (uint32_t index : bins_[size_t(band)]) {
        const Command& cmd = commands_[index];
        ApplyState(worker, cmd.state);
        const RasterVertex* v = &vertices_[cmd.vertex];
        switch (cmd.kind) {
            case Kind::kTriangle: r.DrawSetUpTriangle(setups_[index]); break;
            case Kind::kLine: r.DrawLine(v[0], v[1]); break;
            case Kind::kPoint: r.DrawPoint(v[0]); break;
        }
    }
}

void TiledRasterizer::DrawInOrder() {
    Rasterizer& r = Worker(0);
    r.SetBand(INT32_MIN, INT32_MAX);
    for (const Command& cmd : commands_) {
        ApplyState(0, cmd.state);
        const RasterVertex* v = &vertices_[cmd.vertex];
        switch (cmd.kind) {
            case Kind::kTriangle: r.DrawTriangle(v[0], v[1], v[2]); break;
            case Kind::kLine: r.DrawLine(v[0], v[1]); break;
            case Kind::kPoint: r.DrawPoint(v[0]); break;
        }
    }
}

void TiledRasterizer::Flush() {
    if (!commands_.empty()) {
        // State indices start again with every flush.
        std::fill(appliedPipeline_.begin(), appliedPipeline_.end(), UINT32_MAX);
        std::fill(appliedState_.begin(), appliedState_.end(), UINT32_MAX);
        if (workEstimate_ < kSmallBatch) {
            DrawInOrder();
        } else {
            if (!workers_) workers_ = std::make_unique<RenderWorkers>(threads_);
            // Each triangle is set up once, whichever bands it crosses: a
            // pass over runs of consecutive primitives (each thread writing
            // its own stretch of set-ups), then the bands.
            if (setups_.size() < commands_.size()) setups_.resize(std::max(commands_.size(), 2 * setups_.size()));
            const uint32_t count = uint32_t(commands_.size());
            const int chunks = int((count + kSetUpChunk - 1) / kSetUpChunk);
            workers_->Run(chunks, [this, count](int worker, int chunk) {
                const uint32_t first = uint32_t(chunk) * kSetUpChunk;
                SetUpCommands(worker, first, std::min(count, first + kSetUpChunk));
            });
            workers_->Run(int(bins_.size()), [this](int worker, int band) { DrawBand(worker, band); });
        }
        commands_.clear();
        vertices_.clear();
        for (auto& bin : bins_) bin.clear();
        workEstimate_ = 0;
    }
    directWork_ = 0;
    // Keep only the state in force for what comes next.
    if (pipelines_.size() > 1) pipelines_.erase(pipelines_.begin(), pipelines_.end() - 1);
    states_.clear();
    stateDirty_ = true;
}

uint64_t TiledRasterizer::PixelsWritten() const {
    uint64_t total = direct_.PixelsWritten() + retiredPixels_;
    for (const auto& r : rasters_) total += r->PixelsWritten();
    return total;
}

uint64_t TiledRasterizer::FormatTableBuilds() const {
    uint64_t total = direct_.FormatTableBuilds() + retiredTableBuilds_;
    for (const auto& r : rasters_) total += r->FormatTableBuilds();
    return total;
}

}  // namespace velmora
