/*
 * Holds heights sampled on a regular x-z grid and answers whether a point lies in the solid under
 * them and where a segment meets it. A grid is built empty and filled, or loaded with its header
 * first, since that sets the sample count. Setting samples widens the y bounds, from which packing
 * into bytes takes its scale. A segment query rejects by those bounds, clips to the rectangle of
 * sample points, walks the cells under the line and interpolates between two neighbouring sample
 * points. The ledge variant swaps in its own solid test.
 */
#include "world/height_grid.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "platform/base/byte_io.h"
#include "platform/file/file_observer.h"
#include "platform/file/game_file.h"
#include "world/grid_line_walk.h"
#include "world/height_grid_display.h"

namespace velmora {

// Grows when samples are allocated or read, and falls by three bytes a sample when Pack turns
// floats into bytes.
int32_t HeightGridSampleBytes = 0;

namespace {

bool Finite(float v) { return std::isfinite(v); }

// Whole cells inside an extent, floor(extent / cell). The count of samples
// and the margin that centres them both come from this one figure: worked
// out separately (a float quotient such as 1.68 / 0.14 rounds up to 12 where
// the exact one is just below it) they disagree, and the grid gets a
// negative margin, samples shifted by half a cell, and a header its own
// reader refuses, so its cache file is rebuilt at every load.
double WholeCells(float extent, float cell) { return std::floor(double(extent) / double(cell)); }

// Cells along one axis: floor(extent / cell) + 1, or 0 when that is not a
// sound number.
int64_t CellsAlong(float extent, float cell) {
    // An extent of 10 with cells of 3 has 3 whole cells and so 4 samples; an extent of 0 still has
    // one. The negated test also turns NaN into 0, and the limit is checked before the cast to an
    // integer.
    const double n = WholeCells(extent, cell) + 1.0;
    if (!(n >= 1.0) || n > double(kMaxHeightGridSamples)) return 0;
    return int64_t(n);
}

// Half of what the whole cells leave of the extent. In double the product
// of the count and the cell is exact, so the rest is never below 0.
float MarginAlong(float extent, float cell) {
    // For an extent of 10 and cells of 3, (10 - 9) / 2 = 0.5: the samples lie at 0.5, 3.5, 6.5 and
    // 9.5.
    return float((double(extent) - WholeCells(extent, cell) * double(cell)) / 2.0);
}

// Writes n 4-byte fields as n elements; 1 when all went.
int WriteFields(GameFile& stream, const std::vector<uint8_t>& bytes) {
    // Counted in fields, not bytes, so a part-written field does not count; the observer is told
    // the bytes that went, even on failure.
    const size_t count = bytes.size() / 4;
    const size_t written = stream.Write(bytes.data(), 4, count);
    NotifyFileWrite(&stream, long(written * 4));
    return written == count ? 1 : 0;
}

int ReadFields(GameFile& stream, std::vector<uint8_t>& bytes, size_t count) {
    bytes.assign(count * 4, 0);
    const size_t read = stream.Read(bytes.data(), 4, count);
    NotifyFileRead(&stream, long(read * 4));
    return read == count ? 1 : 0;
}

// The tolerance is 0.0001 for values up to 1 and grows with b above that: around 50 it is 0.005.
bool Near(float a, float b) { return std::fabs(a - b) <= 1e-4f * std::max(1.0f, std::fabs(b)); }

}  // namespace

// --- HeightGrid ---------------------------------------------------------

HeightGrid::HeightGrid() = default;

// Bad arguments or too many samples leave a grid that has its corners but no samples; a
// constructor returns no result, so callers have to look at the grid itself.
HeightGrid::HeightGrid(float minX, float minZ, float maxX, float maxZ, float cell) {
    minCorner = {minX, 0.0f, minZ};
    maxCorner = {maxX, 0.0f, maxZ};
    if (!Finite(minX) || !Finite(minZ) || !Finite(maxX) || !Finite(maxZ) || !Finite(cell) || !(cell > 0.0f) ||
        minX > maxX || minZ > maxZ)
        return;
    const int64_t c = CellsAlong(maxX - minX, cell);
    const int64_t r = CellsAlong(maxZ - minZ, cell);
    // The product is formed in 64 bits and checked before it is narrowed to the 32-bit counts.
    if (c == 0 || r == 0 || c * r > kMaxHeightGridSamples) return;
    cellSize = cell;
    inverseCell = 1.0f / cell;
    halfCell = cell * 0.5f;
    minusHalfCell = -halfCell;
    marginX = MarginAlong(maxX - minX, cell);
    marginZ = MarginAlong(maxZ - minZ, cell);
    columns = int32_t(c);
    rows = int32_t(r);
    // Needs the corners and both margins, so it comes after them.
    ComputeSampleBox();
    try {
        samples.assign(size_t(c * r), 0.0f);
    } catch (const std::bad_alloc&) {
        // With no samples GetSample gives 0 everywhere and SetSample does nothing, so the grid can
        // still be used without memory behind it.
        samples.clear();
        return;
    }
    HeightGridSampleBytes += int32_t(c * r * 4);
}

HeightGrid::~HeightGrid() { ReleaseHeightGridDisplay(*this); }

// The rectangle from the first sample point to the last, inside the bounds by one margin on each
// side: 0.5 to 9.5 for the extent of 10 above.
void HeightGrid::ComputeSampleBox() {
    sampleBox.minX = minCorner.x + marginX;
    sampleBox.minZ = minCorner.z + marginZ;
    sampleBox.maxX = maxCorner.x - marginX;
    sampleBox.maxZ = maxCorner.z - marginZ;
}

int32_t HeightGrid::ColumnOf(float x) const {
    // Rounds to the nearest sample column. With cells of 3, a margin of 0.5 and the low corner at
    // 0, x = 5.2 gives floor(4.7 / 3 + 0.5) = 2, the sample at 6.5.
    const float c = std::floor((x - minCorner.x - marginX) * inverseCell + 0.5f);
    // Both ends are clamped while the value is still a float, so a far-off x or NaN never reaches
    // the cast. Points in the margin take the outermost column.
    if (!(c > 0.0f)) return 0;
    if (c >= float(columns - 1)) return columns - 1;
    return int32_t(c);
}

int32_t HeightGrid::RowOf(float z) const {
    const float r = std::floor((z - minCorner.z - marginZ) * inverseCell + 0.5f);
    if (!(r > 0.0f)) return 0;
    if (r >= float(rows - 1)) return rows - 1;
    return int32_t(r);
}

void HeightGrid::Clear() {
    std::fill(samples.begin(), samples.end(), 0.0f);
    minCorner.y = maxCorner.y = 0.0f;
}

// Only widens: overwriting the highest sample with a lower one leaves the bound where it was. The
// bounds are thus limits that hold, not always the exact extremes, which is enough for the early
// rejection of segments.
void HeightGrid::RaiseBounds(float height) {
    if (height > maxCorner.y) maxCorner.y = height;
    if (height < minCorner.y) minCorner.y = height;
}

void HeightGrid::SetSample(int32_t column, int32_t row, float height) {
    if (column < 0 || row < 0 || column >= columns || row >= rows || samples.empty()) return;
    samples[size_t(row) * size_t(columns) + size_t(column)] = height;
    RaiseBounds(height);
}

void HeightGrid::OffsetSamples(float d) {
    for (float& s : samples)
        if (s != 0.0f) {
            s += d;
            RaiseBounds(s);
        }
}

// Any place outside the grid reads as 0, the same as empty ground.
float HeightGrid::GetSample(int32_t column, int32_t row) const {
    if (column < 0 || row < 0 || column >= columns || row >= rows || samples.empty()) return 0.0f;
    return samples[size_t(row) * size_t(columns) + size_t(column)];
}

// Tests against the full bounds, so a point in the margin is judged by the nearest edge sample.
// Column and row are written once the point is within the bounds in x and z, even if it then
// proves to be above the surface. The solid has no floor and includes its surface.
int HeightGrid::PointInside(const GridPoint& p, int32_t* column, int32_t* row) const {
    if (!Valid()) return 0;
    if (p.x < minCorner.x || p.x > maxCorner.x || p.z < minCorner.z || p.z > maxCorner.z) return 0;
    const int32_t c = ColumnOf(p.x), r = RowOf(p.z);
    if (column) *column = c;
    if (row) *row = r;
    return p.y <= GetSample(c, r) ? 1 : 0;
}

namespace {

// Numbers the nine regions around the box 0 to 8, row by row, with 4 inside. A point between the x
// limits but beyond maxZ gets 1 + 3 * 2 = 7; one exactly on a low edge counts as outside it.
int RegionCode(const SegmentClipBox& box, const GridPoint& p) {
    const int xPart = p.x <= box.minX ? 0 : (p.x <= box.maxX ? 1 : 2);
    const int zPart = p.z <= box.minZ ? 0 : (p.z <= box.maxZ ? 1 : 2);
    return xPart + 3 * zPart;
}

// Clips a-b to the sample box; the clipped end on a's side goes to entry.
bool ClipToSampleBox(const SegmentClipBox& box, const GridPoint& a, const GridPoint& b, GridPoint* entry,
                     GridPoint* exit) {
    // The table is entered with the smaller code first, so a pair and its reverse share one
    // routine: codes 7 and 4 become entry 4 * 9 + 7 = 43. The ends are swapped to match and
    // swapped back afterwards, so entry stays on a's side.
    const int codeA = RegionCode(box, a), codeB = RegionCode(box, b);
    const bool aLow = codeA <= codeB;
    const int lo = aLow ? codeA : codeB, hi = aLow ? codeB : codeA;
    const SegmentClipRoutine routine = SegmentClipTable[size_t(lo * 9 + hi)];
    // An empty entry means that no segment between these two regions gives a clipped part.
    if (!routine) return false;
    const SegmentClipPoint pa{a.x, a.y, a.z}, pb{b.x, b.y, b.z};
    SegmentClipPoint first, second;
    if (!routine(box, aLow ? pa : pb, aLow ? pb : pa, &first, &second)) return false;
    const SegmentClipPoint& onA = aLow ? first : second;
    const SegmentClipPoint& onB = aLow ? second : first;
    *entry = {onA.x, onA.y, onA.z};
    *exit = {onB.x, onB.y, onB.z};
    return true;
}

}  // namespace

// The neighbour sample of the one-cell rule: the cell side the segment
// crosses as it runs towards the sample point, one cell over, and one more
// on the other axis when the segment lies beyond the cell there.
int HeightGrid::OneCellHit(int32_t column, int32_t row, const GridPoint& entry, const GridPoint& exit, float height,
                           GridPoint* hit) const {
    // Finds a second sample point next to this cell's and interpolates between the two at the
    // given height, so the hit lies on the line joining two samples, not necessarily on the
    // segment.
    GridPoint p;
    GridCellPoint(*this, column, row, &p);
    const float d0 = (entry.x - p.x) * (entry.x - p.x) + (entry.z - p.z) * (entry.z - p.z);
    const float d1 = (exit.x - p.x) * (exit.x - p.x) + (exit.z - p.z) * (exit.z - p.z);
    const bool turned = d1 > d0;  // start at the end farther from the sample point
    const GridPoint& start = turned ? exit : entry;
    const GridPoint& end = turned ? entry : exit;
    const float dx = end.x - start.x, dz = end.z - start.z;
    // Where the line from start through end reaches the cell's four sides, as fractions of that
    // stretch: high x, low x, high z, low z. A line parallel to a side gets 1, a positive value
    // that the choice below passes over.
    float t[4];
    t[0] = dx != 0.0f ? (p.x + halfCell - start.x) / dx : 1.0f;
    t[1] = dx != 0.0f ? (p.x - halfCell - start.x) / dx : 1.0f;
    t[2] = dz != 0.0f ? (p.z + halfCell - start.z) / dz : 1.0f;
    t[3] = dz != 0.0f ? (p.z - halfCell - start.z) / dz : 1.0f;
    int side = 0;
    // Picks the negative fraction nearest to 0, the side crossed last before start. With the cell
    // centred on 0, half a cell 1.5, start (1, 0.5) and end (0, 0.25), the fractions are -0.5,
    // 2.5, -4 and 8: the high x side wins.
    for (int k = 1; k < 4; ++k)
        if (t[side] > 0.0f || (t[k] < 0.0f && t[k] > t[side])) side = k;
    int32_t nc = column, nr = row;
    const float at = t[side];
    if (side < 2) {
        nc += side == 0 ? 1 : -1;
        // How far along that side the line crosses, measured from the sample point; more than half
        // a cell away means the line came through the diagonal neighbour.
        const float z = start.z + at * dz - p.z;
        if (z > halfCell) ++nr;
        if (z < minusHalfCell) --nr;
    } else {
        nr += side == 2 ? 1 : -1;
        const float x = start.x + at * dx - p.x;
        if (x > halfCell) ++nc;
        if (x < minusHalfCell) --nc;
    }
    GridPoint q;
    // At the grid's edge the neighbour is clamped back inside and may be this very cell, in which
    // case its own sample point is the hit.
    GridCellPoint(*this, nc, nr, &q);
    // The order of the points decides the result only when their heights are equal, since
    // IntersectAtHeight then returns its first one.
    return turned ? IntersectAtHeight(q, p, height, hit) : IntersectAtHeight(p, q, height, hit);
}

// Expects ends already clipped to the sample box. Returns the first solid cell on the way from
// entry to exit, so the direction of the segment matters.
int HeightGrid::WalkAndHit(const GridPoint& entry, const GridPoint& exit, GridPoint* hit) const {
    const int32_t c0 = ColumnOf(entry.x), r0 = RowOf(entry.z);
    const int32_t c1 = ColumnOf(exit.x), r1 = RowOf(exit.z);
    if (c0 == c1 && r0 == r1) {
        const float s = GetSample(c0, r0);
        if (!IsAlt()) {
            // One end at or below the sample is enough for a hit, which is then placed at the
            // height of the lower end.
            if (s < entry.y && s < exit.y) return 0;
            return OneCellHit(c0, r0, entry, exit, std::min(entry.y, exit.y), hit);
        }
        // A ledge's cell is hit only from an end inside its solid.
        const bool entryIn = SolidAt(entry.y, s), exitIn = SolidAt(exit.y, s);
        if (!entryIn && !exitIn) return 0;
        return OneCellHit(c0, r0, entry, exit, entryIn ? entry.y : exit.y, hit);
    }
    // The number of cells on the longer axis: from (2, 3) to (6, 5) it is 5. Falling from 10 to 0,
    // dy is -2 and successive cells are tested at 10, 8, 6, 4 and 2.
    const int32_t steps = std::max(std::abs(c1 - c0) + 1, std::abs(r1 - r0) + 1);
    const float dy = (exit.y - entry.y) / float(steps);
    float height = entry.y;
    GridLineWalk walk;
    walk.Begin(c0, r0, c1, r1);
    int32_t c = 0, r = 0, pc = c0, pr = r0;
    bool first = true;
    while (walk.Next(&c, &r)) {
        const float s = GetSample(c, r);
        if (SolidAt(height, s)) {
            GridPoint p;
            GridCellPoint(*this, c, r, &p);
            // After a diagonal step the cell just left is the neighbour to interpolate with. On a
            // straight step, or in the first cell, OneCellHit has to find one.
            if (!first && c != pc && r != pr) {
                GridPoint q;
                GridCellPoint(*this, pc, pr, &q);
                return IntersectAtHeight(q, p, height, hit);
            }
            return OneCellHit(c, r, entry, exit, height, hit);
        }
        first = false;
        pc = c;
        pr = r;
        // Advanced after the test, so the first cell is tested at the entry's own height.
        height += dy;
    }
    return 0;
}

int HeightGrid::IntersectSegment(const GridPoint& a, const GridPoint& b, GridPoint* hit) const {
    if (!Valid()) return 0;
    // No sample is higher than maxCorner.y, so a segment wholly above it cannot hit and needs no
    // clipping.
    if (a.y > maxCorner.y && b.y > maxCorner.y) return 0;
    GridPoint entry, exit;
    if (!ClipToSampleBox(sampleBox, a, b, &entry, &exit)) return 0;
    return WalkAndHit(entry, exit, hit);
}

// --- stored format --------------------------------------------------------

int HeightGrid::WriteCommonHeader(GameFile& stream, bool withPacking, float scale, int32_t packed) const {
    // Fourteen 4-byte fields, two more for a packed grid. The order is the stored format, with max
    // x ahead of both y values, and ReadCommonHeader must take the fields in the same order.
    ByteWriter w;
    w.F32(minCorner.x);
    w.F32(minCorner.z);
    w.F32(maxCorner.x);
    w.F32(minCorner.y);
    w.F32(maxCorner.y);
    w.F32(maxCorner.z);
    w.F32(marginX);
    w.F32(marginZ);
    w.F32(cellSize);
    w.F32(inverseCell);
    w.F32(halfCell);
    w.F32(minusHalfCell);
    w.I32(columns);
    w.I32(rows);
    if (withPacking) {
        w.F32(scale);
        w.I32(packed);
    }
    return WriteFields(stream, w.Data());
}

// Reads into locals and copies them to the members only after every check, so a refused header
// leaves the bounds and counts as they were.
int HeightGrid::ReadCommonHeader(GameFile& stream, uint32_t bytes, float* scale, int32_t* packed) {
    std::vector<uint8_t> raw;
    if (!ReadFields(stream, raw, bytes / 4)) return 0;
    ByteReader r(raw.data(), raw.size());
    GridPoint lo, hi;
    lo.x = r.F32();
    lo.z = r.F32();
    hi.x = r.F32();
    lo.y = r.F32();
    hi.y = r.F32();
    hi.z = r.F32();
    const float mx = r.F32(), mz = r.F32();
    const float cell = r.F32(), inverse = r.F32(), half = r.F32(), minusHalf = r.F32();
    const int32_t c = r.I32(), rw = r.I32();
    float s = 0.0f;
    int32_t p = 0;
    // Only the longer header carries the scale and the packed flag; otherwise both stay 0 and pass
    // the checks below.
    if (bytes > kHeightGridHeaderBytes) {
        s = r.F32();
        p = r.I32();
    }
    if (!r.ok()) return 0;
    // A cache file is outside data: every field must describe the grid its
    // builder would have made, or the model manager builds it afresh.
    for (float v : {lo.x, lo.y, lo.z, hi.x, hi.y, hi.z, mx, mz, cell, inverse, half, minusHalf, s})
        if (!Finite(v)) return 0;
    // The inverse and half sizes can be derived from the cell, so stored values that disagree with
    // it mark a damaged file.
    if (!(cell > 0.0f) || !Near(inverse, 1.0f / cell) || !Near(half, cell * 0.5f) || !Near(minusHalf, -cell * 0.5f))
        return 0;
    if (lo.x > hi.x || lo.z > hi.z || lo.y > hi.y) return 0;
    // Worked out by the same function the constructor uses: an extent of 10 with cells of 3 must
    // say 4. This also bounds the counts before ReadSamples allocates by them.
    if (c < 1 || rw < 1 || int64_t(c) != CellsAlong(hi.x - lo.x, cell) || int64_t(rw) != CellsAlong(hi.z - lo.z, cell))
        return 0;
    if (int64_t(c) * int64_t(rw) > kMaxHeightGridSamples) return 0;
    // The margins centre the samples in the bounds. A file whose margins do
    // not (written before the count and the margin came from one figure, or
    // made by hand) would place every sample off by up to half a cell.
    if (mx < 0.0f || mx > cell || mz < 0.0f || mz > cell) return 0;
    if (!Near(mx, MarginAlong(hi.x - lo.x, cell)) || !Near(mz, MarginAlong(hi.z - lo.z, cell))) return 0;
    if ((p != 0 && p != 1) || s < 0.0f) return 0;
    minCorner = lo;
    maxCorner = hi;
    marginX = mx;
    marginZ = mz;
    cellSize = cell;
    inverseCell = inverse;
    halfCell = half;
    minusHalfCell = minusHalf;
    columns = c;
    rows = rw;
    if (scale) *scale = s;
    if (packed) *packed = p;
    // The sample box is not stored, so it is derived again from the corners and margins just
    // taken.
    ComputeSampleBox();
    return 1;
}

int HeightGrid::WriteHeader(GameFile& stream) const { return WriteCommonHeader(stream, false, 0.0f, 0); }

int HeightGrid::ReadHeader(GameFile& stream) {
    // Old samples would not fit the new counts, so they go even if the header is then refused.
    samples.clear();
    return ReadCommonHeader(stream, kHeightGridHeaderBytes, nullptr, nullptr);
}

int HeightGrid::WriteSamples(GameFile& stream) const {
    // A grid without samples has nothing to write, which counts as success.
    if (samples.empty()) return 1;
    ByteWriter w;
    for (float s : samples) w.F32(s);
    return WriteFields(stream, w.Data());
}

// The header must have been read first: the count comes from its columns and rows.
int HeightGrid::ReadSamples(GameFile& stream) {
    const size_t count = size_t(SampleCount());
    std::vector<uint8_t> raw;
    try {
        // Inside the try because the raw buffer is as large as the samples and can fail to
        // allocate just the same.
        if (!ReadFields(stream, raw, count)) return 0;
        samples.resize(count);
    } catch (const std::bad_alloc&) {
        samples.clear();
        return 0;
    }
    ByteReader r(raw.data(), raw.size());
    for (float& s : samples) s = r.F32();
    HeightGridSampleBytes += int32_t(count * 4);
    return 1;
}

// --- PackedHeightGrid -----------------------------------------------------

PackedHeightGrid::PackedHeightGrid() { typeTag = kPackedHeightGridTag; }

PackedHeightGrid::PackedHeightGrid(float minX, float minZ, float maxX, float maxZ, float cell)
    : HeightGrid(minX, minZ, maxX, maxZ, cell) {
    typeTag = kPackedHeightGridTag;
}

void PackedHeightGrid::Clear() {
    if (packed) {
        // Byte 0 decodes to minCorner.y, so with the bounds back at 0 every sample reads as 0
        // whatever the scale.
        std::fill(packedSamples.begin(), packedSamples.end(), uint8_t(0));
        minCorner.y = maxCorner.y = 0.0f;
    } else {
        HeightGrid::Clear();
    }
}

void PackedHeightGrid::SetSample(int32_t column, int32_t row, float height) {
    if (!packed) {
        HeightGrid::SetSample(column, row, height);
        return;
    }
    if (column < 0 || row < 0 || column >= columns || row >= rows || packedSamples.empty()) return;
    RaiseBounds(height);
    // The byte range is what the scale of the packing gives; a height beyond
    // it is kept at the nearest end instead of wrapping round in the byte.
    float step = 0.0f;
    // Adding 0.5 before cutting off rounds to the nearest step: with a minimum of 0 and a scale of
    // 0.1, height 5 becomes byte 50. A scale of 0 means a flat grid, where every byte is 0.
    if (scale > 0.0f) step = std::trunc((height - minCorner.y) / scale + 0.5f);
    if (!(step > 0.0f)) step = 0.0f;
    if (step > 255.0f) step = 255.0f;
    packedSamples[size_t(row) * size_t(columns) + size_t(column)] = uint8_t(step);
}

void PackedHeightGrid::OffsetSamples(float d) {
    if (!packed) {
        HeightGrid::OffsetSamples(d);
        return;
    }
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c) {
            const float s = GetSample(c, r);
            if (s != 0.0f) SetSample(c, r, s + d);
        }
}

