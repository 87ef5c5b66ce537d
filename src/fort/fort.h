// The fortress record and the fortress lists, as the game loop, session and
// cursor routines use them.
//
// Least version: only the fields those routines touch, under their names;
// the per-tick update, reset and mesh rebuild do no fortress work yet.
#pragma once

#include <cstdint>

#include "fort/fort_ai_steering.h"

#include "fort/hex_geometry.h"

namespace velmora {

class ScriptVM;
struct FortUnit;
struct WorldObject;

inline constexpr int kFortPoolSize = 16;
// Shape entry bits of a cell without a hex.
inline constexpr uint32_t kHexPartial = 0x200;
inline constexpr uint32_t kHexBothEdges = 0x4000;

struct Fort;

// A list of fortresses linked through Fort::next: the fortresses in play and
// the pool's free ones.
struct FortList {
    Fort* first = nullptr;
    Fort* last = nullptr;
    int32_t count = 0;
    int32_t spare = 0;
};

// The fortresses in play, in update order, and the free pool.
extern FortList TheFortList;
extern FortList TheFortFreeList;

// What lies under the cursor on the followed fortress.
struct CursorTarget {
    float point[3] = {0, 0, 0};     // in the hit fortress's frame
    int32_t cell[2] = {0, 0};
    int32_t hitResult = 0;
    Fort* hitFort = nullptr;
};

struct Fort {
    // Constructs a pooled fortress at the head of the free list.
    Fort(FortList* fortList, FortList* freeList);
    Fort(const Fort&) = delete;
    Fort& operator=(const Fort&) = delete;
    // Frees the fortress's own pools and arrays; the caller frees the object.
    void Release();
    // Recomputes the effective flags from the requested ones (least
    // version: the same word).
    void UpdateFlags() { effectiveFlags = requestedFlags; }

    Fort* next = nullptr;
    FortList* fortList = nullptr;
    FortList* freeList = nullptr;
    int32_t poolIndex = 0;
    uint8_t removalMark = 0;
    uint8_t meshRebuildPending = 0;
    int32_t destructionWord = 0;
    int32_t killBooking = 1;
    uint32_t networkId = 0;
    int32_t simulatedHere = 0;
    char name[32] = "No Name";
    int8_t ownerCode = 0;
    int32_t team = 0;
    float x = 0, z = 0, height = 0;
    float heading = 0;
    uint32_t requestedFlags = 0;
    uint32_t effectiveFlags = 0;
    // The cursor pick of the fortress the player view follows.
    float cursorPoint[3] = {0, 0, 0};
    int32_t hasCursorPoint = 0;
    int32_t cursorOnGround = 0;
    CursorTarget cursorTarget;
    FortUnit* pickedUnit = nullptr;
    int32_t unitCount = 0;
    FortUnit* units[64] = {};
    uint32_t hexCell[kFortCellCount] = {};
    // Shape entries of cells without a hex: partial-hex bit, edge selectors.
    uint32_t hexShape[kFortCellCount] = {};
    FortUnit* cellUnit[kFortCellCount] = {};
    ScriptVM* aiMachine = nullptr;
    WorldObject* gateLink = nullptr;  // the world object a jump gate linked it to

    FortAiSteering ai;
};

// A mission's fortress specification.
struct FortSpec {
    const char* designName = nullptr;
    float x = 0.0f;
    float z = 0.0f;
    float heading = 0.0f;
    uint32_t player = 0;  // 0..3 or 255
    uint32_t flags = 0;   // becomes the requested flags
    uint32_t owner = 0;
    float value = 0.0f;
    const char* secondText = nullptr;
};

// Initialises a free pooled fortress from a spec: takes it off the free
// list onto the fortress list and creates its AI machine. 1 on success.
int InitFortFromSpec(Fort* fort, const FortSpec& spec, float value, uint32_t flags);
// Writes the fortress to a design file of that name. 1 on success.
int SaveFortFile(Fort* fort, const char* name);

// Puts the first free fortress into play at the tail of the fortress list;
// null when the pool is empty.
Fort* TakeFreeFort();
// Takes a fortress out of play, back to the free list; returns the next
// fortress of the fortress list to visit.
Fort* ResetFort(Fort* fort);
// One tick of a fortress.
void UpdateFort(Fort* fort);
// Rebuilds the fortress mesh.
void RebuildFort(Fort* fort, int a, int b);
// Fortress-against-fortress collision for one tick.
void CheckFortressCollisions();
struct GrowArrayHolder;
// When the holder's owner word is set: destroys and frees every moving
// object of its array.
void FreeMovingObjectPool(GrowArrayHolder* holder);
// Whether the point (in the fortress's frame, cell given) lies inside the
// partial hex the cell's shape entry describes.
bool PartialHexContains(const Fort& fort, int cellX, int cellY, const float local[3]);

}  // namespace velmora
