// The world a game is played in: model types named by models.txt, and the
// objects placed from the layer files, kept in six layers with a fixed
// pool of 512 objects each. A model type's category decides what an
// object becomes when it is activated.
#pragma once

#include <cstdint>

#include "render/instance/model_instance.h"
#include "render/model/model_records.h"
#include "render/services/fort_render_services.h"

namespace velmora {

struct WorldEntry;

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
inline constexpr int kModelCategoryCount = 15;

inline constexpr int kMaxModelTypes = 100;
inline constexpr int kModelTypeNameSize = 16;

// A two-letter model file tag, as the low 16 bits of a word.
constexpr uint32_t ModelTag(char a, char b) { return uint32_t(uint8_t(a)) | (uint32_t(uint8_t(b)) << 8); }

struct ModelType {
    char name[kModelTypeNameSize] = {};
    uint32_t tag = 0;
    ModelCategory category = kCategoryTerrain;
    uint32_t worldEntry = 0;
};

// The world's model types (the first ModelTypeCount are in use) and a
// pointer to each, in the same order.
extern ModelType ModelTypes[kMaxModelTypes];
extern ModelType* ModelTypePointers[kMaxModelTypes];
extern int32_t ModelTypeCount;

inline constexpr int kWorldLayerCount = 6;
inline constexpr int kWorldLayerPoolSize = 512;
inline constexpr int kWorldLabelSize = 32;

// The layers the game fills.
enum WorldLayerIndex : int {
    kLayerWorld = 0,
    kLayerLinkPoints = 1,
    kLayerMission = 2,
    kLayerPoints = 3,
};

struct WorldObject;
class MenuTreeItem;
class SceneExtra;

struct WorldLayer {
    WorldObject* pool = nullptr;          // kWorldLayerPoolSize objects
    WorldObject* objects = nullptr;       // the placed ones
    WorldObject* freeList = nullptr;
    uint32_t shown = 0;
    uint32_t editable = 0;
    char name[32] = {};
};

extern WorldLayer WorldLayers[kWorldLayerCount];

// What activation makes of an object (a collision shape or a jump gate);
// it belongs to the object.
struct WorldCollider {
    virtual ~WorldCollider() = default;
    struct WorldObject* owner = nullptr;
};

// How far from the world's centre a placed object may stand on any axis:
// the ground and sector grids span 300000 units across x and z, and no
// height beyond that width is meaningful either.
inline constexpr float kWorldHalfExtent = 150000.0f;
// The largest scale an object may have on any axis: an object of even one
// unit scaled beyond the world's width could not be held by its grids.
inline constexpr float kMaxPlacementScale = 2.0f * kWorldHalfExtent;

// The fields a placement reads (a layer-file record).
struct PlacementRecord {
    float position[3] = {};
    float rotation[3] = {};
    float scale[3] = {1, 1, 1};
    uint32_t userValue = 0;
    uint32_t flags = 0;
    uint32_t layer = 0;
    uint32_t modelType = 0;
    WorldObject* parent = nullptr;
    uint32_t fileIndex = 0;
    char label[kWorldLabelSize] = {};
    uint32_t params[8] = {};
    Model* model = nullptr;
};

struct WorldObject {
    WorldObject* next = nullptr;
    WorldObject** prevLink = nullptr;
    WorldObject** layerList = nullptr;
    WorldObject** layerFree = nullptr;
    const void* tracker = nullptr;        // a record whose flag byte governs the screen marker
    float position[3] = {};
    float rotation[3] = {};
    float scale[3] = {1, 1, 1};
    int32_t screenX = 0;
    int32_t screenY = 0;
    uint32_t userValue = 0;
    uint32_t flags = 0;
    uint32_t onScreen = 0;
    ModelInstance instance;
    uint32_t layer = 0;
    uint32_t modelType = 0;
    WorldObject* parent = nullptr;
    // The editor's bookkeeping: the object made from this one by the last
    // copy, and the mark that has the editor release it at its next frame.
    // Both cleared on placement.
    WorldObject* copyLink = nullptr;
    uint32_t deleteMark = 0;
    // Cleared on placement; the scripts set and clear a fortress's object
    // mask bit by it (0..31; other values name no bit).
    int32_t maskIndex = 0;
    uint32_t fileIndex = 0;
    uint32_t hidden = 0;
    float hitPoints = 0.0f;
    float maxHitPoints = 0.0f;
    int32_t state = 0;
    int32_t group = 0;
    char label[kWorldLabelSize] = {};
    float typeParams[4] = {};
    // Structure state scripts read and write: flag 0x1 destroyed, 0x2 a
    // script flag; the owning team; a script word.
    uint32_t structureFlags = 0;
    int32_t team = 0;
    int32_t objectWord = 0;
    // What a health-controlled object's damage sets for its drawing: the
    // smoke amount, the damage look and a count kept with them; and the
    // animation phase (0..1) of a lava vent.
    float smokeValue = 0.0f;
    float damageLook = 0.0f;
    uint32_t smokeCount = 0;
    float animationPhase = 0.0f;
    WorldCollider* collider = nullptr;
    uint32_t params[8] = {};
    const WorldEntry* entry = nullptr;
    // The view footprint's frame stamp of the last frame the object was
    // queued for drawing (so that it is queued once per frame).
    uint32_t sceneStamp = 0;
    // The object's row in the selection tree (which clears this when the
    // row goes); a released object lets go of it.
    MenuTreeItem* treeEntry = nullptr;
    // What the scene draws with the object after the cell lists, through
    // its own draw operation (none: nothing extra). Not owned.
    SceneExtra* sceneExtra = nullptr;

