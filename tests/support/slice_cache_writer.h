// Builds the model banks' slice cache files for tests: ".m" (magic, the
// 64-byte matrix, a polygon count and per polygon a point count and its
// points) and ".p" (magic, matrix, a point count and the points), each
// optionally followed by the cache stamp. Counts can be given any value and
// the bytes cut afterwards, to make damaged files. The shape files (".H")
// are a height-grid record (height_grid_writer.h) with the stamp appended
// (AppendTestCacheStamp, sector_cache_writer.h).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace velmora::test {

inline constexpr uint32_t kTestModelCacheMagic = 0x07FF474Au;

struct SlicePoint {
    float x = 0, y = 0, z = 0;
};

struct SlicePolygonSpec {
    std::vector<SlicePoint> points;
    std::optional<uint32_t> count;  // override of points.size()
};

class SliceCacheWriter {
public:
    SliceCacheWriter& Magic(uint32_t magic);
    SliceCacheWriter& Matrix(const float m[16]);
    // ".m": the polygons (and an override of their number).
    SliceCacheWriter& Polygons(const std::vector<SlicePolygonSpec>& polygons,
                               std::optional<uint32_t> count = std::nullopt);
    // ".p": the points (and an override of their number).
    SliceCacheWriter& Points(const std::vector<SlicePoint>& points, std::optional<uint32_t> count = std::nullopt);
    // The ".m" or ".p" layout, then (when given) the stamp.
    std::vector<uint8_t> MBytes(std::optional<uint64_t> stampFingerprint = std::nullopt) const;
    std::vector<uint8_t> PBytes(std::optional<uint64_t> stampFingerprint = std::nullopt) const;

private:
    std::vector<uint8_t> Head() const;
    uint32_t magic_ = kTestModelCacheMagic;
    float matrix_[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::vector<SlicePolygonSpec> polygons_;
    std::optional<uint32_t> polygonCount_;
    std::vector<SlicePoint> points_;
    std::optional<uint32_t> pointCount_;
};

}  // namespace velmora::test
