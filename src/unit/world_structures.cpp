#include "unit/world_structures.h"

#include "platform/debug/call_trace.h"

namespace velmora {

std::vector<WorldStructure*> WorldStructures;
std::vector<StructureHealth*> StructureHealthRecords;

void StructureHealth::BeginTick() { TraceCall("StructureHealth::BeginTick", this); }
void StructureHealth::Update() { TraceCall("StructureHealth::Update", this); }
void StructureHealth::TakeHit(float damage) { damageTaken += damage; }

}  // namespace velmora

namespace velmora {

uint32_t StructureOwnerTeam(const WorldObject&) { return 0; }

}  // namespace velmora
