/*
 * Finds which sectors a placed model covers and how far it reaches from its origin, and keeps the
 * answer in a small file per placement. ComputeObjectCells drives it: it drops the old cell set,
 * tries the file, and otherwise walks the lowest-detail vertices, fills the sectors between them,
 * stores the results in the instance and writes the file. The reader and the writer must agree on
 * field order, and both take the matrix and the fingerprint from the same helpers. The instance
 * owns its cell set through a raw pointer, which FreeObjectCells releases.
 */
#include "world/object_cells.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/debug/report_error.h"
#include "platform/base/byte_io.h"
#include "render/instance/model_instance.h"
#include "world/model_manager.h"
#include "render/model/model_records.h"
#include "world/cell_objects.h"
#include "world/cache_stamp.h"
#include "world/cell_set.h"
#include "world/model_transform.h"
#include "world/world_loading.h"
#include "world/world_model.h"

namespace velmora {

int32_t ObjectCellComputeCount = 0;

namespace {

// Sector columns and rows of positions within +-150000.
constexpr int32_t kLastSectorIndex = int32_t(300000.0f * 0.015625f);

// Three lower-case hexadecimal digits of the integer part of v (a negative
// value reduced to its low 16 bits): the first three, or padded with '0'.
std::string ThreeHexDigits(float v) {
    // The clamp keeps the conversion to an integer in range, and a value that is not finite counts
    // as 0. For example, 4660 is hex 1234 and gives "123", 10 gives "00a", and -1 becomes ffff and
    // gives "fff".
    int64_t n = std::isfinite(v) ? int64_t(std::clamp(v, -2.0e9f, 2.0e9f)) : 0;
    if (n < 0) n &= 0xFFFF;
    char text[32];
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(n));
    std::string s = text;
    if (s.size() > 3) s.resize(3);
    while (s.size() < 3) s.insert(s.begin(), '0');
    return s;
}

void WorldMatrixBytes(const ModelInstance& instance, float out[16]) {
    const Matrix4 world = InstanceWorldMatrix(instance);
    std::memcpy(out, world.m, sizeof world.m);
}

// Overwrites the instance's pointer without deleting what it held, so callers free the old set
// first. A null set, from a failed allocation, leaves the instance as it was.
void TakeCells(ModelInstance* instance, std::unique_ptr<CellSet> cells) {
    if (!cells) return;
    for (int32_t i = 0; i < cells->Count(); ++i)
        if (cells->Key(i) != kNoSectorKey) WidenSceneSectorBounds(cells->Key(i));
    instance->cells = cells.release();
}

void TakeCells(ModelInstance* instance, const CellSetArray& built) { TakeCells(instance, MakeCellSet(built)); }

// The set a cache file held, of the class that wrote it: one key, four
// slots as stored, or the sorted array; other counts go through the
// smallest fitting class.
void TakeCells(ModelInstance* instance, const std::vector<int32_t>& keys) {
    if (keys.size() == 1) {
        TakeCells(instance, std::unique_ptr<CellSet>(new (std::nothrow) CellSet(keys[0])));
    } else if (keys.size() == 4) {
        // The slots are copied in stored order, not sorted, because the main key comes first and
        // empty slots count.
        std::unique_ptr<CellSetFour> four(new (std::nothrow) CellSetFour);
        if (four)
            for (int32_t i = 0; i < 4; ++i) four->SetKey(i, keys[size_t(i)]);
        TakeCells(instance, std::move(four));
    } else {
        CellSetArray read;
        read.keys = keys;
        // Files with two or three keys reach this point without an order check in
        // ParseObjectCells, so the keys are sorted here.
        std::sort(read.keys.begin(), read.keys.end());
        TakeCells(instance, read);
    }
}

}  // namespace

void FreeObjectCells(ModelInstance* instance) {
    if (!instance) return;
    delete instance->cells;
    instance->cells = nullptr;
}

std::string ObjectCellsFileName(const ModelInstance& instance) {
    const Matrix4 world = InstanceWorldMatrix(instance);
    const char* name = instance.model && instance.model->name ? instance.model->name : "";
    const size_t n = std::strlen(name);
    // A model "rock" at x 4660 and z 10 gets "12300ark.sec". Nearby placements can share a name,
    // so the matrix inside the file decides whether it belongs to this one.
    std::string file = WorldDirectory + "\\" + ThreeHexDigits(world.m[12]) + ThreeHexDigits(world.m[14]);
    if (n > 0) {
        file += name[0];
        file += name[n - 1];
    }
    return file + ".sec";
}

