// Builds the world's collision cache files for tests: sector-map files
// (".sxm": -1, entry count, item total, entries of key, count and one index
// byte per item) and per-object sector files ("sec": magic, matrix, a cell
// set in any of its three encodings, bounds and radii), each optionally
// followed by the cache stamp {magic, version, fingerprint, checksum of the
// bytes before}. Every field can be given any value and raw bytes can be
// appended or the file cut, to make damaged files.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace velmora::test {

inline constexpr uint32_t kTestCacheStampMagic = 0x504D5453u;
inline constexpr uint32_t kTestCacheStampVersion = 1;
inline constexpr uint32_t kTestObjectCellsMagic = 0xFF061868u;

// 64-bit FNV-1a, as the stamps use it.
uint64_t TestFnv1a64(const uint8_t* data, size_t size);

struct SectorMapEntrySpec {
    int32_t key = 0;
    std::vector<uint8_t> indexes;
    std::optional<int32_t> count;  // override of indexes.size()
};

class SectorMapFileWriter {
public:
    SectorMapFileWriter& Marker(int32_t marker);
    SectorMapFileWriter& EntryCount(int32_t n);  // override
    SectorMapFileWriter& Total(int32_t total);   // override
    SectorMapFileWriter& Entry(const SectorMapEntrySpec& entry);
    // The data, then (when given) the stamp of the fingerprint.
    std::vector<uint8_t> Bytes(std::optional<uint64_t> stampFingerprint = std::nullopt) const;

private:
    int32_t marker_ = -1;
    std::optional<int32_t> count_, total_;
    std::vector<SectorMapEntrySpec> entries_;
};

// The three cell-set encodings.
enum class CellSetEncoding { kOne, kFour, kArray };

class ObjectCellsFileWriter {
public:
    ObjectCellsFileWriter& Magic(uint32_t magic);
    ObjectCellsFileWriter& Matrix(const float m[16]);
    // kOne: u16 1 and keys[0]; kFour: u16 4 and four keys (missing ones
    // 0x80008000); kArray: u16 count (or the override) and the keys.
    ObjectCellsFileWriter& Cells(CellSetEncoding encoding, const std::vector<int32_t>& keys,
                                 std::optional<int16_t> count = std::nullopt);
    ObjectCellsFileWriter& Bounds(int32_t minColumn, int32_t minRow, int32_t maxColumn, int32_t maxRow);
    ObjectCellsFileWriter& Radii(float sphere, float xz, float xzSquared);
    std::vector<uint8_t> Bytes(std::optional<uint64_t> stampFingerprint = std::nullopt) const;

private:
    uint32_t magic_ = kTestObjectCellsMagic;
    float matrix_[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::vector<uint8_t> cells_;
    int32_t bounds_[4] = {};
    float radii_[3] = {};
};

// Appends the stamp of a fingerprint to bytes (the checksum covers them).
void AppendTestCacheStamp(std::vector<uint8_t>* bytes, uint64_t fingerprint);

}  // namespace velmora::test
