/*
 * Converts height grids, outlines and point lists to stamped byte blocks and back, and moves those
 * blocks to and from disk. The encoders write the data and append the stamp; the parsers undo this
 * on bytes in memory and report why they refuse a file. The functions that take a path wrap a
 * parser or encoder with the file access, and the reading ones also delete a file with the wrong
 * magic. Output arguments are emptied first and filled only when the result is kOk, so a caller
 * never sees half-read data.
 */
#include "world/model_cache_files.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <new>

#include "platform/base/byte_io.h"
#include "platform/file/file_system.h"
#include "platform/file/game_file.h"
#include "render/exec/execute_buffer_handle.h"
#include "world/cache_stamp.h"
#include "world/height_grid_record.h"

namespace velmora {
namespace {

constexpr size_t kMatrixBytes = 64;
// Three 32-bit floats: the size of a stored point, and of the position at the front of a model
// vertex.
constexpr size_t kPointBytes = 12;
// The matrix elements a slice file must match: the translation's w column
// (3, 7, 11, 15) is not compared.
constexpr int kComparedElements[] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14};

// A file in memory, so the height grid's own reader and writer, which work
// on game files, can fill and read the bytes the stamp covers.
class CacheBytesFile final : public GameFile {
public:
    CacheBytesFile() : GameFile("cache bytes", "w+b", __FILE__, __LINE__) {}
    // Works on its own copy of the bytes, with the position at the start.
    explicit CacheBytesFile(std::span<const uint8_t> bytes) : CacheBytesFile() {
        bytes_.assign(bytes.begin(), bytes.end());
    }
    bool IsOpen() const override { return true; }
    long Tell() override { return long(position_); }
    // A target before the start or past the end is refused and the position stays put. Read relies
    // on the position never passing the end, as its subtraction of unsigned sizes would wrap
    // otherwise.
    int Seek(long offset, int whence) override {
        const long base = whence == kSeekCur ? long(position_) : whence == kSeekEnd ? long(bytes_.size()) : 0;
        if (base + offset < 0 || size_t(base + offset) > bytes_.size()) return -1;
        position_ = size_t(base + offset);
        return 0;
    }
    // Formatted output is not supported; callers get the error value.
    int VPrintf(const char*, va_list) override { return -1; }
    // Hands out whole items only: with 10 bytes left and items of 4, it returns 2 and leaves the
    // last 2 bytes unread.
    size_t Read(void* buffer, size_t size, size_t count) override {
        if (size == 0) return 0;
        const size_t items = std::min(count, (bytes_.size() - position_) / size);
        if (items) std::memcpy(buffer, bytes_.data() + position_, items * size);
        position_ += items * size;
        return items;
    }
    // Overwrites in place and grows the buffer when the end is passed. If memory runs out it
    // returns 0 with bytes and position unchanged.
    size_t Write(const void* buffer, size_t size, size_t count) override {
        if (size == 0 || count == 0) return 0;
        const size_t n = size * count;
        try {
            if (position_ + n > bytes_.size()) bytes_.resize(position_ + n);
        } catch (const std::bad_alloc&) {
            return 0;
        }
        std::memcpy(bytes_.data() + position_, buffer, n);
        position_ += n;
        return count;
    }
    // True as soon as the position reaches the end, without a failed read first as the C library
    // needs.
    bool Eof() override { return position_ >= bytes_.size(); }

