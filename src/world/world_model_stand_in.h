// Least version of the world model, for the layer files and the link-point
// graph until the world model itself lands: the model type table, the six
// layers with their pools of 512 objects, and the placed object's life
// cycle (place, activate, release). Names and fields are the world
// model's; what is not needed here (instances, colliders, iteration by
// filter, the editor's state) is left out.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace velmora {

struct WorldEntry;

inline constexpr int kWorldLayerCount = 6;
inline constexpr int kWorldLayerPoolSize = 512;
inline constexpr int kMaxModelTypes = 100;
// The link-point layer ("worldp").
inline constexpr int kLinkPointLayer = 1;

enum ModelCategory : uint32_t {
    kCategoryTerrain = 0,
    kCategoryMountain = 1,
    kCategoryLedge = 2,
    kCategoryOre = 3,
    kCategoryCloud = 4,
    kCategoryCity = 5,
    kCategoryBuilding = 6,
    kCategorySilo = 7,
    kCategoryFlakSilo = 8,
    kCategoryLavaVent = 9,
    kCategoryJumpGate = 10,
    kCategoryGround = 11,
    kCategoryFog = 12,
    kCategoryWind = 13,
    kCategoryNav = 14,
};

struct ModelType {
    char name[16] = {};
    uint32_t tag = 0;
    uint32_t category = kCategoryTerrain;
    uint32_t worldEntry = 0;
};

// The world's model types; ModelTypeCount of them are in use.
extern ModelType ModelTypes[kMaxModelTypes];
extern int32_t ModelTypeCount;

// The fields of a placed object that InitFromRecord reads.
struct PlacementRecord {
    float position[3] = {};
    float rotation[3] = {};
    float scale[3] = {1.0f, 1.0f, 1.0f};
    uint32_t userValue = 0;
    uint32_t flags = 0;
    uint32_t layer = 0;
    uint32_t modelType = 0;
    struct WorldObject* parent = nullptr;
    uint32_t fileIndex = 0;
    char label[32] = {};
    uint32_t params[8] = {};
};

struct WorldObject {
    WorldObject* next = nullptr;
    WorldObject** prevLink = nullptr;
    WorldObject** layerList = nullptr;
    WorldObject** layerFree = nullptr;
    float position[3] = {};
    float rotation[3] = {};
    float scale[3] = {1.0f, 1.0f, 1.0f};
    uint32_t userValue = 0;
    uint32_t flags = 0;
    uint32_t layer = 0;
    uint32_t modelType = 0;
    WorldObject* parent = nullptr;
    uint32_t fileIndex = 0;
    uint32_t hidden = 0;
    float hitPoints = 0.0f;
    float maxHitPoints = 0.0f;
    int32_t state = 0;
    int32_t group = 0;
    char label[32] = {};
    float typeParams[4] = {};
    uint32_t params[8] = {};
    const WorldEntry* entry = nullptr;
    // Times Activate ran since placement (no colliders in this version).
    uint32_t activations = 0;

    // Called on the head of a layer's free list: moves it to the head of
    // the layer's objects and copies the record (see PlacementRecord).
    void InitFromRecord(const PlacementRecord& record);
    // Takes entry, hidden, hit points, state and type parameters from the
    // object's model type.
    void ApplyModelType();
    // Layers 1, 3 and 5 get no collider; this version makes none.
    void* Activate();
    // Clears the parent link of its children in every layer, unlinks it and
    // pushes it onto its layer's free list; returns the object after it.
    WorldObject* Release();
};

struct WorldLayer {
    std::unique_ptr<WorldObject[]> pool;
    WorldObject* objects = nullptr;
    WorldObject* freeList = nullptr;
    uint32_t shown = 1;
    uint32_t editable = 1;
    char name[32] = {};
};

extern WorldLayer WorldLayers[kWorldLayerCount];
// The loaded world's folder, without a trailing backslash.
extern std::string WorldDirectory;

// Fresh pools for the six layers (pool object 511 is taken first) and an
// empty model type table.
void InitWorld();

}  // namespace velmora
