#include "demo_unit_models.h"

#include <cmath>

#include "demo_arms.h"
#include "demo_shapes.h"
#include "game/unit_model_rows.h"

namespace velmora::demo {

namespace {

// By build class. The attack class's orange leans to yellow: shaded, it
// never passes for the red of the attack cursors.
constexpr int kCategories = 6;
constexpr float kCategoryColours[kCategories][3] = {
    {0.85f, 0.2f, 0.15f},  {0.95f, 0.62f, 0.12f}, {0.9f, 0.85f, 0.2f},
    {0.25f, 0.75f, 0.3f},  {0.2f, 0.7f, 0.85f},  {0.6f, 0.35f, 0.85f},
};
constexpr float kEffectColour[3] = {1.0f, 0.8f, 0.35f};
// Smoke: a dark grey puff (its row draws it half see-through), big enough
// to be seen over a hill from a fortress's view.
constexpr float kSmokeColour[3] = {0.3f, 0.3f, 0.3f};
constexpr float kSmokeSize = 3.0f;

// Colours of the parts that are not the unit's own: gun metal, a missile's
// white and red, a generator's charge, a drive's flame.
constexpr float kMetal[3] = {0.45f, 0.46f, 0.5f};
constexpr float kWhite[3] = {0.9f, 0.9f, 0.88f};
constexpr float kRed[3] = {0.85f, 0.12f, 0.1f};
constexpr float kGlow[3] = {0.6f, 0.95f, 1.0f};
constexpr float kFlame[3] = {1.0f, 0.6f, 0.1f};

// A model of several parts, each painted in its own colour.
class PaintedParts {
public:
    explicit PaintedParts(const float* body) : body_(body) {}
    // A part in the unit's own colour, or in another.
    DemoShape& Body() { return Part(body_); }
    DemoShape& Part(const float* colour) {
        parts_.push_back({DemoShape{}, colour});
        return parts_.back().shape;
    }
    std::vector<uint8_t> Model() const {
        DemoShape all;
        for (const auto& [shape, colour] : parts_) {
            const DemoShape painted = Painted(shape, colour);
            const uint16_t first = uint16_t(all.vertices.size());
            all.vertices.insert(all.vertices.end(), painted.vertices.begin(), painted.vertices.end());
            for (ModelTriangleDesc t : painted.triangles) {
                t.a = uint16_t(t.a + first), t.b = uint16_t(t.b + first), t.c = uint16_t(t.c + first);
                all.triangles.push_back(t);
            }
        }
        std::vector<uint8_t> bytes;
        WriteUnt(SingleRecordModel(PlainMaterial("unit", body_[0], body_[1], body_[2]), all.vertices, all.triangles),
                 &bytes);
        return bytes;
    }

private:
    struct Piece {
        DemoShape shape;
        const float* colour;
    };
    const float* body_;
    std::vector<Piece> parts_;
};

// A full turn, in radians.
constexpr float kFullTurn = 6.28318531f;

// Each unit kind's model by its role, on a hex about 2.5 across, its
// weapon (where it has one) pointing along +z.
std::vector<uint8_t> UnitModel(DemoRole role, const float* colour) {
    PaintedParts m(colour);
    switch (role) {
        case DemoRole::kCannon:
            AddBlock(m.Body(), -1.0f, 0.0f, -1.0f, 1.0f, 0.8f, 1.0f);
            AddCone(m.Body(), 0.0f, 0.0f, 0.85f, 1.0f, 6, 0.8f);
            AddBlock(m.Part(kMetal), -0.15f, 1.1f, 0.0f, 0.15f, 1.4f, 2.2f);
            break;
        case DemoRole::kMissileBattery:
            AddBlock(m.Body(), -1.1f, 0.0f, -1.1f, 1.1f, 0.6f, 1.1f);
            for (int i = 0; i < kDemoMissileVolley; ++i) {
                const float a = kFullTurn * float(i) / float(kDemoMissileVolley);
                const float x = 0.65f * std::cos(a), z = 0.65f * std::sin(a);
                AddBlock(m.Part(kWhite), x - 0.16f, 0.6f, z - 0.16f, x + 0.16f, 1.6f, z + 0.16f);
                AddCone(m.Part(kRed), x, z, 0.22f, 0.5f, 4, 1.6f);
            }
            break;
        case DemoRole::kGenerator:
            AddBlock(m.Body(), -0.6f, 0.0f, -0.6f, 0.6f, 2.2f, 0.6f);
            AddBlock(m.Part(kMetal), -0.85f, 0.6f, -0.85f, 0.85f, 0.8f, 0.85f);
            AddBlock(m.Part(kMetal), -0.85f, 1.4f, -0.85f, 0.85f, 1.6f, 0.85f);
            AddCone(m.Part(kGlow), 0.0f, 0.0f, 0.45f, 0.9f, 4, 2.2f);
            break;
        case DemoRole::kArmour:
            AddBlock(m.Body(), -1.25f, 0.0f, -1.25f, 1.25f, 0.7f, 1.25f);
            AddBlock(m.Part(kMetal), -1.0f, 0.7f, -1.0f, 1.0f, 0.85f, 1.0f);
            break;
        case DemoRole::kDriveEngine:
            AddBlock(m.Body(), -0.8f, 0.0f, -1.0f, 0.8f, 1.0f, 0.8f);
            AddBlock(m.Part(kMetal), -0.5f, 0.2f, -2.0f, 0.5f, 0.8f, -1.0f);
            AddBlock(m.Part(kFlame), -0.35f, 0.3f, -2.6f, 0.35f, 0.7f, -2.0f);
            break;
        case DemoRole::kRepairAid:
            AddBlock(m.Body(), -0.9f, 0.0f, -0.9f, 0.9f, 0.9f, 0.9f);
            AddBlock(m.Part(kRed), -0.8f, 0.9f, -0.25f, 0.8f, 1.1f, 0.25f);
            AddBlock(m.Part(kRed), -0.25f, 0.9f, -0.8f, 0.25f, 1.1f, 0.8f);
            break;
        case DemoRole::kDrill:
            AddBlock(m.Body(), -0.4f, 0.0f, -0.4f, 0.4f, 2.6f, 0.4f);
            AddBlock(m.Part(kMetal), -0.2f, 2.2f, 0.0f, 0.2f, 2.5f, 1.8f);
            AddCone(m.Part(kMetal), 0.0f, 1.7f, 0.35f, -1.4f, 4, 2.2f);
            break;
        case DemoRole::kCommandTower:
            AddBlock(m.Body(), -1.1f, 0.0f, -1.1f, 1.1f, 0.6f, 1.1f);
            AddBlock(m.Body(), -0.55f, 0.6f, -0.55f, 0.55f, 3.0f, 0.55f);
            AddCone(m.Part(kMetal), 0.0f, 0.0f, 0.8f, 0.9f, 4, 3.0f);
            AddCone(m.Part(kRed), 0.0f, 0.0f, 0.15f, 0.3f, 4, 3.9f);
            break;
    }
    return m.Model();
}

DemoShape EffectShape() {
    DemoShape s;
    AddCone(s, 0.0f, 0.0f, 1.0f, 1.5f, 4, -0.5f);
    return s;
}

// A rounded puff: two six-sided cones base to base about its middle.
DemoShape SmokeShape() {
    DemoShape s;
    AddCone(s, 0.0f, 0.0f, kSmokeSize, kSmokeSize, 6);
    AddCone(s, 0.0f, 0.0f, kSmokeSize, -kSmokeSize, 6);
    return s;
}

}  // namespace

const float* DemoCategoryColour(int category) {
    return kCategoryColours[((category % kCategories) + kCategories) % kCategories];
}

void AddDemoUnitModels(std::map<std::string, std::vector<uint8_t>>& files) {
    const DemoShape effect = EffectShape(), smoke = SmokeShape();
    for (int kind = 0; kind < kUnitModelRowCount; ++kind) {
        const UnitModelRow& r = UnitModelRows[kind];
        if (!r.fileName || !*r.fileName) continue;
        const std::string path = "models/units/" + std::string(r.fileName);
        if (files.count(path)) continue;
        // The unit row of the kind: the kind's own, but the missile
        // battery's, which draws a kind past the rows'.
        const int row = kind == kDemoMissileModelKind ? kDemoMissileRow : kind;
        files[path] = UnitModel(DemoKindRole(kind), DemoCategoryColour(DemoUnitCategory(row) & 7));
    }
    for (const UnitModelRow& r : EffectModelRows) {
        if (!r.fileName || !*r.fileName) continue;
        const std::string path = "models/units/" + std::string(r.fileName);
        if (files.count(path)) continue;
        if (r.slot == uint32_t(kDemoSmokeModelKind))
            files[path] = PaintedModel("smoke", kSmokeColour, smoke);
        else
            files[path] = PaintedModel("effect", kEffectColour, effect);
    }
}

}  // namespace velmora::demo