float PackedHeightGrid::GetSample(int32_t column, int32_t row) const {
    if (!packed) return HeightGrid::GetSample(column, row);
    if (column < 0 || row < 0 || column >= columns || row >= rows || packedSamples.empty()) return 0.0f;
    // The reverse of the packing: with a minimum of -2 and a scale of 0.1, byte 50 reads as 3.
    return minCorner.y + float(packedSamples[size_t(row) * size_t(columns) + size_t(column)]) * scale;
}

// Spreads the range between the y bounds over 256 steps, so the heights should be complete before
// the call. With bounds 0 and 51 the scale is 0.2 and height 10 becomes byte 50. The loss is about
// half a step at most, and there is no way back to floats.
void PackedHeightGrid::Pack() {
    if (packed || samples.empty()) return;
    try {
        // The bytes are allocated before the floats are touched, so without memory the grid simply
        // stays unpacked.
        packedSamples.assign(samples.size(), 0);
    } catch (const std::bad_alloc&) {
        packedSamples.clear();
        return;
    }
    scale = (maxCorner.y - minCorner.y) / 255.0f;
    // In a flat grid all bytes stay 0 and decode to the one height, and the division by 0 is
    // avoided.
    if (scale > 0.0f)
        for (size_t i = 0; i < samples.size(); ++i) {
            float step = std::trunc((samples[i] - minCorner.y) / scale + 0.5f);
            packedSamples[i] = uint8_t(std::clamp(step, 0.0f, 255.0f));
        }
    HeightGridSampleBytes -= int32_t(samples.size() * 3);
    samples.clear();
    // Clearing alone would keep the memory that packing is meant to save.
    samples.shrink_to_fit();
    // Set last, because from here on the sample methods read the bytes instead of the floats.
    packed = 1;
}

