/*
 * Serializes the two kinds of collision cache file into byte vectors for tests. The setters only
 * store values and return the writer for chaining. Bytes then emits the fields in file order, low
 * byte first, fills in counts that were not overridden, and adds the stamp last because its
 * checksum covers everything before it. Bytes changes nothing in the writer, so one writer can
 * give both a stamped and an unstamped file.
 */
#include "support/sector_cache_writer.h"

#include <cstring>

namespace velmora::test {

namespace {

void U16(std::vector<uint8_t>* b, uint16_t v) {
    b->push_back(uint8_t(v));
    b->push_back(uint8_t(v >> 8));
}
void U32(std::vector<uint8_t>* b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b->push_back(uint8_t(v >> (8 * i)));
}
// Copies the bit pattern instead of converting the value, so 1.0f is stored as 0x3F800000.
void F32(std::vector<uint8_t>* b, float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, 4);
    U32(b, bits);
}

}  // namespace

// Each byte is XORed in before the multiplication, and the product wraps modulo 2^64. Empty input
// returns the starting value.
uint64_t TestFnv1a64(const uint8_t* data, size_t size) {
    uint64_t h = 0xCBF29CE484222325ull;
    for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 0x100000001B3ull;
    return h;
}

void AppendTestCacheStamp(std::vector<uint8_t>* bytes, uint64_t fingerprint) {
    // Taken before the first append, since the stamp's own bytes must not enter the checksum.
    const uint64_t checksum = TestFnv1a64(bytes->data(), bytes->size());
    U32(bytes, kTestCacheStampMagic);
    U32(bytes, kTestCacheStampVersion);
    // The low half goes first, so the two words together read as one little-endian 64-bit value.
    // The whole stamp is 24 bytes.
    U32(bytes, uint32_t(fingerprint));
    U32(bytes, uint32_t(fingerprint >> 32));
    U32(bytes, uint32_t(checksum));
    U32(bytes, uint32_t(checksum >> 32));
}

SectorMapFileWriter& SectorMapFileWriter::Marker(int32_t marker) {
    marker_ = marker;
    return *this;
}
SectorMapFileWriter& SectorMapFileWriter::EntryCount(int32_t n) {
    count_ = n;
    return *this;
}
SectorMapFileWriter& SectorMapFileWriter::Total(int32_t total) {
    total_ = total;
    return *this;
}
SectorMapFileWriter& SectorMapFileWriter::Entry(const SectorMapEntrySpec& entry) {
    entries_.push_back(entry);
    return *this;
}

std::vector<uint8_t> SectorMapFileWriter::Bytes(std::optional<uint64_t> stampFingerprint) const {
    std::vector<uint8_t> b;
    int32_t total = 0;
    // Sums the index bytes really held, not the overridden counts: an entry with three indexes and
    // a count of 5 adds 3.
    for (const SectorMapEntrySpec& e : entries_) total += int32_t(e.indexes.size());
    U32(&b, uint32_t(marker_));
    U32(&b, uint32_t(count_.value_or(int32_t(entries_.size()))));
    U32(&b, uint32_t(total_.value_or(total)));
    for (const SectorMapEntrySpec& e : entries_) {
        U32(&b, uint32_t(e.key));
        // An overridden count leaves the index bytes as they are, so a reader that trusts it would
        // run into the next entry or stop short.
        U32(&b, uint32_t(e.count.value_or(int32_t(e.indexes.size()))));
        b.insert(b.end(), e.indexes.begin(), e.indexes.end());
    }
    if (stampFingerprint) AppendTestCacheStamp(&b, *stampFingerprint);
    return b;
}

ObjectCellsFileWriter& ObjectCellsFileWriter::Magic(uint32_t magic) {
    magic_ = magic;
    return *this;
}
ObjectCellsFileWriter& ObjectCellsFileWriter::Matrix(const float m[16]) {
    // The size comes from the member because the parameter m is only a pointer, whose sizeof would
    // not cover 16 floats.
    std::memcpy(matrix_, m, sizeof matrix_);
    return *this;
}
ObjectCellsFileWriter& ObjectCellsFileWriter::Cells(CellSetEncoding encoding, const std::vector<int32_t>& keys,
                                                    std::optional<int16_t> count) {
    // A later call replaces the earlier cell set instead of adding to it.
    cells_.clear();
    constexpr int32_t kEmpty = int32_t(0x80008000u);
    switch (encoding) {
        case CellSetEncoding::kOne:
            U16(&cells_, uint16_t(count.value_or(1)));
            // Only the first key is used here; with no keys the empty marker is written, so the
            // encoding keeps its six bytes.
            U32(&cells_, uint32_t(keys.empty() ? kEmpty : keys[0]));
            break;
        case CellSetEncoding::kFour:
            U16(&cells_, uint16_t(count.value_or(4)));
            // Four keys are written whatever the override says: two given keys are followed by two
            // empty markers, and keys after the fourth are dropped.
            for (size_t i = 0; i < 4; ++i) U32(&cells_, uint32_t(i < keys.size() ? keys[i] : kEmpty));
            break;
        case CellSetEncoding::kArray:
            U16(&cells_, uint16_t(count.value_or(int16_t(keys.size()))));
            for (int32_t k : keys) U32(&cells_, uint32_t(k));
            break;
    }
    return *this;
}
ObjectCellsFileWriter& ObjectCellsFileWriter::Bounds(int32_t minColumn, int32_t minRow, int32_t maxColumn,
                                                     int32_t maxRow) {
    bounds_[0] = minColumn, bounds_[1] = minRow, bounds_[2] = maxColumn, bounds_[3] = maxRow;
    return *this;
}
ObjectCellsFileWriter& ObjectCellsFileWriter::Radii(float sphere, float xz, float xzSquared) {
    radii_[0] = sphere, radii_[1] = xz, radii_[2] = xzSquared;
    return *this;
}

std::vector<uint8_t> ObjectCellsFileWriter::Bytes(std::optional<uint64_t> stampFingerprint) const {
    std::vector<uint8_t> b;
    U32(&b, magic_);
    for (float v : matrix_) F32(&b, v);
    // Already encoded by Cells. If Cells was never called this adds nothing, not even a count, and
    // the bounds follow the matrix directly.
    b.insert(b.end(), cells_.begin(), cells_.end());
    for (int32_t v : bounds_) U32(&b, uint32_t(v));
    for (float v : radii_) F32(&b, v);
    if (stampFingerprint) AppendTestCacheStamp(&b, *stampFingerprint);
    return b;
}

}  // namespace velmora::test
