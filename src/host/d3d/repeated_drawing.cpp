#include "host/d3d/repeated_drawing.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace velmora {
namespace {

// The records compared byte for byte must have no padding.
static_assert(sizeof(RasterVertex) == 14 * sizeof(float));
static_assert(sizeof(ViewportTransform) == 15 * sizeof(float) + 4 * sizeof(int32_t));

// A drawing repays keeping when drawing it costs more than comparing and
// copying its rectangle's pixels (colour and depth, before and after) does;
// the work estimate counts pixels covered and set-ups.
constexpr uint64_t kPixelsPerWork = 8;
// Its pixels are kept once a drawing came again this many times.
constexpr uint32_t kRepeatsBeforePixels = 2;

template <class T>
bool SameBytes(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

bool SameBytes(const std::vector<uint8_t>& a, const uint8_t* b, size_t bytes) {
    return a.size() == bytes && (bytes == 0 || std::memcmp(a.data(), b, bytes) == 0);
}

// Bit for bit: -0 and +0, or two NaNs, are told apart as drawing may.
bool SameCorner(const ClipCorner& a, const ClipCorner& b) {
    return std::memcmp(&a, &b, offsetof(ClipCorner, clip)) == 0 && a.clip == b.clip;
}

bool SamePipeline(const PixelPipeline& a, const PixelPipeline& b) {
    return a.texture == b.texture && a.linearFilter == b.linearFilter && a.textureBlend == b.textureBlend &&
           a.colorKey == b.colorKey && a.zTest == b.zTest && a.zWrite == b.zWrite && a.zFunc == b.zFunc &&
           a.blend == b.blend && a.srcBlend == b.srcBlend && a.destBlend == b.destBlend && a.stipple == b.stipple &&
           a.alphaTest == b.alphaTest && a.alphaFunc == b.alphaFunc && a.alphaRef == b.alphaRef && a.fog == b.fog &&
           a.fogColor == b.fogColor && a.specular == b.specular;
}

uint64_t StampOf(const PixelPipeline& p) { return p.texture ? p.texture->stamp : 0; }

// Whether drawing with the pipeline reads the target's colours: only
// blending does (a stippled pixel is drawn or left, never blended).
bool ReadsColor(const PixelPipeline& p) { return p.blend && !p.stipple; }

int32_t BytesPerPixel(const RasterTarget& color) { return int32_t(color.bitsPerPixel / 8); }

}  // namespace

size_t RepeatedDrawings::Box::Bytes() const {
    return size_t(right - left) * size_t(bottom - top) + size_t(zRight - zLeft) * size_t(zBottom - zTop);
}

RepeatedDrawings::Box RepeatedDrawings::BoxOf(const RecordedDrawing& d, const RasterTarget& color,
                                              const DepthTarget* depth) {
    Box b;
    b.left = std::max(d.left, 0), b.top = std::max(d.top, 0);
    b.right = std::min(d.right, color.width), b.bottom = std::min(d.bottom, color.height);
    if (b.left >= b.right || b.top >= b.bottom) b.left = b.top = b.right = b.bottom = 0;
    if (depth) {
        b.zLeft = std::max(d.left, 0), b.zTop = std::max(d.top, 0);
        b.zRight = std::min(d.right, depth->width), b.zBottom = std::min(d.bottom, depth->height);
        if (b.zLeft >= b.zRight || b.zTop >= b.zBottom) b.zLeft = b.zTop = b.zRight = b.zBottom = 0;
    }
    return b;
}

bool RepeatedDrawings::SameDrawing(const Kept& k, const RecordedDrawing& d) {
    if (!SameBytes(k.states, d.states, d.stateBytes) || !SameBytes(k.commands, d.commands, d.commandBytes) ||
        k.pipelines.size() != d.pipelines->size() || k.corners.size() != d.corners->size() ||
        !SameBytes(k.transforms, *d.transforms) || !SameBytes(k.cornerIndices, *d.cornerIndices) ||
        !SameBytes(k.vertices, *d.vertices))
        return false;
    for (size_t i = 0; i < k.pipelines.size(); ++i) {
        const PixelPipeline& p = (*d.pipelines)[i];
        if (!SamePipeline(k.pipelines[i], p) || k.textureStamps[i] != StampOf(p)) return false;
    }
    for (size_t i = 0; i < k.corners.size(); ++i)
        if (!SameCorner(k.corners[i], (*d.corners)[i])) return false;
    return true;
}

bool RepeatedDrawings::SameTarget(const Kept& k, const RasterTarget& color, const DepthTarget* depth,
                                  const Box& box) {
    const RasterTarget& f = k.format;
    if (f.pitch != color.pitch || f.width != color.width || f.height != color.height ||
        f.bitsPerPixel != color.bitsPerPixel || f.redMask != color.redMask || f.greenMask != color.greenMask ||
        f.blueMask != color.blueMask || f.palette != color.palette || k.hasDepth != (depth != nullptr))
        return false;
    if (depth && (k.depthFormat.pitch != depth->pitch || k.depthFormat.width != depth->width ||
                  k.depthFormat.height != depth->height))
        return false;
    return std::memcmp(&k.box, &box, sizeof(Box)) == 0;
}

void RepeatedDrawings::Keep(Kept& k, const RecordedDrawing& d, const RasterTarget& color, const DepthTarget* depth,
                            const Box& box) {
    k.pipelines = *d.pipelines;
    k.textureStamps.resize(k.pipelines.size());
    for (size_t i = 0; i < k.pipelines.size(); ++i) k.textureStamps[i] = StampOf(k.pipelines[i]);
    k.transforms = *d.transforms;
    k.vertices = *d.vertices;
    k.corners = *d.corners;
    k.cornerIndices = *d.cornerIndices;
    k.states.assign(d.states, d.states + d.stateBytes);
    k.commands.assign(d.commands, d.commands + d.commandBytes);
    k.format = color;
    k.format.pixels = nullptr;  // the memory may move (pages flipped): only its layout counts
    k.hasDepth = depth != nullptr;
    k.depthFormat = depth ? *depth : DepthTarget{};
    k.depthFormat.pixels = nullptr;
    k.box = box;
    k.repeats = 0;
    k.hasPixels = false;
    k.readsColor = std::any_of(k.pipelines.begin(), k.pipelines.end(), ReadsColor);
    k.leftKnown = false;
    k.leftTries = 0;
    k.left.clear();
}

namespace {

// The box's colour rows, then its depth rows, each row's bytes in a row.
template <class Row>
void ForEachRow(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t* pixels, int32_t pitch,
                int32_t pixelBytes, size_t& at, Row&& row) {
    const size_t bytes = size_t(right - left) * size_t(pixelBytes);
    for (int32_t y = top; y < bottom; ++y, at += bytes)
        row(pixels + ptrdiff_t(y) * pitch + ptrdiff_t(left) * pixelBytes, at, bytes);
}

template <class Row>
void ForEachBoxRow(const RasterTarget& color, const DepthTarget* depth, int32_t left, int32_t top, int32_t right,
                   int32_t bottom, int32_t zLeft, int32_t zTop, int32_t zRight, int32_t zBottom, Row&& row) {
    size_t at = 0;
    ForEachRow(left, top, right, bottom, color.pixels, color.pitch, BytesPerPixel(color), at, row);
    if (depth)
        ForEachRow(zLeft, zTop, zRight, zBottom, reinterpret_cast<uint8_t*>(depth->pixels), depth->pitch, 2, at, row);
}

}  // namespace

void RepeatedDrawings::CopyOut(const Box& b, const RasterTarget& color, const DepthTarget* depth,
                               std::vector<uint8_t>& out) {
    out.resize(b.Bytes() * 2);  // 16-bit pixels and depth values
    ForEachBoxRow(color, depth, b.left, b.top, b.right, b.bottom, b.zLeft, b.zTop, b.zRight, b.zBottom,
                  [&out](const uint8_t* row, size_t at, size_t bytes) { std::memcpy(out.data() + at, row, bytes); });
}

bool RepeatedDrawings::SameStart(const Kept& k, const RasterTarget& color, const DepthTarget* depth,
                                 bool* depthSame) {
    *depthSame = false;
    const Box& b = k.box;
    if (k.before.size() != b.Bytes() * 2) return false;
    const size_t colorRowBytes = size_t(b.right - b.left) * 2;
    const size_t colorBytes = colorRowBytes * size_t(b.bottom - b.top);
    bool same = true;
    if (depth) {
        size_t at = colorBytes;
        ForEachRow(b.zLeft, b.zTop, b.zRight, b.zBottom, reinterpret_cast<uint8_t*>(depth->pixels), depth->pitch, 2,
                   at, [&](const uint8_t* row, size_t from, size_t bytes) {
                       same = same && std::memcmp(k.before.data() + from, row, bytes) == 0;
                   });
    }
    *depthSame = same;
    if (!same) return false;
    if (k.readsColor || !k.leftKnown) {
        size_t at = 0;
        ForEachRow(b.left, b.top, b.right, b.bottom, color.pixels, color.pitch, 2, at,
                   [&](const uint8_t* row, size_t from, size_t bytes) {
                       same = same && std::memcmp(k.before.data() + from, row, bytes) == 0;
                   });
        return same;
    }
    for (const Run& run : k.left) {
        const uint8_t* now = color.pixels + ptrdiff_t(b.top + run.row) * color.pitch + ptrdiff_t(b.left + run.left) * 2;
        const uint8_t* kept = k.before.data() + size_t(run.row) * colorRowBytes + size_t(run.left) * 2;
        if (std::memcmp(kept, now, size_t(run.right - run.left) * 2) != 0) return false;
    }
    return true;
}

void RepeatedDrawings::PutInvertedStart(const Kept& k, const RasterTarget& color, const DepthTarget* depth) {
    const Box& b = k.box;
    CopyIn(b, color, depth, k.before);
    for (int32_t y = b.top; y < b.bottom; ++y) {
        auto* row = reinterpret_cast<uint16_t*>(color.pixels + ptrdiff_t(y) * color.pitch) + b.left;
        for (int32_t x = 0; x < b.right - b.left; ++x) row[x] = uint16_t(~row[x]);
    }
}

void RepeatedDrawings::CopyIn(const Box& b, const RasterTarget& color, const DepthTarget* depth,
                              const std::vector<uint8_t>& in) {
    ForEachBoxRow(color, depth, b.left, b.top, b.right, b.bottom, b.zLeft, b.zTop, b.zRight, b.zBottom,
                  [&in](uint8_t* row, size_t at, size_t bytes) { std::memcpy(row, in.data() + at, bytes); });
}

bool RepeatedDrawings::Reuse(const RecordedDrawing& d, const RasterTarget& color, const DepthTarget* depth) {
    pending_ = nullptr;
    // Kept pixels are 16-bit colour (a palettised target's inverse
    // palette is not a record of its own).
    if (color.bitsPerPixel != 16 || color.pixels == nullptr) return false;
    const Box box = BoxOf(d, color, depth);
    const size_t pixels = box.Bytes();
    if (pixels == 0 || d.work * kPixelsPerWork < pixels) return false;
    ++uses_;
    Kept* oldest = &kept_[0];
    for (Kept& k : kept_) {
        if (k.lastUse < oldest->lastUse) oldest = &k;
        if (k.lastUse == 0 || !SameTarget(k, color, depth, box) || !SameDrawing(k, d)) continue;
        k.lastUse = uses_;
        const bool hadPixels = k.hasPixels;
        bool depthSame = false;
        if (hadPixels && SameStart(k, color, depth, &depthSame)) {
            CopyIn(box, color, depth, k.after);
            ++reused_;
            k.leftTries = 0;
            return true;
        }
        // What the drawing leaves depends on the depth it starts from.
        k.leftKnown = k.leftKnown && hadPixels && depthSame;
        // Seen before, over other pixels: these and what drawing makes of
        // them are kept for the next time, once it came twice (in a battle
        // about every other frame repeats the one before, over the pixels
        // of a picture that differs: it would pay the copies and never use
        // them).
        k.hasPixels = false;
        if (++k.repeats < kRepeatsBeforePixels) return false;
        CopyOut(box, color, depth, k.before);
        pending_ = &k;
        return false;
    }
    // Not seen yet: kept without pixels, which are taken only once it
    // repeats (a battle's frames never do, and pay no copies).
    Keep(*oldest, d, color, depth, box);
    oldest->lastUse = uses_;
    return false;
}

bool RepeatedDrawings::Drawn(const RasterTarget& color, const DepthTarget* depth) {
    if (!pending_) return false;
    Kept& k = *pending_;
    CopyOut(k.box, color, depth, k.after);
    k.hasPixels = true;
    // Where it leaves the colour stays the same as long as the drawing and
    // the depth it starts from do. It is found again only after the last
    // finding was of use (a drawing whose start keeps changing would pay a
    // second drawing every time and never be reused).
    if (k.readsColor || k.leftKnown || k.leftTries > 0) {
        pending_ = nullptr;
        return false;
    }
    ++k.leftTries;
    PutInvertedStart(k, color, depth);
    return true;
}

void RepeatedDrawings::DrawnAgain(const RasterTarget& color, const DepthTarget* depth) {
    if (!pending_) return;
    Kept& k = *pending_;
    pending_ = nullptr;
    const Box& b = k.box;
    const int32_t width = b.right - b.left;
    k.left.clear();
    for (int32_t y = b.top; y < b.bottom; ++y) {
        const auto* again = reinterpret_cast<const uint16_t*>(color.pixels + ptrdiff_t(y) * color.pitch) + b.left;
        const auto* first = reinterpret_cast<const uint16_t*>(k.after.data()) + size_t(y - b.top) * size_t(width);
        for (int32_t x = 0; x < width;) {
            if (again[x] == first[x]) {
                ++x;
                continue;
            }
            Run run{y - b.top, x, x};
            while (x < width && again[x] != first[x]) ++x;
            run.right = x;
            k.left.push_back(run);
        }
    }
    k.leftKnown = true;
    CopyIn(b, color, depth, k.after);
}

}  // namespace velmora
