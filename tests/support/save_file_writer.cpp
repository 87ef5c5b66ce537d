/*
 * Builds the bytes of a save file in memory, one chunk after another, and cuts such a file back
 * into its chunks. The typed methods assemble a body and hand it to Chunk, which turns the version
 * into its bit pattern for ChunkBits, where the 16-byte header is written. All of them append to
 * the one buffer, so the order of calls is the order in the file. Counts, sizes and bodies are not
 * compared, which lets a test write a header that disagrees with its body.
 */
#include "support/save_file_writer.h"

#include <cstring>

#include "platform/base/byte_io.h"

namespace velmora::test {

namespace {
void Put(std::vector<uint8_t>& out, const void* p, size_t n) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    out.insert(out.end(), b, b + n);
}
void U8(std::vector<uint8_t>& o, uint8_t v) { o.push_back(v); }
void U16(std::vector<uint8_t>& o, uint16_t v) {
    o.push_back(uint8_t(v));
    o.push_back(uint8_t(v >> 8));
}
void U32(std::vector<uint8_t>& o, uint32_t v) {
    for (int i = 0; i < 4; ++i) o.push_back(uint8_t(v >> (8 * i)));
}
void F32(std::vector<uint8_t>& o, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    U32(o, bits);
}
}  // namespace

uint32_t SaveRecordSizes::ForType(uint32_t type) {
    // Indexed by chunk type. Types 0, 12 and 13 have no fixed size and give 0: End writes an empty
    // body, while Route and Embedded measure their own.
    static constexpr uint32_t kTable[17] = {0,      kHeader, kFort,   kUnit,   kObject, kObject,
                                            kObject, kObject, kWorldObject, kTreeItem, kView, kScript,
                                            0,      0,       kStatistics, kInterface, kStartBlock};
    return type < 17 ? kTable[type] : 0;
}

std::vector<uint8_t> SaveHeaderBytes(const SaveHeaderFields& f) {
    std::vector<uint8_t> o;
    // The order of these writes is the layout: 7 + 1 + 4 x 2 = 16 bytes, 12 of roots, 16 of slots,
    // 16 of slot states, then 2 + 4 + 1 + 1, which makes 68.
    Put(o, f.identity, 7);
    U8(o, f.forts);
    U16(o, f.units);
    U16(o, f.objects);
    U16(o, f.worldObjects);
    U16(o, f.treeItems);
    for (uint16_t r : f.roots) U16(o, r);
    for (uint16_t s : f.slots) U16(o, s);
    for (int16_t s : f.slotStates) U16(o, uint16_t(s));
    U16(o, uint16_t(f.marked));
    U32(o, f.time);
    U8(o, f.view);
    U8(o, f.fog);
    return o;
}

SaveFileWriter& SaveFileWriter::ChunkBits(uint32_t versionBits, uint32_t type, uint32_t count, uint32_t size,
                                          const std::vector<uint8_t>& body) {
    U32(bytes_, versionBits);
    U32(bytes_, type);
    U32(bytes_, count);
    U32(bytes_, size);
    Put(bytes_, body.data(), body.size());
    return *this;
}

SaveFileWriter& SaveFileWriter::Chunk(uint32_t type, uint32_t count, uint32_t size,
                                      const std::vector<uint8_t>& body, float version) {
    uint32_t bits;
    std::memcpy(&bits, &version, 4);
    return ChunkBits(bits, type, count, size, body);
}

SaveFileWriter& SaveFileWriter::Records(uint32_t type, uint32_t count, uint16_t firstId) {
    const uint32_t size = SaveRecordSizes::ForType(type);
    std::vector<uint8_t> body;
    for (uint32_t i = 0; i < count; ++i) {
        // The fill wraps after 255 records, so record 255 is filled with zeros.
        std::vector<uint8_t> record(size, uint8_t(i + 1));
        if (size >= 2) {
            // The id goes low byte first: firstId 300 gives 0x2C, 0x01 in record 0.
            record[0] = uint8_t((firstId + i) & 0xFF);
            record[1] = uint8_t((firstId + i) >> 8);
        }
        Put(body, record.data(), record.size());
    }
    return Chunk(type, count, size, body);
}

