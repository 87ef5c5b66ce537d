/*
 * Handles a slot's fortress choice and the change of mission. ChangeFortChoice settles a default
 * choice at once, hands a custom one to a dialog and merely marks the slot for a random one;
 * PickRandomFort is what draws a design from disk into s->chosen. ReloadMission rebuilds the
 * mission list before it applies the selected mission's defaults.
 */
#include "fort/battle_design.h"
#include "frontend/setup/setup_file_dialog.h"
#include "frontend/setup/setup_screen.h"
#include "gui/menu/disk_lists.h"
#include "platform/trig/fast_trig.h"

namespace velmora {

namespace {

// A design entry whose class could be read (folders and unreadable files
// are not fortresses) and that the battle would field.
bool ValidFort(const MenuListEntry* e) {
    // The class test comes first, so folders and unreadable files never reach the costlier judging
    // of the design.
    return e->kind >= 0 && e->kind < kFortClassCount && JudgeBattleDesign(e->path, false) == DesignFault::None;
}

}  // namespace

void PickRandomFort(SetupScreen* s, int32_t slot) {
    if (!s || slot < 0 || slot >= kSetupSlotCount) return;
    MenuListEntry* list = ScanFileList("forts\\Random\\", ".for");
    int32_t valid = 0;
    for (const MenuListEntry* e = list; e; e = e->next) valid += ValidFort(e) ? 1 : 0;
    if (valid == 0) {
        CopySetupSlot(&s->chosen[slot], s->defaults[slot]);
    } else {
        // The draw counts valid entries only: a draw of 2 passes over two valid designs and takes
        // the third.
        int32_t r = RandomInt(valid);
        for (const MenuListEntry* e = list; e; e = e->next) {
            if (!ValidFort(e)) continue;
            if (r-- == 0) {
                CopySetupSlot(&s->chosen[slot], *e);
                break;
            }
        }
    }
    FreeMenuList(list);
}

void ChangeFortChoice(SetupScreen* s, int32_t slot, uint32_t choice) {
    if (!s || slot < 0 || slot >= kSetupSlotCount) return;
    // Read before the new choice overwrites it, because the custom dialog is given the choice that
    // stood before.
    const uint32_t previous = s->slots[slot].choice;
    s->slots[slot].choice = choice;
    SetupSlot& chosen = s->chosen[slot];
    switch (choice) {
    case kFortChoiceDefault: CopySetupSlot(&chosen, s->defaults[slot]); break;
    case kFortChoiceCustom: OpenSetupFortDialog(s, slot, previous); break;
    case kFortChoiceRandom:
        chosen.kind = kSetupClassRandom;
        chosen.path[0] = 0;
        chosen.name[0] = 0;
        break;
    default: s->slots[slot].choice = kFortChoiceDefault; break;
    }
    s->redrawCounter = 0;
}

void ReloadMission(SetupScreen* s) {
    if (!s) return;
    s->briefingFirstLine = 0;
    LoadMissionList(s, MissionListName(s), s->valley);
    // The index is read after the list is loaded, since LoadMissionList puts a selection beyond
    // the new list's end back to 0.
    ApplyMissionDefaults(s, int32_t(s->selectedMission[s->valley]));
}

}  // namespace velmora
