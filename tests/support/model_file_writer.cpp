/*
 * Turns a model description into little-endian bytes, and builds the small ready-made models that
 * tests feed into it. Stream writes the materials, any raw bytes and then the model block, which
 * nests slots, objects, records, parts and groups; the Write functions are thin fronts over these
 * helpers. All of them share one Out, which appends to the caller's vector, notes field ends and
 * remembers a refused name. Every Write function clears the vector first, so nothing is appended
 * to earlier output. The shape functions fill vertex and triangle lists and wrap them with
 * SingleRecordModel.
 */
#include "support/model_file_writer.h"

#include <cstring>

namespace velmora {

namespace {

constexpr size_t kMaxName = 510;
constexpr uint16_t kML = ModelToken('M', 'L');
constexpr uint16_t kCU = ModelToken('C', 'U');
constexpr uint16_t kOB = ModelToken('O', 'B');
constexpr uint16_t kED = ModelToken('E', 'D');
constexpr uint16_t kNT = ModelToken('N', 'T');
constexpr uint16_t kTD = ModelToken('T', 'D');

// Appends fields to a vector it doesn't own and, when boundaries isn't null, records the size
// after each field. A failure is sticky: ok_ never returns to true, so the helpers can ignore
// String's result and the outermost function reports ok() once at the end.
class Out {
public:
    Out(std::vector<uint8_t>* bytes, FieldBoundaries* boundaries) : bytes_(bytes), boundaries_(boundaries) {}

