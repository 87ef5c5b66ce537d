// Loading a world from its folder.
#include "world/world_loading.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "platform/debug/report_error.h"
#include "frontend/front_end_state.h"
#include "game/game_choices.h"
#include "game/unit_data.h"
#include "platform/file/file_system.h"
#include "platform/file/game_file.h"
#include "platform/file/find_data_file.h"
#include "render/model/model_records.h"
#include "world/world_folders.h"
#include "world/collision_data.h"
#include "world/layer_file.h"
#include "world/link_graph.h"
#include "world/sector_maps.h"
#include "world/world_model.h"

namespace velmora {

// An input of LoadWorld, which builds the path of models.txt from it, so it must be set first.
std::string WorldDirectory;
std::string GroundDirectory;
ModelManager* StructureBank = nullptr;
ModelManager* MountainBank = nullptr;
ModelManager* LedgeBank = nullptr;
ModelInstance GroundInstance;
// Stays null until a ground line of models.txt has loaded its model.
ModelInstance* GroundInstancePointer = nullptr;
int32_t AlternateViewSwitch = 0;

// Each row gives the keyword, the category stored in the model type, and the tag and load mode
// handed to the slot.
const ModelKeyword ModelKeywords[kModelKeywordCount] = {
    {"terrain", kCategoryTerrain, ModelTag('T', 'F'), 3},   {"mountain", kCategoryMountain, ModelTag('M', 'F'), 3},
    {"ledge", kCategoryLedge, ModelTag('M', 'F'), 3},       {"ore", kCategoryOre, ModelTag('M', 'F'), 2},
    {"cloud", kCategoryCloud, ModelTag('C', 'F'), 3},       {"city", kCategoryCity, ModelTag('T', 'F'), 3},
    {"building", kCategoryBuilding, ModelTag('B', 'F'), 3}, {"silo", kCategorySilo, ModelTag('B', 'F'), 2},
    {"flaksilo", kCategoryFlakSilo, ModelTag('B', 'F'), 2}, {"lavavent", kCategoryLavaVent, ModelTag('B', 'F'), 3},
    {"jumpgate", kCategoryJumpGate, ModelTag('B', 'F'), 2}, {"ground", kCategoryGround, ModelTag('G', 'F'), 3},
    {"fog", kCategoryFog, ModelTag('M', 'F'), 3},           {"wind", kCategoryWind, ModelTag('M', 'F'), 3},
    {"nav", kCategoryNav, ModelTag('M', 'F'), 3},
};

namespace {

constexpr int kLineSize = 256;
constexpr int kWordSize = 256;

// The located file names of the slots (the slots keep pointers to them).
std::string g_slotFiles[kWorldModelCount];

// Case is ignored, so "Mountain" and "mountain" find the same row. An unknown word gives null and
// its line is skipped.
const ModelKeyword* FindKeyword(const char* word) {
    for (const ModelKeyword& k : ModelKeywords)
        if (strcasecmp(k.keyword, word) == 0) return &k;
    return nullptr;
}

// Whether a located model file exists (in an archive or on disk).
bool ModelFileExists(const std::string& path) {
    FileSystem* files = GameFileSystem();
    if (!files) return false;
    return files->IsArchived(path.c_str()) || files->IsLooseFileReadable(path.c_str());
}

// Registers and loads the model of a line in slot i; the model or null.
Model* LoadSlotModel(int i, const char* fileWord, const ModelKeyword& keyword, const char* const* searchRecord) {
    // Emptied first, so that a failure below does not leave an earlier world's model in this
    // entry, and so that GetModelRef does load the new one.
    WorldModelTable[i] = nullptr;
    const std::string name = std::string(fileWord) + ".UNT";
    // Kept in the static array because the slot stores only the pointer; a local string would
    // leave it dangling.
    g_slotFiles[i] = FindDataFile(name.c_str(), searchRecord, nullptr);
    // A model file that is nowhere cannot be loaded.
    if (!ModelFileExists(g_slotFiles[i])) return nullptr;
    SetModelTableEntry(WorldModelBank, g_slotFiles[i].c_str(), i, WorldModelTable, kWorldModelCount,
                       keyword.loadMode, keyword.tag, keyword.category);
    // SetModelTableEntry describes the slot, and this call then loads the model through it.
    Model** ref = GetModelRef(&WorldModelBank[i]);
    return ref ? *ref : nullptr;
}

// The ground sits at the origin without a parent, and its radii are the fixed kGroundRadius. The
// pointer is set last, once the instance is complete.
void SetGroundModel(Model* model) {
    GroundInstance.model = model;
    GroundInstance.local = kIdentityMatrix4;
    GroundInstance.parent = nullptr;
    GroundInstance.groundRadius = kGroundRadius;
    GroundInstance.sphereRadius = kGroundRadius;
    GroundInstance.groundRadiusSq = kGroundRadius * kGroundRadius;
    ModelInstance::CacheVertexPositions(&GroundInstance);
    GroundInstancePointer = &GroundInstance;
}

// Reads models.txt; the number of model types made.
int ReadModelList(GameFile* file, const char* const* searchRecord) {
    int count = 0;
    char line[kLineSize + 1];
    while (file->Gets(line, sizeof line)) {
        // Drops comment lines and lines too short to hold three words.
        if (line[0] == '/' || std::strlen(line) < 4) continue;
        char words[4][kWordSize] = {};
        // The width 255 leaves room for the closing zero in each 256-byte word. The fourth word is
        // optional.
        const int n = std::sscanf(line, "%255s %255s %255s %255s", words[0], words[1], words[2], words[3]);
        if (n < 3) continue;
        const ModelKeyword* keyword = FindKeyword(words[0]);
        if (!keyword) continue;
        if (keyword->category == kCategoryGround) {
            GroundDirectory = WorldDirectory;
            if (GroundDirectory.empty() || GroundDirectory.back() != '\\') GroundDirectory += '\\';
            GroundDirectory += words[2];
            // The ground needs a slot of its own: with every slot taken
            // there is none to load it into.
            if (count >= kMaxModelTypes) {
                ReportError("All the terrain is loaded--data for %s can't be loaded.", line);
                break;
            }
            // The ground is not a model type, so count does not advance and the next line loads
            // into the same slot. GroundInstance holds the model pointer itself and does not
            // depend on the table entry.
            if (Model* model = LoadSlotModel(count, words[1], *keyword, searchRecord)) SetGroundModel(model);
            continue;
        }
        if (count >= kMaxModelTypes) {
            ReportError("All the terrain is loaded--data for %s can't be loaded.", line);
            break;
        }
        const WorldEntry* entry = n >= 4 ? FindWorldEntry(words[3]) : nullptr;
        // The index is the distance from the first entry. A missing or unknown fourth word falls
        // back to entry 0.
        const uint32_t entryIndex = entry ? uint32_t(entry - WorldEntryAt(0)) : 0;
        // A failed load leaves count alone, so the next line takes this slot and the types stay
        // without gaps.
        if (!LoadSlotModel(count, words[1], *keyword, searchRecord)) continue;
        ModelType& type = ModelTypes[count];
        // Clears what an earlier world left here. The copy below stops one byte short of the
        // field, so a cut name still ends in zero.
        type = ModelType{};
        // Names longer than the field are cut.
        std::memcpy(type.name, words[2], strnlen(words[2], kModelTypeNameSize - 1));
        type.tag = keyword->tag;
        type.category = ModelCategory(keyword->category);
        type.worldEntry = entryIndex;
        ++count;
    }
    return count;
}

// Relies on the order of the enum: everything from kCategoryBuilding to kCategoryLavaVent shares
// the structure bank. Categories that match no test give null.
ModelManager* BankOf(ModelCategory c) {
    if (c >= kCategoryBuilding && c <= kCategoryLavaVent) return StructureBank;
    if (c == kCategoryMountain || c == kCategoryOre) return MountainBank;
    if (c == kCategoryLedge) return LedgeBank;
    return nullptr;
}

std::string LayerName(const char* setup, const char* network, const char* career, int mission) {
    char name[64];
    // The set-up flag wins over the network flag, and career is what remains. Mission 4 in a
    // network game gives "multi4".
    const char* pattern = SetupGameFlag ? setup : (NetworkGameFlag ? network : career);
    std::snprintf(name, sizeof name, pattern, mission);
    return name;
}

}  // namespace

// There are two ways to have no model: null for a missing or out-of-range slot, and a valid
// address holding null when there is no file name or the load failed. Callers must test both the
// result and what it points to.
Model** GetModelRef(ModelSlot* slot) {
    if (!slot || !slot->table || slot->slotIndex < 0 || slot->slotIndex >= slot->tableSize) return nullptr;
    Model** ref = &slot->table[slot->slotIndex];
    // Already loaded, so later calls cost only this test.
    if (*ref) return ref;
    if (!slot->fileName) {
        ReportError("Unable to load unit %d\n", int(slot->slotIndex));
        return ref;
    }
    LoadUnitModel(slot->fileName, slot->slotIndex, slot->table, slot->tableSize, slot->lodRow, slot->kind,
                  int32_t(slot->subkind));
    return ref;
}

std::string MissionLayerName(int mission) { return LayerName("single%d", "multi%d", "mission%d", mission); }
std::string PointLayerName(int mission) { return LayerName("psingle%d", "pmulti%d", "point%d", mission); }

const char* WorldDirectoryName() {
    const size_t at = WorldDirectory.find_last_of('\\');
    // For ".\worlds\lizard" this is "lizard"; without a backslash it is the whole string. The
    // pointer reaches into WorldDirectory and is good only until that string changes.
    return WorldDirectory.c_str() + (at == std::string::npos ? 0 : at + 1);
}

// The pointers are reset after deletion, so calling this with no banks, or twice in a row, does no
// harm. The link graph goes with them.
void FreeWorldBanks() {
    delete StructureBank;
    delete MountainBank;
    delete LedgeBank;
    StructureBank = MountainBank = LedgeBank = nullptr;
    FreeLinkGraph();
}

void LoadWorld(const char* const* searchRecord) {
    // 1.
    GroundDirectory.clear();
    GroundInstancePointer = nullptr;
    FileSystem* files = GameFileSystem();
    const std::string path = WorldDirectory + "\\models.txt";
    GameFile* file = files ? files->OpenFile(path.c_str(), "rb", __FILE__, __LINE__) : nullptr;
    // On failure the ground has already been dropped, but the banks, model types and layers of the
    // previous world are still in place.
    if (!file) {
        ReportError("Couldn't find world model file %s", path.c_str());
        return;
    }
    // 2.
    FreeWorldBanks();
    StructureBank = new (std::nothrow) ModelManager(1);
    MountainBank = new (std::nothrow) ModelManager(1);
    LedgeBank = new (std::nothrow) ModelManager(1);
    // The switch is read only here, so it has to be set before loading starts.
    if (!AlternateViewSwitch)
        for (ModelManager* bank : {StructureBank, MountainBank, LedgeBank})
            if (bank) bank->SetName(WorldDirectory.c_str());
    // 3, 4.
    ModelTypeCount = ReadModelList(file, searchRecord);
    files->CloseFile(&file);
    WorldModelSlotCount = ModelTypeCount;
    // Entries past the count are set to null, so a smaller world does not keep pointers from a
    // larger one.
    for (int i = 0; i < kMaxModelTypes; ++i) ModelTypePointers[i] = i < ModelTypeCount ? &ModelTypes[i] : nullptr;
    // 5.
    for (int i = 0; i < ModelTypeCount; ++i) {
        Model** ref = GetModelRef(&WorldModelBank[i]);
        // The banks receive their models before PrepareWorldCollision is given them.
        if (ref && *ref) AddModelToBank(BankOf(ModelTypes[i].category), *ref);
    }
    // 6.
    ReadLayerFile("world", kLayerWorld);
    ReadLayerFile("worldp", kLayerLinkPoints);
    // The mission's layers are numbered as its script is: by the mission's
    // number within its world, not by its place in the career.
    ReadLayerFile(MissionLayerName(MissionScriptNumber).c_str(), kLayerMission);
    ReadLayerFile(PointLayerName(MissionScriptNumber).c_str(), kLayerPoints);
    // 7..9.
    PrepareWorldCollision(StructureBank, MountainBank, LedgeBank);
    BuildSectorMaps();
    // FreeWorldBanks released the graph earlier in this function, so it is rebuilt here unless a
    // step in between has filled it.
    if (LinkGraph.Empty()) BuildLinkGraph();
}

void FindLinkPointLabels(int world, int mission, NamedPoint* points, int maxPoints) {
    // All maxPoints entries are reset, so a caller sees blank entries after the labels found.
    for (int i = 0; i < maxPoints; ++i) points[i] = NamedPoint{};
    const std::string kept = WorldDirectory;
    // The scans take no folder, so the global is lent to them and put back at the end. A return
    // added in between would leave the game pointing at the wrong world.
    WorldDirectory = WorldFolder(world);
    ScanLinkLabels("world", points, maxPoints);
    ScanLinkLabels(MissionLayerName(mission).c_str(), points, maxPoints);
    ScanLinkLabels(PointLayerName(mission).c_str(), points, maxPoints);
    WorldDirectory = kept;
}

}  // namespace velmora