uint64_t ObjectCellsFingerprint(const ModelInstance& instance) {
    const char* name = instance.model && instance.model->name ? instance.model->name : "";
    // The terminating zero is hashed too, which keeps the end of the name apart from the data that
    // follows.
    uint64_t h = Fnv1a64(name, std::strlen(name) + 1);
    uint32_t count = 0;
    BufferRecord* records = LowestDetailRecords(instance.model, &count);
    for (uint32_t r = 0; r < count; ++r) {
        HostExecuteBuffer* buffer = records[r].handle.Get();
        // A missing buffer leaves its mark in the hash, so losing or gaining one changes the
        // fingerprint.
        h = Fnv1a64Value(buffer ? 1 : 0, h);
        if (!buffer) continue;
        ExecuteBufferDesc desc;
        if (buffer->Lock(&desc) != kD3dOk) continue;
        ExecuteData data;
        if (buffer->GetExecuteData(&data) == kD3dOk) {
            const uint64_t size = buffer->Size();
            const uint64_t begin = std::min<uint64_t>(data.vertexOffset, size);
            // Each vertex takes 32 bytes, and the range is cut to the buffer. With size 1000,
            // offset 40 and 40 vertices, the end is 1000 instead of 1320, and 960 bytes are
            // hashed. These are the raw bytes, so the result does not depend on the part matrices
            // and can be taken before any transform.
            const uint64_t end = std::min<uint64_t>(begin + uint64_t(data.vertexCount) * 32, size);
            h = Fnv1a64Value(end - begin, h);
            h = Fnv1a64(static_cast<const uint8_t*>(desc.data) + begin, size_t(end - begin), h);
        }
        buffer->Unlock();
    }
    return h;
}

// On false, out may already be partly filled, so callers use it only after true.
bool ParseObjectCells(std::span<const uint8_t> bytes, const float matrix[16], uint64_t fingerprint,
                      ObjectCellsRecord* out) {
    ByteReader in(bytes);
    if (in.U32() != kObjectCellsMagic || !in.ok()) return false;
    const std::span<const uint8_t> stored = in.Bytes(64);
    // The comparison is byte for byte, so even the smallest change of placement refuses the file.
    if (!in.ok() || std::memcmp(stored.data(), matrix, 64) != 0) return false;
    std::memcpy(out->matrix, stored.data(), 64);
    CellSetArray set;
    if (!set.Read(in)) return false;
    out->keys = set.keys;
    // Sets of one and four keys are the small classes' encodings (the main
    // key first, empty slots); longer ones must be a sound sorted array.
    if (out->keys.size() > 4) {
        // Keys must rise strictly: 5, 7, 7 is refused, as is any empty slot.
        for (size_t i = 0; i < out->keys.size(); ++i)
            if (out->keys[i] == kNoSectorKey || (i > 0 && out->keys[i - 1] >= out->keys[i])) return false;
    }
    // Bounds, sphere radius, ground radius and its square come in the order WriteObjectCells puts
    // them.
    for (int32_t& v : out->bounds.values) v = in.I32();
    out->sphereRadius = in.F32();
    out->xzRadius = in.F32();
    out->xzRadiusSq = in.F32();
    if (!in.ok()) return false;
    for (float r : {out->sphereRadius, out->xzRadius, out->xzRadiusSq})
        if (!std::isfinite(r) || r < 0.0f) return false;
    // A file that ends with the radii has the plain layout, checked by its
    // matrix alone; the stamp our writer adds checks the model and the bytes
    // too.
    if (in.Position() == bytes.size()) return true;
    return CacheStampMatches(bytes, in.Position(), fingerprint);
}

// Nothing in the instance changes until the file has parsed, so a missing or refused file leaves
// its present cells and radii alone.
int ReadObjectCells(ModelInstance* instance, SectorBounds* bounds) {
    if (!instance || !instance->model) return 0;
    std::vector<uint8_t> bytes;
    if (!ReadCacheFile(ObjectCellsFileName(*instance), &bytes)) return 0;
    float matrix[16];
    WorldMatrixBytes(*instance, matrix);
    ObjectCellsRecord record;
    if (!ParseObjectCells(bytes, matrix, ObjectCellsFingerprint(*instance), &record)) return 0;
    FreeObjectCells(instance);
    TakeCells(instance, record.keys);
    if (bounds) *bounds = record.bounds;
    instance->sphereRadius = record.sphereRadius;
    instance->groundRadius = record.xzRadius;
    instance->groundRadiusSq = record.xzRadiusSq;
    // The cell set can still be missing here if its allocation failed; 0 then makes
    // ComputeObjectCells work from the vertices.
    return instance->cells ? 1 : 0;
}

int WriteObjectCells(ModelInstance* instance, const SectorBounds& bounds) {
    if (!instance || !instance->model || !instance->cells) return 0;
    ByteWriter out;
    out.U32(kObjectCellsMagic);
    float matrix[16];
    WorldMatrixBytes(*instance, matrix);
    out.Append(matrix, sizeof matrix);
    if (!instance->cells->Write(out)) return 0;
    for (int32_t v : bounds.values) out.I32(v);
    out.F32(instance->sphereRadius);
    out.F32(instance->groundRadius);
    out.F32(instance->groundRadiusSq);
    // The stamp goes last because the parser takes whatever follows the radii as the stamp.
    AppendCacheStamp(out, ObjectCellsFingerprint(*instance));
    return WriteCacheFile(ObjectCellsFileName(*instance), out.Data()) ? 1 : 0;
}

