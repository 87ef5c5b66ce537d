/*
 * Turns clicks on the builder panel into changes of the fortress design and its point account. A
 * raise or lower step is refused, carried out at once, or held back behind a yes/no question when
 * it would cost units, land or allocated points; the answer then runs the same DoLower routine
 * with its confirmed behaviour. Tech and command steps change b.budget directly, while class steps
 * go into b.pending, which TransferStep moves into the budget over repeated calls. The indices in
 * the builder count from 0 and must stay in step with the fortress.
 */
#include "frontend/builder/builder_actions.h"

#include <algorithm>

#include "fort/command_unit.h"
#include "fort/fort.h"
#include "fort/fort_budget.h"
#include "fort/fort_builder.h"
#include "frontend/builder/builder_design.h"
#include "frontend/builder/builder_hooks.h"
#include "frontend/builder/builder_tables.h"
#include "frontend/file_dialog/file_dialog.h"
#include "game/player_view.h"
#include "game/unit_type.h"
#include "game/unit_type_offer.h"
#include "gui/dialog/modal_box.h"
#include "unit/ptr_array.h"
#include "platform/sound/game_sound.h"
#include "unit/fort_unit.h"
#include "frontend/builder/builder_sounds.h"

namespace velmora {

namespace {

constexpr int kSoundLoss = 30;
constexpr int kSoundPointsUp = 158;
constexpr int kSoundPointsDown = 159;
constexpr int kQuestionFont = 0;

constexpr const char* kUnsaved = "This fortress has not been saved. Do you still wish to continue?";
constexpr const char* kLeave = "Are you sure you wish to exit the Fortress Builder?";
constexpr const char* kUnitsLost = "Units will be lost from your fortress. Do you still wish to continue?";
constexpr const char* kUnitsRemoved = "Units will be removed from your fortress. Do you wish to continue?";
constexpr const char* kLandRemoved = "Land will be removed from your fortress. Do you wish to continue?";
constexpr const char* kClassDrop = "Current allocation of Build Points will change. Do you wish to continue?";

// Holds one question at a time; asking another replaces it.
BuilderQuestion g_question = BuilderQuestion::None;

void Play(int key) { GameSound().PlaySoundKey(key); }

bool Refuse() {
    Play(kSoundRefused);
    return false;
}

void Ask(BuilderQuestion question, const char* text) {
    // Stored before the box is shown, because the callback receives only the answer and looks up
    // the question here.
    g_question = question;
    ShowYesNoBox(text, kQuestionFont, AnswerBuilderQuestion);
}

// After a change of tech level the tree's build lists follow what the
// fortress can now build.
void RebuildLists() {
    if (TheBuilderHooks().rebuildBuildLists) TheBuilderHooks().rebuildBuildLists();
}

// The copied pointers are not checked again, so f may destroy the unit it is given but not one
// still to come.
template <typename F>
void ForEachUnit(Fort* fort, F f) {
    if (!fort || !fort->units) return;
    // A copy: destroying a unit takes it out of the array.
    const int count = std::min<int>(fort->units->count, kFortUnitCapacity);
    FortUnit* units[kFortUnitCapacity];
    for (int i = 0; i < count; ++i) units[i] = static_cast<FortUnit*>(fort->units->data[i]);
    for (int i = 0; i < count; ++i) f(units[i]);
}

// Units other than the command unit that a fortress of level `level` no
// longer carries: those it would not build (the level shown for their type
// is above it).
bool AboveLevel(const FortUnit* unit, float level) {
    return unit && unit->type && !IsCommandUnitType(unit->type) && !TechLevelBuilds(level, *unit->type);
}

bool HasUnitsAbove(Fort* fort, float level) {
    bool any = false;
    ForEachUnit(fort, [&](FortUnit* u) { any = any || AboveLevel(u, level); });
    return any;
}

void DoLowerTech(FortBuilder& b, Fort* fort, bool destroyUnits) {
    // Index n stands for level n + 1, so the index before the step equals the level after it: from
    // index 3 (level 4) the units are tested against level 3.
    const float lower = float(b.techIndex);  // the level after the step
    if (destroyUnits) {
        Play(kSoundLoss);
        // Taken apart, not lost: no rebuild order, no salvage, and the
        // points they cost come back.
        ForEachUnit(fort, [&](FortUnit* u) {
            if (!AboveLevel(u, lower)) return;
            u->lossFlag = 0;
            u->refundFlag = 1;
            DiscardFortUnit(u);
        });
    }
    // The refund is what the present level cost.
    b.budget += TechStepCost(b.techIndex - 1);
    // Moves after the refund, because the step from index 2 to 3 was paid as TechStepCost(2). From
    // index 3 the fortress then gets level 3, the same value as lower.
    --b.techIndex;
    if (fort) fort->techLevel = float(b.techIndex + 1);
    RebuildLists();
    // A lower level steps the view's choice back to a type it still builds.
    if (CurrentPlayerView) CurrentPlayerView->RevalidateBuildSelection();
}

void DoLowerCommand(FortBuilder& b, Fort* fort, bool confirmed) {
    // Comes first, so that a failed downgrade leaves the account and the index unchanged.
    if (!DowngradeCommandUnit(fort)) {
        Play(kSoundRefused);
        return;
    }
    b.budget += CommandStepCost(b.commandIndex - 1);
    --b.commandIndex;
    if (confirmed) Play(kSoundLoss);
}

// Without confirmation the account can cover the drop, and the difference simply drains through
// pending. With confirmation the fortress is re-priced, and the builder's indices and pending
// points are derived anew from what remains.
void DoLowerClass(FortBuilder& b, Fort* fort, bool confirmed) {
    const int32_t difference = ClassBudget(b.classIndex) - ClassBudget(b.classIndex - 1);
    --b.classIndex;
    if (fort) fort->style = uint8_t(b.classIndex);
    b.downSoundArmed = 1;
    b.classButton[1] = kButtonPressed;
    if (!confirmed || !fort) {
        // Subtracted rather than assigned, since a raise may still be transferring: 30000 pending
        // less a drop of 30000 leaves nothing to move.
        b.pending -= difference;
        return;
    }
    Play(kSoundLoss);
    // The fortress re-prices itself against the smaller budget, which may
    // cost it its command unit and tech levels; the account is what the
    // smaller budget leaves.
    RespendFortBudget(fort);
    // Read back from the fortress, as re-pricing may have lowered it: level 4 gives index 3.
    b.techIndex = int8_t(std::clamp(int(fort->techLevel) - 1, 0, kBuilderTechSteps));
    // Command unit classes start at 8 for index 0, so class 10 gives index 2; a fortress without a
    // command unit counts as 0.
    b.commandIndex = int8_t(fort->commandUnit && fort->commandUnit->type
                                ? std::clamp(fort->commandUnit->type->unitClass - 8, 0, kBuilderCommandSteps)
                                : 0);
    // The stocks are zeroed only for the valuation and put back afterwards, so that they do not
    // count as points spent.
    const float amounts[3] = {fort->crystal, fort->ore, fort->rock};
    fort->crystal = fort->ore = fort->rock = 0.0f;
    const int32_t left = ClassBudget(b.classIndex) - int32_t(ComputeFortValue(fort));
    fort->crystal = amounts[0], fort->ore = amounts[1], fort->rock = amounts[2];
    // Replaces any earlier pending amount so that the transfer ends at left: with 20000 left and
    // 50000 in the account, pending becomes -30000. A negative left counts as 0.
    b.pending = std::max(left, 0) - b.budget;
}

}  // namespace

void AnswerBuilderQuestion(uint8_t result) {
    const BuilderQuestion question = g_question;
    // Cleared before acting, so a repeated answer finds None and does nothing.
    g_question = BuilderQuestion::None;
    FortBuilder* b = TheFortBuilder;
    // Any answer but Yes drops the question and leaves the design as it was.
    if (!b || result != kModalAnswerYes) return;
    Fort* fort = BuilderFort();
    switch (question) {
        case BuilderQuestion::LeaveUnsaved:
        case BuilderQuestion::Leave: b->state = kBuilderLeaveRequested; break;
        case BuilderQuestion::LoadUnsaved: OpenBuilderFileDialog(*b, 0); break;
        case BuilderQuestion::DeleteUnsaved: ResetToDefaultDesign(*b, fort); break;
        case BuilderQuestion::LowerTech: DoLowerTech(*b, fort, true); break;
        case BuilderQuestion::LowerCommand: DoLowerCommand(*b, fort, true); break;
        case BuilderQuestion::LowerClass: DoLowerClass(*b, fort, true); break;
        case BuilderQuestion::None: break;
    }
}

// Meant to be called repeatedly: 25000 pending points move as 10000, 10000 and 5000. The armed
// flags let the sound play once per class change instead of at each step, and the class button
// stays pressed until pending reaches 0.
void TransferStep(FortBuilder& b) {
    if (b.pending > 0) {
        const int32_t step = std::min(b.pending, kBuilderTransferStep);
        b.budget = std::min(b.budget + step, kBuilderMaxPoints);
        b.pending -= step;
        if (b.upSoundArmed) Play(kSoundPointsUp), b.upSoundArmed = 0;
        b.classButton[0] = kButtonPressed;
    } else if (b.pending < 0) {
        const int32_t step = std::min(-b.pending, kBuilderTransferStep);
        b.budget -= step;
        b.pending += step;
        if (b.budget < 0) b.budget = 0;
        if (b.downSoundArmed) Play(kSoundPointsDown), b.downSoundArmed = 0;
        b.classButton[1] = kButtonPressed;
    }
    if (b.pending == 0) b.classButton[0] = b.classButton[1] = kButtonNormal;
}

bool RaiseTech(FortBuilder& b, Fort* fort) {
    const int32_t cost = TechStepCost(b.techIndex);
    if (!fort || b.techIndex >= kBuilderTechSteps || cost > b.budget) return Refuse();
    Play(kSoundAccepted);
    b.budget -= cost;
    ++b.techIndex;
    fort->techLevel = float(b.techIndex + 1);
    // The player's chosen type stays chosen: a higher level only adds types.
    RebuildLists();
    return true;
}

bool LowerTech(FortBuilder& b, Fort* fort) {
    if (!fort || b.techIndex <= 0) return Refuse();
    Play(kSoundAccepted);
    // The index is already the level after the step. Returning false here means that nothing has
    // changed yet; the step waits for the answer.
    if (HasUnitsAbove(fort, float(b.techIndex))) {
        Ask(BuilderQuestion::LowerTech, kUnitsLost);
        return false;
    }
    DoLowerTech(b, fort, false);
    return true;
}

bool RaiseCommand(FortBuilder& b, Fort* fort) {
    const int32_t cost = CommandStepCost(b.commandIndex);
    // The upgrade is the last condition, so it is tried only when the limit and the price allow
    // it, and a failed one costs nothing.
    if (!fort || b.commandIndex >= kBuilderCommandSteps || cost > b.budget || !UpgradeCommandUnit(fort))
        return Refuse();
    Play(kSoundAccepted);
    b.budget -= cost;
    ++b.commandIndex;
    return true;
}

bool LowerCommand(FortBuilder& b, Fort* fort) {
    if (!fort || b.commandIndex <= 0) return Refuse();
    // Decides the course before anything changes: an impossible shrink is refused, one that cuts
    // units or hexes asks first, and any other goes ahead at once.
    const int shrink = CanShrinkCommand(fort);
    if (shrink == kShrinkImpossible) return Refuse();
    Play(kSoundAccepted);
    if (shrink == kShrinkCutsUnits) {
        Ask(BuilderQuestion::LowerCommand, kUnitsRemoved);
        return false;
    }
    if (shrink == kShrinkCutsHexes) {
        Ask(BuilderQuestion::LowerCommand, kLandRemoved);
        return false;
    }
    DoLowerCommand(b, fort, false);
    return true;
}

bool RaiseClass(FortBuilder& b, Fort* fort) {
    // Points still coming in block another raise, but a drain in progress does not; LowerClass
    // applies the mirrored rule.
    if (b.pending > 0 || b.classIndex >= kBuilderTopClassByButton) return Refuse();
    Play(kSoundAccepted);
    // The new class's extra points are not spendable at once; they reach the account through
    // TransferStep.
    b.pending += ClassBudget(b.classIndex + 1) - ClassBudget(b.classIndex);
    ++b.classIndex;
    if (fort) fort->style = uint8_t(b.classIndex);
    b.classButton[0] = kButtonPressed;
    b.upSoundArmed = 1;
    return true;
}

bool LowerClass(FortBuilder& b, Fort* fort) {
    if (b.pending < 0 || b.classIndex <= 0) return Refuse();
    Play(kSoundAccepted);
    const int32_t difference = ClassBudget(b.classIndex) - ClassBudget(b.classIndex - 1);
    // A drop equal to the account still goes through without a question: with 30000 points, 30000
    // passes and 30001 asks.
    if (difference > b.budget) {
        Ask(BuilderQuestion::LowerClass, kClassDrop);
        return false;
    }
    DoLowerClass(b, fort, false);
    return true;
}

void OpenBuilderFileDialog(FortBuilder& b, int32_t mode) {
    // A dialog that is already open is kept, and mode then has no effect.
    if (!TheFileDialog) TheFileDialog = new FileDialog(nullptr, "for", mode, kFileDialogBuilder);
    b.state = kBuilderFileDialog;
}

// Leaving always asks, with a text that depends on b.modified; loading and deleting ask only when
// there are unsaved changes.
void ClickBuilderControl(FortBuilder& b, Fort* fort, uint32_t control) {
    switch (control) {
        case kControlReturn:
            Play(kSoundAccepted);
            if (b.modified) Ask(BuilderQuestion::LeaveUnsaved, kUnsaved);
            else Ask(BuilderQuestion::Leave, kLeave);
            break;
        case kControlTestDrive: StartTestDrive(b, fort); break;
        case kControlLoad:
            Play(kSoundAccepted);
            if (b.modified) Ask(BuilderQuestion::LoadUnsaved, kUnsaved);
            else OpenBuilderFileDialog(b, 0);
            break;
        case kControlSave:
            // Saving waits until the transfer has ended, since until then the account does not yet
            // match the class.
            if (b.pending != 0) {
                Refuse();
                break;
            }
            Play(kSoundAccepted);
            OpenBuilderFileDialog(b, 1);
            break;
        case kControlDelete:
            Play(kSoundAccepted);
            if (b.modified) Ask(BuilderQuestion::DeleteUnsaved, kUnsaved);
            else ResetToDefaultDesign(b, fort);
            break;
        case kControlTechUp: RaiseTech(b, fort); break;
        case kControlTechDown: LowerTech(b, fort); break;
        case kControlCommandUp: RaiseCommand(b, fort); break;
        case kControlCommandDown: LowerCommand(b, fort); break;
        case kControlClassUp: RaiseClass(b, fort); break;
        case kControlClassDown: LowerClass(b, fort); break;
        default: break;
    }
}

}  // namespace velmora
