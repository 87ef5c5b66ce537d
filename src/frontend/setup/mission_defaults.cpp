#include <cmath>
#include <cstring>
#include <string>

#include "fort/battle_design.h"
#include "fort/fort_file.h"
#include "frontend/setup/setup_screen.h"
#include "platform/file/file_system.h"
#include "script/script_vm.h"

namespace velmora {

namespace {

constexpr int kTeamNameList = 3;
constexpr int kSetupTextList = 15;
constexpr uint32_t kResourceChoices = 3, kSkillChoices = 3, kRegenerationChoices = 2;

// A script number as a whole number of the list (0 outside it).
uint32_t InList(float value, uint32_t count) {
    if (!std::isfinite(value) || value < 0.0f || value >= float(count)) return 0;
    return uint32_t(value);
}

void BecomePerson(SetupScreen* s, int slot) {
    SetupSlotState& st = s->slots[slot];
    if (st.type != kSetupPerson && !s->singlePlayer) CopySetupText(st.name, sizeof st.name, "Waiting...");
    st.type = kSetupPerson;
}

// A network game's local slot is the one this machine's player holds: the
// host handed it out, and only its player changes it. A mission gives it a
// fortress or none, but never closes it or takes the player's name (a
// closed slot would send "Closed" as the name, and the host releases a
// player whose slot closes). It waits unready for its player's choice.
void KeepOwnSlot(SetupSlotState& st) {
    st.type = kSetupPerson;
    st.ready = 0;
}

void NoFortress(SetupSlot* record) {
    ClearSetupSlot(record);
    record->kind = kSetupClassNone;
    CopySetupText(record->name, sizeof record->name, SetupString(kSetupTextList, 1));
}

// The mission's fortress file in the valley's folders: the valley's own
// folder, then "forts\", then as the mission names it. False when none can
// be opened.
bool LocateFort(uint32_t valley, const char* name, char* path, size_t size) {
    FileSystem* files = GameFileSystem();
    if (!files || !name || !name[0]) return false;
    const std::string candidates[3] = {std::string(ValleyFolder(valley)) + "\\" + name, std::string("forts\\") + name,
                                       name};
    for (const std::string& c : candidates) {
        if (c.size() >= size) continue;
        GameFile* file = files->OpenFile(c.c_str(), "rb", "MultPlay", __LINE__);
        if (!file) continue;
        files->CloseFile(&file);
        CopySetupText(path, size, c.c_str());
        return true;
    }
    return false;
}

void ApplyTeamNames(SetupScreen* s) {
    const bool fourTeams = s->objectiveKind == 0 || s->objectiveKind == 1;
    s->teamCount = fourTeams ? 4 : 2;
    for (auto& t : s->teamList) t[0] = 0;
    for (int k = 0; k < kSetupSlotCount; ++k) {
        const char* text;
        if (fourTeams) {
            if (!s->singlePlayer) text = SetupString(kTeamNameList, k);
            else text = SetupString(kSetupTextList, k == 0 ? 5 : 7);
            if (!s->singlePlayer || k == 0) CopySetupText(s->teamList[k], sizeof s->teamList[k], text);
        } else if (k == 0) {
            text = s->singlePlayer ? SetupString(kSetupTextList, 5) : "Defend";
        } else if (s->slots[k].team == s->slots[0].team) {
            text = s->singlePlayer ? SetupString(kSetupTextList, 6) : "Defend";
        } else {
            text = s->singlePlayer ? SetupString(kSetupTextList, 7) : "Attack";
        }
        CopySetupText(s->slots[k].teamText, sizeof s->slots[k].teamText, text);
    }
    if (!fourTeams) {
        CopySetupText(s->teamList[0], sizeof s->teamList[0], "Defend");
        CopySetupText(s->teamList[1], sizeof s->teamList[1], "Attack");
    }
}

void TakeDefaults(SetupScreen* s) {
    for (int k = 0; k < kSetupSlotCount; ++k)
        if (s->slots[k].choice == kFortChoiceDefault) CopySetupSlot(&s->chosen[k], s->defaults[k]);
    s->redrawCounter = 0;
}

void ApplyEmptyList(SetupScreen* s) {
    s->resources = s->skillLevel = s->regeneration = s->objectiveKind = 0;
    s->teamCount = 4;
    for (int k = 0; k < kSetupSlotCount; ++k) {
        SetupSlotState& st = s->slots[k];
        if (s->singlePlayer && k > 0) {
            st.type = kSetupClosed;
            st.ready = 1;
        } else {
            BecomePerson(s, k);
        }
        if (k == 0) st.ready = 1;
        st.fixed = 0;
        st.fault = DesignFault::None;
        st.faultFile[0] = 0;
        NoFortress(&s->defaults[k]);
        st.team = k;
        CopySetupText(st.teamText, sizeof st.teamText, SetupString(kTeamNameList, k));
        CopySetupText(s->teamList[k], sizeof s->teamList[k], SetupString(kTeamNameList, k));
    }
    TakeDefaults(s);
}

}  // namespace

void LeaveSlotWithoutFortress(SetupScreen* s, int k) {
    if (!s || !SetupSlotIndex(k)) return;
    SetupSlotState& st = s->slots[k];
    if (!s->singlePlayer && k != 0 && k == s->localSlot) {
        KeepOwnSlot(st);
    } else if (k == 0) {
        BecomePerson(s, k);
        st.ready = 1;
    } else {
        st.type = kSetupClosed;
        CopySetupText(st.name, sizeof st.name, "Closed");
        st.ready = 1;
    }
    NoFortress(&s->defaults[k]);
}

void ApplyMissionDefaults(SetupScreen* s, int32_t missionIndex) {
    if (!s) return;
    ScriptVM* vm = s->missionMachine.get();
    if (s->NoMissions() || !vm || missionIndex < 0 || uint32_t(missionIndex) >= s->missionCount[s->valley]) {
        ApplyEmptyList(s);
        return;
    }
    vm->Restart(uint32_t(missionIndex) + 1);
    for (const char*& t : vm->textList) t = nullptr;
    RunScriptTick(vm);
    auto number = [vm](int i) { return size_t(i) < vm->variables.size() ? vm->variables[size_t(i)] : 0.0f; };
    if (s->singlePlayer || s->localSlot == 0) {
        s->resources = InList(number(0), kResourceChoices);
        s->skillLevel = InList(number(1), kSkillChoices);
        s->regeneration = InList(number(2), kRegenerationChoices);
        s->objectiveKind = InList(number(3), 256);
    }
    for (int k = 0; k < kSetupSlotCount; ++k) {
        SetupSlotState& st = s->slots[k];
        SetupSlot* record = &s->defaults[k];
        const char* file = size_t(k) < vm->textList.size() ? vm->textList[size_t(k)] : nullptr;
        char path[kMenuListFieldSize] = {};
        const int32_t fortClass = LocateFort(s->valley, file, path, sizeof path) ? ReadFortFileClass(path) : -1;
        // A fortress the battle would not field is no fortress: the battle
        // would start without it and count it lost to its side. The slot
        // is left as for a file that cannot be opened, and says why.
        st.fault = DesignFault::None;
        st.faultFile[0] = 0;
        if (file && file[0]) {
            st.fault = fortClass < 0 ? DesignFault::Unreadable : JudgeBattleDesign(path, k == s->localSlot);
            if (st.fault != DesignFault::None) CopySetupText(st.faultFile, sizeof st.faultFile, file);
        }
        const bool ownSlot = !s->singlePlayer && k != 0 && k == s->localSlot;
        if (fortClass < 0 || st.fault != DesignFault::None) {
            // Unopenable, unreadable or not fielded: no fortress.
            LeaveSlotWithoutFortress(s, k);
        } else {
            ClearSetupSlot(record);
            CopySetupText(record->path, sizeof record->path, path);
            CopySetupText(record->name, sizeof record->name, file);
            record->kind = fortClass;
            const char* className = FortClassName(fortClass);
            CopySetupText(record->description, sizeof record->description, className ? className : "");
            if (s->singlePlayer) {
                // Against computer players every slot stays ready.
                if (k > 0) {
                    st.type = kSetupComputer;
                    CopySetupText(st.name, sizeof st.name, "Computer");
                }
                st.ready = 1;
            } else if (ownSlot) {
                KeepOwnSlot(st);
            } else if (st.type != kSetupClosed) {
                BecomePerson(s, k);
                st.ready = k == 0 ? 1 : 0;
            }
        }
        record->next = nullptr;
        const float t = number(4 + k);
        const int32_t team = std::isfinite(t) && t > -129.0f && t < 128.0f ? int32_t(int8_t(int32_t(t))) : k;
        if (team == -1) {
            st.team = -1;
            st.fixed = 1;
            st.ready = 1;
        } else {
            st.team = team >= 0 && team <= 3 ? team : k;
            st.fixed = 0;
        }
    }
    ApplyTeamNames(s);
    TakeDefaults(s);
}

}  // namespace velmora