    WorldObject() = default;
    WorldObject(const WorldObject&) = delete;
    WorldObject& operator=(const WorldObject&) = delete;

    // Moves this free object onto its layer's placed list and fills it from
    // the record and its model type (not activated).
    void InitFromRecord(const PlacementRecord& record);
    // Takes entry, hidden, hit points, state and type parameters from the
    // object's model type.
    void ApplyModelType();
    // Makes the collider the category asks for; the new collider or null.
    WorldCollider* Activate();
    void UpdateTransform();
    // Back onto the free list; the object that followed it.
    WorldObject* Release();
};

// Whether a placement's transform can stand in the world: every position,
// rotation and scale value finite, the position within kWorldHalfExtent and
// the scale within kMaxPlacementScale. A record failing this is damaged.
bool PlacementFitsWorld(const PlacementRecord& record);

// The name of a model type, or null for an index outside the table in use.
const char* ModelTypeName(uint32_t index);

// The category of an object's model type (terrain for an index outside the
// table).
ModelCategory WorldObjectCategory(const WorldObject& object);

void InitWorld();
void FreeWorld();

// The editor's routine that sets its defaults when a world starts (the
// editor sits above the world, so it registers itself here); null: none.
extern void (*WorldEditorDefaults)();
void ReleaseModelInstance(ModelInstance* instance);

bool LayerPassesFilter(int layer, int kind);
WorldObject* FirstWorldObject(int kind, int* cursor);
WorldObject* NextWorldObject(int kind, int* cursor, WorldObject* object);
WorldObject* FindChildWorldObject(const WorldObject* object);
void ClearWorldObjectFlags(uint32_t mask, int kind);

// The layer from which the next placement takes its object (null when the
// pool is used up).
WorldObject* TakeFreeWorldObject(int layer);

// The wind field's footprint helpers.
struct WorldPoint2 {
    float x = 0.0f;
    float z = 0.0f;
};
void WorldObjectFootprint(const WorldObject& object, WorldPoint2 corners[4]);
WorldPoint2 CornerMin(const WorldPoint2 corners[4]);
WorldPoint2 CornerMax(const WorldPoint2 corners[4]);
float EdgeSide(WorldPoint2 p, WorldPoint2 a, WorldPoint2 b);

// The fortress scans read structures of these categories whose two size
// values (the model's radii) are non-zero.
bool IsScannedStructure(const WorldObject& object);

}  // namespace velmora
