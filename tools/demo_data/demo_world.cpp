#include "demo_world.h"
#include "demo_deposits.h"
#include "demo_shapes.h"
#include "demo_valleys.h"
#include "demo_world_palette.h"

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

// The mounds: their top before scaling.
constexpr float kMoundTop = 0.18f;
// A mound's size at scale 1 (its model is built at that size).
constexpr float kMoundSize = 110.0f;
// The sizes at scale 1 of the scenery models, so that one placed in the
// world editor at its first scale shows at the size of the valley's own:
// a mountain 150 across its foot (a spire as wide, twice as tall), a
// tower's base 28.
constexpr float kPeakSize = 150.0f;
constexpr float kTowerSize = 14.0f;

// The ground's tile map: 2 x 2 quarters per ground cell, a tile number
// 1..64 per quarter (0 would hide it). It covers the ground the game
// draws, the cells of the world square from -3000 to 3000 (the first cell
// begins at the 64-unit step at or below -3000 of the cells counted from
// -150000), without repeating.
constexpr float kQuarter = 32.0f;
constexpr float kGroundStart = -3056.0f;
constexpr int kTileMapBytes = 190;
// The ground atlas: 8 x 8 tiles of 8 x 8 texels, a row of tiles for each
// kind of ground, lighter to the right.
constexpr int kAtlasTiles = 8, kTexelsPerTile = 8, kAtlasSize = kAtlasTiles * kTexelsPerTile;

ModelVertexDesc Vertex(float x, float y, float z, float tu = 0.0f, float tv = 0.0f) {
    ModelVertexDesc v;
    v.x = x, v.y = y, v.z = z;
    v.tu = tu, v.tv = tv;
    return v;
}

std::vector<uint8_t> Unt(const ModelMaterialDesc& material, const DemoShape& s) {
    std::vector<uint8_t> bytes;
    WriteUnt(SingleRecordModel(material, s.vertices, s.triangles), &bytes);
    return bytes;
}

// The ground atlas of a valley: tile t (0..63) the colour of its row's
// kind of ground, lighter along the row, with a lighter checker of 2 x 2
// texels.
ModelTextureDesc GroundAtlas(const DemoValley& valley) {
    ModelTextureFrameDesc frame;
    frame.width8 = frame.height8 = frame.width16 = frame.height16 = kAtlasSize;
    for (int i = 0; i < 128; ++i) {
        const std::array<uint8_t, 3> c = GroundColour(valley, DemoGround((i / 2) / kAtlasTiles), (i / 2) % kAtlasTiles);
        const int light = (i % 2) * 20;
        for (int k = 0; k < 3; ++k)
            frame.palette[size_t(i) * 3 + size_t(k)] = uint8_t(std::min(255, c[size_t(k)] + light));
    }
    for (int y = 0; y < kAtlasSize; ++y)
        for (int x = 0; x < kAtlasSize; ++x) {
            const int tile = (y / kTexelsPerTile) * kAtlasTiles + x / kTexelsPerTile;
            const int light = ((x / 2) + (y / 2)) & 1;
            frame.pixels16.push_back(uint8_t(tile * 2 + light));
        }
    // The first image holds the same colours as indices into the world's
    // palette (the software device draws that one).
    const std::vector<uint8_t> world = DemoWorldPalette();
    uint8_t toWorld[256] = {};
    for (int i = 0; i < 128; ++i) {
        const uint8_t* c = &frame.palette[size_t(i) * 3];
        toWorld[i] = DemoPaletteIndex(world, c[0], c[1], c[2]);
    }
    for (uint8_t p : frame.pixels16) frame.pixels8.push_back(toWorld[p]);
    ModelTextureDesc texture;
    texture.name = "groundatlas";
    texture.frames.push_back(frame);
    return texture;
}

