// Cell sets: the 64-unit sectors a placed model touches, by sector key
// (column in the low 16 bits, row in the high 16 bits). Most objects touch
// one sector or a few, so three classes of growing size exist; the array
// class alone collects keys while a model's vertices are walked.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/base/byte_io.h"

namespace velmora {

// No sector; never entered in a sector map.
inline constexpr int32_t kNoSectorKey = int32_t(0x80008000u);

// The key of the sector holding world position (x, z).
int32_t SectorKeyAt(float x, float z);
constexpr int32_t SectorKey(int32_t column, int32_t row) {
    return int32_t((uint32_t(column) & 0xFFFFu) | (uint32_t(row) << 16));
}
constexpr int32_t SectorColumn(int32_t key) { return int32_t(uint32_t(key) & 0xFFFFu); }
constexpr int32_t SectorRow(int32_t key) { return int32_t(uint32_t(key) >> 16); }

class CellSet {
public:
    CellSet() = default;
    explicit CellSet(int32_t key) : mainKey(key) {}
    virtual ~CellSet() = default;
    virtual int32_t Count() const { return 1; }
    virtual int32_t Key(int32_t) const { return mainKey; }
    // The stream encoding; true when every part was written.
    virtual bool Write(ByteWriter& out) const;
    virtual bool Contains(int32_t key) const { return key == mainKey; }

    int32_t mainKey = kNoSectorKey;
};

// Up to four keys, the main key in slot 0. Keys are collected in a
// CellSetArray and a set of one to three keys is made into this class
// (MakeCellSet).
class CellSetFour : public CellSet {
public:
    CellSetFour() = default;
    // Always 4, empty slots included.
    int32_t Count() const override { return 4; }
    int32_t Key(int32_t i) const override;
    bool Write(ByteWriter& out) const override;
    bool Contains(int32_t key) const override;
    void SetKey(int32_t i, int32_t key);
    void SetKeyAt(int32_t i, float x, float z) { SetKey(i, SectorKeyAt(x, z)); }

    int32_t more[3] = {kNoSectorKey, kNoSectorKey, kNoSectorKey};
};

class CellSetArray : public CellSet {
public:
    // {key, hits} in order of first appearance.
    struct Builder {
        std::vector<std::pair<int32_t, int32_t>> keys;
        std::unordered_map<int32_t, size_t> where;  // key -> position in keys
    };

    CellSetArray() = default;
    int32_t Count() const override { return int32_t(keys.size()); }
    int32_t Key(int32_t i) const override { return keys[size_t(i)]; }
    bool Write(ByteWriter& out) const override;
    bool Contains(int32_t key) const override;
    void SetKey(int32_t i, int32_t key) { keys[size_t(i)] = key; }
    void SetKeyAt(int32_t i, float x, float z) { SetKey(i, SectorKeyAt(x, z)); }
    Builder BeginBuild();
    void AddKey(Builder& builder, int32_t key);
    void EndBuild(Builder& builder);
    // The stream encoding (a signed 16-bit count, then the keys); the main
    // key is not stored and stays empty. False on a short read or a
    // negative count.
    bool Read(ByteReader& in);

    int32_t unused[3] = {kNoSectorKey, kNoSectorKey, kNoSectorKey};
    std::vector<int32_t> keys;  // ascending (signed)
};

// The smallest class holding a built or read array: no key -> CellSet of
// the main key; 1..3 -> CellSetFour with the main key in slot 0 and the
// keys after it; more -> a copy of the array. Null when out of memory.
std::unique_ptr<CellSet> MakeCellSet(const CellSetArray& built);

}  // namespace velmora
