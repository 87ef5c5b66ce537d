/*
 * Collects the sector keys one object touches and packs them into the smallest class that holds
 * them. A build runs BeginBuild, AddKey for each hit, then EndBuild, which sorts the keys and
 * picks the most frequent one as mainKey; MakeCellSet then copies the result. Each Write puts a
 * 16-bit count before its 32-bit keys, the layout CellSetArray::Read takes in.
 */
#include "world/cell_set.h"

#include <algorithm>
#include <new>

#include "platform/debug/position_key.h"

namespace velmora {

int32_t SectorKeyAt(float x, float z) { return int32_t(PackPositionKey(x, z)); }

bool CellSet::Write(ByteWriter& out) const {
    out.U16(1);
    out.I32(mainKey);
    return true;
}

int32_t CellSetFour::Key(int32_t i) const { return i == 0 ? mainKey : (i >= 1 && i <= 3 ? more[i - 1] : kNoSectorKey); }

void CellSetFour::SetKey(int32_t i, int32_t key) {
    if (i == 0)
        mainKey = key;
    else if (i >= 1 && i <= 3)
        more[i - 1] = key;
}

bool CellSetFour::Write(ByteWriter& out) const {
    out.U16(4);
    // Empty slots go out as kNoSectorKey, so the record keeps one length.
    for (int32_t i = 0; i < 4; ++i) out.I32(Key(i));
    return true;
}

bool CellSetFour::Contains(int32_t key) const {
    for (int32_t i = 0; i < 4; ++i)
        if (Key(i) == key) return true;
    return false;
}

bool CellSetArray::Write(ByteWriter& out) const {
    // The count is one 16-bit word: a set that does not fit is not written.
    if (keys.size() > 0x7FFF) return false;
    out.U16(uint16_t(keys.size()));
    for (int32_t k : keys) out.I32(k);
    return true;
}

// The binary search needs ascending keys: EndBuild sorts them, SetKey does not.
bool CellSetArray::Contains(int32_t key) const { return std::binary_search(keys.begin(), keys.end(), key); }

CellSetArray::Builder CellSetArray::BeginBuild() {
    keys.clear();
    mainKey = kNoSectorKey;
    Builder b;
    b.keys.reserve(16);
    return b;
}

void CellSetArray::AddKey(Builder& builder, int32_t key) {
    const auto found = builder.where.find(key);
    if (found != builder.where.end()) {
        ++builder.keys[found->second].second;
        return;
    }
    // A position is stored, not a pointer, because builder.keys moves when it grows.
    builder.where.emplace(key, builder.keys.size());
    builder.keys.emplace_back(key, 1);
}

void CellSetArray::EndBuild(Builder& builder) {
    keys.clear();
    keys.reserve(builder.keys.size());
    const std::pair<int32_t, int32_t>* best = nullptr;
    for (const auto& entry : builder.keys) {
        keys.push_back(entry.first);
        // On a tie the key seen first wins: hits 2, 3, 3 choose the second key.
        if (!best || entry.second > best->second) best = &entry;
    }
    std::sort(keys.begin(), keys.end());
    mainKey = best ? best->first : kNoSectorKey;
    builder = Builder{};
}

bool CellSetArray::Read(ByteReader& in) {
    keys.clear();
    mainKey = kNoSectorKey;
    const int16_t count = in.I16();
    if (!in.ok() || count < 0) return false;
    // Checked before resize, so a count of 10 with under 40 bytes left allocates nothing.
    if (in.Remaining() < size_t(count) * 4) return false;
    keys.resize(size_t(count));
    for (int32_t& k : keys) k = in.I32();
    return in.ok();
}

std::unique_ptr<CellSet> MakeCellSet(const CellSetArray& built) {
    const int32_t n = built.Count();
    if (n == 0) return std::unique_ptr<CellSet>(new (std::nothrow) CellSet(built.mainKey));
    if (n <= 3) {
        std::unique_ptr<CellSetFour> four(new (std::nothrow) CellSetFour);
        if (!four) return nullptr;
        four->SetKey(0, built.mainKey);
        // The main key appears twice: main 7 with keys 5, 7, 9 fills the slots 7, 5, 7, 9.
        for (int32_t i = 0; i < n; ++i) four->SetKey(i + 1, built.keys[size_t(i)]);
        return four;
    }
    std::unique_ptr<CellSetArray> array(new (std::nothrow) CellSetArray);
    if (!array) return nullptr;
    array->mainKey = built.mainKey;
    array->keys = built.keys;
    return array;
}

}  // namespace velmora
