// Saving, finding, loading and applying fortress designs.
#include "fort/fort_file.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "fort/battle_design.h"
#include "fort/fort.h"
#include "fort/fort_balance.h"
#include "fort/fort_budget.h"
#include "fort/fort_tuning_values.h"
#include "fort/hex_neighbours.h"
#include "fort/builder_command.h"
#include "game/game_choices.h"
#include "game/hex_cells.h"
#include "game/unit_data.h"
#include "network/net_game.h"
#include "platform/file/file_system.h"
#include "platform/file/game_file.h"
#include "platform/base/trace.h"
#include "platform/file/find_data_file.h"
#include "render/model/model_slots.h"
#include "unit/footprint.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"

namespace velmora {

namespace {

// Moves fortress designs between a live Fort and a design file, always by way of a FortFileImage
// on the heap that the function allocating it also deletes. Saving fills the image from the
// fortress and writes it out. Loading has PrepareBattleDesign fill the image, then copies it onto
// the fortress and builds its units one by one. The remaining readers need no fortress: they
// return the design, a check result or just its style. Allocations do not throw, so running out of
// memory ends in the ordinary failure result.
constexpr int kWorldFolderCount = 14;
// The world's own folder first, then the general one.
const char* const kFortFolders[kWorldFolderCount][3] = {
    {".\\forts\\greyvale", ".\\forts\\general", nullptr}, {".\\forts\\charcoal", ".\\forts\\general", nullptr},
    {".\\forts\\twilight", ".\\forts\\general", nullptr}, {".\\forts\\lizard", ".\\forts\\general", nullptr},
    {".\\forts\\sawtooth", ".\\forts\\general", nullptr}, {".\\forts\\Queens", ".\\forts\\general", nullptr},
    {".\\forts\\Glacier", ".\\forts\\general", nullptr},  {".\\forts\\Swallowd", ".\\forts\\general", nullptr},
    {".\\forts\\LavaLake", ".\\forts\\general", nullptr}, {".\\forts\\Mirror", ".\\forts\\general", nullptr},
    {".\\forts\\Meadow", ".\\forts\\general", nullptr},   {".\\forts\\Crystal", ".\\forts\\general", nullptr},
    {".\\forts\\Fort", ".\\forts\\general", nullptr},     {".\\forts\\R", ".\\forts\\general", nullptr},
};
// Used for a world index outside the table, such as -1 or 14.
const char* const kGeneralOnly[2] = {".\\forts\\general", nullptr};
const char* const kFortExtensions[3] = {".for", ".frt", nullptr};

constexpr uint32_t kFortifiedHexEffect = 91;

}  // namespace

// A name is looked up in the folders of CurrentWorld, so the same name can give a different design
// in another world. The read result is held in ok so that the file is closed whether or not the
// read succeeds.
bool ReadFortDesign(const char* name, FortFileImage* image) {
    FileSystem* files = GameFileSystem();
    if (!files || !name || !name[0]) return false;
    const std::string path = FindDataFile(name, FortFileFolders(CurrentWorld), kFortExtensions);
    GameFile* file = files->OpenFile(path.c_str(), "rb", __FILE__, __LINE__);
    if (!file) return false;
    const bool ok = ReadFortFile(image, file);
    files->CloseFile(&file);
    return ok;
}

namespace {

// The fortress as a design image (the units standing on it).
void ImageFromFort(const Fort* fort, FortFileImage* image) {
    image->version = kFortFileVersion12;
    // The tech level is written as at least 1: 0.5 is stored as 1.0, while 3.0 stays 3.0.
    image->techLevel = fort->techLevel < 1.0f ? 1.0f : fort->techLevel;
    image->shares[0] = fort->crystal;
    image->shares[1] = fort->ore;
    image->shares[2] = fort->rock;
    image->style = fort->style;
    image->designValue = fort->designValue;
    // At most 32 bytes are copied into a 33-byte array cleared beforehand, so the name stays
    // null-ended even when it fills all 32.
    std::memset(image->name, 0, sizeof image->name);
    std::memcpy(image->name, fort->name, strnlen(fort->name, kFortFileNameSize));
    std::memcpy(image->grid, fort->hexGrid, sizeof image->grid);
    // Damage is not design: hexes lost to attacks, craters (hexes shot to no
    // hit points that their neighbours hold in place, as under a lost unit)
    // and the hex its builder is building now are written as the hexes they
    // were. A design file holds no craters, and a fortress saved after a
    // fight (the career carries the player's on) written with its holes
    // would fail the design check, which replaces a design it changes by its
    // command unit alone. Its units are the ones standing on it: a unit lost
    // and not built again is not carried on.
    constexpr uint32_t kRebuiltMarks = kHexLost | kHexLostFortified | kHexBuildQueueMark;
    // A missing hex with one of the marks comes back fortified only if kHexLostFortified is set,
    // while a crater is still present and so is judged by its own kHexFortified bit. A missing hex
    // without marks stays empty.
    for (HexCell& cell : image->grid) {
        if (!(cell & kHexPresent) && (cell & kRebuiltMarks))
            cell = FullHexCell((cell & kHexLostFortified) != 0);
        else if ((cell & kHexPresent) && (cell & kHexCrater))
            cell = FullHexCell((cell & kHexFortified) != 0);
    }
    // This runs after the loop, so a target hex that is present by then keeps its kind whatever
    // the builder's command says. InGrid is tested before Index is used on the grid.
    const HexPos target = fort->builderTarget;
    if ((fort->builderCommand == kBuilderBuildNormal || fort->builderCommand == kBuilderBuildFortified) &&
        target.InGrid() && !(image->grid[target.Index()] & kHexPresent))
        image->grid[target.Index()] = FullHexCell(fort->builderCommand == kBuilderBuildFortified);
    image->units.clear();
    if (!fort->units) return;
    for (int i = 0; i < fort->units->count; ++i) {
        const FortUnit* unit = static_cast<const FortUnit*>(fort->units->data[i]);
        // Only units that both stand on this fortress and belong to it are written. The type must
        // be set because the index below is taken from it.
        if (!unit || unit->fort != fort || unit->owner != fort || !unit->type) continue;
        FortFileUnit record;
        record.facing = uint8_t(unit->facing);
        record.x = uint8_t(unit->at.x);
        record.y = uint8_t(unit->at.y);
        // The index is a pointer difference, so the type has to point into the table that starts
        // at UnitTypeAt(0).
        record.typeIndex = uint16_t(unit->type - UnitTypeAt(0));
        const char* shortName = UnitTypeName(*unit->type, 2);
        std::memcpy(record.shortName, shortName, strnlen(shortName, kFortFileShortNameSize));
        image->units.push_back(record);
    }
}

}  // namespace

const char* const* FortFileFolders(int world) {
    return world >= 0 && world < kWorldFolderCount ? kFortFolders[world] : kGeneralOnly;
}

// Builds one unit of a design on the fortress. A record that fails any test is skipped without a
// result, so the caller's loop goes on with the next one and the fortress simply lacks that unit.
void ApplyUnitRecord(const FortFileUnit& record, Fort* fort) {
    if (!fort || record.typeIndex == kNoUnitType) return;
    const UnitType* type = UnitTypeAt(record.typeIndex);
    if (!type) return;
    if (!GetUnitModelRef(type->unitClass)) {
        Trace("Unit %s has no model.\n", UnitTypeName(*type, 0));
        return;
    }
    // Units of build category 0 come from a design only where allowed.
    if ((type->category & 7) == 0 && !(fort->effectiveFlags & kFortDesignCategory0)) return;
    FortUnit* unit = new (std::nothrow) FortUnit;
    if (!unit) return;
    const HexPos at{record.x, record.y};
    // After a failed build the unit is still owned here and must be deleted; after a successful
    // one it is left to live on.
    if (!BuildFortUnit(unit, fort, fort, &at, record.facing, type, 1, nullptr)) {
        delete unit;
        return;
    }
    unit->typeIndex = record.typeIndex;
    // The first unit with a type index from 8 to 12 becomes the command unit; a later one does not
    // replace it.
    if (record.typeIndex >= kCommandTypeFirst && record.typeIndex <= kCommandTypeLast && !fort->commandUnit)
        fort->commandUnit = unit;
}

void ApplyFortFileToFort(const FortFileImage& image, Fort* fort) {
    if (!fort) return;
    fort->techLevel = image.techLevel;
    fort->crystal = image.shares[0];
    fort->ore = image.shares[1];
    fort->rock = image.shares[2];
    fort->style = image.style;
    fort->designValue = image.designValue;
    SetFortName(fort, image.name);
    // Mass and costs restart from fixed values and are summed again over the grid, so nothing of
    // the previous design's hexes remains in them.
    fort->mass = 10.0f;
    fort->hexCost[0] = fort->hexCost[1] = fort->hexCost[2] = 0.0f;
    for (int i = 0; i < kFortCellCount; ++i) {
        HexCell cell = image.grid[i];
        if (cell & kHexPresent) {
            const bool fortified = (cell & kHexFortified) != 0;
            // The hit points stored in the file are replaced by the full value for the hex's kind,
            // so a design never brings damage with it.
            cell = (cell & ~kHexHitPointsMask) | FullHexHitPoints(fortified);
            fort->mass += HexMass(fortified);
            for (int r = 0; r < 3; ++r) fort->hexCost[r] += HexCost(fortified, r);
        }
        // Empty cells are copied too, which clears hexes the fortress had there before.
        fort->hexGrid[i] = cell;
        // The grid index splits back into a position: 70 gives x = 70 / 32 = 2 and y = 70 % 32 =
        // 6.
        if ((cell & kHexPresent) && (cell & kHexFortified))
            fort->SpawnEffectAtHex(HexPos{uint32_t(i / 32), uint32_t(i % 32)}, kFortifiedHexEffect);
    }
    UpdateFortMass(fort);
    RebuildNeighbourMasks(fort);
    // Units come last, when the grid, mass and neighbour masks already belong to the new design.
    for (const FortFileUnit& record : image.units) ApplyUnitRecord(record, fort);
}

bool SaveFortFile(Fort* fort, const char* path) {
    FileSystem* files = GameFileSystem();
    if (!fort || !path || !files) return false;
    // 1.
    const uint8_t style = fort->style;
    // Step 2 may change the style and shares for the file's sake, so the fortress's own values are
    // kept here and put back in step 5, on failure as well.
    const float kept[3] = {fort->crystal, fort->ore, fort->rock};
    // 2.
    if (!TheNetGame) {
        UpdateStyleFromValue(fort);
        NormaliseResourceShares(fort);
    }
    // 3.
    FortFileImage* image = new (std::nothrow) FortFileImage;
    bool ok = image != nullptr;
    if (ok) {
        ImageFromFort(fort, image);
        // 4. Written beside the old file and renamed over it only once
        // complete, so a failed save never destroys the old design.
        const std::string temporary = std::string(path) + ".tmp";
        GameFile* file = files->OpenFile(temporary.c_str(), "wb", __FILE__, __LINE__);
        ok = file != nullptr;
        if (ok) {
            ok = WriteFortFile(*image, file);
            // The file is closed before the rename, and the temporary one is removed if either the
            // write or the rename fails.
            files->CloseFile(&file);
            if (ok) ok = files->RenameLooseFile(temporary.c_str(), path);
            if (!ok) files->RemoveLooseFile(temporary.c_str());
        }
    }
    // 5.
    delete image;
    fort->style = style;
    fort->crystal = kept[0];
    fort->ore = kept[1];
    fort->rock = kept[2];
    return ok;
}

// Only an unreadable design fails the load; with any other DesignFault value the prepared image is
// applied. On failure the fortress is left as it was.
bool LoadFortFile(Fort* fort, const FortSpec& spec) {
    if (!fort) return false;
    FortFileImage* image = new (std::nothrow) FortFileImage;
    if (!image) return false;
    const bool read = PrepareBattleDesign(spec, image) != DesignFault::Unreadable;
    if (read) {
        ApplyFortFileToFort(*image, fort);
        // Applying the image sets the design's own name, so the name from the spec has to be set
        // afterwards to win.
        if (spec.fortName && spec.fortName[0]) SetFortName(fort, spec.fortName);
        DistributeBudgetAfterLoad(fort);
    }
    delete image;
    return read;
}

int LoadFortFileImage(const char* name, FortFileImage* out) {
    FortFileImage* image = new (std::nothrow) FortFileImage;
    if (!image) return 0;
    int result = 0;
    // DesignHoldsTogether judges the design as read, before CheckFortDesign may correct it in
    // place. The flag is raised by one to keep 0 for failure: an unchanged design gives 1, a
    // changed one 2. The copy in out is taken after the check, and out is untouched when the
    // result is 0.
    if (ReadFortDesign(name, image) && DesignHoldsTogether(*image)) {
        result = CheckFortDesign(image, 1, 0, 0) + 1;
        if (out) *out = *image;
    }
    delete image;
    return result;
}

int32_t ReadFortFileClass(const char* path) {
    FileSystem* files = GameFileSystem();
    if (!files || !path || !path[0]) return -1;
    GameFile* file = files->OpenFile(path, "rb", __FILE__, __LINE__);
    if (!file) return -1;
    FortFileImage* image = new (std::nothrow) FortFileImage;
    const bool ok = image && file->IsOpen() && ReadFortFile(image, file);
    files->CloseFile(&file);
    // The style is an unsigned byte, so -1 cannot be mistaken for a stored value.
    const int32_t style = ok ? int32_t(image->style) : -1;
    delete image;
    return style;
}

void ReloadGameTables() {
    LoadUnitDataFile();
    BuildFootprintTables();
    BuildHexDistanceOrder();
}

}  // namespace velmora
