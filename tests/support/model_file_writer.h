// Writes model files for tests: one model description as a source ".unt"
// (materials and textures inline) or as its converted ".geo" with one
// ".mat" per material. Counts are computed from what the description holds
// unless overridden; raw bytes can be put between the materials and the
// model, and every field's end offset can be collected (to cut a file at
// each field boundary). Names over 510 characters are refused: the reader
// would cut them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

constexpr uint16_t ModelToken(char first, char second) {
    return uint16_t(uint8_t(first) | (uint16_t(uint8_t(second)) << 8));
}

struct ModelTextureFrameDesc {
    // First image: indices into the display's palette.
    uint16_t width8 = 0, height8 = 0;
    std::vector<uint8_t> pixels8;
    // Second image: indices into its own palette.
    uint16_t width16 = 0, height16 = 0;
    std::array<uint8_t, 768> palette{};
    std::vector<uint8_t> pixels16;
};

struct ModelTextureDesc {
    std::string name;
    std::vector<ModelTextureFrameDesc> frames;
    std::optional<uint16_t> frameCount;  // override
};

struct ModelMaterialDesc {
    std::string name;
    std::array<float, 4> ambient{1, 1, 1, 1};
    std::array<float, 4> diffuse{1, 1, 1, 1};
    std::array<float, 4> specular{0, 0, 0, 1};
    float spare = 0;
    uint32_t colourKey = 0;
    std::optional<ModelTextureDesc> texture;
    std::optional<uint16_t> textureToken;  // override of TD / NT
};

struct ModelVertexDesc {
    float x = 0, y = 0, z = 0;
    uint32_t reserved = 0;
    uint32_t colour = 0xFFFFFFFF;
    uint32_t specular = 0xFF000000;
    float tu = 0, tv = 0;
};

struct ModelVertexGroupDesc {
    std::string material;
    uint32_t first = 0;
    uint32_t count = 0;
};

struct ModelPartDesc {
    int16_t parentRecord = -1;
    int16_t parentPart = -1;
    std::array<float, 16> local{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    uint16_t flags = 0;
    int16_t partId = 0;
    int16_t channel = 0;
    std::vector<std::array<uint32_t, 34>> keys;  // raw four-byte values
    std::optional<int16_t> keyCount;             // override
    std::vector<ModelVertexGroupDesc> groups;    // each written after an ML token
    std::optional<uint16_t> endToken;            // override of ED
};

struct ModelTriangleDesc {
    uint16_t a = 0, b = 0, c = 0;
    uint16_t flags = 0;  // the reader replaces them
};

struct ModelTriangleGroupDesc {
    std::string material;
    uint16_t channel = 0;
    std::vector<ModelTriangleDesc> triangles;
    std::optional<uint16_t> count;  // override
};

struct ModelRecordDesc {
    std::vector<ModelVertexDesc> vertices;
    std::vector<ModelPartDesc> parts;
    std::vector<ModelTriangleGroupDesc> groups;
    // Overrides of the five counts (NV, NP, NX, NG, NT).
    std::optional<uint32_t> vertexCount, partCount, vertexGroupCount, triangleGroupCount, triangleCount;

    uint32_t VertexGroups() const;
    uint32_t Triangles() const;
};

struct ModelObjectDesc {
    std::vector<ModelRecordDesc> records;
    std::optional<uint16_t> recordCount;  // override
};

struct ModelSlotDesc {
    std::optional<ModelObjectDesc> object;
    std::optional<uint16_t> token;  // default OB with an object, else 0
};

struct ModelDesc {
    std::vector<ModelMaterialDesc> materials;
    // Bytes written after the materials, before the model (or the end).
    std::vector<uint8_t> beforeModel;
    // False: the stream ends with a 0 token instead of the model.
    bool hasModel = true;
    int16_t lodRow = 0;
    uint16_t variants = 1;
    uint16_t lods = 1;
    float frameTime = 0.25f;
    std::vector<ModelSlotDesc> slots;  // row by row
};

// Field end offsets, collected while writing.
using FieldBoundaries = std::vector<size_t>;

// False when a name is longer than 510 characters.
bool WriteUnt(const ModelDesc& model, std::vector<uint8_t>* out, FieldBoundaries* boundaries = nullptr);
bool WriteGeo(const ModelDesc& model, std::vector<uint8_t>* out, FieldBoundaries* boundaries = nullptr);
bool WriteMat(const ModelMaterialDesc& material, std::vector<uint8_t>* out, FieldBoundaries* boundaries = nullptr);
// The model block alone (after CU).
bool WriteModelBlock(const ModelDesc& model, std::vector<uint8_t>* out);

// A frame of w x h with both images: pixel (x, y) is index seed + x + y
// (mod 256) in both; the second image's palette maps index i to (i, 255 - i,
// i / 2) with index 0 black.
ModelTextureFrameDesc PatternFrame(uint16_t width, uint16_t height, uint8_t seed);

// Ready shapes: one variant, one level, one record with one root part whose
// single vertex group lights every vertex with the shape's material, and one
// triangle group. The material ("<shape>_skin") is colour-keyed with a
// 2-frame 4 x 4 texture ("<shape>_tex") drawn on animation channel 1.
ModelDesc CubeModel();
ModelDesc PyramidModel();
ModelDesc TwoPeaksModel();
ModelDesc GateModel();

// A material of one colour without texture.
ModelMaterialDesc PlainMaterial(const std::string& name, float r, float g, float b, float a = 1.0f);
// A one-record model with one part lighting all vertices with material and
// one triangle group drawing the triangles with it.
ModelDesc SingleRecordModel(const ModelMaterialDesc& material, std::vector<ModelVertexDesc> vertices,
                            std::vector<ModelTriangleDesc> triangles);

}  // namespace velmora