int PackedHeightGrid::WriteHeader(GameFile& stream) const { return WriteCommonHeader(stream, true, scale, packed); }

int PackedHeightGrid::ReadHeader(GameFile& stream) {
    samples.clear();
    packedSamples.clear();
    // Takes the packed flag from the file, and ReadSamples then uses it to choose between bytes
    // and floats.
    return ReadCommonHeader(stream, kPackedHeightGridHeaderBytes, &scale, &packed);
}

int PackedHeightGrid::WriteSamples(GameFile& stream) const {
    if (!packed) return HeightGrid::WriteSamples(stream);
    if (packedSamples.empty()) return 1;
    // Single bytes here, not the 4-byte fields of the float format.
    const size_t written = stream.Write(packedSamples.data(), 1, packedSamples.size());
    NotifyFileWrite(&stream, long(written));
    return written == packedSamples.size() ? 1 : 0;
}

int PackedHeightGrid::ReadSamples(GameFile& stream) {
    if (!packed) return HeightGrid::ReadSamples(stream);
    const size_t count = size_t(SampleCount());
    try {
        packedSamples.assign(count, 0);
    } catch (const std::bad_alloc&) {
        packedSamples.clear();
        return 0;
    }
    const size_t read = stream.Read(packedSamples.data(), 1, count);
    NotifyFileRead(&stream, long(read));
    if (read != count) {
        // Part of a grid is not kept: after a short read it has no samples at all.
        packedSamples.clear();
        return 0;
    }
    HeightGridSampleBytes += int32_t(count);
    return 1;
}