    std::vector<uint8_t>& Bytes() { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
    size_t position_ = 0;
};

// Does nothing when there is no game file system.
void RemoveCacheFile(const std::string& path) {
    if (FileSystem* files = GameFileSystem()) files->RemoveLooseFile(path.c_str());
}

void WriteMatrix(ByteWriter& out, const float matrix[16]) {
    for (int i = 0; i < 16; ++i) out.F32(matrix[i]);
}

void WritePoints(ByteWriter& out, const std::vector<GridPoint>& points) {
    for (const GridPoint& p : points) {
        out.F32(p.x);
        out.F32(p.y);
        out.F32(p.z);
    }
}

// The magic and the placement; kOk when both hold (and the reader stands
// at the first count).
ModelCacheRead ReadHead(ByteReader& in, const float matrix[16]) {
    // A file shorter than four bytes counts as a wrong magic too, which makes the path readers
    // delete it.
    if (in.U32() != ModelCacheMagic || !in.ok()) return ModelCacheRead::kWrongMagic;
    float stored[16];
    for (float& v : stored) v = in.F32();
    if (!in.ok()) return ModelCacheRead::kDamaged;
    // Equal bits or equal values both pass: the bit test lets an identical NaN match itself, the
    // value test lets -0 match 0.
    for (int i : kComparedElements)
        if (std::memcmp(&stored[i], &matrix[i], sizeof(float)) != 0 && stored[i] != matrix[i])
            return ModelCacheRead::kMismatch;
    return ModelCacheRead::kOk;
}

// k points, each 12 bytes; the count is checked against the bytes left
// before anything is allocated.
bool ReadPoints(ByteReader& in, std::vector<GridPoint>* out) {
    const uint32_t k = in.U32();
    // With 30 bytes left at most 2 points fit, so a count of 3 is refused. Dividing the remainder
    // avoids the overflow that multiplying the count could cause.
    if (!in.ok() || k > in.Remaining() / kPointBytes) return false;
    try {
        out->resize(k);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (GridPoint& p : *out) {
        p.x = in.F32();
        p.y = in.F32();
        p.z = in.F32();
    }
    return in.ok();
}

// The stamp is expected exactly where the reader stopped, so this must run after the last data
// field was read.
ModelCacheRead Finish(std::span<const uint8_t> bytes, const ByteReader& in, uint64_t fingerprint) {
    if (!in.ok()) return ModelCacheRead::kDamaged;
    return CacheStampMatches(bytes, in.Position(), fingerprint) ? ModelCacheRead::kOk : ModelCacheRead::kStale;
}

ModelCacheRead ReadWhole(const std::string& path, std::vector<uint8_t>* bytes) {
    return ReadCacheFile(path, bytes) ? ModelCacheRead::kOk : ModelCacheRead::kMissing;
}

}  // namespace

// ---- ".H" ----

std::vector<uint8_t> EncodeShapeCache(const HeightGrid& shape, uint64_t fingerprint) {
    CacheBytesFile file;
    // An empty result signals failure; SaveShapeCache checks for it and leaves the disk alone.
    if (!WriteHeightGridRecord(shape, file)) return {};
    ByteWriter out;
    out.Append(file.Bytes().data(), file.Bytes().size());
    AppendCacheStamp(out, fingerprint);
    return out.Take();
}

// Unlike the two other parsers, this one can find the stamp without reading the data, by counting
// back from the end of the file.
ModelCacheRead ParseShapeCache(std::span<const uint8_t> bytes, uint64_t fingerprint,
                               std::unique_ptr<HeightGrid>* out) {
    out->reset();
    ByteReader head(bytes);
    if (head.U32() != ModelCacheMagic || !head.ok()) return ModelCacheRead::kWrongMagic;
    // The stamp first: its checksum rejects a damaged file before the grid's
    // header is trusted with an allocation.
    if (bytes.size() < 8 + kCacheStampBytes) return ModelCacheRead::kDamaged;
    // The grid reader is given only the bytes before the stamp, so it cannot take stamp bytes for
    // samples.
    const size_t dataEnd = bytes.size() - kCacheStampBytes;
    if (!CacheStampMatches(bytes, dataEnd, fingerprint)) return ModelCacheRead::kStale;
    CacheBytesFile file(bytes.first(dataEnd));
    std::unique_ptr<HeightGrid> grid = ReadHeightGridRecord(file);
    // The grid must use up its bytes exactly; a remainder means the header and the data disagree.
    if (!grid || size_t(file.Tell()) != dataEnd) return ModelCacheRead::kDamaged;
    *out = std::move(grid);
    return ModelCacheRead::kOk;
}

// The caller can pass null for result when the reason for a null grid does not matter.
std::unique_ptr<HeightGrid> LoadShapeCache(const std::string& path, uint64_t fingerprint, ModelCacheRead* result) {
    std::vector<uint8_t> bytes;
    std::unique_ptr<HeightGrid> grid;
    ModelCacheRead r = ReadWhole(path, &bytes);
    if (r == ModelCacheRead::kOk) r = ParseShapeCache(bytes, fingerprint, &grid);
    if (r == ModelCacheRead::kWrongMagic) RemoveCacheFile(path);
    if (result) *result = r;
    return grid;
}

bool SaveShapeCache(const std::string& path, const HeightGrid& shape, uint64_t fingerprint) {
    const std::vector<uint8_t> bytes = EncodeShapeCache(shape, fingerprint);
    return !bytes.empty() && WriteCacheFile(path, bytes);
}

// ---- ".m" ----

std::vector<uint8_t> EncodeMCache(const float matrix[16], const OutlineList& outlines, uint64_t fingerprint) {
    ByteWriter out;
    out.U32(ModelCacheMagic);
    WriteMatrix(out, matrix);
    // The outline count, then each outline with its own count. Two outlines of 3 points take 4 +
    // 64 + 4 + 2 * (4 + 36) = 152 bytes before the stamp.
    out.U32(uint32_t(outlines.outlines.size()));
    for (const Outline& o : outlines.outlines) {
        out.U32(uint32_t(o.points.size()));
        WritePoints(out, o.points);
    }
    AppendCacheStamp(out, fingerprint);
    return out.Take();
}

ModelCacheRead ParseMCache(std::span<const uint8_t> bytes, const float matrix[16], uint64_t fingerprint,
                           OutlineList* out) {
    FreeOutlineList(*out);
    ByteReader in(bytes);
    // The placement is compared before the stamp, so a file for another placement gives kMismatch
    // even if its stamp is stale as well.
    const ModelCacheRead head = ReadHead(in, matrix);
    if (head != ModelCacheRead::kOk) return head;
    const uint32_t n = in.U32();
    // Every polygon takes at least its 4-byte count.
    if (!in.ok() || n > in.Remaining() / 4) return ModelCacheRead::kDamaged;
    // Filled locally and moved to the caller only after the stamp has matched.
    OutlineList list;
    try {
        list.outlines.resize(n);
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported like a damaged file, so the caller needs no case of
        // its own.
        return ModelCacheRead::kDamaged;
    }
    for (Outline& o : list.outlines)
        if (!ReadPoints(in, &o.points)) return ModelCacheRead::kDamaged;
    const ModelCacheRead r = Finish(bytes, in, fingerprint);
    if (r == ModelCacheRead::kOk) *out = std::move(list);
    return r;
}

ModelCacheRead ReadMCache(const std::string& path, const float matrix[16], uint64_t fingerprint, OutlineList* out) {
    // Emptied here as well, because the parser does not run when the file is missing.
    FreeOutlineList(*out);
    std::vector<uint8_t> bytes;
    ModelCacheRead r = ReadWhole(path, &bytes);
    if (r == ModelCacheRead::kOk) r = ParseMCache(bytes, matrix, fingerprint, out);
    if (r == ModelCacheRead::kWrongMagic) RemoveCacheFile(path);
    return r;
}

bool WriteMCache(const std::string& path, const float matrix[16], const OutlineList& outlines, uint64_t fingerprint) {
    return WriteCacheFile(path, EncodeMCache(matrix, outlines, fingerprint));
}

// ---- ".p" ----

std::vector<uint8_t> EncodePCache(const float matrix[16], const std::vector<GridPoint>& points,
                                  uint64_t fingerprint) {
    ByteWriter out;
    out.U32(ModelCacheMagic);
    WriteMatrix(out, matrix);
    // One count for the whole list: k points take 72 + 12 k bytes before the stamp.
    out.U32(uint32_t(points.size()));
    WritePoints(out, points);
    AppendCacheStamp(out, fingerprint);
    return out.Take();
}

ModelCacheRead ParsePCache(std::span<const uint8_t> bytes, const float matrix[16], uint64_t fingerprint,
                           std::vector<GridPoint>* out) {
    out->clear();
    ByteReader in(bytes);
    const ModelCacheRead head = ReadHead(in, matrix);
    if (head != ModelCacheRead::kOk) return head;
    std::vector<GridPoint> points;
    if (!ReadPoints(in, &points)) return ModelCacheRead::kDamaged;
    // The counts are used before the checksum is known to match, which is why ReadPoints checks
    // them against the bytes left.
    const ModelCacheRead r = Finish(bytes, in, fingerprint);
    if (r == ModelCacheRead::kOk) *out = std::move(points);
    return r;
}

ModelCacheRead ReadPCache(const std::string& path, const float matrix[16], uint64_t fingerprint,
                          std::vector<GridPoint>* out) {
    out->clear();
    std::vector<uint8_t> bytes;
    ModelCacheRead r = ReadWhole(path, &bytes);
    if (r == ModelCacheRead::kOk) r = ParsePCache(bytes, matrix, fingerprint, out);
    // Only a wrong magic deletes the file; after the other failures it stays until WritePCache
    // replaces it.
    if (r == ModelCacheRead::kWrongMagic) RemoveCacheFile(path);
    return r;
}

bool WritePCache(const std::string& path, const float matrix[16], const std::vector<GridPoint>& points,
                 uint64_t fingerprint) {
    return WriteCacheFile(path, EncodePCache(matrix, points, fingerprint));
}

// The result depends on the hash passed in, so calls can be chained over several buffers and
// builder values.
uint64_t FingerprintBufferVertices(const ExecuteBufferHandle* handle, uint64_t hash) {
    const HostExecuteBuffer* buffer = handle ? handle->Get() : nullptr;
    if (!buffer) return hash;
    const ExecuteData& data = buffer->Data();
    // Computed in 64 bits, so a large offset or count cannot wrap round and pass the size check.
    const uint64_t end = uint64_t(data.vertexOffset) + uint64_t(data.vertexCount) * 32;
    // A vertex range beyond the buffer folds in a fixed marker instead of reading past the end.
    if (end > buffer->Size()) return Fnv1a64Value(~0ull, hash);
    // The count goes in before the positions. Of each 32-byte vertex only the first 12 bytes
    // follow, so changes in the other 20 leave the fingerprint as it was.
    hash = Fnv1a64Value(data.vertexCount, hash);
    for (uint32_t i = 0; i < data.vertexCount; ++i)
        hash = Fnv1a64(buffer->Bytes() + data.vertexOffset + size_t(i) * 32, kPointBytes, hash);
    return hash;
}

}  // namespace velmora
