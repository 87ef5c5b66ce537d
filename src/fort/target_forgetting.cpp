/*
 * Removes what a fortress still holds of a moving object or unit that is going away: first in its
 * script machine, then in its units, then in its own records. While a ScopedUnitTargetIndex is
 * alive, the loss of a unit visits just the units recorded as naming it; a fortress the index does
 * not cover gets the full walk. Both paths meet in the file-level index pointer, which the scope
 * object sets and clears.
 */
#include "fort/target_forgetting.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "fort/for_each_fort_unit.h"
#include "fort/fort.h"
#include "script/script_vm.h"
#include "unit/fort_unit.h"
#include "unit/ptr_array.h"

namespace velmora {

struct ScopedUnitTargetIndex::Index {
    std::unordered_set<const Fort*> forts;  // the fortresses whose units are indexed
    // Lists are never pruned, so an entry may point to a freed unit; check it against gone before
    // reading through it.
    std::unordered_map<const void*, std::vector<FortUnit*>> namedBy;
    std::unordered_set<const FortUnit*> gone;  // destroyed since (maybe freed)

    void Name(const void* target, FortUnit* by) {
        if (!target || target == by) return;
        std::vector<FortUnit*>& list = namedBy[target];
        // The constructor records one unit's references in a row, so comparing with the last entry
        // is enough: a unit naming the same target in its list and as primary target is entered
        // once.
        if (list.empty() || list.back() != by) list.push_back(by);
    }
};

namespace {

ScopedUnitTargetIndex::Index* g_targetIndex = nullptr;

}  // namespace

// A scope opened inside another gets a null index_ and leaves the outer index in use; the scope
// that built the index is the one that deletes it.
ScopedUnitTargetIndex::ScopedUnitTargetIndex() : index_(g_targetIndex ? nullptr : new Index) {
    if (!index_) return;
    for (Fort* f = TheFortList.first; f; f = f->next) {
        // Recorded even when its units name nothing, so that a target missing from namedBy means
        // no unit to visit, not a full walk.
        index_->forts.insert(f);
        ForEachFortUnit(f, [&](FortUnit* u) {
            for (void* t : u->targetList) index_->Name(t, u);
            if (u->primaryTarget.kind == kTargetUnit) index_->Name(u->primaryTarget.reference, u);
            if (u->secondaryTarget.kind == kTargetUnit) index_->Name(u->secondaryTarget.reference, u);
            index_->Name(u->currentTargetUnit, u);
        });
    }
    g_targetIndex = index_;
}

ScopedUnitTargetIndex::~ScopedUnitTargetIndex() {
    if (!index_) return;
    g_targetIndex = nullptr;
    delete index_;
}

void ForgetTargetObject(Fort* fort, MovingObject* object) {
    if (!fort) return;
    if (fort->scriptMachine) fort->scriptMachine->ForgetMovingObject(object);
    ForEachFortUnit(fort, [&](FortUnit* u) { u->OnTargetObjectLost(object); });
    if (!object) return;
    if (fort->death.blast == object) fort->death.blast = nullptr;
    if (fort->tick.aura == object) fort->tick.aura = nullptr;
    // Out of the tracked (attached) objects; the ones after it move down
    // with what the tree noted of them (the radar shows the same bytes).
    int32_t& count = fort->attachedObjectCount;
    count = std::clamp(count, 0, kFortMaxAttachedObjects);
    // Keeps the order: with A, B, C attached and B lost, C moves to slot 1 together with its
    // detection entry, and slot 2 is cleared.
    int32_t kept = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (fort->attachedObjects[i] == object) continue;
        fort->attachedObjects[kept] = fort->attachedObjects[i];
        fort->objectDetected[kept] = fort->objectDetected[i];
        ++kept;
    }
    for (int32_t i = kept; i < count; ++i) {
        fort->attachedObjects[i] = nullptr;
        fort->objectDetected[i] = 0;
    }
    count = kept;
}

void ForgetTargetUnit(Fort* fort, FortUnit* unit) {
    if (!fort) return;
    if (fort->scriptMachine) fort->scriptMachine->ForgetUnit(unit);
    ScopedUnitTargetIndex::Index* index = g_targetIndex;
    // Must come before the lists are read, and happens for unindexed fortresses too: this unit may
    // itself stand in the lists of targets it named.
    if (index && unit) index->gone.insert(unit);
    if (index && unit && index->forts.count(fort)) {
        if (auto named = index->namedBy.find(unit); named != index->namedBy.end())
            for (FortUnit* u : named->second)
                if (!index->gone.count(u) && u->fort == fort) u->ForgetTarget(unit);
    } else {
        ForEachFortUnit(fort, [&](FortUnit* u) {
            if (u != unit) u->ForgetTarget(unit);
        });
    }
    for (MovingObject* o = fort->activeObjects.head; o; o = o->next) o->ForgetUnit(unit);
    // The build orders' target lists lose it: later entries move down, the
    // last becomes empty.
    if (!unit) return;
    const int32_t orders = std::clamp(fort->buildOrderCount, 0, kFortBuildOrderCapacity);
    for (int32_t k = 0; k < orders; ++k) {
        void** targets = fort->buildOrders[k].targets;
        int kept = 0;
        for (int i = 0; i < kBuildOrderTargetCount; ++i)
            if (targets[i] != unit) targets[kept++] = targets[i];
        for (int i = kept; i < kBuildOrderTargetCount; ++i) targets[i] = nullptr;
    }
}

}  // namespace velmora
