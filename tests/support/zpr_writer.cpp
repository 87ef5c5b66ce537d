/*
 * Collects archive members in a list and serializes them in one pass. Adding a member fills an
 * entry with its fields and payload; Build then writes a 4-byte header, a 149-byte record for each
 * entry and the payloads in the same order. Nothing is computed again at build time except
 * offsets, so edits to an entry reach the output as they stand, even when its sizes no longer
 * match its payload.
 */
#include "support/zpr_writer.h"

#include <cctype>
#include <cstdio>

#include "platform/base/byte_io.h"

namespace velmora::test {

uint32_t ZprKeyForName(const std::string& name) {
    uint32_t h = 2166136261u;
    for (char c : name) {
        h ^= uint8_t(std::tolower(static_cast<unsigned char>(c)));
        h *= 16777619u;
    }
    return h;
}

// The returned reference points into a vector, so adding another member may invalidate it; edit
// the entry first.
ZprWriterEntry& ZprWriter::AddStored(const std::string& name, const std::vector<uint8_t>& data,
                                     int32_t version) {
    ZprWriterEntry e;
    e.name = name;
    e.method = 0;
    e.key = ZprKeyForName(name);
    e.compressedSize = uint32_t(data.size());
    e.originalSize = uint32_t(data.size());
    e.version = version;
    e.payload = data;
    entries_.push_back(std::move(e));
    return entries_.back();
}

ZprWriterEntry& ZprWriter::AddLh5(const std::string& name, const std::vector<uint8_t>& data,
                                  int32_t version, const Lh5EncodeOptions& options) {
    ZprWriterEntry e;
    e.name = name;
    e.method = 1;
    e.key = ZprKeyForName(name);
    e.payload = Lh5Encode(data, options);
    e.compressedSize = uint32_t(e.payload.size());
    e.originalSize = uint32_t(data.size());
    e.version = version;
    entries_.push_back(std::move(e));
    return entries_.back();
}

ZprWriterEntry& ZprWriter::AddRaw(ZprWriterEntry entry) {
    entries_.push_back(std::move(entry));
    return entries_.back();
}

std::vector<uint8_t> ZprWriter::Build(uint16_t headerWord) const {
    ByteWriter w;
    w.U16(headerWord);
    w.I16(int16_t(entries_.size()));
    // Offsets count from the start of the payload area, not of the file: payloads of 10 and 5
    // bytes get 0 and 10.
    uint32_t offset = 0;
    for (const ZprWriterEntry& e : entries_) {
        w.FixedString(e.name, 128);
        w.U8(e.method);
        w.U32(e.key);
        w.U32(e.compressedSize);
        w.U32(e.originalSize);
        w.I32(e.version);
        w.U32(e.overrideOffset ? e.offset : offset);
        offset += uint32_t(e.payload.size());
    }
    for (const ZprWriterEntry& e : entries_) w.Append(e.payload.data(), e.payload.size());
    return w.Take();
}

bool WriteBytesToFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose runs even after a short write, and its result counts because buffered bytes may fail
    // only then.
    return std::fclose(f) == 0 && ok;
}

bool ZprWriter::WriteFile(const std::string& path, uint16_t headerWord) const {
    return WriteBytesToFile(path, Build(headerWord));
}

}  // namespace velmora::test