// --- HeightGridAlt ----------------------------------------------------------

HeightGridAlt::HeightGridAlt() { typeTag = kHeightGridAltTag; }

HeightGridAlt::HeightGridAlt(float minX, float minZ, float maxX, float maxZ, float cell)
    : PackedHeightGrid(minX, minZ, maxX, maxZ, cell) {
    typeTag = kHeightGridAltTag;
}

// Differs from the plain grid only in the last step, where SolidAt decides instead of the
// comparison with the surface.
int HeightGridAlt::PointInside(const GridPoint& p, int32_t* column, int32_t* row) const {
    if (!Valid()) return 0;
    if (p.x < minCorner.x || p.x > maxCorner.x || p.z < minCorner.z || p.z > maxCorner.z) return 0;
    const int32_t c = ColumnOf(p.x), r = RowOf(p.z);
    if (column) *column = c;
    if (row) *row = r;
    return SolidAt(p.y, GetSample(c, r)) ? 1 : 0;
}

int HeightGridAlt::IntersectSegment(const GridPoint& a, const GridPoint& b, GridPoint* hit) const {
    if (!Valid()) return 0;
    if (a.y > maxCorner.y && b.y > maxCorner.y) return 0;
    // The plain grid has no such test because its solid reaches down without end; a ledge can be
    // passed underneath.
    if (a.y < minCorner.y && b.y < minCorner.y) return 0;
    GridPoint entry, exit;
    if (!ClipToSampleBox(sampleBox, a, b, &entry, &exit)) return 0;
    // From above the ledge's top into its solid: the hit is on the top plane.
    const bool entryIn = SolidAt(entry.y, GetSample(ColumnOf(entry.x), RowOf(entry.z)));
    const bool exitIn = SolidAt(exit.y, GetSample(ColumnOf(exit.x), RowOf(exit.z)));
    // The end in the solid, entry first if both are, or null when neither is.
    const GridPoint* inside = entryIn ? &entry : (exitIn ? &exit : nullptr);
    const GridPoint* other = entryIn ? &exit : &entry;
    if (inside && !(entryIn && exitIn) && other->y > maxCorner.y && other->y != inside->y) {
        // The fraction of the way from the outer end down to the top plane: from 12 to 4 with the
        // top at 10 it is -2 / -8 = 0.25.
        const float t = (maxCorner.y - other->y) / (inside->y - other->y);
        GridPoint p{other->x + t * (inside->x - other->x), maxCorner.y, other->z + t * (inside->z - other->z)};
        if (p.x < minCorner.x || p.x > maxCorner.x || p.z < minCorner.z || p.z > maxCorner.z) return 0;
        if (GetSample(ColumnOf(p.x), RowOf(p.z)) == maxCorner.y) return 0;
        if (hit) *hit = p;
        return 1;
    }
    // Both ends inside, neither inside, or an outer end not above the top: the cells along the way
    // decide.
    return WalkAndHit(entry, exit, hit);
}

