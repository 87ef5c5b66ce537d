// Builds layer-file bytes for tests: chunk headers with any fields, object
// records, model names, link-graph tables, an end chunk and raw damage.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::test {

struct LayerObjectSpec {
    float position[3] = {};
    float rotation[3] = {};
    float scale[3] = {1.0f, 1.0f, 1.0f};
    uint32_t flags = 0;
    uint32_t modelIndex = 0;
    int32_t parent = -1;
    uint32_t userValue = 0;
    std::string label;  // cut or padded to 32 bytes (no terminator when 32 long)
    uint32_t params[8] = {};
};

class LayerFileWriter {
public:
    LayerFileWriter& Header(uint32_t type, uint32_t count, uint32_t size, float version = 1.0f);
    // One record, without a header.
    LayerFileWriter& Object(const LayerObjectSpec& object);
    // Header (type 1, size 116) and the records.
    LayerFileWriter& Objects(const std::vector<LayerObjectSpec>& objects);
    // Header (type 2, size 16) and the names (cut or padded to 16 bytes).
    LayerFileWriter& Names(const std::vector<std::string>& names);
    // Header (type 3, count 1, size 5 n n), the next hops, the distances.
    LayerFileWriter& Graph(uint32_t n, const std::vector<uint8_t>& nextHop, const std::vector<float>& distance);
    LayerFileWriter& End(uint32_t count = 0, uint32_t size = 0);
    LayerFileWriter& Raw(const std::vector<uint8_t>& bytes);

    const std::vector<uint8_t>& Bytes() const { return bytes_; }

private:
    void U32(uint32_t v);
    void F32(float v);
    std::vector<uint8_t> bytes_;
};

}  // namespace velmora::test
