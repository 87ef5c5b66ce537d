#include "host/d3d/tiled_rasterizer.h"

#include <algorithm>
#include <cmath>

namespace velmora {
namespace {

// Coordinates the rasteriser refuses (it draws nothing for them).
constexpr float kMaxCoord = 8192.0f;
bool Drawable(const RasterVertex& v) { return std::fabs(v.x) < kMaxCoord && std::fabs(v.y) < kMaxCoord; }

}  // namespace

TiledRasterizer::TiledRasterizer(int threads) : pipelines_{PixelPipeline{}} { SetThreads(threads); }

TiledRasterizer::~TiledRasterizer() = default;

void TiledRasterizer::SetThreads(int threads) {
    Flush();
    for (const auto& r : rasters_) retiredPixels_ += r->PixelsWritten();
    rasters_.clear();
    workers_.reset();
    threads_ = std::clamp(threads, 1, 64);
    if (threads_ == 1) return;
    // The threads themselves start with the first drawing that needs them.
    for (int i = 0; i < threads_; ++i) rasters_.push_back(std::make_unique<Rasterizer>());
    appliedPipeline_.assign(size_t(threads_), 0);
    appliedState_.assign(size_t(threads_), 0);
}

void TiledRasterizer::SetTarget(const RasterTarget& color, const DepthTarget* depth) {
    Flush();
    direct_.SetTarget(color, depth);
    color_ = color;
    hasDepth_ = depth != nullptr;
    depth_ = hasDepth_ ? *depth : DepthTarget{};
    scissor_[0] = INT32_MIN / 2, scissor_[1] = INT32_MIN / 2, scissor_[2] = INT32_MAX / 2,
    scissor_[3] = INT32_MAX / 2;
    stateDirty_ = true;
    // Bands a few times as many as the threads, so that uneven bands even
    // out, but not so thin that triangles are set up again in many of them.
    bandRows_ = std::clamp(color.height / (4 * threads_), 4, 32);
}

void TiledRasterizer::SetScissor(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    direct_.SetScissor(left, top, right, bottom);
    scissor_[0] = left, scissor_[1] = top, scissor_[2] = right, scissor_[3] = bottom;
    stateDirty_ = true;
}

void TiledRasterizer::SetPipeline(const PixelPipeline& pipeline) {
    if (!Deferred()) {
        direct_.SetPipeline(pipeline);
        return;
    }
    pipelines_.push_back(pipeline);
    stateDirty_ = true;
}

void TiledRasterizer::Record(Kind kind, const RasterVertex* v, int count) {
    // Rows the primitive may touch, limited to the scissor (which the
    // direct rasteriser has already clipped to the target); binning may
    // take too many rows, never too few, as each band draws only its own.
    float lo = v[0].y, hi = v[0].y;
    for (int i = 0; i < count; ++i) {
        if (!Drawable(v[i])) return;
        lo = std::min(lo, v[i].y);
        hi = std::max(hi, v[i].y);
    }
    const int32_t top = std::max(int32_t(std::floor(lo)) - 1, direct_.ScissorTop());
    const int32_t bottom = std::min(int32_t(std::ceil(hi)) + 2, direct_.ScissorBottom());
    if (top >= bottom) return;
    if (stateDirty_) {
        states_.push_back(State{uint32_t(pipelines_.size() - 1), {scissor_[0], scissor_[1], scissor_[2], scissor_[3]}});
        stateDirty_ = false;
    }
    const uint32_t index = uint32_t(commands_.size());
    commands_.push_back(Command{kind, uint32_t(states_.size() - 1), uint32_t(vertices_.size())});
    vertices_.insert(vertices_.end(), v, v + count);
    const int32_t firstBand = top / bandRows_, lastBand = (bottom - 1) / bandRows_;
    if (size_t(lastBand) >= bins_.size()) bins_.resize(size_t(lastBand) + 1);
    for (int32_t b = firstBand; b <= lastBand; ++b) bins_[size_t(b)].push_back(index);
}

void TiledRasterizer::DrawTriangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c) {
    if (!Deferred()) return direct_.DrawTriangle(a, b, c);
    const RasterVertex v[3] = {a, b, c};
    Record(Kind::kTriangle, v, 3);
}

void TiledRasterizer::DrawLine(const RasterVertex& a, const RasterVertex& b) {
    if (!Deferred()) return direct_.DrawLine(a, b);
    const RasterVertex v[2] = {a, b};
    Record(Kind::kLine, v, 2);
}

void TiledRasterizer::DrawPoint(const RasterVertex& p) {
    if (!Deferred()) return direct_.DrawPoint(p);
    Record(Kind::kPoint, &p, 1);
}

void TiledRasterizer::DrawBand(int worker, int band) {
    Rasterizer& r = *rasters_[size_t(worker)];
    r.SetBand(band * bandRows_, (band + 1) * bandRows_);
    uint32_t& appliedPipeline = appliedPipeline_[size_t(worker)];
    uint32_t& appliedState = appliedState_[size_t(worker)];
    for (uint32_t index : bins_[size_t(band)]) {
        const Command& cmd = commands_[index];
        if (cmd.state != appliedState) {
            const State& s = states_[cmd.state];
            if (s.pipeline != appliedPipeline) {
                r.SetPipeline(pipelines_[s.pipeline]);
                appliedPipeline = s.pipeline;
            }
            r.SetScissor(s.scissor[0], s.scissor[1], s.scissor[2], s.scissor[3]);
            appliedState = cmd.state;
        }
        const RasterVertex* v = &vertices_[cmd.vertex];
        switch (cmd.kind) {
            case Kind::kTriangle: r.DrawTriangle(v[0], v[1], v[2]); break;
            case Kind::kLine: r.DrawLine(v[0], v[1]); break;
            case Kind::kPoint: r.DrawPoint(v[0]); break;
        }
    }
}

void TiledRasterizer::Flush() {
    if (commands_.empty()) {
        // Keep only the state in force for what comes next.
        if (pipelines_.size() > 1) pipelines_.erase(pipelines_.begin(), pipelines_.end() - 1);
        states_.clear();
        stateDirty_ = true;
        return;
    }
    for (size_t w = 0; w < rasters_.size(); ++w) {
        Rasterizer& r = *rasters_[w];
        r.SetTarget(color_, hasDepth_ ? &depth_ : nullptr);
        // Force the first command of each thread to apply its state.
        appliedPipeline_[w] = UINT32_MAX;
        appliedState_[w] = UINT32_MAX;
    }
    const int bands = int(bins_.size());
    if (!workers_) workers_ = std::make_unique<RenderWorkers>(threads_);
    workers_->Run(bands, [this](int worker, int band) { DrawBand(worker, band); });
    commands_.clear();
    vertices_.clear();
    for (auto& bin : bins_) bin.clear();
    if (!pipelines_.empty()) pipelines_.erase(pipelines_.begin(), pipelines_.end() - 1);
    states_.clear();
    stateDirty_ = true;
}

uint64_t TiledRasterizer::PixelsWritten() const {
    uint64_t total = direct_.PixelsWritten() + retiredPixels_;
    for (const auto& r : rasters_) total += r->PixelsWritten();
    return total;
}

}  // namespace velmora
