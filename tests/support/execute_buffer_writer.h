// Builds execute-buffer bytes for tests: 32-byte vertices followed by an
// instruction stream, laid out as the game writes them.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace velmora {

class ExecuteBufferWriter {
public:
    // Lit vertex: position, colour (ARGB), specular (ARGB, alpha = fog), uv.
    uint16_t AddLitVertex(float x, float y, float z, uint32_t color, uint32_t specular = 0xFF000000u,
                          float tu = 0.0f, float tv = 0.0f);
    // Transformed vertex: screen position, depth, 1/w, colours, uv.
    uint16_t AddScreenVertex(float sx, float sy, float sz, float rhw, uint32_t color,
                             uint32_t specular = 0xFF000000u, float tu = 0.0f, float tv = 0.0f);

    void StateRender(std::initializer_list<std::pair<uint32_t, uint32_t>> states);
    void StateLight(std::initializer_list<std::pair<uint32_t, uint32_t>> states);
    void StateTransform(std::initializer_list<std::pair<uint32_t, uint32_t>> states);
    void ProcessVertices(uint32_t flags, uint16_t start, uint16_t dest, uint32_t count);
    void Triangles(std::initializer_list<std::array<uint16_t, 3>> triangles, uint16_t flags = 0x0700);
    void Lines(std::initializer_list<std::array<uint16_t, 2>> lines);
    void Exit();
    // Any instruction header with raw item bytes (for damaged-buffer tests).
    void Raw(uint8_t opcode, uint8_t itemSize, uint16_t count, const std::vector<uint8_t>& items);

    uint32_t VertexCount() const { return uint32_t(vertices_.size() / 32); }
    uint32_t VertexBytes() const { return uint32_t(vertices_.size()); }
    uint32_t InstructionBytes() const { return uint32_t(instructions_.size()); }
    // Vertices, then instructions.
    std::vector<uint8_t> Bytes() const;

private:
    void Header(uint8_t opcode, uint8_t size, uint16_t count);
    void States(uint8_t opcode, std::initializer_list<std::pair<uint32_t, uint32_t>> states);

    std::vector<uint8_t> vertices_;
    std::vector<uint8_t> instructions_;
};

}  // namespace velmora