// --- helpers ----------------------------------------------------------------

int SaveHeightGrid(const HeightGrid& grid, GameFile& stream) {
    if (!grid.WriteHeader(stream)) return 0;
    return grid.WriteSamples(stream);
}

int LoadHeightGrid(HeightGrid& grid, GameFile& stream) {
    // The header sets the counts and the storage kind that reading the samples depends on, so the
    // order is fixed and a refused header stops the load.
    if (!grid.ReadHeader(stream)) return 0;
    return grid.ReadSamples(stream);
}

void GridCellPoint(const HeightGrid& grid, int32_t column, int32_t row, GridPoint* out) {
    // Clamping lets OneCellHit ask for a neighbour beyond the edge. The inner max keeps the range
    // valid for a grid without columns or rows, which uses index 0.
    column = std::clamp(column, 0, std::max(grid.columns - 1, 0));
    row = std::clamp(row, 0, std::max(grid.rows - 1, 0));
    out->x = grid.SampleX(column);
    out->y = grid.GetSample(column, row);
    out->z = grid.SampleZ(row);
}

int IntersectAtHeight(const GridPoint& a, const GridPoint& b, float height, GridPoint* out) {
    // Two samples of 0 are empty ground, so there is nothing to hit between them.
    if (a.y == 0.0f && b.y == 0.0f) return 0;
    GridPoint p = a;
    if (a.y != b.y) {
        // Between heights 0 and 8 a height of 6 lies at t 0.75. The clamp keeps the hit between
        // the two points when the height is outside their range, and equal heights skip this and
        // give a itself.
        const float t = std::clamp((height - a.y) / (b.y - a.y), 0.0f, 1.0f);
        p = {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)};
    }
    if (out) *out = p;
    return 1;
}

}  // namespace velmora
