/*
 * Answers the builder's questions about its controls, prices and labels by lookup in constant
 * arrays, keeping no state of its own. Lookups check the index first and give 0 or null outside
 * the table, so a caller need not clamp. BuilderTooltip also reads the tech, command and class
 * index of the FortBuilder, so its answer follows the present design; the frame code asks it again
 * on each panel update.
 */
#include "frontend/builder/builder_tables.h"

#include "fort/fort_budget.h"
#include "fort/fort_builder.h"

namespace velmora {

namespace {

const char* const kClassNames[kBuilderClassCount] = {"IONUS CLASS",    "ATMUS CLASS",     "NIMBUS CLASS",
                                                     "CUMULUS CLASS",  "HURRICANE CLASS", "APOCALYPSE CLASS"};
// Entry i pays for the step from index i to i + 1: entry 0 takes tech level 1 to 2 for 6000, and
// all seven together cost 200000.
constexpr int32_t kTechStepCost[kBuilderTechSteps] = {6000, 9000, 10000, 20000, 35000, 50000, 70000};
constexpr int32_t kCommandStepCost[kBuilderCommandSteps] = {30000, 35000, 45000, 75000};

// Indexed by the present command, not the target. Four steps join five commands, so index 2,
// Delta, offers Epsilon, and index 4 holds the refusal.
const char* const kCommandUpTips[5] = {"Upgrade to Beta Command", "Upgrade to Delta Command",
                                       "Upgrade to Epsilon Command", "Upgrade to Gamma Command",
                                       "Cannot upgrade beyond Gamma Command"};
const char* const kCommandDownTips[5] = {"Cannot downgrade beyond Alpha Command", "Downgrade to Alpha Command",
                                         "Downgrade to Beta Command", "Downgrade to Delta Command",
                                         "Downgrade to Epsilon Command"};
// Entry 4 already refuses although class index 5 exists, in keeping with kBuilderTopClassByButton.
const char* const kClassUpTips[kBuilderClassCount] = {
    "Upgrade to Atmus Class",  "Upgrade to Nimbus Class",          "Upgrade to Cumulus Class",
    "Upgrade to Hurricane Class", "Cannot upgrade beyond Hurricane Class", "Cannot upgrade beyond Apocalypse Class"};
const char* const kClassDownTips[kBuilderClassCount] = {
    "Cannot downgrade beyond Ionus Class", "Downgrade to Ionus Class",   "Downgrade to Atmus Class",
    "Downgrade to Nimbus Class",           "Downgrade to Cumulus Class", "Downgrade to Hurricane Class"};

// N is deduced from the array, so the bound follows the table when entries are added.
template <int N>
const char* Pick(const char* const (&texts)[N], int index) {
    return index >= 0 && index < N ? texts[index] : nullptr;
}

}  // namespace

bool IsBuilderControl(uint32_t id) {
    // The blank id 21 counts as a control though it has no tooltip. The panel's 255 does not, so
    // HitTest asks for it separately.
    return (id >= kControlReturn && id <= kControlBlank) || id == kControlClassUp || id == kControlClassDown;
}

int32_t ClassBudget(int classIndex) {
    return classIndex >= 0 && classIndex < kBuilderClassCount ? int32_t(StyleBudget[classIndex]) : 0;
}

const char* ClassName(int classIndex) { return Pick(kClassNames, classIndex); }

int32_t TechStepCost(int techIndex) {
    return techIndex >= 0 && techIndex < kBuilderTechSteps ? kTechStepCost[techIndex] : 0;
}

int32_t CommandStepCost(int commandIndex) {
    return commandIndex >= 0 && commandIndex < kBuilderCommandSteps ? kCommandStepCost[commandIndex] : 0;
}

// The results are string literals, so the frame code can keep the pointer in b.tooltip without
// owning it.
const char* BuilderTooltip(uint32_t control, const FortBuilder& b) {
    switch (control) {
        case kControlReturn: return "Return to Main Menu";
        case kControlTestDrive: return "Test Drive Your Fortress";
        case kControlLoad: return "Load a Saved Fortress";
        case kControlSave: return "Save Your Fortress";
        case kControlDelete: return "Delete Current Fortress";
        case kControlTechUp:
            // techIndex counts from 0 and the level shown is one higher: seven steps end at index
            // 7, level 8.
            return b.techIndex >= kBuilderTechSteps ? "Tech Level 8 is the maximum" : "Increase Fortress Tech Level";
        case kControlTechDown:
            return b.techIndex <= 0 ? "Tech Level 1 is the minimum" : "Decrease Fortress Tech Level";
        case kControlCommandUp: return Pick(kCommandUpTips, b.commandIndex);
        case kControlCommandDown: return Pick(kCommandDownTips, b.commandIndex);
        case kControlCrystalUp: return "Increase Crystal Ratio";
        case kControlCrystalDown: return "Decrease Crystal Ratio";
        case kControlRockUp: return "Increase Rock Ratio";
        case kControlRockDown: return "Decrease Rock Ratio";
        case kControlOreUp: return "Increase Ore Ratio";
        case kControlOreDown: return "Decrease Ore Ratio";
        case kControlClassUp: return Pick(kClassUpTips, b.classIndex);
        case kControlClassDown: return Pick(kClassDownTips, b.classIndex);
        default: return nullptr;
    }
}

}  // namespace velmora