    void U16(uint16_t v) {
        bytes_->push_back(uint8_t(v));
        bytes_->push_back(uint8_t(v >> 8));
        Mark();
    }
    void I16(int16_t v) { U16(uint16_t(v)); }
    // Lowest byte first: 0x11223344 becomes 44 33 22 11. One boundary is noted for the whole word,
    // not one per byte.
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes_->push_back(uint8_t(v >> (8 * i)));
        Mark();
    }
    void F32(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        U32(bits);
    }
    bool String(const std::string& s) {
        // The length is tested before anything is appended, so a refused name leaves neither bytes
        // nor a boundary. Writing goes on with the next field, which leaves the output without
        // this one; use the bytes only when the Write function returned true.
        if (s.size() > kMaxName) {
            ok_ = false;
            return false;
        }
        bytes_->insert(bytes_->end(), s.begin(), s.end());
        bytes_->push_back(0);
        Mark();
        return true;
    }
    // The block counts as a single field however long it is. An empty block still notes a
    // boundary, equal to the one before it.
    void Bytes(const std::vector<uint8_t>& b) {
        bytes_->insert(bytes_->end(), b.begin(), b.end());
        Mark();
    }
    void Mark() {
        if (boundaries_) boundaries_->push_back(bytes_->size());
    }
    bool ok() const { return ok_; }

private:
    std::vector<uint8_t>* bytes_;
    FieldBoundaries* boundaries_;
    bool ok_ = true;
};

// Used for the inline materials of WriteUnt and for the whole output of WriteMat, so a change in
// field order here alters both formats alike.
void Material(Out& out, const ModelMaterialDesc& m) {
    out.String(m.name);
    for (float v : m.ambient) out.F32(v);
    for (float v : m.diffuse) out.F32(v);
    for (float v : m.specular) out.F32(v);
    out.F32(m.spare);
    out.U32(m.colourKey);
    // The override changes only the token. Whether texture data follows depends on m.texture
    // alone, so a TD token can be written with nothing behind it, or NT with a texture after it.
    out.U16(m.textureToken.value_or(m.texture ? kTD : kNT));
    if (!m.texture) return;
    const ModelTextureDesc& t = *m.texture;
    out.String(t.name);
    out.U16(t.frameCount.value_or(uint16_t(t.frames.size())));
    for (const ModelTextureFrameDesc& f : t.frames) {
        out.U16(f.width8);
        out.U16(f.height8);
        // Pixels are written as held and aren't compared with width8 and height8, so a frame of
        // the wrong size can be described.
        out.Bytes(f.pixels8);
        out.U16(f.width16);
        out.U16(f.height16);
        out.Bytes(std::vector<uint8_t>(f.palette.begin(), f.palette.end()));
        out.Bytes(f.pixels16);
    }
}

// All five counts come before any data, and an override changes the number only: the loops below
// still write everything the record holds.
void Record(Out& out, const ModelRecordDesc& r) {
    out.U32(r.vertexCount.value_or(uint32_t(r.vertices.size())));
    out.U32(r.partCount.value_or(uint32_t(r.parts.size())));
    // Vertex groups and triangles are totals over the whole record. Two parts with 1 and 3 vertex
    // groups give 4 here, although the groups themselves are written inside their parts.
    out.U32(r.vertexGroupCount.value_or(r.VertexGroups()));
    out.U32(r.triangleGroupCount.value_or(uint32_t(r.groups.size())));
    out.U32(r.triangleCount.value_or(r.Triangles()));
    for (const ModelVertexDesc& v : r.vertices) {
        out.F32(v.x);
        out.F32(v.y);
        out.F32(v.z);
        out.U32(v.reserved);
        out.U32(v.colour);
        out.U32(v.specular);
        out.F32(v.tu);
        out.F32(v.tv);
    }
    for (const ModelPartDesc& p : r.parts) {
        out.I16(p.parentRecord);
        out.I16(p.parentPart);
        for (float v : p.local) out.F32(v);
        out.U16(p.flags);
        out.I16(p.partId);
        out.I16(p.channel);
        out.I16(p.keyCount.value_or(int16_t(p.keys.size())));
        // Each key is 34 words, 136 bytes, copied without being interpreted.
        for (const auto& key : p.keys) {
            for (uint32_t v : key) out.U32(v);
        }
        // A part carries no count of its own groups. Each group is announced by ML and the list is
        // closed by the end token, so these tokens are what separates the groups from the next
        // part.
        for (const ModelVertexGroupDesc& g : p.groups) {
            out.U16(kML);
            out.String(g.material);
            out.U32(g.first);
            out.U32(g.count);
        }
        out.U16(p.endToken.value_or(kED));
    }
    for (const ModelTriangleGroupDesc& g : r.groups) {
        out.String(g.material);
        out.U16(g.channel);
        out.U16(g.count.value_or(uint16_t(g.triangles.size())));
        for (const ModelTriangleDesc& t : g.triangles) {
            out.U16(t.a);
            out.U16(t.b);
            out.U16(t.c);
            out.U16(t.flags);
        }
    }
}

// No slot count is written: the slots follow the header fields exactly as listed, whatever
// variants and lods say.
void Block(Out& out, const ModelDesc& model) {
    out.I16(model.lodRow);
    out.U16(model.variants);
    out.U16(model.lods);
    out.F32(model.frameTime);
    for (const ModelSlotDesc& slot : model.slots) {
        // A slot without an object is just its two-byte token. Overriding that token with OB
        // announces an object that never follows.
        out.U16(slot.token.value_or(slot.object ? kOB : 0));
        if (!slot.object) continue;
        const ModelObjectDesc& o = *slot.object;
        out.U16(o.recordCount.value_or(uint16_t(o.records.size())));
        for (const ModelRecordDesc& r : o.records) Record(out, r);
    }
}

bool Stream(const ModelDesc& model, bool converted, std::vector<uint8_t>* bytes, FieldBoundaries* boundaries) {
    bytes->clear();
    Out out(bytes, boundaries);
    for (const ModelMaterialDesc& m : model.materials) {
        out.U16(kML);
        // The converted form keeps only the material's name after ML. Colours and texture have to
        // be written separately with WriteMat, and an overlong texture name therefore makes
        // WriteUnt and WriteMat fail but not WriteGeo.
        if (converted) {
            out.String(m.name);
        } else {
            Material(out, m);
        }
    }
    // The test keeps an empty block from noting the same boundary twice.
    if (!model.beforeModel.empty()) out.Bytes(model.beforeModel);
    if (!model.hasModel) {
        out.U16(0);
        return out.ok();
    }
    out.U16(kCU);
    Block(out, model);
    return out.ok();
}

}  // namespace

uint32_t ModelRecordDesc::VertexGroups() const {
    uint32_t n = 0;
    for (const ModelPartDesc& p : parts) n += uint32_t(p.groups.size());
    return n;
}

uint32_t ModelRecordDesc::Triangles() const {
    uint32_t n = 0;
    for (const ModelTriangleGroupDesc& g : groups) n += uint32_t(g.triangles.size());
    return n;
}

