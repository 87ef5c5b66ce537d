// Builds height-grid records for tests, as the model manager's cache files
// hold them: an optional prefix (0x07FF474A and the type tag), the 56- or
// 64-byte header and the samples (f32 or bytes).
#pragma once

#include <cstdint>
#include <vector>

namespace velmora::test {

struct HeightGridHeaderSpec {
    float minX = 0, minZ = 0, maxX = 0, minY = 0, maxY = 0, maxZ = 0;
    float marginX = 0, marginZ = 0;
    float cell = 1, inverseCell = 1, halfCell = 0.5f, minusHalfCell = -0.5f;
    int32_t columns = 1, rows = 1;
    bool packingFields = true;  // the 64-byte header of the packed kinds
    float scale = 0;
    int32_t packed = 0;
};

inline constexpr uint32_t kHeightGridRecordMagic = 0x07FF474Au;

// The fields a grid over these bounds and cell would carry.
HeightGridHeaderSpec ConsistentHeightGridHeader(float minX, float minZ, float maxX, float maxZ, float cell);

class HeightGridRecordWriter {
public:
    HeightGridRecordWriter& Prefix(int32_t tag, uint32_t magic = kHeightGridRecordMagic);
    HeightGridRecordWriter& Header(const HeightGridHeaderSpec& spec);
    HeightGridRecordWriter& FloatSamples(const std::vector<float>& samples);
    HeightGridRecordWriter& ByteSamples(const std::vector<uint8_t>& samples);
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

private:
    void U32(uint32_t v);
    void F32(float v);
    std::vector<uint8_t> bytes_;
};

}  // namespace velmora::test
