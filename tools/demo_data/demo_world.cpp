#include "demo_world.h"

#include <algorithm>
#include <cmath>

#include "support/layer_file_writer.h"
#include "support/model_file_writer.h"
#include "support/models_txt_writer.h"
#include "support/script_writer.h"
#include "support/tilemap_writer.h"

namespace velmora::demo {

namespace {

constexpr float kPi = 3.14159265358979f;

// The ground's tile map: 2 x 2 quarters per ground cell, a tile number
// 1..64 per quarter (0 would hide it); the map repeats over the world.
constexpr int kTileMapBytes = 64;
// The ground atlas: 8 x 8 tiles of 8 x 8 texels.
constexpr int kAtlasTiles = 8, kTexelsPerTile = 8, kAtlasSize = kAtlasTiles * kTexelsPerTile;

struct Shape {
    std::vector<ModelVertexDesc> vertices;
    std::vector<ModelTriangleDesc> triangles;
};

ModelVertexDesc Vertex(float x, float y, float z, float tu = 0.0f, float tv = 0.0f) {
    ModelVertexDesc v;
    v.x = x, v.y = y, v.z = z;
    v.tu = tu, v.tv = tv;
    return v;
}

// A pyramid of `sides` faces round (cx, cz), radius r, height h.
void AddCone(Shape& s, float cx, float cz, float r, float h, int sides) {
    const uint16_t base = uint16_t(s.vertices.size());
    for (int i = 0; i < sides; ++i) {
        const float a = 2.0f * kPi * float(i) / float(sides);
        s.vertices.push_back(Vertex(cx + r * std::cos(a), 0.0f, cz + r * std::sin(a)));
    }
    s.vertices.push_back(Vertex(cx, h, cz));
    const uint16_t top = uint16_t(base + sides);
    for (int i = 0; i < sides; ++i)
        s.triangles.push_back({uint16_t(base + i), top, uint16_t(base + (i + 1) % sides), 0});
}

// A box from (x0, y0, z0) to (x1, y1, z1).
void AddBlock(Shape& s, float x0, float y0, float z0, float x1, float y1, float z1) {
    const uint16_t b = uint16_t(s.vertices.size());
    for (int i = 0; i < 8; ++i)
        s.vertices.push_back(Vertex(i & 1 ? x1 : x0, i & 2 ? y1 : y0, i & 4 ? z1 : z0));
    const uint16_t faces[12][3] = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
                                   {2, 6, 7}, {2, 7, 3}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
    for (const auto& f : faces) s.triangles.push_back({uint16_t(b + f[0]), uint16_t(b + f[1]), uint16_t(b + f[2]), 0});
}

std::vector<uint8_t> Unt(const ModelMaterialDesc& material, const Shape& s) {
    std::vector<uint8_t> bytes;
    WriteUnt(SingleRecordModel(material, s.vertices, s.triangles), &bytes);
    return bytes;
}

// The ground atlas: tile t (0..63) a flat colour by its row of the atlas
// (grass, meadow, sand, rock, ...) with a lighter checker of 2 x 2 texels.
ModelTextureDesc GroundAtlas() {
    static constexpr uint8_t kRowColours[kAtlasTiles][3] = {
        {60, 120, 50}, {80, 140, 60}, {110, 150, 70}, {150, 140, 90},
        {120, 110, 90}, {100, 100, 100}, {70, 110, 90}, {140, 120, 70}};
    ModelTextureFrameDesc frame;
    frame.width8 = frame.height8 = frame.width16 = frame.height16 = kAtlasSize;
    for (int i = 0; i < 128; ++i) {
        const uint8_t* c = kRowColours[(i / 2) / kAtlasTiles];
        const int shade = (i / 2) % kAtlasTiles * 4 + (i % 2) * 20;
        for (int k = 0; k < 3; ++k) frame.palette[size_t(i) * 3 + size_t(k)] = uint8_t(std::min(255, c[k] + shade));
    }
    for (int y = 0; y < kAtlasSize; ++y)
        for (int x = 0; x < kAtlasSize; ++x) {
            const int tile = (y / kTexelsPerTile) * kAtlasTiles + x / kTexelsPerTile;
            const int light = ((x / 2) + (y / 2)) & 1;
            frame.pixels16.push_back(uint8_t(tile * 2 + light));
        }
    frame.pixels8 = frame.pixels16;
    ModelTextureDesc texture;
    texture.name = "groundatlas";
    texture.frames.push_back(frame);
    return texture;
}

// The ground model: a square of the ground's radius, drawn with the atlas.
std::vector<uint8_t> GroundModel() {
    ModelMaterialDesc material = PlainMaterial("ground", 1.0f, 1.0f, 1.0f);
    material.texture = GroundAtlas();
    Shape s;
    const float r = 3000.0f;
    s.vertices = {Vertex(-r, 0, -r, 0, 0), Vertex(r, 0, -r, 1, 0), Vertex(r, 0, r, 1, 1), Vertex(-r, 0, r, 0, 1)};
    s.triangles = {{0, 2, 1, 0}, {0, 3, 2, 0}};
    return Unt(material, s);
}

// The tile map: bands of tile rows, a checker inside each band, so that
// the ground shows fields rather than noise.
std::vector<uint8_t> TileMap() {
    test::TilemapFileSpec spec;
    spec.width = spec.height = kTileMapBytes;
    for (int y = 0; y < kTileMapBytes; ++y)
        for (int x = 0; x < kTileMapBytes; ++x) {
            const int band = ((x / 16) + 3 * (y / 16)) % kAtlasTiles;
            spec.rows.push_back(uint8_t(1 + band * kAtlasTiles + ((x / 2 + y / 2) % kAtlasTiles)));
        }
    return test::BuildTilemapFile(spec);
}

// The mask: every quarter of the ground shown.
std::vector<uint8_t> GroundMask() {
    test::TilemapFileSpec spec;
    spec.width = spec.height = kTileMapBytes;
    spec.rows.assign(size_t(kTileMapBytes) * kTileMapBytes, 1);
    return test::BuildTilemapFile(spec);
}

test::LayerObjectSpec Placed(float x, float z, float scale, float turn, uint32_t model, const std::string& label = "") {
    test::LayerObjectSpec o;
    o.position[0] = x;
    o.position[2] = z;
    o.scale[0] = o.scale[1] = o.scale[2] = scale;
    o.rotation[1] = turn;
    o.modelIndex = model;
    o.label = label;
    return o;
}

// The model types of the world layer, in the order of its names chunk.
enum WorldType : uint32_t { kPeak, kOre, kTower, kWind, kFog };

// The link points: a ring of six round the middle.
constexpr int kLinkPoints = 6;
constexpr float kLinkRing = 700.0f;

}  // namespace

std::string SetPathOf(std::string folder) {
    if (folder.rfind(".\\", 0) == 0) folder.erase(0, 2);
    std::replace(folder.begin(), folder.end(), '\\', '/');
    return folder;
}

void AddDemoWorld(const WorldTableRow& row, DemoFileMap& files) {
    const std::string world = SetPathOf(row.worldFolder);
    const std::string models = SetPathOf(row.modelFolders[0]);
    const std::string list = test::WriteModelsTxt({
        test::RawLine("// the demo valley: its ground, hills, ore, towers, wind, fog, markers"),
        {"ground", "dground", "ground"},
        {"mountain", "peak", "Peak"},
        {"ore", "orehill", "Ore"},
        {"building", "tower", "Tower"},
        {"wind", "windmark", "Wind"},
        {"fog", "fogmark", "Fog"},
        {"nav", "marker", "Marker"},
    });
    files[world + "/models.txt"] = std::vector<uint8_t>(list.begin(), list.end());

    files[models + "/dground.UNT"] = GroundModel();
    Shape peak, ore, tower, wind, fog, marker;
    AddCone(peak, 0, 0, 1.0f, 1.4f, 5);
    AddCone(ore, 0, 0, 1.0f, 0.5f, 6);
    AddBlock(tower, -0.4f, 0, -0.4f, 0.4f, 2.5f, 0.4f);
    AddBlock(tower, -1.0f, 0, -1.0f, 1.0f, 0.6f, 1.0f);
    AddCone(wind, 0, 0, 0.3f, 1.0f, 3);
    AddBlock(fog, -1.0f, 0, -1.0f, 1.0f, 0.2f, 1.0f);
    AddCone(marker, 0, 0, 0.5f, 1.0f, 4);
    files[models + "/peak.UNT"] = Unt(PlainMaterial("rock", 0.55f, 0.5f, 0.45f), peak);
    files[models + "/orehill.UNT"] = Unt(PlainMaterial("ore", 0.9f, 0.75f, 0.1f), ore);
    files[models + "/tower.UNT"] = Unt(PlainMaterial("stone", 0.45f, 0.5f, 0.7f), tower);
    files[models + "/windmark.UNT"] = Unt(PlainMaterial("wind", 0.6f, 0.9f, 0.95f), wind);
    files[models + "/fogmark.UNT"] = Unt(PlainMaterial("fog", 0.85f, 0.85f, 0.85f), fog);
    files[models + "/marker.UNT"] = Unt(PlainMaterial("marker", 0.9f, 0.2f, 0.8f), marker);

    files[world + "/ground"] = TileMap();
    files[world + "/ground.msk"] = GroundMask();

    // The world layer: three mountains, two ore hills, two towers, a wind
    // and a fog.
    std::vector<test::LayerObjectSpec> placed = {
        Placed(0, 1400, 260, 0.0f, kPeak),      Placed(-1300, -300, 200, 0.7f, kPeak),
        Placed(1300, -700, 230, 1.4f, kPeak),   Placed(-400, 300, 90, 0.0f, kOre),
        Placed(500, 200, 70, 0.5f, kOre),       Placed(-900, 900, 40, 0.3f, kTower),
        Placed(900, 800, 40, 1.1f, kTower),     Placed(0, -1200, 60, 0.0f, kWind),
        Placed(200, -300, 120, 0.0f, kFog),
    };
    files[world + "/world.lay"] =
        test::LayerFileWriter().Objects(placed).Names({"Peak", "Ore", "Tower", "Wind", "Fog"}).End().Bytes();

    // The link points round the middle, every one joined to every other.
    std::vector<test::LayerObjectSpec> points;
    for (int i = 0; i < kLinkPoints; ++i) {
        const float a = 2.0f * kPi * float(i) / float(kLinkPoints);
        points.push_back(Placed(kLinkRing * std::cos(a), kLinkRing * std::sin(a), 10, 0.0f, 0));
    }
    std::vector<uint8_t> hops;
    std::vector<float> distance;
    for (int to = 0; to < kLinkPoints; ++to)
        for (int from = 0; from < kLinkPoints; ++from) {
            hops.push_back(uint8_t(to));
            const float dx = points[size_t(to)].position[0] - points[size_t(from)].position[0];
            const float dz = points[size_t(to)].position[2] - points[size_t(from)].position[2];
            distance.push_back(std::sqrt(dx * dx + dz * dz));
        }
    // The world's first mission script: it waits, with no goals (the
    // builder plays it; missions of the demo put their own in its place).
    test::ScriptAssembler mission;
    mission.Label("setup").Emit("yield");
    mission.Label("start").Emit("yield");
    mission.Label("tick").Emit("wait_i8", {test::I8(100)}).Emit("jump", {test::Code("tick")});
    mission.Entry(0, "setup").Entry(1, "start").Entry(2, "tick");
    files[SetPathOf(row.aiScriptFolder) + "/mission0.bin"] = mission.Bytes();
    files[world + "/worldp.lay"] =
        test::LayerFileWriter().Objects(points).Names({"Marker"}).Graph(kLinkPoints, hops, distance).End().Bytes();
}

std::vector<DemoPlace> DemoStartPlaces() {
    std::vector<DemoPlace> places;
    const float radius = 1000.0f;
    for (int i = 0; i < 3; ++i) {
        const float a = kPi * (0.5f + 2.0f * float(i) / 3.0f);
        DemoPlace p;
        p.label = "start" + std::to_string(i);
        p.x = radius * std::cos(a);
        p.z = radius * std::sin(a);
        // Facing the middle.
        p.heading = std::atan2(-p.x, -p.z);
        places.push_back(p);
    }
    return places;
}

void AddMissionLayers(const WorldTableRow& row, const std::string& missionLayer, const std::string& pointLayer,
                      const std::vector<DemoPlace>& places, DemoFileMap& files) {
    const std::string world = SetPathOf(row.worldFolder);
    std::vector<test::LayerObjectSpec> marks;
    for (const DemoPlace& p : places) marks.push_back(Placed(p.x, p.z, 8, p.heading, 0, p.label));
    files[world + "/" + missionLayer + ".lay"] = test::LayerFileWriter().Objects(marks).Names({"Marker"}).End().Bytes();
    files[world + "/" + pointLayer + ".lay"] = test::LayerFileWriter().End().Bytes();
}

}  // namespace velmora::demo
