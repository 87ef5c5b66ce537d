/*
 * Builds solids from triangles, bakes a fixed light into them and writes them out as model bytes.
 * Cones and blocks are appended to a shape, which keeps one interior point per triangle beside the
 * triangle list. Shading splits the shape into separate faces and uses those points to turn each
 * normal outwards. The light level then goes either into vertex colours or into a position along a
 * one-row texture of shades, and the two paths must not be mixed: a textured model needs a shape
 * that was shade-mapped first.
 */
#include "demo_shapes.h"
#include "demo_world_palette.h"

#include <algorithm>
#include <cmath>

namespace velmora::demo {

namespace {

constexpr float kPi = 3.14159265358979f;

ModelVertexDesc Vertex(float x, float y, float z) {
    ModelVertexDesc v;
    v.x = x, v.y = y, v.z = z;
    return v;
}

// The light comes from above, a little from one side and the front.
constexpr float kLight[3] = {-0.42f, 0.8f, -0.43f};
// The darkest a face gets (turned fully away from the light).
constexpr float kShadowLevel = 0.45f;

// Clamps before scaling, so an overbright value cannot spill into a neighbouring byte of a packed
// colour; adding 0.5 rounds, so 0.5 gives 128.
uint32_t Channel(float value) { return uint32_t(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

// Appends the ring first and the tip last, leaving the underside open. Indices are offset by the
// vertices already present, so several solids can share one shape as long as the total fits 16
// bits.
void AddCone(DemoShape& s, float cx, float cz, float r, float h, int sides, float base) {
    const uint16_t first = uint16_t(s.vertices.size());
    for (int i = 0; i < sides; ++i) {
        const float a = 2.0f * kPi * float(i) / float(sides);
        s.vertices.push_back(Vertex(cx + r * std::cos(a), base, cz + r * std::sin(a)));
    }
    s.vertices.push_back(Vertex(cx, base + h, cz));
    const uint16_t top = uint16_t(first + sides);
    for (int i = 0; i < sides; ++i) {
        // The modulo joins the last side back to ring vertex 0: with 6 sides, side 5 uses vertices
        // 5 and 0.
        s.triangles.push_back({uint16_t(first + i), top, uint16_t(first + (i + 1) % sides), 0});
        // A quarter of the height up the axis is inside the cone for positive h, so every side
        // faces away from it.
        s.insides.push_back({cx, base + h * 0.25f, cz});
    }
}

void AddBlock(DemoShape& s, float x0, float y0, float z0, float x1, float y1, float z1) {
    const uint16_t b = uint16_t(s.vertices.size());
    // The bits of i pick the corner: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 is therefore
    // (x1, y0, z1), and the face table below relies on this numbering.
    for (int i = 0; i < 8; ++i) s.vertices.push_back(Vertex(i & 1 ? x1 : x0, i & 2 ? y1 : y0, i & 4 ? z1 : z0));
    const uint16_t faces[12][3] = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
                                   {2, 6, 7}, {2, 7, 3}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
    for (const auto& f : faces) {
        s.triangles.push_back({uint16_t(b + f[0]), uint16_t(b + f[1]), uint16_t(b + f[2]), 0});
        s.insides.push_back({(x0 + x1) * 0.5f, (y0 + y1) * 0.5f, (z0 + z1) * 0.5f});
    }
}

namespace {

// How lit a face turned by `normal` (unit length) is: kShadowLevel turned
// fully away from the light, 1 facing it.
float ShadeLevel(const float normal[3]) {
    const float length = std::sqrt(kLight[0] * kLight[0] + kLight[1] * kLight[1] + kLight[2] * kLight[2]);
    const float facing = (normal[0] * kLight[0] + normal[1] * kLight[1] + normal[2] * kLight[2]) / length;
    // Negative facing is cut to zero, so faces edge-on to the light are as dark as those turned
    // away. A face pointing straight up gets about 0.45 + 0.55 * 0.8 = 0.89.
    return kShadowLevel + (1.0f - kShadowLevel) * std::max(0.0f, facing);
}

// The shape with corners of its own per face; paint(corner, outward
// normal) sets each corner's colour or texture place.
template <typename Paint>
DemoShape FacesApart(const DemoShape& shape, Paint paint) {
    DemoShape out;
    for (size_t i = 0; i < shape.triangles.size(); ++i) {
        const ModelTriangleDesc& t = shape.triangles[i];
        // A triangle without a recorded interior point is measured from the origin instead.
        const std::array<float, 3> middle = i < shape.insides.size() ? shape.insides[i] : std::array<float, 3>{};
        const ModelVertexDesc& a = shape.vertices[t.a];
        const ModelVertexDesc& b = shape.vertices[t.b];
        const ModelVertexDesc& c = shape.vertices[t.c];
        const float u[3] = {b.x - a.x, b.y - a.y, b.z - a.z}, w[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
        float n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // A triangle with no area keeps a zero normal, which avoids dividing by zero and gives it
        // the darkest level.
        if (length > 0.0f)
            for (float& k : n) k /= length;
        // Outwards: away from the solid's middle.
        const float away[3] = {(a.x + b.x + c.x) / 3.0f - middle[0], (a.y + b.y + c.y) / 3.0f - middle[1],
                               (a.z + b.z + c.z) / 3.0f - middle[2]};
        // Only the normal is flipped; the triangle keeps its corner order. The test holds for
        // solids whose faces all look away from their interior point.
        if (n[0] * away[0] + n[1] * away[1] + n[2] * away[2] < 0.0f)
            for (float& k : n) k = -k;
        const uint16_t first = uint16_t(out.vertices.size());
        for (const ModelVertexDesc* v : {&a, &b, &c}) {
            ModelVertexDesc p = *v;
            paint(p, n);
            out.vertices.push_back(p);
        }
        out.triangles.push_back({first, uint16_t(first + 1), uint16_t(first + 2), t.flags});
        // Carried over so that the result can itself be shaded again.
        out.insides.push_back(middle);
    }
    return out;
}

// The shade texture's levels, darkest first, in one row.
constexpr int kShadeLevels = 16;

ModelTextureDesc ShadeTexture(const std::string& name, const float colour[3]) {
    ModelTextureFrameDesc frame;
    frame.width8 = frame.width16 = kShadeLevels;
    frame.height8 = frame.height16 = 1;
    const std::vector<uint8_t> world = DemoWorldPalette();
    for (int i = 0; i < kShadeLevels; ++i) {
        const float level = kShadowLevel + (1.0f - kShadowLevel) * float(i) / float(kShadeLevels - 1);
        uint8_t rgb[3];
        for (int k = 0; k < 3; ++k) rgb[k] = uint8_t(Channel(colour[k] * level));
        // Index 0 of a texture's palette stays black: level i is i + 1.
        for (int k = 0; k < 3; ++k) frame.palette[size_t(i + 1) * 3 + size_t(k)] = rgb[k];
        // The 16-bit picture indexes the frame's own palette, while the 8-bit one holds the
        // nearest match found in the shared world palette.
        frame.pixels16.push_back(uint8_t(i + 1));
        frame.pixels8.push_back(DemoPaletteIndex(world, rgb[0], rgb[1], rgb[2]));
    }
    ModelTextureDesc texture;
    texture.name = name;
    texture.frames.push_back(frame);
    return texture;
}

}  // namespace

uint32_t ShadedColour(const float colour[3], const float normal[3]) {
    const float level = ShadeLevel(normal);
    return 0xFF000000u | (Channel(colour[0] * level) << 16) | (Channel(colour[1] * level) << 8) |
           Channel(colour[2] * level);
}

DemoShape Painted(const DemoShape& shape, const float colour[3]) {
    return FacesApart(shape, [colour](ModelVertexDesc& v, const float n[3]) { v.colour = ShadedColour(colour, n); });
}

std::vector<uint8_t> PaintedModel(const std::string& material, const float colour[3], const DemoShape& shape) {
    const DemoShape painted = Painted(shape, colour);
    std::vector<uint8_t> bytes;
    WriteUnt(SingleRecordModel(PlainMaterial(material, colour[0], colour[1], colour[2]), painted.vertices,
                               painted.triangles),
             &bytes);
    return bytes;
}

DemoShape ShadeMapped(const DemoShape& shape) {
    return FacesApart(shape, [](ModelVertexDesc& v, const float n[3]) {
        // Undoes the shadow floor, so 0.45 to 1 becomes 0 to 1, matching how the texture spaces
        // its levels.
        const float lit = (ShadeLevel(n) - kShadowLevel) / (1.0f - kShadowLevel);
        const int level = std::clamp(int(lit * float(kShadeLevels - 1) + 0.5f), 0, kShadeLevels - 1);
        v.colour = 0xFFFFFFFFu;
        // Aims at the middle of a texel to stay clear of its neighbours: an upward face has level
        // 12, so tu is 12.5 / 16 = 0.78125.
        v.tu = (float(level) + 0.5f) / float(kShadeLevels);
        v.tv = 0.5f;
    });
}

std::vector<uint8_t> WorldObjectModel(const std::string& material, const float colour[3], const DemoShape& shape) {
    return ShadedWorldObjectModel(material, colour, ShadeMapped(shape));
}

// The mapping holds no colour, so one mapped shape can serve models of several colours.
std::vector<uint8_t> ShadedWorldObjectModel(const std::string& material, const float colour[3],
                                            const DemoShape& mapped) {
    // The material stays white because the shade texture already contains the colour; tinting here
    // as well would apply it twice.
    ModelMaterialDesc m = PlainMaterial(material, 1.0f, 1.0f, 1.0f);
    m.texture = ShadeTexture(material + "_shade", colour);
    std::vector<uint8_t> bytes;
    WriteUnt(SingleRecordModel(m, mapped.vertices, mapped.triangles), &bytes);
    return bytes;
}

}  // namespace velmora::demo
