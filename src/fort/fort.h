// The flying fortress record, as far as the game session and the script
// machine use it.
//
// First version: the fields the script machine reads and writes, the two
// fortress lists and a pool initialisation that takes a fortress into play;
// the hex grid, flight and mesh come with the fortress itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fort/fort_ai_steering.h"

namespace velmora {

class ScriptVM;
struct FortUnit;
struct WorldObject;

inline constexpr int kFortMaxUnits = 64;

struct Fort {
    Fort* next = nullptr;  // next fortress on the list this one is on
    uint32_t requestedFlags = 0;
    uint32_t effectiveFlags = 0;
    int32_t index = 0;  // slot in the pool
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float heading = 0.0f;
    uint32_t kindFlags = 0;
    uint32_t team = 0;
    char name[33] = "No Name";
    std::vector<FortUnit*> units;  // at most kFortMaxUnits
    ScriptVM* scriptMachine = nullptr;  // its AI machine, owned
    WorldObject* gateLink = nullptr;    // the world object a jump gate linked it to
    uint32_t authoritative = 1;         // this machine simulates it
    float registrationValue = 0.0f;     // network registration value

    FortAiSteering ai;

    // Recomputes the effective flags from the requested ones.
    void UpdateFlags();
};

// The fortress list (fortresses in play) and the free list of the pool.
extern Fort* FortListHead;
extern Fort* FortFreeListHead;

// A mission's fortress specification.
struct FortSpec {
    const char* designName = nullptr;
    float x = 0.0f;
    float y = 0.0f;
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

}  // namespace velmora