bool WriteUnt(const ModelDesc& model, std::vector<uint8_t>* out, FieldBoundaries* boundaries) {
    return Stream(model, false, out, boundaries);
}

bool WriteGeo(const ModelDesc& model, std::vector<uint8_t>* out, FieldBoundaries* boundaries) {
    return Stream(model, true, out, boundaries);
}

// The output starts directly with the name; the ML token that precedes a material in a stream
// isn't written.
bool WriteMat(const ModelMaterialDesc& material, std::vector<uint8_t>* bytes, FieldBoundaries* boundaries) {
    bytes->clear();
    Out out(bytes, boundaries);
    Material(out, material);
    return out.ok();
}

bool WriteModelBlock(const ModelDesc& model, std::vector<uint8_t>* bytes) {
    bytes->clear();
    Out out(bytes, nullptr);
    Block(out, model);
    return out.ok();
}

ModelTextureFrameDesc PatternFrame(uint16_t width, uint16_t height, uint8_t seed) {
    ModelTextureFrameDesc f;
    f.width8 = f.width16 = width;
    f.height8 = f.height16 = height;
    for (uint16_t y = 0; y < height; ++y) {
        for (uint16_t x = 0; x < width; ++x) {
            // The cast wraps the index: seed 250 at x = 3, y = 4 gives 257, stored as 1.
            const uint8_t index = uint8_t(seed + x + y);
            f.pixels8.push_back(index);
            f.pixels16.push_back(index);
        }
    }
    for (int i = 0; i < 256; ++i) {
        f.palette[3 * i] = uint8_t(i);
        f.palette[3 * i + 1] = uint8_t(255 - i);
        f.palette[3 * i + 2] = uint8_t(i / 2);
    }
    // The loop left entry 0 as (0, 255, 0), so black has to be set after it.
    f.palette[0] = f.palette[1] = f.palette[2] = 0;
    return f;
}

ModelMaterialDesc PlainMaterial(const std::string& name, float r, float g, float b, float a) {
    ModelMaterialDesc m;
    m.name = name;
    m.ambient = {r, g, b, 1.0f};
    m.diffuse = {r, g, b, a};
    return m;
}

ModelDesc SingleRecordModel(const ModelMaterialDesc& material, std::vector<ModelVertexDesc> vertices,
                            std::vector<ModelTriangleDesc> triangles) {
    ModelDesc model;
    model.materials.push_back(material);
    ModelRecordDesc record;
    record.vertices = std::move(vertices);
    ModelPartDesc part;
    // The count is read from record.vertices because the parameter has already been moved from;
    // taking vertices.size() here would be unreliable.
    part.groups.push_back({material.name, 0, uint32_t(record.vertices.size())});
    record.parts.push_back(part);
    ModelTriangleGroupDesc group;
    group.material = material.name;
    group.channel = 1;
    group.triangles = std::move(triangles);
    record.groups.push_back(group);
    ModelObjectDesc object;
    object.records.push_back(record);
    model.slots.push_back({object, std::nullopt});
    return model;
}

