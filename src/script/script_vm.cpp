/*
 * Sets up and tears down script machines and keeps their pointers from outliving what they point
 * to. The constructor sizes a machine by whether it has an owner: with one it is a fortress's AI
 * machine, without one a mission machine. Live machines are listed so that a dying one can clear
 * references to its own texts from the others' stacks. The Forget methods drop game objects from
 * one machine at a time, and Restart only prepares a new start, which a later run carries out.
 */
#include "script/script_vm.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "frontend/front_end_state.h"
#include "network/net_game.h"
#include "script/script_neighbours.h"

namespace velmora {

ScriptVM* MissionMachine = nullptr;

namespace {
// Every live machine: a machine that goes clears what other machines keep
// on their stacks of its own texts (its button labels), which would
// otherwise point into freed memory.
std::vector<ScriptVM*>& LiveMachines() {
    static std::vector<ScriptVM*> machines;
    return machines;
}

// List sizes: Fort, world-object, unit, moving-object, text.
constexpr int kAiListSizes[5] = {4, 4, 4, 4, 4};
constexpr int kMissionListSizes[5] = {16, 16, 16, 4, 8};
}  // namespace

const char* ScriptFaultText(ScriptFault fault) {
    switch (fault) {
    case ScriptFault::None: return "no fault";
    case ScriptFault::BadOpcode: return "opcode above 150";
    case ScriptFault::InstructionOutside: return "instruction runs past the code";
    case ScriptFault::TargetOutside: return "code target outside the code";
    case ScriptFault::BadString: return "string offset outside the string block";
    case ScriptFault::StackOverflow: return "stack overflow";
    case ScriptFault::StackUnderflow: return "stack underflow";
    case ScriptFault::BadName: return "name index beyond the name count";
    case ScriptFault::NoYield: return "runs on without yielding";
    }
    return "unknown fault";
}

ScriptVM::ScriptVM(Fort* owner) : ownerFort(owner) {
    const int* sizes = owner ? kAiListSizes : kMissionListSizes;
    image = owner ? AiScriptImage : MissionScriptImage;
    variableCount = owner ? kAiVariableCount : kMissionVariableCount;
    // ForgetFort may clear ownerFort but leaves this flag, so an AI machine that lost its owner is
    // still told apart from a mission machine.
    missionFlag = owner ? 0 : 1;
    variables.assign(size_t(variableCount), 0.0f);
    fortList.assign(size_t(sizes[0]), nullptr);
    worldObjectList.assign(size_t(sizes[1]), nullptr);
    unitList.assign(size_t(sizes[2]), nullptr);
    movingObjectList.assign(size_t(sizes[3]), nullptr);
    textList.assign(size_t(sizes[4]), nullptr);

    for (int i = 0; i < 4; ++i) std::snprintf(buttonLabels[i], sizeof buttonLabels[i], "Button %d", i);
    for (int i = 0; i < 3; ++i) std::snprintf(objectiveTexts[i], sizeof objectiveTexts[i], "Objective %d", i + 1);

    LiveMachines().push_back(this);
    if (Score) {
        // In a network game the slot may have been given since the
        // statistics were set up: the player table has the last word.
        const int32_t slot = NetGameLocalSlot(TheNetGame);
        // A slot outside the score records, such as a negative one, leaves Score's own localPlayer
        // in force.
        if (slot >= 0 && slot < kScorePlayerCount) Score->localPlayer = uint8_t(slot);
        playerIndex = Score->localPlayer;
        teamIndex = playerIndex < kScorePlayerCount ? ScoreTeamByte(Score, playerIndex) : 0;
    }
}

ScriptVM::~ScriptVM() {
    auto& machines = LiveMachines();
    machines.erase(std::remove(machines.begin(), machines.end(), this), machines.end());
    // The label arrays lie inside the object, so a text address from its first byte up to its size
    // belongs to it. References to texts held elsewhere stay.
    const char* first = reinterpret_cast<const char*>(this);
    const char* end = first + sizeof *this;
    for (ScriptVM* other : machines) {
        for (auto& ref : other->stackRefs) {
            const char* p = static_cast<const char*>(ref.pointer);
            if (ref.kind == ScriptRefKind::Text && p >= first && p < end) ref = {};
        }
    }
}

void ScriptVM::Restart(uint32_t entry) {
    // The PC and stack top keep their old values until StartAtEntry sets them in the next run.
    wakeTick = 0;
    startPending = 1;
    entryIndex = entry;
    fault = ScriptFault::None;
}

namespace {
template <typename T>
void ClearEqual(std::vector<T*>& list, const T* object) {
    // Entries are nulled in place, not erased, so the others keep their positions and the list its
    // size.
    std::replace(list.begin(), list.end(), const_cast<T*>(object), static_cast<T*>(nullptr));
}

void ClearStackRefs(ScriptVM& vm, const void* object) {
    for (auto& ref : vm.stackRefs) {
        // The bytes on the stack stay; only the typed reference beside them is cleared.
        if (ref.pointer == object) ref = {};
    }
}
}  // namespace

void ScriptVM::ForgetFort(Fort* fort) {
    if (!fort) return;
    // Without an owner, RunScriptTick no longer resets currentFort or writes control bits.
    if (ownerFort == fort) ownerFort = nullptr;
    if (targetFort == fort) targetFort = nullptr;
    if (currentFort == fort) currentFort = nullptr;
    ClearEqual(fortList, fort);
    ClearStackRefs(*this, fort);
}

void ScriptVM::ForgetUnit(FortUnit* unit) {
    if (!unit) return;
    if (currentUnit == unit) currentUnit = nullptr;
    if (secondUnit == unit) secondUnit = nullptr;
    ClearEqual(unitList, unit);
    ClearStackRefs(*this, unit);
}

void ScriptVM::ForgetMovingObject(MovingObject* object) {
    if (!object) return;
    if (firstMovingObject == object) firstMovingObject = nullptr;
    if (secondMovingObject == object) secondMovingObject = nullptr;
    ClearEqual(movingObjectList, object);
    ClearStackRefs(*this, object);
}

}  // namespace velmora
