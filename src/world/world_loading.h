// Loading a world: its model list models.txt, the models it names, the
// model type table, the four layer files of the world and of the current
// mission, the collision data, the sector maps and the link graph.
#pragma once

#include <cstdint>
#include <string>

#include "render/instance/model_instance.h"
#include "render/model/model_slots.h"
#include "world/model_manager.h"

namespace velmora {

struct NamedPoint;

// The world's folder, without a trailing backslash, and the ground's.
extern std::string WorldDirectory;
extern std::string GroundDirectory;
// The three model banks (null outside a game): structures, mountains and
// ore, ledges.
extern ModelManager* StructureBank;
extern ModelManager* MountainBank;
extern ModelManager* LedgeBank;
// The world's ground model and the pointer the renderer draws.
extern ModelInstance GroundInstance;
extern ModelInstance* GroundInstancePointer;
// While set, the banks keep no cache in the world's folder.
extern int32_t AlternateViewSwitch;

inline constexpr float kGroundRadius = 3000.0f;

// One keyword of models.txt.
struct ModelKeyword {
    const char* keyword;
    uint32_t category;
    uint32_t tag;
    int32_t loadMode;
};
inline constexpr int kModelKeywordCount = 15;
extern const ModelKeyword ModelKeywords[kModelKeywordCount];

// Loads the world of WorldDirectory (searchRecord: the folders models are
// searched in, null-ended; may be null).
void LoadWorld(const char* const* searchRecord);
// The model of a slot, loaded on first use; null (after "Unable to load
// unit %d\n" for a slot without a file name) when there is none.
Model** GetModelRef(ModelSlot* slot);
// The mission and point layer names of the game mode for a mission.
std::string MissionLayerName(int mission);
std::string PointLayerName(int mission);
// Collects the named points of a world's and a mission's layer files.
void FindLinkPointLabels(int world, int mission, NamedPoint* points, int maxPoints);
// The name of the world's folder (its last path component).
const char* WorldDirectoryName();
// Deletes the three banks (world release).
void FreeWorldBanks();

}  // namespace velmora