namespace {

ModelMaterialDesc SkinMaterial(const std::string& shape) {
    ModelMaterialDesc m = PlainMaterial(shape + "_skin", 0.8f, 0.6f, 0.4f);
    m.colourKey = 1;
    ModelTextureDesc t;
    t.name = shape + "_tex";
    // With seeds 1 and 9 a 4 x 4 frame uses indices 1..7 and 9..15, so the two frames share no
    // index and neither contains 0.
    t.frames.push_back(PatternFrame(4, 4, 1));
    t.frames.push_back(PatternFrame(4, 4, 9));
    m.texture = t;
    return m;
}

ModelVertexDesc V(float x, float y, float z, float tu, float tv) {
    ModelVertexDesc v;
    v.x = x, v.y = y, v.z = z;
    v.tu = tu, v.tv = tv;
    return v;
}

// An axis-aligned box: 8 corners, 12 triangles facing outwards.
void AddBox(std::vector<ModelVertexDesc>& v, std::vector<ModelTriangleDesc>& t, float x0, float y0, float z0,
            float x1, float y1, float z1) {
    // Indices are relative to the vertices already in the list, so several solids can share one
    // record. The second box of a gate starts at b = 8. The sum must stay within 16 bits.
    const uint16_t b = uint16_t(v.size());
    v.push_back(V(x0, y0, z0, 0, 1));
    v.push_back(V(x1, y0, z0, 1, 1));
    v.push_back(V(x1, y1, z0, 1, 0));
    v.push_back(V(x0, y1, z0, 0, 0));
    v.push_back(V(x0, y0, z1, 1, 1));
    v.push_back(V(x1, y0, z1, 0, 1));
    v.push_back(V(x1, y1, z1, 0, 0));
    v.push_back(V(x0, y1, z1, 1, 0));
    // Corners 0..3 lie at z0 and 4..7 at z1. The cross product of a triangle's first two edges,
    // from its first corner, points out of the box as long as x0 < x1, y0 < y1 and z0 < z1;
    // swapping one pair turns the faces inwards.
    const uint16_t faces[12][3] = {{0, 2, 1}, {0, 3, 2}, {1, 6, 5}, {1, 2, 6}, {5, 7, 4}, {5, 6, 7},
                                   {4, 3, 0}, {4, 7, 3}, {3, 6, 2}, {3, 7, 6}, {4, 1, 5}, {4, 0, 1}};
    for (const auto& f : faces) t.push_back({uint16_t(b + f[0]), uint16_t(b + f[1]), uint16_t(b + f[2]), 0});
}

// A four-sided pyramid on y = 0 with its apex at height h.
void AddPyramid(std::vector<ModelVertexDesc>& v, std::vector<ModelTriangleDesc>& t, float cx, float cz, float r,
                float h) {
    const uint16_t b = uint16_t(v.size());
    v.push_back(V(cx - r, 0, cz - r, 0, 1));
    v.push_back(V(cx + r, 0, cz - r, 1, 1));
    v.push_back(V(cx + r, 0, cz + r, 1, 0));
    v.push_back(V(cx - r, 0, cz + r, 0, 0));
    v.push_back(V(cx, h, cz, 0.5f, 0.5f));
    // Four sides meeting at corner 4, then two triangles for the base, wound like the box so that
    // they face outwards when r and h are positive.
    const uint16_t faces[6][3] = {{0, 4, 1}, {1, 4, 2}, {2, 4, 3}, {3, 4, 0}, {0, 1, 2}, {0, 2, 3}};
    for (const auto& f : faces) t.push_back({uint16_t(b + f[0]), uint16_t(b + f[1]), uint16_t(b + f[2]), 0});
}

ModelDesc Shape(const std::string& name, std::vector<ModelVertexDesc> v, std::vector<ModelTriangleDesc> t) {
    return SingleRecordModel(SkinMaterial(name), std::move(v), std::move(t));
}

}  // namespace

ModelDesc CubeModel() {
    std::vector<ModelVertexDesc> v;
    std::vector<ModelTriangleDesc> t;
    AddBox(v, t, -1, -1, -1, 1, 1, 1);
    return Shape("cube", v, t);
}

ModelDesc PyramidModel() {
    std::vector<ModelVertexDesc> v;
    std::vector<ModelTriangleDesc> t;
    AddPyramid(v, t, 0, 0, 1, 1.5f);
    return Shape("pyramid", v, t);
}

ModelDesc TwoPeaksModel() {
    std::vector<ModelVertexDesc> v;
    std::vector<ModelTriangleDesc> t;
    // The bases span x from -2.2 to -0.2 and from 0.2 to 1.8, leaving a gap of 0.4 between the
    // peaks.
    AddPyramid(v, t, -1.2f, 0, 1, 2.0f);
    AddPyramid(v, t, 1.0f, 0.3f, 0.8f, 1.3f);
    return Shape("twopeaks", v, t);
}

// The three boxes make one record of 24 vertices and 36 triangles. The lintel starts at y = 2,
// where the posts end, leaving an opening 2 wide and 2 high.
ModelDesc GateModel() {
    std::vector<ModelVertexDesc> v;
    std::vector<ModelTriangleDesc> t;
    AddBox(v, t, -1.5f, 0, -0.3f, -1.0f, 2.0f, 0.3f);  // left post
    AddBox(v, t, 1.0f, 0, -0.3f, 1.5f, 2.0f, 0.3f);    // right post
    AddBox(v, t, -1.5f, 2.0f, -0.3f, 1.5f, 2.5f, 0.3f);  // lintel
    return Shape("gate", v, t);
}

}  // namespace velmora
