#include "unit/world_structures.h"

#include <algorithm>
#include <new>

#include "platform/debug/call_trace.h"
#include "world/world_model.h"

namespace velmora {

std::vector<WorldStructure*> WorldStructures;
std::vector<StructureHealth*> StructureHealthRecords;

void StructureHealth::BeginTick() { TraceCall("StructureHealth::BeginTick", this); }
void StructureHealth::Update() { TraceCall("StructureHealth::Update", this); }
void StructureHealth::TakeHit(float damage) { damageTaken += damage; }

void StructureHealth::ApplyDamage(const float*, float amount) {
    if (!object || !(amount > 0.0f)) return;
    object->hitPoints = std::max(0.0f, object->hitPoints - amount);
    damageTaken += amount;
}

WorldStructure* MakeWorldStructure(WorldObject* object, int32_t category) {
    TraceCall("MakeWorldStructure", object);
    (void)category;
    WorldStructure* s = new (std::nothrow) WorldStructure;
    if (s) WorldStructures.push_back(s);
    return s;
}

void RemoveWorldStructure(WorldStructure* structure) {
    if (!structure) return;
    WorldStructures.erase(std::remove(WorldStructures.begin(), WorldStructures.end(), structure), WorldStructures.end());
    delete structure;
}

StructureHealth* MakeStructureHealth(WorldObject* object) {
    TraceCall("MakeStructureHealth", object);
    StructureHealth* h = new (std::nothrow) StructureHealth;
    if (!h) return nullptr;
    h->object = object;
    StructureHealthRecords.push_back(h);
    return h;
}

}  // namespace velmora

namespace velmora {

uint32_t StructureOwnerTeam(const WorldObject&) { return 0; }

}  // namespace velmora
