#include "frontend/builder/builder_design.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fort/fort.h"
#include "fort/fort_budget.h"
#include "fort/fort_builder.h"
#include "fort/fort_file.h"
#include "frontend/builder/builder_hooks.h"
#include "frontend/builder/builder_shares.h"
#include "frontend/builder/builder_tables.h"
#include "frontend/builder_screen_mode.h"
#include "game/player_view.h"
#include "game/unit_type.h"
#include "gui/dialog/modal_box.h"
#include "platform/base/trunc_to_int.h"
#include "platform/file/file_system.h"
#include "platform/file/find_data_file.h"
#include "platform/input/mouse.h"
#include "platform/sound/game_sound.h"
#include "unit/fort_unit.h"
#include "frontend/builder/builder_sounds.h"

namespace velmora {

namespace {

constexpr const char* kProtoName = "Proto Fort";
constexpr const char* kDefaultDesign = "human";
constexpr float kDesignDistance = 10000.0f;
constexpr int kMessageFont = 0;

const char* const kDefaultFolders[3] = {".\\forts\\Fort", ".\\forts\\general", nullptr};
const char* const kDesignExtensions[3] = {".for", ".frt", nullptr};

int CommandIndexOf(const Fort* fort) {
    if (!fort->commandUnit || !fort->commandUnit->type) return 0;
    return std::clamp(fort->commandUnit->type->unitClass - 8, 0, 4);
}

void SetDefaultShares(FortBuilder& b) {
    b.rockShare = 0.34f;
    b.crystalShare = 0.33f;
    b.oreShare = 0.33f;
}

void ClearAmounts(Fort* fort) { fort->crystal = fort->ore = fort->rock = 0.0f; }

// The points a design leaves of its class's budget: the budget less the
// fortress's value (its tech level, command unit, units and fortified
// hexes; its amounts are cleared first). This is the one valuation the
// builder's points follow, the one the design file is written and checked
// by: a design whose hexes or units are worth something from the start
// offers that much less, so that its leftover points, turned into amounts
// on saving, never lift it into a higher class.
int32_t PointsLeft(int classIndex, Fort* fort) {
    ClearAmounts(fort);
    const int32_t left = ClassBudget(classIndex) - int32_t(std::min<uint32_t>(ComputeFortValue(fort), INT32_MAX));
    return std::clamp<int32_t>(left, 0, kBuilderMaxPoints);
}

// The tool the player chose in the view (what a click does: fly, build or
// place, fortifying or not, the building list's category and the type
// chosen in each). Rebuilding the fortress from a design attaches the view
// to it afresh, which drops the tool; the builder keeps it.
FortBuilder::KeptTool ChosenTool() {
    FortBuilder::KeptTool t;
    t.kept = CurrentPlayerView != nullptr;
    if (!t.kept) return t;
    const PlayerView& v = *CurrentPlayerView;
    t.viewMode = v.viewMode;
    t.fortify = v.fortify;
    t.category = v.currentCategory;
    for (int c = 0; c < 7; ++c) t.types[c] = v.selectedTypes[c];
    return t;
}

void PutBackTool(const FortBuilder::KeptTool& t) {
    if (!t.kept || !CurrentPlayerView) return;
    PlayerView& v = *CurrentPlayerView;
    v.viewMode = t.viewMode;
    v.fortify = t.fortify;
    v.currentCategory = t.category;
    for (int c = 0; c < 7; ++c) v.selectedTypes[c] = t.types[c];
}

}  // namespace

Fort* BuilderFort() { return FollowedFort(); }

void InitialiseBuilderFort(FortBuilder& b, Fort* fort) {
    if (!fort) return;
    b.keptDistances[0] = fort->nearestFortDistance;
    b.keptDistances[1] = fort->nearestStructureDistance;
    fort->nearestFortDistance = fort->nearestStructureDistance = kDesignDistance;
    fort->techLevel = 1.0f;
    b.techIndex = 0;
    b.commandIndex = int8_t(CommandIndexOf(fort));
    b.budget = b.previousBudget = PointsLeft(b.classIndex, fort);
    SetFortName(fort, kProtoName);
    fort->rebuildPending = 1;
    if (CurrentPlayerView) CurrentPlayerView->Snap();
}

bool LoadBuilderDesign(FortBuilder& b, Fort* fort, const char* name) {
    if (!fort || !name || !name[0]) return false;
    FortFileImage* image = new FortFileImage;
    // A design that would not keep its fortress (a lone core loses its
    // command unit at once) is refused before the builder's fortress is
    // taken apart: the builder keeps the design it had.
    if (!ReadFortDesign(name, image) || !DesignHoldsTogether(*image)) {
        delete image;
        return false;
    }
    // The points the design was saved with, as the builder wrote them (a
    // 1.0 file stores none). Plain hexes cost points to grow but add
    // nothing to a fortress's value, so the budget less the value would
    // hand back every plain hex the design grew.
    const bool storesPoints = image->version != kFortFileVersion10;
    const uint32_t savedPoints = image->designValue;
    // The shares as written: a design spent to its last point carries no
    // amounts to weigh, but its file still holds the split.
    const float sum = image->shares[0] + image->shares[1] + image->shares[2];
    float shares[3] = {1.0f / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f};
    if (sum > 0.0f)
        for (int i = 0; i < 3; ++i) shares[i] = image->shares[i] / sum;
    delete image;

    FortSpec spec;
    spec.designName = name;
    spec.x = fort->x;
    spec.z = fort->z;
    spec.heading = fort->heading;
    spec.team = fort->team;
    spec.flags = fort->requestedFlags;
    spec.ownId = fort->ownId;
    const float distances[2] = {fort->nearestFortDistance, fort->nearestStructureDistance};
    fort->countsAsKill = 0;  // taking the design apart is no loss
    const FortBuilder::KeptTool tool = ChosenTool();
    // The cheat toggles the player switched on this fortress stay on: a
    // design loaded is the same fortress to the player, not a new game.
    const uint32_t toggles = fort->damageFlags;
    b.reset = 1;
    fort->ResetFort();
    fort->InitFortFromSpec(spec, fort->ownId, 0);
    fort->damageFlags = toggles;
    b.reset = 0;
    // The tool stays chosen; a type the loaded design's tech level does
    // not build gives way to the next one it does.
    PutBackTool(tool);
    if (CurrentPlayerView && CurrentPlayerView->followed == fort) CurrentPlayerView->RevalidateBuildSelection();
    fort->nearestFortDistance = distances[0];
    fort->nearestStructureDistance = distances[1];

    b.classIndex = int8_t(std::min<int>(fort->style, kBuilderClassCount - 1));
    b.style = fort->style;
    b.techIndex = int8_t(std::clamp(TruncToInt(fort->techLevel) - 1, 0, kBuilderTechSteps));
    b.commandIndex = int8_t(CommandIndexOf(fort));
    b.crystalShare = shares[0];
    b.oreShare = shares[1];
    b.rockShare = shares[2];
    // Never more than the class leaves beside the design's value (a file
    // may carry any number).
    const int32_t left = PointsLeft(b.classIndex, fort);
    b.budget = b.previousBudget =
        storesPoints ? int32_t(std::min<uint32_t>(savedPoints, uint32_t(left))) : left;
    b.pending = 0;
    b.modified = 0;
    RecomputeStartingAmounts(b);
    fort->rebuildPending = 1;
    return true;
}

bool SaveBuilderDesign(FortBuilder& b, Fort* fort, const char* name, const char* file) {
    if (!fort || !file) return false;
    if (name && name != fort->name) SetFortName(fort, name);
    fort->designValue = uint32_t(std::max(b.budget, 0));
    // With no points left the amounts are kept below one point each (worth
    // nothing) so that the file still carries the shares.
    const float points = float(std::max(b.budget, 1));
    fort->rock = b.rockShare * points / kRockPrice;
    fort->ore = b.oreShare * points / kOrePrice;
    fort->crystal = b.crystalShare * points / kCrystalPrice;
    const bool written = SaveFortFile(fort, file);
    ClearAmounts(fort);
    if (written && std::string(file) != kTestDriveFile) b.modified = 0;
    return written;
}

void ResetToDefaultDesign(FortBuilder& b, Fort* fort) {
    if (fort) {
        const std::string path = FindDataFile(kDefaultDesign, kDefaultFolders, kDesignExtensions);
        LoadBuilderDesign(b, fort, path.c_str());
        SetFortName(fort, kProtoName);
        fort->techLevel = 1.0f;
        fort->style = 0;
        b.commandIndex = int8_t(CommandIndexOf(fort));
    }
    b.classIndex = 0;
    b.techIndex = 0;
    b.budget = b.previousBudget = fort ? PointsLeft(0, fort) : ClassBudget(0);
    b.pending = 0;
    b.modified = 0;
    SetDefaultShares(b);
    RecomputeStartingAmounts(b);
}

bool StartTestDrive(FortBuilder& b, Fort* fort) {
    if (!fort) return false;
    RecomputeStartingAmounts(b);
    const float amounts[3] = {b.crystal, b.ore, b.rock};
    const uint8_t modified = b.modified;
    if (!SaveBuilderDesign(b, fort, fort->name, kTestDriveFile)) {
        // Without the file the return would have nothing to reload.
        GameSound().PlaySoundKey(kSoundRefused);
        ShowCannotBeWritten(kTestDriveFile, kMessageFont);
        return false;
    }
    b.modified = modified;
    b.keptFollowed = FollowedFort();
    b.keptTool = ChosenTool();
    GameSound().PlaySoundKey(kSoundAccepted);
    b.liveTest[0] = 1;
    b.mode = 1;
    b.view = 1;
    b.returnRequest = 0;
    BuilderTestDrive = 1;
    BuilderFramedView = 1;
    fort->nearestFortDistance = b.keptDistances[0];
    fort->nearestStructureDistance = b.keptDistances[1];
    if (TheBuilderHooks().setDistanceTest) TheBuilderHooks().setDistanceTest(true);
    if (TheBuilderHooks().useGameView) TheBuilderHooks().useGameView(true);
    fort->crystal = amounts[0];
    fort->ore = amounts[1];
    fort->rock = amounts[2];
    return true;
}

void ReturnFromTestDrive(FortBuilder& b, Fort* fort) {
    GameSound().PlaySoundKey(kSoundAccepted);
    b.liveTest[0] = 0;
    b.mode = 0;
    b.view = 0;
    b.returnRequest = 0;
    BuilderTestDrive = 0;
    BuilderFramedView = 0;
    if (fort) {
        b.keptDistances[0] = fort->nearestFortDistance;
        b.keptDistances[1] = fort->nearestStructureDistance;
        fort->nearestFortDistance = fort->nearestStructureDistance = kDesignDistance;
    }
    if (CurrentPlayerView && b.keptFollowed && CurrentPlayerView->followed != b.keptFollowed)
        CurrentPlayerView->Attach(b.keptFollowed, true);
    if (CurrentPlayerView) CurrentPlayerView->Snap();
    if (TheBuilderHooks().setDistanceTest) TheBuilderHooks().setDistanceTest(false);
    if (TheBuilderHooks().useGameView) TheBuilderHooks().useGameView(false);
    Fort* driven = b.keptFollowed ? b.keptFollowed : fort;
    const uint8_t modified = b.modified;
    if (driven) LoadBuilderDesign(b, driven, kTestDriveFile);
    b.modified = modified;
    if (FileSystem* files = GameFileSystem()) files->RemoveLooseFile(kTestDriveFile);
    else std::remove(kTestDriveFile);
    if (driven) driven->rebuildPending = 1;
    PutBackTool(b.keptTool);
    b.keptTool.kept = false;
    FlushMouseInput();
    b.frames = 3;
}

}  // namespace velmora
