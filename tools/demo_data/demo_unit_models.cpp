#include "demo_unit_models.h"

#include "demo_arms.h"
#include "demo_shapes.h"
#include "game/unit_model_rows.h"

namespace velmora::demo {

namespace {

constexpr int kCategories = 6;
constexpr float kCategoryColours[kCategories][3] = {
    {0.85f, 0.2f, 0.15f},  {0.95f, 0.55f, 0.1f}, {0.9f, 0.85f, 0.2f},
    {0.25f, 0.75f, 0.3f},  {0.2f, 0.7f, 0.85f},  {0.6f, 0.35f, 0.85f},
};
constexpr float kEffectColour[3] = {1.0f, 0.8f, 0.35f};
// Smoke: a dark grey puff (its row draws it half see-through), big enough
// to be seen over a hill from a fortress's view.
constexpr float kSmokeColour[3] = {0.3f, 0.3f, 0.3f};
constexpr float kSmokeSize = 3.0f;

DemoShape UnitShape() {
    DemoShape s;
    AddBlock(s, -1.1f, 0.0f, -1.1f, 1.1f, 1.2f, 1.1f);
    AddCone(s, 0.0f, 0.0f, 0.8f, 1.8f, 6, 1.2f);
    return s;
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

void AddDemoUnitModels(int (*categoryOf)(int row), std::map<std::string, std::vector<uint8_t>>& files) {
    const DemoShape unit = UnitShape(), effect = EffectShape(), smoke = SmokeShape();
    for (int row = 0; row < kUnitModelRowCount; ++row) {
        const UnitModelRow& r = UnitModelRows[row];
        if (!r.fileName || !*r.fileName) continue;
        const std::string path = "models/units/" + std::string(r.fileName);
        if (!files.count(path)) files[path] = PaintedModel("unit", DemoCategoryColour(categoryOf(row)), unit);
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
