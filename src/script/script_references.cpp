/*
 * Turns the one-byte selectors of script instructions into fortresses, world objects, units,
 * moving objects and texts, and stores values back through the same numbering. Some selectors
 * reach the machine's own fields and lists; others go through the current fortress to its AI
 * machine or follow links in the game world, so their meaning shifts when currentFort changes. A
 * missing link or a list slot out of range reads as null and ignores a write. Some accesses do
 * more: storing a goal resets a route, and reading certain selectors moves a cursor, renumbers
 * units or scores them with random numbers.
 */
#include "script/script_references.h"

#include <cmath>
#include <cstring>

#include "fort/fort.h"
#include "frontend/front_end_state.h"
#include "game/player_view.h"
#include "game/unit_type.h"
#include "gameui/game_screen_gui.h"
#include "gameui/screen_interface.h"
#include "platform/base/game_random.h"
#include "platform/base/trunc_to_int.h"
#include "script/script_neighbours.h"
#include "script/script_vm.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"
#include "world/world_model.h"

namespace velmora {

namespace {

// The current Fort's own AI machine, through which the AI selectors reach.
ScriptVM* AiMachine(ScriptVM* vm) { return vm->currentFort ? vm->currentFort->scriptMachine : nullptr; }

// The index is a selector less the first selector of its range. The range says nothing of the
// list's length, so the index is held against the real size: selector 18 asks for fortList entry
// 15, which is null in a list of 8.
template <typename T>
T* ListGet(const std::vector<T*>& list, int i) {
    return i >= 0 && size_t(i) < list.size() ? list[size_t(i)] : nullptr;
}
// A write outside the list is dropped; the list does not grow to take it.
template <typename T>
void ListSet(std::vector<T*>& list, int i, T* value) {
    if (i >= 0 && size_t(i) < list.size()) list[size_t(i)] = value;
}

// The owner's route is replanned when an AI machine's goal changes.
void ResetOwnerRoute(ScriptVM* vm) {
    // A machine with missionFlag set leaves the route alone even when it has an owner.
    if (!vm->missionFlag && vm->ownerFort) vm->ownerFort->ai.ResetRoute();
}
// Serves goals written into the AI machine of the current fortress: the route to reset is that
// fortress's, not the one of vm->ownerFort, and missionFlag plays no part.
void ResetCurrentRoute(ScriptVM* vm) {
    if (vm->currentFort) vm->currentFort->ai.ResetRoute();
}

// Copies a text into a field of `size` bytes: at most size - 1 characters
// and a NUL; a null text clears the first character.
void CopyText(char* field, size_t size, const char* text) {
    if (!text) {
        field[0] = 0;
        return;
    }
    // A text reference can be copied onto itself, so source and field may overlap, which memmove
    // allows. With a size of 8, a text of 11 characters leaves 7 and the NUL in field[7].
    size_t n = strnlen(text, size - 1);
    std::memmove(field, text, n);
    field[n] = 0;
}
// Takes the size from the array type, so it fits fields declared as arrays; a text reached through
// a pointer has to pass its size itself.
template <size_t N>
void CopyText(char (&field)[N], const char* text) {
    CopyText(field, N, text);
}

// The local player's text field (0..2) and the local team's text field;
// null without statistics or for an index outside the four records.
char* LocalPlayerText(ScriptVM* vm, int which) {
    if (!Score || vm->playerIndex < 0 || vm->playerIndex >= kScorePlayerCount) return nullptr;
    return ScorePlayerText(Score, vm->playerIndex, which);
}
char* LocalTeamText(ScriptVM* vm) {
    if (!Score || vm->teamIndex < 0 || vm->teamIndex >= kScoreTeamCount) return nullptr;
    return ScoreTeamText(Score, vm->teamIndex);
}

// Preference values of target scoring, [row][build class].
float Preference(int row, int buildClass) {
    // These are added to a score of which the lowest wins, so a small value means preferred. Rows
    // 2 to 7 favour one build class each, the row less 1: row 3 gives class 2 nothing, class 0 50
    // and the other classes 30.
    if (row == 0) return buildClass == 0 ? 5.0f : 0.0f;
    if (row == 1) return buildClass == 0 ? 0.0f : 30.0f;
    if (buildClass == 0) return 50.0f;
    return buildClass == row - 1 ? 0.0f : 30.0f;
}

}  // namespace

namespace ScriptRefs {

// Selectors 28 and 29 make a walk over all fortresses: copy 28 into 1, then 29 into 1 until it is
// null. Selectors 20 to 23 show the first four entries of the AI machine's list, while 3 to 18
// cover sixteen of the machine's own.
Fort* GetFortRef(ScriptVM* vm, uint8_t sel) {
    ScriptVM* ai = AiMachine(vm);
    if (sel == 0) return vm->ownerFort;
    if (sel == 1) return vm->currentFort;
    if (sel == 2) return vm->targetFort;
    if (sel >= 3 && sel <= 18) return ListGet(vm->fortList, sel - 3);
    if (sel == 19) return ai ? ai->currentFort : nullptr;
    if (sel >= 20 && sel <= 23) return ai ? ListGet(ai->fortList, sel - 20) : nullptr;
    if (sel == 24) return ai ? ai->targetFort : nullptr;
    if (sel == 25) return vm->currentUnit ? vm->currentUnit->fort : nullptr;
    if (sel == 26) return vm->currentUnit ? vm->currentUnit->owner : nullptr;
    if (sel == 27) return FollowedFort();
    if (sel == 28) return TheFortList.first;
    if (sel == 29) return vm->currentFort ? vm->currentFort->next : nullptr;
    return nullptr;
}

// Selectors 28 and 29 have no branch here, so writing to them changes nothing.
void SetFortRef(ScriptVM* vm, uint8_t sel, Fort* value) {
    ScriptVM* ai = AiMachine(vm);
    if (sel == 0) vm->ownerFort = value;
    else if (sel == 1) vm->currentFort = value;
    else if (sel == 2) {
        // The target is a goal, so the route goes with it; the reset also happens when the same
        // fortress is stored again.
        vm->targetFort = value;
        ResetOwnerRoute(vm);
    } else if (sel >= 3 && sel <= 18) ListSet(vm->fortList, sel - 3, value);
    else if (sel == 19) {
        if (ai) ai->currentFort = value;
    } else if (sel >= 20 && sel <= 23) {
        if (ai) ListSet(ai->fortList, sel - 20, value);
    } else if (sel == 24) {
        // Without an AI machine no goal has changed, so the route of the current fortress is kept.
        if (!ai) return;
        ai->targetFort = value;
        ResetCurrentRoute(vm);
    } else if (sel == 25) {
        if (vm->currentUnit) vm->currentUnit->fort = value;
    } else if (sel == 26) {
        if (vm->currentUnit) vm->currentUnit->owner = value;
    } else if (sel == 27) {
        PlayerView* view = CurrentPlayerView;
        if (!view) return;
        if (value) {
            view->Attach(value, true);
            return;
        }
        // Null: back to the home fortress (none: following nothing).
        view->followed = view->home;
        // The followed fortress is set before the reset and tested after it: with a home fortress
        // the selection tree has its highlight cleared, without one its roots are deleted.
        view->Reset();
        if (view->followed) ClearSelectionTreeHighlight();
        else DeleteSelectionTreeRoots();
    }
}

WorldObject* GetWorldObjectRef(ScriptVM* vm, uint8_t sel) {
    ScriptVM* ai = AiMachine(vm);
    if (sel == 0) return vm->currentObject;
    if (sel == 1) return vm->secondObject;
    if (sel >= 2 && sel <= 17) return ListGet(vm->worldObjectList, sel - 2);
    if (sel == 18) return ai ? ai->currentObject : nullptr;
    if (sel >= 19 && sel <= 22) return ai ? ListGet(ai->worldObjectList, sel - 19) : nullptr;
    if (sel == 23) return vm->currentFort ? vm->currentFort->gateLink : nullptr;
    if (sel == 24) return ai ? ai->secondObject : nullptr;
    if (sel == 25) return vm->currentObject ? vm->currentObject->parent : nullptr;
    if (sel == 26) return FindChildWorldObject(vm->currentObject);
    // Starts a walk over the objects that pass the filter. The cursor lives in the machine, so a
    // read of 27 in the middle of a walk starts it over.
    if (sel == 27) return FirstWorldObject(vm->worldObjectFilter, &vm->worldObjectCursor);
    if (sel == 28) {
        // The walk goes on from the current object, so a script has to store each object it gets
        // in selector 0 before it reads 28 again.
        if (!vm->currentObject) return nullptr;
        return NextWorldObject(vm->worldObjectFilter, &vm->worldObjectCursor, vm->currentObject);
    }
    return nullptr;
}

// Selectors 23, 25 and 26 change the fortress or the object itself, not a field of the machine, so
// the change shows to whatever else uses them.
void SetWorldObjectRef(ScriptVM* vm, uint8_t sel, WorldObject* value) {
    ScriptVM* ai = AiMachine(vm);
    if (sel == 0) vm->currentObject = value;
    else if (sel == 1) {
        vm->secondObject = value;
        ResetOwnerRoute(vm);
    } else if (sel >= 2 && sel <= 17) ListSet(vm->worldObjectList, sel - 2, value);
    else if (sel == 18) {
        if (ai) ai->currentObject = value;
    } else if (sel >= 19 && sel <= 22) {
        if (ai) ListSet(ai->worldObjectList, sel - 19, value);
    } else if (sel == 23) {
        if (vm->currentFort) vm->currentFort->gateLink = value;
    } else if (sel == 24) {
        if (!ai) return;
        ai->secondObject = value;
        ResetCurrentRoute(vm);
    } else if (sel == 25) {
        if (vm->currentObject) vm->currentObject->parent = value;
    } else if (sel == 26) {
        // The current object's first child takes the value as its parent
        // (never itself: a chain of parents must end).
        WorldObject* child = FindChildWorldObject(vm->currentObject);
        if (child && child != value) child->parent = value;
    }
}

// Two selectors do work when read: 24 scores the units afresh and draws random numbers, so two
// reads may give different units, and 25 renumbers the units of the current fortress.
FortUnit* GetUnitRef(ScriptVM* vm, uint8_t sel) {
    ScriptVM* ai = AiMachine(vm);
    Fort* fort = vm->currentFort;
    if (sel == 0) return vm->currentUnit;
    if (sel == 1) return vm->secondUnit;
    if (sel >= 2 && sel <= 17) return ListGet(vm->unitList, sel - 2);
    if (sel == 18) return ai ? ai->currentUnit : nullptr;
    if (sel >= 19 && sel <= 22) return ai ? ListGet(ai->unitList, sel - 19) : nullptr;
    if (sel == 23) return ai ? ai->secondUnit : nullptr;
    if (sel == 24) {
        // The row of the preference table is the script's variable 0, which a machine without
        // variables does not have.
        if (vm->variableCount < 1) return nullptr;
        return ChooseTargetUnit(fort, TruncToInt(vm->variables[0]));
    }
    if (sel == 25) {
        if (!fort) return nullptr;
        const int count = FortUnitCount(fort);
        // Selector 26 steps by unit->index, so each unit gets its present position before the walk
        // starts. If units are added or removed during the walk, the indices no longer match the
        // positions.
        for (int i = 0; i < count; ++i) {
            if (FortUnit* unit = FortUnitAt(fort, i)) unit->index = i;
        }
        return count > 0 ? FortUnitAt(fort, 0) : nullptr;
    }
    if (sel == 26) {
        if (!fort || !vm->currentUnit) return nullptr;
        int32_t next = vm->currentUnit->index + 1;
        // The last of five units has index 4, so next is 5 and the walk ends with null. A negative
        // index is refused too: -1 would otherwise lead to the first unit.
        return next >= 1 && next < FortUnitCount(fort) ? FortUnitAt(fort, next) : nullptr;
    }
    // The list holds untyped pointers, so this cast relies on the entries being units.
    if (sel == 27) return vm->currentUnit ? static_cast<FortUnit*>(vm->currentUnit->targetList[0]) : nullptr;
    return nullptr;
}

// Selectors 24, 25 and 26 are worked out on reading and take no value.
void SetUnitRef(ScriptVM* vm, uint8_t sel, FortUnit* value) {
    ScriptVM* ai = AiMachine(vm);
    if (sel == 0) vm->currentUnit = value;
    else if (sel == 1) vm->secondUnit = value;
    else if (sel >= 2 && sel <= 17) ListSet(vm->unitList, sel - 2, value);
    else if (sel == 18) {
        if (ai) ai->currentUnit = value;
    } else if (sel >= 19 && sel <= 22) {
        if (ai) ListSet(ai->unitList, sel - 19, value);
    } else if (sel == 23) {
        if (!ai) return;
        ai->secondUnit = value;
        // The value becomes every unit's first target; null clears them.
        Fort* fort = vm->currentFort;
        // The AI machine came from the current fortress, so fort cannot be null once the test
        // above has passed.
        for (int i = 0; i < FortUnitCount(fort); ++i) {
            FortUnit* unit = FortUnitAt(fort, i);
            if (!unit) continue;
            if (value) {
                // Taken out first, so that a unit already in the list moves to the front instead
                // of standing in it twice.
                TargetList::Remove(unit, value);
                TargetList::PushFront(unit, value);
            } else {
                for (void*& target : unit->targetList) target = nullptr;
            }
        }
    } else if (sel == 27) {
        // Null is ignored here, whereas selector 23 takes it as an order to clear the lists.
        if (!vm->currentUnit || !value) return;
        TargetList::Remove(vm->currentUnit, value);
        TargetList::PushFront(vm->currentUnit, value);
    }
}

MovingObject* GetMovingObjectRef(ScriptVM* vm, uint8_t sel) {
    ScriptVM* ai = AiMachine(vm);
    if (sel == 0) return vm->firstMovingObject;
    if (sel == 1) return vm->secondMovingObject;
    if (sel >= 2 && sel <= 5) return ListGet(vm->movingObjectList, sel - 2);
    if (sel == 6) return ai ? ai->firstMovingObject : nullptr;
    if (sel >= 7 && sel <= 10) return ai ? ListGet(ai->movingObjectList, sel - 7) : nullptr;
    if (sel == 11) return ai ? ai->secondMovingObject : nullptr;
    return nullptr;
}

void SetMovingObjectRef(ScriptVM* vm, uint8_t sel, MovingObject* value) {
    ScriptVM* ai = AiMachine(vm);
    if (sel == 0) vm->firstMovingObject = value;
    else if (sel == 1) {
        vm->secondMovingObject = value;
        // The second moving object is what op 127 steers toward, so a new one makes the planned
        // route stale; the first moving object is no goal and resets nothing.
        ResetOwnerRoute(vm);
    } else if (sel >= 2 && sel <= 5) ListSet(vm->movingObjectList, sel - 2, value);
    else if (sel == 6) {
        if (ai) ai->firstMovingObject = value;
    } else if (sel >= 7 && sel <= 10) {
        if (ai) ListSet(ai->movingObjectList, sel - 7, value);
    } else if (sel == 11) {
        if (!ai) return;
        ai->secondMovingObject = value;
        ResetCurrentRoute(vm);
    }
}

// The pointers lead to the live fields, not to copies: a label or message kept in currentText
// changes its wording when the field is written later.
const char* GetTextRef(ScriptVM* vm, uint8_t sel) {
    ScriptVM* ai = AiMachine(vm);
    if (sel == 0) return vm->currentText;
    if (sel >= 1 && sel <= 8) return ListGet(vm->textList, sel - 1);
    if (sel == 9) return ai ? ai->currentText : nullptr;
    if (sel >= 10 && sel <= 13) return ai ? ListGet(ai->textList, sel - 10) : nullptr;
    if (sel == 14) return vm->currentFort ? vm->currentFort->name : nullptr;
    if (sel >= 15 && sel <= 18) return ai ? ai->buttonLabels[sel - 15] : nullptr;
    if (sel == 19) return vm->currentObject ? ModelTypeName(vm->currentObject->modelType) : nullptr;
    if (sel == 20) return vm->currentObject ? vm->currentObject->label : nullptr;
    if (sel == 21) {
        FortUnit* unit = vm->currentUnit;
        return unit && unit->type ? UnitTypeNameOf(unit->type) : nullptr;
    }
    if (sel == 22) return LocalPlayerText(vm, 0);
    if (sel == 23) return LocalTeamText(vm);
    if (sel == 24) return LocalPlayerText(vm, 1);
    if (sel == 25) return LocalPlayerText(vm, 2);
    if (sel == 26) return TheGameScreenGui ? TheGameScreenGui->message1Text : nullptr;
    if (sel == 27) return TheGameScreenGui ? TheGameScreenGui->message2Text : nullptr;
    if (sel >= 28 && sel <= 30) return vm->objectiveTexts[sel - 28];
    return nullptr;
}

// Selectors 0 to 13 store the pointer, so the text must outlive its use there; from 15 on the
// characters are copied and cut to the field. The names behind 14, 19 and 21 can be read but not
// set.
void SetTextRef(ScriptVM* vm, uint8_t sel, const char* value) {
    ScriptVM* ai = AiMachine(vm);
    if (sel == 0) vm->currentText = value;
    else if (sel >= 1 && sel <= 8) ListSet(vm->textList, sel - 1, value);
    else if (sel == 9) {
        if (ai) ai->currentText = value;
    } else if (sel >= 10 && sel <= 13) {
        if (ai) ListSet(ai->textList, sel - 10, value);
    } else if (sel >= 15 && sel <= 18) {
        if (ai) CopyText(ai->buttonLabels[sel - 15], value);
    } else if (sel == 20) {
        if (vm->currentObject) CopyText(vm->currentObject->label, value);
    } else if (sel >= 22 && sel <= 25) {
        if (sel == 23) {
            if (char* text = LocalTeamText(vm)) CopyText(text, kScoreTeamTextSize, value);
        } else if (char* text = LocalPlayerText(vm, sel == 22 ? 0 : sel - 23)) {
            CopyText(text, kScorePlayerTextSize[sel == 22 ? 0 : sel - 23], value);
        }
    } else if (sel == 26) {
        if (!TheGameScreenGui) return;
        CopyText(TheGameScreenGui->message1Text, value);
        MarkMapAndGridForRedraw();
    } else if (sel == 27) {
        if (TheGameScreenGui) CopyText(TheGameScreenGui->message2Text, value);
    } else if (sel >= 28 && sel <= 30) {
        CopyText(vm->objectiveTexts[sel - 28], value);
    }
}

}  // namespace ScriptRefs

// Either side may hold wildcards, and case counts. A '*' ends the comparison with a match at once,
// so whatever follows it is not looked at: "ab*x" matches "abc". A '?' needs a character opposite
// it: "ab?" matches "abc" but not "ab". Two null names match each other, a null and a text do not.
bool MatchWildcardName(const char* a, const char* b) {
    if (!a) return !b;
    if (!b) return false;
    const size_t la = std::strlen(a), lb = std::strlen(b);
    // Runs to the longer length, so that a '*' just past the end of the other name still counts:
    // "ab*" matches "ab" at i = 2.
    const size_t n = la > lb ? la : lb;
    for (size_t i = 0; i < n; ++i) {
        if (i < la) {
            if (a[i] == '*') return true;
            if (a[i] == '?') {
                if (i >= lb) return false;
                continue;
            }
        }
        if (i < lb) {
            if (b[i] == '*') return true;
            if (b[i] == '?') {
                if (i >= la) return false;
                continue;
            }
        }
        // Neither side has a wildcard here, so a name that has already ended means different
        // lengths.
        if (i >= la || i >= lb || a[i] != b[i]) return false;
    }
    return true;
}

// The lowest score wins, built from distance, chance, condition and the row's preference. In row
// 0, a half-damaged unit of class 0 at distance 3 scores 3 + 7.5 + 5 = 15.5, an undamaged one of
// class 1 at distance 10 scores 25, both before the random part.
FortUnit* ChooseTargetUnit(Fort* fort, int32_t row) {
    if (!fort || row < 0 || row > 7) return nullptr;
    FortUnit* best = nullptr;
    float bestScore = 0.0f;
    for (int i = 0; i < FortUnitCount(fort); ++i) {
        FortUnit* unit = FortUnitAt(fort, i);
        if (!unit) continue;
        const UnitType* type = unit->type;
        const float maxHp = type ? type->maxHitPoints : 0.0f;
        const int buildClass = type ? BuildClassOf(type) : 0;
        const float ux = UnitX(unit), uz = UnitZ(unit);
        // The unit coordinates are relative to the fortress, so this is the distance from its
        // origin in the ground plane; height is left out.
        float score = std::sqrt(ux * ux + uz * uz);
        // Adds 0 to about 4.98 (255 times 5/256), enough to vary the choice between close scores.
        // Each unit present takes one draw from the game's random numbers, so another draw or a
        // skipped one shifts the numbers that follow.
        score += float(GameRand() & 0xff) * 0.01953125f;
        // Full hit points add 15 and half of them 7.5, so damaged units are favoured; the test
        // keeps a unit without a type or a maximum from dividing by 0.
        score += maxHp != 0.0f ? 15.0f * (unit->hitPoints / maxHp) : 0.0f;
        score += Preference(row, buildClass);
        // The first unit found is taken whatever its score, and on a tie the earlier unit stays.
        if (!best || score < bestScore) {
            best = unit;
            bestScore = score;
        }
    }
    return best;
}

}  // namespace velmora