// The ground model: a square of the ground's radius, drawn with the atlas.
std::vector<uint8_t> GroundModel(const DemoValley& valley) {
    ModelMaterialDesc material = PlainMaterial("ground", 1.0f, 1.0f, 1.0f);
    material.texture = GroundAtlas(valley);
    DemoShape s;
    const float r = 3000.0f;
    s.vertices = {Vertex(-r, 0, -r, 0, 0), Vertex(r, 0, -r, 1, 0), Vertex(r, 0, r, 1, 1), Vertex(-r, 0, r, 0, 1)};
    s.triangles = {{0, 2, 1, 0}, {0, 3, 2, 0}};
    return Unt(material, s);
}

// The tile map: each quarter the kind of ground at its middle, in a shade
// of its own (the fields show their grain, the water its ripples).
std::vector<uint8_t> TileMap(const DemoValley& valley) {
    test::TilemapFileSpec spec;
    spec.width = spec.height = kTileMapBytes;
    for (int y = 0; y < kTileMapBytes; ++y)
        for (int x = 0; x < kTileMapBytes; ++x) {
            const float wx = kGroundStart + kQuarter * (float(x) + 0.5f), wz = kGroundStart + kQuarter * (float(y) + 0.5f);
            const int kind = int(GroundAt(valley, wx, wz));
            const int shade = (x / 2 + y / 2 + (x * 7 + y * 3) % 5) % kAtlasTiles;
            spec.rows.push_back(uint8_t(1 + kind * kAtlasTiles + shade));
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

// The model types of the world layer, in the order of its names chunk: the
// scenery's, then one per kind of deposit (in the order of the deposits'
// table).
enum WorldType : uint32_t { kPeak, kTower, kWind, kFog, kMound, kFirstDeposit };

// The model type of a kind of deposit.
uint32_t DepositType(DemoResource resource) {
    const std::vector<DemoDepositKind>& kinds = DemoDepositKinds();
    for (size_t i = 0; i < kinds.size(); ++i)
        if (kinds[i].resource == resource) return kFirstDeposit + uint32_t(i);
    return kFirstDeposit;
}

// A mound of the valley's relief: a low eight-sided hill with a smaller
// second top beside its peak, standing on the ground (y = 0), radius 1 and
// at most kMoundTop high before its scale.
DemoShape MoundShape() {
    DemoShape s;
    AddCone(s, 0.0f, 0.0f, 1.0f, kMoundTop, 8);
    AddCone(s, 0.35f, -0.2f, 0.5f, kMoundTop - 0.06f, 7, 0.06f);
    return s;
}

// The shape made `size` times larger about its origin.
DemoShape Scaled(DemoShape s, float size) {
    for (ModelVertexDesc& v : s.vertices) v.x *= size, v.y *= size, v.z *= size;
    for (std::array<float, 3>& inside : s.insides)
        for (float& c : inside) c *= size;
    return s;
}

// A deposit sheds what is taken from it along its third axis (15 units on
// from the point taken at): a deposit's model stands along its own
// third axis and its placement turns that axis up, so that what a drill
// takes comes out above the drill and falls back onto the fortress
// hovering over the hill. The turn about the first axis that points the
// third axis up, and the shape made to stand along its third axis (its
// height y becomes z, its depth z becomes -y).
constexpr float kThirdAxisUp = -kPi / 2.0f;
DemoShape StandingOnThirdAxis(DemoShape s) {
    auto turn = [](float& y, float& z) {
        const float height = y;
        y = -z;
        z = height;
    };
    for (ModelVertexDesc& v : s.vertices) turn(v.y, v.z);
    for (std::array<float, 3>& inside : s.insides) turn(inside[1], inside[2]);
    return s;
}

// A deposit's hill, radius 1 and standing on the ground before its scale,
// each at most half as high as it is wide (the fortresses fly over them at
// their flying height): ore a low six-sided mound, crystal a cluster of
// spires, rock a broad block with a low cap.
DemoShape DepositShape(DemoResource resource) {
    DemoShape s;
    switch (resource) {
        case DemoResource::kCrystal:
            AddCone(s, 0.0f, 0.0f, 0.45f, 0.55f, 5);
            AddCone(s, 0.45f, 0.25f, 0.3f, 0.4f, 4);
            AddCone(s, -0.4f, 0.3f, 0.3f, 0.35f, 4);
            AddCone(s, 0.05f, -0.5f, 0.3f, 0.45f, 4);
            break;
        case DemoResource::kRock:
            AddBlock(s, -0.7f, 0.0f, -0.7f, 0.7f, 0.25f, 0.7f);
            AddCone(s, 0.0f, 0.0f, 0.6f, 0.25f, 4, 0.25f);
            break;
        case DemoResource::kOre: AddCone(s, 0.0f, 0.0f, 1.0f, 0.5f, 6); break;
    }
    return s;
}

// The type of the spires, in a valley that has them: after the deposits'.
uint32_t SpireType() { return kFirstDeposit + uint32_t(DemoDepositKinds().size()); }

bool HasSpires(const DemoValley& valley) {
    for (const DemoPeak& p : valley.peaks)
        if (p.spire) return true;
    return false;
}

// The names chunk of the world layer, in the order of WorldType.
std::vector<std::string> WorldTypeNames(const DemoValley& valley) {
    std::vector<std::string> names = {"Peak", "Tower", "Wind", "Fog", "Mound"};
    for (const DemoDepositKind& k : DemoDepositKinds()) names.push_back(k.typeName);
    if (HasSpires(valley)) names.push_back("Spire");
    return names;
}

// A spire: a tall narrow five-sided tooth with a lower shoulder, radius 1
// at its foot before its scale.
DemoShape SpireShape() {
    DemoShape s;
    AddCone(s, 0.0f, 0.0f, 0.7f, 2.6f, 5);
    AddCone(s, 0.45f, 0.3f, 0.55f, 1.5f, 4);
    return s;
}

// The link points: a ring of six round the middle.
constexpr int kLinkPoints = 6;
constexpr float kLinkRing = 700.0f;

}  // namespace

std::string SetPathOf(std::string folder) {
    if (folder.rfind(".\\", 0) == 0) folder.erase(0, 2);
    std::replace(folder.begin(), folder.end(), '\\', '/');
    return folder;
}

void AddDemoWorld(int worldIndex, DemoFileMap& files) {
    const WorldTableRow& row = WorldTable[worldIndex];
    const DemoValley& valley = DemoValleyOf(worldIndex);
    const std::string world = SetPathOf(row.worldFolder);
    const std::string models = SetPathOf(row.modelFolders[0]);
    std::vector<test::ModelsTxtLine> lines = {
        test::RawLine("// the demo valley: its ground, hills, towers, wind, fog, markers, mounds, deposits"),
        {"ground", "dground", "ground"},
        {"mountain", "peak", "Peak"},
        {"building", "tower", "Tower"},
        {"wind", "windmark", "Wind"},
        {"fog", "fogmark", "Fog"},
        {"nav", "marker", "Marker"},
        {"terrain", "mound", "Mound"},
    };
    // The deposits' lines: each names the world entry that gives its hills
    // hit points and salvage; the spires after them, where the valley has
    // any.
    for (const DemoDepositKind& k : DemoDepositKinds()) lines.push_back({"ore", k.modelFile, k.typeName, k.entry});
    if (HasSpires(valley)) lines.push_back({"mountain", "spire", "Spire"});
    const std::string list = test::WriteModelsTxt(lines);
    files[world + "/models.txt"] = std::vector<uint8_t>(list.begin(), list.end());

    files[models + "/dground.UNT"] = GroundModel(valley);
    // Flat colours by meaning: the valley's rock, stone and mounds, pale
    // blue wind, light grey fog, magenta markers; each deposit its
    // resource's. Each material's name is its own in the folder, case
    // aside: a model's converted files find its materials by file name,
    // and the rock deposit's is "Rock", so the mountains' is "crag".
    DemoShape peak, tower, wind, fog, marker;
    AddCone(peak, 0, 0, 1.0f, 1.4f, 5);
    AddBlock(tower, -0.4f, 0, -0.4f, 0.4f, 2.5f, 0.4f);
    AddBlock(tower, -1.0f, 0, -1.0f, 1.0f, 0.6f, 1.0f);
    AddCone(wind, 0, 0, 0.3f, 1.0f, 3);
    AddBlock(fog, -1.0f, 0, -1.0f, 1.0f, 0.2f, 1.0f);
    // Markers lie flat: a fortress starts on its place.
    AddCone(marker, 0, 0, 0.5f, 0.1f, 4);
    const float air[3] = {0.6f, 0.9f, 0.95f}, haze[3] = {0.85f, 0.85f, 0.85f}, mark[3] = {0.9f, 0.2f, 0.8f};
    files[models + "/peak.UNT"] = WorldObjectModel("crag", valley.rock.data(), Scaled(peak, kPeakSize));
    if (HasSpires(valley))
        files[models + "/spire.UNT"] = WorldObjectModel("tooth", valley.rock.data(), Scaled(SpireShape(), kPeakSize));
    for (const DemoDepositKind& k : DemoDepositKinds())
        files[models + "/" + k.modelFile + ".UNT"] =
            ShadedWorldObjectModel(k.typeName, k.colour, StandingOnThirdAxis(ShadeMapped(DepositShape(k.resource))));
    files[models + "/tower.UNT"] = WorldObjectModel("stone", valley.stone.data(), Scaled(tower, kTowerSize));
    files[models + "/windmark.UNT"] = WorldObjectModel("wind", air, wind);
    files[models + "/fogmark.UNT"] = WorldObjectModel("fog", haze, fog);
    files[models + "/marker.UNT"] = WorldObjectModel("marker", mark, marker);
    files[models + "/mound.UNT"] = WorldObjectModel("meadow", valley.mound.data(), Scaled(MoundShape(), kMoundSize));

    files[world + "/ground"] = TileMap(valley);
    files[world + "/ground.msk"] = GroundMask();

    // The world layer: the deposits, each turned so that its third axis
    // points up and labelled for the fortress AI; the towers, the
    // mountains, the mounds of the relief (the ground itself is the plane
    // y = 0), a wind and a fog marker.
    std::vector<test::LayerObjectSpec> placed;
    for (size_t i = 0; i < valley.deposits.size(); ++i) {
        const DemoDepositPlace& d = valley.deposits[i];
        placed.push_back(Placed(d.x, d.z, d.scale, 0.4f * float(i % 3), DepositType(d.resource), d.label));
        placed.back().rotation[0] = kThirdAxisUp;
    }
    for (const DemoSpot& t : valley.towers) placed.push_back(Placed(t.x, t.z, 1.0f, t.turn, kTower));
    for (const DemoPeak& p : valley.peaks)
        placed.push_back(Placed(p.x, p.z, p.radius / kPeakSize, p.turn, p.spire ? SpireType() : uint32_t(kPeak)));
    for (const DemoMound& m : valley.mounds) placed.push_back(Placed(m.x, m.z, m.scale, m.turn, kMound));
    placed.push_back(Placed(valley.wind.x, valley.wind.z, 60, 0.0f, kWind));
    placed.push_back(Placed(valley.fog.x, valley.fog.z, 120, 0.0f, kFog));
    // The banks of mist: a fog marker on each.
    for (const DemoMist& m : valley.mists) placed.push_back(Placed(m.x, m.z, m.radius * 0.5f, 0.0f, kFog));
    files[world + "/world.lay"] =
        test::LayerFileWriter().Objects(placed).Names(WorldTypeNames(valley)).End().Bytes();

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

std::vector<DemoPlace> DemoStartPlaces(int count) {
    std::vector<DemoPlace> places;
    // Far enough apart that each starts out of the others' sight in the
    // haze. The player's start (the first) lies on its own side of the
    // valley; the computers' lie an eighth of a turn apart on the other
    // side, midway between the outer mountains, so that each computer's
    // nearest enemy is another computer: they meet and fight one another
    // first, and the one left flying comes on to the player's, worn.
    const float radius = 1000.0f;
    for (int i = 0; i < count; ++i) {
        const float a = i == 0 ? 0.5f * kPi : kPi * (1.25f + 0.25f * float(i - 1));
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