// Without a model or without vertices the instance ends with no cell set, and bounds is left
// untouched.
void ComputeObjectCells(ModelInstance* instance, SectorBounds* bounds) {
    if (!instance) return;
    // 1.
    FreeObjectCells(instance);
    if (!instance->model) return;
    // 2.
    SectorBounds found;
    // The switch skips only the reading; the file is still written at the end.
    if (!AlternateViewSwitch && ReadObjectCells(instance, &found)) {
        if (bounds) *bounds = found;
        return;
    }
    // 3.
    ++ObjectCellComputeCount;
    // Has to run before the walk, so that the vertices and the origin taken from the world matrix
    // share one space.
    TransformModelToWorld(instance);
    const Matrix4 world = InstanceWorldMatrix(*instance);
    const float px = world.m[12], py = world.m[13], pz = world.m[14];
    CellSetArray built;
    CellSetArray::Builder builder = built.BeginBuild();
    // The limits start inverted, so the first vertex sets all four.
    int32_t minColumn = 0x7FFFFFFF, minRow = 0x7FFFFFFF, maxColumn = -1, maxRow = -1;
    float xzSq = 0.0f, sphereSq = 0.0f;
    const int64_t vertices = ForEachLowestDetailVertex(instance->model, [&](float x, float y, float z) {
        const int32_t key = SectorKeyAt(x, z);
        built.AddKey(builder, key);
        minColumn = std::min(minColumn, SectorColumn(key)), maxColumn = std::max(maxColumn, SectorColumn(key));
        minRow = std::min(minRow, SectorRow(key)), maxRow = std::max(maxRow, SectorRow(key));
        // Distances run from the placement's origin, not from the middle of the mesh. A vertex 3,
        // 12, 4 away gives 25 on the ground and 169 in space, so radii of 5 and 13.
        const float dx = x - px, dy = y - py, dz = z - pz;
        xzSq = std::max(xzSq, dx * dx + dz * dz);
        sphereSq = std::max(sphereSq, dx * dx + dy * dy + dz * dz);
    });
    // A model without geometry gets no cell set.
    if (vertices == 0) return;
    // 4. Sectors strictly inside the rectangle, within the key range.
    const int32_t c0 = std::max(minColumn + 1, 0), c1 = std::min(maxColumn - 1, kLastSectorIndex);
    // A large triangle can span sectors that hold none of its vertices, which is why the inside is
    // filled. Columns 10 to 13 and rows 5 to 7 leave columns 11 to 12 and row 6, two sectors; a
    // model only two columns wide leaves none. The upper limit is 4687, from 300000 x 0.015625 =
    // 4687.5.
    const int32_t r0 = std::max(minRow + 1, 0), r1 = std::min(maxRow - 1, kLastSectorIndex);
    if (c0 <= c1 && r0 <= r1) {
        const int64_t fill = int64_t(c1 - c0 + 1) * int64_t(r1 - r0 + 1);
        // A block of 1024 by 1024 sectors exactly meets the limit and is still filled.
        if (fill > kMaxFilledSectors) {
            ReportError("Object %s at %.0f %.0f covers %lld sectors: only those of its vertices are kept",
                        instance->model->name ? instance->model->name : "", double(px), double(pz),
                        static_cast<long long>(fill));
        } else {
            for (int32_t r = r0; r <= r1; ++r)
                for (int32_t c = c0; c <= c1; ++c) built.AddKey(builder, SectorKey(c, r));
        }
    }
    // Closes the build after the last key, vertex or fill, and before TakeCells reads the set.
    built.EndBuild(builder);
    TakeCells(instance, built);
    // 5.
    instance->groundRadius = std::sqrt(xzSq);
    instance->sphereRadius = std::sqrt(sphereSq);
    instance->groundRadiusSq = instance->groundRadius * instance->groundRadius;
    // The bounds come from the vertex sectors alone; the fill lies strictly inside them and cannot
    // widen them.
    found.values[0] = minColumn, found.values[1] = minRow, found.values[2] = maxColumn, found.values[3] = maxRow;
    if (bounds) *bounds = found;
    // 6.
    WriteObjectCells(instance, found);
}

int32_t ObjectCellKeys(const WorldObject& object, std::vector<uint32_t>* keys) {
    if (!keys) return 0;
    keys->clear();
    const CellSet* cells = object.instance.cells;
    if (!cells) return 0;
    for (int32_t i = 0; i < cells->Count(); ++i) {
        const int32_t key = cells->Key(i);
        if (key != kNoSectorKey) keys->push_back(uint32_t(key));
    }
    // Sorting must come first, since unique drops only neighbouring repeats. Slots 9, 4, 9 and an
    // empty one become 4, 9, and the result is 2.
    std::sort(keys->begin(), keys->end());
    keys->erase(std::unique(keys->begin(), keys->end()), keys->end());
    return int32_t(keys->size());
}

}  // namespace velmora
