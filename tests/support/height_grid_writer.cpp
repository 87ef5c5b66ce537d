/*
 * Serialises height-grid records into a growing byte buffer and derives a header whose fields
 * agree with each other. Each writer call simply appends and returns the writer, so a test chains
 * prefix, header and samples in record order. The sample count is not compared with the header's
 * columns and rows.
 */
#include "support/height_grid_writer.h"

#include <cmath>
#include <cstring>

namespace velmora::test {

HeightGridHeaderSpec ConsistentHeightGridHeader(float minX, float minZ, float maxX, float maxZ, float cell) {
    HeightGridHeaderSpec s;
    s.minX = minX, s.minZ = minZ, s.maxX = maxX, s.maxZ = maxZ;
    s.cell = cell;
    s.inverseCell = 1.0f / cell;
    s.halfCell = cell * 0.5f;
    s.minusHalfCell = -s.halfCell;
    const float ex = maxX - minX, ez = maxZ - minZ;
    // One count of whole cells per axis gives both the samples and the
    // margin that centres them.
    const double wholeX = std::floor(double(ex) / double(cell)), wholeZ = std::floor(double(ez) / double(cell));
    // The remainder is split evenly between the two ends: an extent of 10 with cell 3 holds 3
    // whole cells and leaves a margin of 0.5.
    s.marginX = float((double(ex) - wholeX * double(cell)) / 2.0);
    s.marginZ = float((double(ez) - wholeZ * double(cell)) / 2.0);
    // Samples bound the cells, so 3 whole cells need 4 columns.
    s.columns = int32_t(wholeX + 1.0);
    s.rows = int32_t(wholeZ + 1.0);
    return s;
}

void HeightGridRecordWriter::U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(uint8_t(v >> (8 * i)));
}

void HeightGridRecordWriter::F32(float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, 4);
    U32(bits);
}

HeightGridRecordWriter& HeightGridRecordWriter::Prefix(int32_t tag, uint32_t magic) {
    U32(magic);
    U32(uint32_t(tag));
    return *this;
}

HeightGridRecordWriter& HeightGridRecordWriter::Header(const HeightGridHeaderSpec& s) {
    for (float v : {s.minX, s.minZ, s.maxX, s.minY, s.maxY, s.maxZ, s.marginX, s.marginZ, s.cell, s.inverseCell,
                    s.halfCell, s.minusHalfCell})
        F32(v);
    U32(uint32_t(s.columns));
    U32(uint32_t(s.rows));
    // Twelve floats and two counts make 56 bytes; these two fields bring the header to 64.
    if (s.packingFields) {
        F32(s.scale);
        U32(uint32_t(s.packed));
    }
    return *this;
}

HeightGridRecordWriter& HeightGridRecordWriter::FloatSamples(const std::vector<float>& samples) {
    for (float v : samples) F32(v);
    return *this;
}

HeightGridRecordWriter& HeightGridRecordWriter::ByteSamples(const std::vector<uint8_t>& samples) {
    bytes_.insert(bytes_.end(), samples.begin(), samples.end());
    return *this;
}

}  // namespace velmora::test
