// A fresh world (six empty layers, a small model type table) over a file
// layer in a temporary folder, for the layer file and link graph tests.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game/fort_tuning.h"
#include "render/model/model_slots.h"
#include "game/unit_data.h"
#include "host/system/message_box.h"
#include "world/link_graph.h"
#include "world/mountain_shape_list.h"
#include "world/world_loading.h"
#include "world/world_model.h"
#include "world_file_fixture.h"

namespace velmora::test {

inline std::vector<std::string>& CapturedReports() {
    static std::vector<std::string> reports;
    return reports;
}

class WorldLayersFixture : public WorldFileFixture {
protected:
    static constexpr float kGateHeight = 50.0f;

    void SetUp() override {
        WorldFileFixture::SetUp();
        ResetWorld();
        MountainShapeList.clear();
        AddType("hill", kCategoryMountain);
        AddType("rock", kCategoryTerrain);
        AddType("tower", kCategoryBuilding);
        WorldDirectory = "worlds\\test";
        ASSERT_TRUE(GameFileSystem()->MakeDirectory("worlds"));
        ASSERT_TRUE(GameFileSystem()->MakeDirectory("worlds\\test"));
        savedGateHeight_ = TheFortTuning().At(0x19c);
        TheFortTuning().At(0x19c) = kGateHeight;
        CapturedReports().clear();
        SetHeadlessMessageBoxAnswerer([](const char* text, const char*, uint32_t) {
            CapturedReports().push_back(text ? text : "");
            return 1;
        });
    }
    void TearDown() override {
        SetHeadlessMessageBoxAnswerer(nullptr);
        TheFortTuning().At(0x19c) = savedGateHeight_;
        MountainShapeList.clear();
        FreeWorld();
        for (int i = 0; i < kWorldModelCount; ++i) WorldModelTable[i] = nullptr, WorldModelBank[i] = ModelSlot{};
        WorldModelSlotCount = 0;
        ModelTypeCount = 0;
        WorldFileFixture::TearDown();
    }

    // Empty layers and no model types.
    static void ResetWorld() {
        FreeWorld();
        InitWorld();
        for (ModelType& t : ModelTypes) t = ModelType{};
        ModelTypeCount = 0;
    }
    static void AddType(const char* name, ModelCategory category) {
        ModelType& t = ModelTypes[ModelTypeCount++];
        t = ModelType{};
        // Cut to the field, always terminated.
        const size_t n = std::min(std::strlen(name), sizeof t.name - 1);
        std::memcpy(t.name, name, n);
        t.name[n] = '\0';
        t.category = category;
        t.tag = 0x464D;  // "MF"
    }
    // The model slots of the types in use all show `model` (the caller
    // keeps it; the slots are emptied at the end).
    static void GiveModels(Model* model) {
        for (int i = 0; i < ModelTypeCount; ++i) {
            WorldModelTable[i] = model;
            WorldModelBank[i] = ModelSlot{};
            WorldModelBank[i].table = WorldModelTable;
            WorldModelBank[i].slotIndex = i;
            WorldModelBank[i].tableSize = kWorldModelCount;
        }
        WorldModelSlotCount = ModelTypeCount;
    }
    // Places an object at the head of the layer's list.
    static WorldObject* Place(int layer, float x, float z, uint32_t type = 0, const char* label = "") {
        PlacementRecord r;
        r.position[0] = x;
        r.position[2] = z;
        r.layer = uint32_t(layer);
        r.modelType = type;
        std::strncpy(r.label, label, sizeof r.label - 1);
        WorldObject* o = WorldLayers[layer].freeList;
        o->InitFromRecord(r);
        return o;
    }
    // Places points so that the list runs in the order given.
    static std::vector<WorldObject*> PlaceInOrder(int layer, const std::vector<std::pair<float, float>>& xz) {
        std::vector<WorldObject*> out(xz.size());
        for (size_t k = xz.size(); k-- > 0;) out[k] = Place(layer, xz[k].first, xz[k].second);
        return out;
    }
    static std::vector<WorldObject*> ListOf(int layer) {
        std::vector<WorldObject*> out;
        for (WorldObject* o = WorldLayers[layer].objects; o; o = o->next) out.push_back(o);
        return out;
    }

    float savedGateHeight_ = 0.0f;
};

}  // namespace velmora::test