SaveFileWriter& SaveFileWriter::Header(const SaveHeaderFields& fields) {
    return Chunk(1, 1, SaveRecordSizes::kHeader, SaveHeaderBytes(fields));
}

SaveFileWriter& SaveFileWriter::Blocks(uint8_t statisticsSlot) {
    Chunk(10, 4, SaveRecordSizes::kView, std::vector<uint8_t>(4 * SaveRecordSizes::kView));
    std::vector<uint8_t> stats(SaveRecordSizes::kStatistics);
    stats[0] = statisticsSlot;
    Chunk(14, 1, SaveRecordSizes::kStatistics, stats);
    Chunk(15, 1, SaveRecordSizes::kInterface, std::vector<uint8_t>(SaveRecordSizes::kInterface));
    return Chunk(16, 1, SaveRecordSizes::kStartBlock, std::vector<uint8_t>(SaveRecordSizes::kStartBlock));
}

SaveFileWriter& SaveFileWriter::Script() {
    return Chunk(11, 1, SaveRecordSizes::kScript, std::vector<uint8_t>(SaveRecordSizes::kScript));
}

SaveFileWriter& SaveFileWriter::Embedded(const std::string& name, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> body;
    // Six bytes of lengths come before the name. The name "a.txt" with 3 data bytes makes a body
    // of 2 + 4 + 6 + 3 = 15.
    U16(body, uint16_t(name.size() + 1));
    U32(body, uint32_t(data.size()));
    Put(body, name.c_str(), name.size() + 1);
    Put(body, data.data(), data.size());
    return Chunk(13, 1, uint32_t(body.size()), body);
}

SaveFileWriter& SaveFileWriter::Route(uint32_t a, uint32_t b, const std::vector<float>& pairs, int64_t n) {
    std::vector<uint8_t> body;
    U32(body, a);
    U32(body, b);
    // A given n changes only this word. The chunk's size still follows the pairs passed, so the
    // two can be made to disagree.
    U32(body, n < 0 ? uint32_t(pairs.size() / 2) : uint32_t(n));
    for (float f : pairs) F32(body, f);
    return Chunk(12, 1, uint32_t(body.size()), body);
}

SaveFileWriter& SaveFileWriter::End() { return Chunk(0, 0, 0, {}); }

SaveFileWriter& SaveFileWriter::Saved(const SavedChunk& chunk) {
    Put(bytes_, chunk.bytes.data(), chunk.bytes.size());
    return *this;
}

SaveFileWriter& SaveFileWriter::Truncate(size_t n) {
    // Dropping as many bytes as there are, or more, leaves an empty file instead of wrapping below
    // zero.
    bytes_.resize(n < bytes_.size() ? bytes_.size() - n : 0);
    return *this;
}

std::vector<uint8_t> MinimalSaveFile(const SaveHeaderFields& fields) {
    SaveFileWriter w;
    w.Header(fields).Script().Blocks().Route(0, 0, {}).End();
    return w.Bytes();
}

std::vector<SavedChunk> SplitSaveChunks(const std::string& file) {
    std::vector<SavedChunk> out;
    size_t at = 0;
    // Fewer than 16 bytes at the end cannot hold a header and are left out of the result.
    while (at + 16 <= file.size()) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(file.data() + at);
        // Multiplied in 64 bits, because count x size from a damaged header can pass 32 bits. A
        // body longer than the file is clipped by substr, and the step past the end then stops the
        // loop.
        const uint64_t body = uint64_t(LoadU32LE(p + 8)) * LoadU32LE(p + 12);
        out.push_back({LoadU32LE(p + 4), file.substr(at, size_t(16 + body))});
        at += size_t(16 + body);
    }
    return out;
}

}  // namespace velmora::test
