/*
 * Assembles a layer file in memory as chunks, each a 16-byte header followed by its body. Calls
 * append in the order made, so the caller sets the chunk sequence. End adds a type 0 header
 * without a body, and Raw adds bytes without a header.
 */
#include "support/layer_file_writer.h"

#include <cstring>

namespace velmora::test {

void LayerFileWriter::U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(uint8_t(v >> (8 * i)));
}

void LayerFileWriter::F32(float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, 4);
    U32(bits);
}

LayerFileWriter& LayerFileWriter::Header(uint32_t type, uint32_t count, uint32_t size, float version) {
    F32(version);
    U32(type);
    U32(count);
    U32(size);
    return *this;
}

LayerFileWriter& LayerFileWriter::Object(const LayerObjectSpec& o) {
    for (float v : o.position) F32(v);
    for (float v : o.rotation) F32(v);
    for (float v : o.scale) F32(v);
    U32(o.flags);
    U32(o.modelIndex);
    U32(uint32_t(o.parent));
    U32(o.userValue);
    // The field is 32 bytes: shorter labels are padded with zeros, longer ones cut, and one of
    // exactly 32 characters has no terminator.
    for (size_t i = 0; i < 32; ++i) bytes_.push_back(i < o.label.size() ? uint8_t(o.label[i]) : 0);
    for (uint32_t v : o.params) U32(v);
    return *this;
}

LayerFileWriter& LayerFileWriter::Objects(const std::vector<LayerObjectSpec>& objects) {
    Header(1, uint32_t(objects.size()), 116);
    for (const LayerObjectSpec& o : objects) Object(o);
    return *this;
}

LayerFileWriter& LayerFileWriter::Names(const std::vector<std::string>& names) {
    // The size counts one name, not the body: two names make 32 bytes.
    Header(2, uint32_t(names.size()), 16);
    for (const std::string& n : names)
        for (size_t i = 0; i < 16; ++i) bytes_.push_back(i < n.size() ? uint8_t(n[i]) : 0);
    return *this;
}

LayerFileWriter& LayerFileWriter::Graph(uint32_t n, const std::vector<uint8_t>& nextHop,
                                        const std::vector<float>& distance) {
    // One block of n * n bytes, then n * n floats: n = 3 gives 9 + 36 = 45. Both vectors need n *
    // n entries for this size to hold.
    Header(3, 1, 5 * n * n);
    bytes_.insert(bytes_.end(), nextHop.begin(), nextHop.end());
    for (float d : distance) F32(d);
    return *this;
}

LayerFileWriter& LayerFileWriter::End(uint32_t count, uint32_t size) { return Header(0, count, size); }

LayerFileWriter& LayerFileWriter::Raw(const std::vector<uint8_t>& bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}

}  // namespace velmora::test
