// Height grids: the surface of one model sampled over its x-z footprint on
// a regular grid. They answer whether a point lies under the surface and
// where a segment first passes under it (line of sight, movement and
// placement against buildings, mountains and ledges).
//
// Three kinds share one set of virtual operations:
//   HeightGrid (tag 1): f32 samples; solid is everything at or below them.
//   PackedHeightGrid (tag 2): after building, one byte per sample.
//   HeightGridAlt (tag 3): a packed grid of lowest heights (ledges); solid is
//     everything between the sampled surface and the grid's maximum height.
// Grids are built by the model colliders and kept in the model manager's
// cache files through SaveHeightGrid and LoadHeightGrid.
#pragma once

#include <cstdint>
#include <vector>

#include "world/segment_clip_table.h"

namespace velmora {

class GameFile;
class HostExecuteBuffer;

inline constexpr int32_t kHeightGridTag = 1;
inline constexpr int32_t kPackedHeightGridTag = 2;
inline constexpr int32_t kHeightGridAltTag = 3;

inline constexpr uint32_t kHeightGridHeaderBytes = 56;
inline constexpr uint32_t kPackedHeightGridHeaderBytes = 64;
// More samples than this make no grid and are refused when read: a grid
// over a model footprint never comes near it (300 x 300 cells is typical).
inline constexpr int64_t kMaxHeightGridSamples = int64_t(1) << 22;

// Bytes held by all grids' samples: +4 per sample at construction and on
// loading f32 samples, +1 per sample on loading packed ones, -3 per sample
// when a grid is packed. A statistic for the memory display, never freed.
extern int32_t HeightGridSampleBytes;

struct GridPoint {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

class HeightGrid {
public:
    // For reading: only the tag is set, no samples.
    HeightGrid();
    // A cell <= 0, non-finite or unordered bounds, or too many samples make
    // a grid without samples (Valid() false).
    HeightGrid(float minX, float minZ, float maxX, float maxZ, float cellSize);
    virtual ~HeightGrid();
    HeightGrid(const HeightGrid&) = delete;
    HeightGrid& operator=(const HeightGrid&) = delete;

    virtual void Clear();
    virtual void SetSample(int32_t column, int32_t row, float height);
    virtual void OffsetSamples(float d);
    virtual float GetSample(int32_t column, int32_t row) const;
    // 1 when p lies in the solid; its cell goes to column and row (either may
    // be null). A point outside the x-z bounds is never inside.
    virtual int PointInside(const GridPoint& p, int32_t* column, int32_t* row) const;
    // 1 with the hit point when the segment a-b enters the solid.
    virtual int IntersectSegment(const GridPoint& a, const GridPoint& b, GridPoint* hit) const;
    virtual int WriteHeader(GameFile& stream) const;
    virtual int ReadHeader(GameFile& stream);
    virtual int WriteSamples(GameFile& stream) const;
    virtual int ReadSamples(GameFile& stream);

    virtual bool Valid() const { return !samples.empty(); }

    // The cell of a world position, clamped to the grid.
    int32_t ColumnOf(float x) const;
    int32_t RowOf(float z) const;
    float SampleX(int32_t column) const { return minCorner.x + marginX + float(column) * cellSize; }
    float SampleZ(int32_t row) const { return minCorner.z + marginZ + float(row) * cellSize; }
    int64_t SampleCount() const { return int64_t(columns) * rows; }

    int32_t typeTag = kHeightGridTag;
    GridPoint minCorner;  // y: the lowest stored height
    GridPoint maxCorner;  // y: the highest stored height
    float marginX = 0.0f, marginZ = 0.0f;
    float cellSize = 0.0f, inverseCell = 0.0f, halfCell = 0.0f, minusHalfCell = 0.0f;
    int32_t columns = 0, rows = 0;
    std::vector<float> samples;  // row-major; empty when there are none
    SegmentClipBox sampleBox;    // centres of the outermost samples
    // The debug display's own execute buffer and matrix handle, made on the
    // first draw (DrawHeightGrid) and released with the grid.
    HostExecuteBuffer* displayBuffer = nullptr;
    uint32_t displayMatrix = 0;

protected:
    // Whether the height at a walked cell is solid for this kind of grid.
    virtual bool SolidAt(float height, float sample) const { return height <= sample; }
    bool IsAlt() const { return typeTag == kHeightGridAltTag; }
    void ComputeSampleBox();
    // Header fields after the common 56 bytes are the packed grids'.
    int ReadCommonHeader(GameFile& stream, uint32_t bytes, float* scale, int32_t* packed);
    int WriteCommonHeader(GameFile& stream, bool withPacking, float scale, int32_t packed) const;
    int WalkAndHit(const GridPoint& entry, const GridPoint& exit, GridPoint* hit) const;
    int OneCellHit(int32_t column, int32_t row, const GridPoint& entry, const GridPoint& exit, float height,
                   GridPoint* hit) const;
    void RaiseBounds(float height);
};

class PackedHeightGrid : public HeightGrid {
public:
    PackedHeightGrid();
    PackedHeightGrid(float minX, float minZ, float maxX, float maxZ, float cellSize);

    void Clear() override;
    void SetSample(int32_t column, int32_t row, float height) override;
    void OffsetSamples(float d) override;
    float GetSample(int32_t column, int32_t row) const override;
    int WriteHeader(GameFile& stream) const override;
    int ReadHeader(GameFile& stream) override;
    int WriteSamples(GameFile& stream) const override;
    int ReadSamples(GameFile& stream) override;
    bool Valid() const override { return packed ? !packedSamples.empty() : !samples.empty(); }

    // Turns the f32 samples into bytes: scale = (max y - min y) / 255.
    void Pack();

    std::vector<uint8_t> packedSamples;
    float scale = 0.0f;
    int32_t packed = 0;
};

class HeightGridAlt : public PackedHeightGrid {
public:
    HeightGridAlt();
    HeightGridAlt(float minX, float minZ, float maxX, float maxZ, float cellSize);

    int PointInside(const GridPoint& p, int32_t* column, int32_t* row) const override;
    int IntersectSegment(const GridPoint& a, const GridPoint& b, GridPoint* hit) const override;

protected:
    bool SolidAt(float height, float sample) const override {
        return sample <= height && height <= maxCorner.y;
    }
};

// Header then samples; 1 when everything was written.
int SaveHeightGrid(const HeightGrid& grid, GameFile& stream);
// Header then samples into an empty grid of the right kind; 0 on a short
// read or a header that does not describe a sound grid.
int LoadHeightGrid(HeightGrid& grid, GameFile& stream);

// The world point of a sample with its height; the cell is clamped first.
void GridCellPoint(const HeightGrid& grid, int32_t column, int32_t row, GridPoint* out);
// The point of a-b at the given height (the parameter kept within the
// segment); a when both ends have one height; 0 when both heights are 0.
int IntersectAtHeight(const GridPoint& a, const GridPoint& b, float height, GridPoint* out);

}  // namespace velmora
