/*
 * Collects a magic, a matrix, polygons and points through chained setters, then serialises them
 * into byte vectors on request. Head() gives both layouts their common 68-byte start; MBytes and
 * PBytes append their own part and the optional stamp. The setters copy their input and the
 * builders are const, so one writer can produce several images.
 */
#include "support/slice_cache_writer.h"

#include <cstring>

#include "support/sector_cache_writer.h"

namespace velmora::test {
namespace {

void U32(std::vector<uint8_t>* b, uint32_t v) {
    // Least significant byte first, whatever the host's order: 0x07FF474A goes out as 4A 47 FF 07.
    for (int i = 0; i < 4; ++i) b->push_back(uint8_t(v >> (8 * i)));
}

void F32(std::vector<uint8_t>* b, float f) {
    uint32_t v;
    // Copies the bit pattern; a cast to uint32_t would convert the value and lose the fraction.
    std::memcpy(&v, &f, 4);
    U32(b, v);
}

void Point(std::vector<uint8_t>* b, const SlicePoint& p) {
    F32(b, p.x);
    F32(b, p.y);
    F32(b, p.z);
}

}  // namespace

SliceCacheWriter& SliceCacheWriter::Magic(uint32_t magic) {
    magic_ = magic;
    return *this;
}

SliceCacheWriter& SliceCacheWriter::Matrix(const float m[16]) {
    std::memcpy(matrix_, m, sizeof matrix_);
    return *this;
}

SliceCacheWriter& SliceCacheWriter::Polygons(const std::vector<SlicePolygonSpec>& polygons,
                                             std::optional<uint32_t> count) {
    polygons_ = polygons;
    polygonCount_ = count;
    return *this;
}

SliceCacheWriter& SliceCacheWriter::Points(const std::vector<SlicePoint>& points, std::optional<uint32_t> count) {
    points_ = points;
    pointCount_ = count;
    return *this;
}

std::vector<uint8_t> SliceCacheWriter::Head() const {
    std::vector<uint8_t> b;
    U32(&b, magic_);
    for (float v : matrix_) F32(&b, v);
    return b;
}

std::vector<uint8_t> SliceCacheWriter::MBytes(std::optional<uint64_t> stampFingerprint) const {
    std::vector<uint8_t> b = Head();
    U32(&b, polygonCount_.value_or(uint32_t(polygons_.size())));
    for (const SlicePolygonSpec& polygon : polygons_) {
        // An override changes the number alone, and the loop still writes each real point: a count
        // of 5 over two points is followed by just 24 bytes of them.
        U32(&b, polygon.count.value_or(uint32_t(polygon.points.size())));
        for (const SlicePoint& p : polygon.points) Point(&b, p);
    }
    if (stampFingerprint) AppendTestCacheStamp(&b, *stampFingerprint);
    return b;
}

std::vector<uint8_t> SliceCacheWriter::PBytes(std::optional<uint64_t> stampFingerprint) const {
    std::vector<uint8_t> b = Head();
    U32(&b, pointCount_.value_or(uint32_t(points_.size())));
    for (const SlicePoint& p : points_) Point(&b, p);
    if (stampFingerprint) AppendTestCacheStamp(&b, *stampFingerprint);
    return b;
}

}  // namespace velmora::test
