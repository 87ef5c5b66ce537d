/*
 * Copies the set-up screen's choices into a record in memory and puts them back when the screen
 * reopens. Restore does nothing until a Save has marked the record valid. It checks teams, slot
 * types, fortress choices and the valley on the way back, and returns the other fields as saved.
 */
#include "frontend/setup/last_setup.h"

namespace velmora {

void LastSetup::Save(const SetupScreen* s) {
    if (!s) return;
    singlePlayer = s->singlePlayer;
    for (int k = 0; k < kSetupSlotCount; ++k) {
        const SetupSlotState& st = s->slots[k];
        team[k] = st.team;
        type[k] = st.type;
        choice[k] = st.choice;
        CopySetupText(name[k], sizeof name[k], st.name);
        CopySetupText(teamText[k], sizeof teamText[k], st.teamText);
        CopySetupText(teamList[k], sizeof teamList[k], s->teamList[k]);
        CopySetupSlot(&chosen[k], s->chosen[k]);
        CopySetupSlot(&defaults[k], s->defaults[k]);
    }
    for (int v = 0; v < kValleyCount; ++v) {
        missionCount[v] = s->missionCount[v];
        selectedMission[v] = s->selectedMission[v];
        firstRow[v] = s->firstRow[v];
    }
    objectiveKind = s->objectiveKind;
    valley = s->valley;
    objectiveLevel = s->objectiveLevel;
    resources = s->resources;
    skillLevel = s->skillLevel;
    regeneration = s->regeneration;
    valid = 1;
}

void LastSetup::Restore(SetupScreen* s) const {
    if (!s || !valid) return;
    if (singlePlayer != s->singlePlayer) {
        CopySetupText(s->slots[0].name, sizeof s->slots[0].name, name[0]);
        return;
    }
    for (int k = 0; k < kSetupSlotCount; ++k) {
        SetupSlotState& st = s->slots[k];
        // A team outside -1..3 becomes the slot's own number, so 7 in slot 2 turns into 2. The
        // value -1 is kept, as mission defaults give it to fixed slots.
        st.team = team[k] >= -1 && team[k] <= 3 ? team[k] : k;
        st.type = type[k] <= kSetupComputer ? type[k] : kSetupClosed;
        st.choice = choice[k] <= kFortChoiceRandom ? choice[k] : kFortChoiceDefault;
        CopySetupText(st.name, sizeof st.name, name[k]);
        CopySetupText(st.teamText, sizeof st.teamText, teamText[k]);
        CopySetupText(s->teamList[k], sizeof s->teamList[k], teamList[k]);
        CopySetupSlot(&s->chosen[k], chosen[k]);
        CopySetupSlot(&s->defaults[k], defaults[k]);
    }
    for (int v = 0; v < kValleyCount; ++v) {
        s->missionCount[v] = missionCount[v];
        s->selectedMission[v] = selectedMission[v];
        s->firstRow[v] = firstRow[v];
    }
    s->objectiveKind = objectiveKind;
    // The valley indexes the per-valley arrays, such as missionCount, so a number past their end
    // becomes 0.
    s->valley = valley < uint32_t(kValleyCount) ? valley : 0;
    s->objectiveLevel = objectiveLevel;
    s->resources = resources;
    s->skillLevel = skillLevel;
    s->regeneration = regeneration;
    s->redrawCounter = 0;
}

}  // namespace velmora
