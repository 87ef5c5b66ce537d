/*
 * Turns the running game into a list of chunks in memory, checks them as a load would, and only
 * then puts them on disk. SaveGame opens a temporary file, WriteSaveFile has the chunks built and
 * writes them, and a rename puts the result in place of the old save. The objects must be numbered
 * and the header filled before any record is packed, which BuildCheckedSaveChunks sees to through
 * the shared context. FinishInterruptedSaves repeats the scan and the rename for temporary files
 * left behind by a kill.
 */
#include "savegame/save_game.h"

#include <string>
#include <vector>

#include "fort/fort.h"
#include "frontend/front_end_state.h"
#include "frontend/game_screens.h"
#include "game/player_view.h"
#include "gameui/tree/menu_tree_item.h"
#include "gui/point_chain.h"
#include "platform/file/file_observer.h"
#include "platform/file/file_system.h"
#include "savegame/prepare_save.h"
#include "savegame/save_blocks.h"
#include "savegame/save_chunk.h"
#include "savegame/save_embedded_file.h"
#include "savegame/save_game_services.h"
#include "savegame/save_record_routines.h"
#include "savegame/save_route.h"
#include "savegame/scan_save_file.h"
#include "savegame/tree_save_record.h"
#include "script/script_vm.h"
#include "unit/moving_object.h"
#include "unit/ptr_array.h"
#include "world/world_model.h"
#include "savegame/world_object_save_record.h"

namespace velmora {

namespace {


SaveChunkHeader Header(uint32_t type, uint32_t count, uint32_t size) {
    SaveChunkHeader h;
    h.type = type;
    h.count = count;
    h.size = size;
    return h;
}

// Packs `objects` records through `pack` into one chunk; every record
// starts from zeros.
template <typename T, typename Pack>
std::vector<uint8_t> RecordChunk(uint32_t type, uint32_t size, const std::vector<T>& objects, Pack pack,
                                 const SaveContext& c) {
    ByteWriter out;
    WriteChunkHeader(out, Header(type, uint32_t(objects.size()), size));
    std::vector<uint8_t> scratch(size);
    for (const T& object : objects) {
        // One buffer serves all records of the chunk, so without this a byte the routine leaves
        // alone would keep the previous object's value.
        std::fill(scratch.begin(), scratch.end(), 0);
        pack(object, scratch.data(), scratch.size(), &c);
        out.Append(scratch.data(), scratch.size());
    }
    return out.Take();
}

// List order becomes record order. An empty list gives an empty vector, for which the callers
// write no chunk at all.
std::vector<MovingObject*> ListObjects(const MovingObjectList& list) {
    std::vector<MovingObject*> v;
    for (MovingObject* o = list.head; o; o = o->next) v.push_back(o);
    return v;
}

template <typename F>
std::vector<uint8_t> BlockChunk(uint32_t type, uint32_t size, F fill) {
    // The header states the size before fill runs, so fill has to append exactly that many bytes.
    ByteWriter out;
    WriteChunkHeader(out, Header(type, 1, size));
    fill(out);
    return out.Take();
}

}  // namespace

bool BuildSaveChunks(SaveContext& c, std::vector<std::vector<uint8_t>>& chunks) {
    const SaveRecordRoutines& r = TheSaveRecordRoutines;
    // Copies c.header as it stands, so WriteSaveHeader must have run on this context before.
    chunks.push_back(BlockChunk(kChunkHeader, kSaveHeaderRecordSize, [&](ByteWriter& o) { c.header.Write(o); }));
    chunks.push_back(RecordChunk(kChunkScriptMachine, kScriptMachineRecordSize,
                                 std::vector<const ScriptVM*>{MissionMachine}, r.packScript, c));
    // Each fort's chunk is followed by those of its own units and active objects before the next
    // fort begins. Empty slots of the unit array are skipped, so the record count can be lower
    // than units->count.
    for (Fort* f = TheFortList.first; f; f = f->next) {
        chunks.push_back(RecordChunk(kChunkFort, kFortRecordSize, std::vector<const Fort*>{f}, r.packFort, c));
        std::vector<const FortUnit*> units;
        if (f->units)
            for (int i = 0; i < f->units->count; ++i)
                if (f->units->data[i]) units.push_back(static_cast<const FortUnit*>(f->units->data[i]));
        if (!units.empty()) chunks.push_back(RecordChunk(kChunkUnits, kUnitRecordSize, units, r.packUnit, c));
        auto own = ListObjects(f->activeObjects);
        if (!own.empty()) chunks.push_back(RecordChunk(kChunkFortObjects, kObjectRecordSize, own, r.packObject, c));
    }
    // The second global list is written first, then the first, then the third.
    constexpr struct { uint32_t type; int list; } kGlobal[] = {
        {kChunkObjectsSecond, 1}, {kChunkObjectsFirst, 0}, {kChunkObjectsThird, 2}};
    for (const auto& g : kGlobal) {
        auto objects = ListObjects(ActiveObjects[g.list]);
        if (!objects.empty()) chunks.push_back(RecordChunk(g.type, kObjectRecordSize, objects, r.packObject, c));
    }
    std::vector<const WorldObject*> worldObjects;
    // Carries the place of the walk from one call to the next, so both calls must be given the
    // same variable.
    int cursor = 0;
    for (WorldObject* o = FirstWorldObject(kSavedWorldObjectKind, &cursor); o;
         o = NextWorldObject(kSavedWorldObjectKind, &cursor, o))
        worldObjects.push_back(o);
    if (!worldObjects.empty())
        chunks.push_back(RecordChunk(kChunkWorldObjects, kWorldObjectRecordSize, worldObjects, r.packWorldObject, c));
    // All trees share one chunk: the roots in slot order, each followed by its whole tree, with a
    // parent before its children. Empty root slots add nothing.
    std::vector<MenuTreeItem*> items;
    for (int i = 0; i < kSaveTreeRootCount; ++i)
        if (MenuTreeItem* root = *SavedTreeRootSlot(i)) TreePreOrder(root, items);
    if (!items.empty()) chunks.push_back(RecordChunk(kChunkTreeItems, kTreeItemRecordSize, items, r.packTreeItem, c));
    std::vector<const PlayerView*> views;
    // The chunk has kPlayerViewCount records even when there are no views; the pack routine is
    // then handed null pointers.
    for (int i = 0; i < kPlayerViewCount; ++i) views.push_back(PlayerViews ? &PlayerViews[i] : nullptr);
    chunks.push_back(RecordChunk(kChunkPlayerViews, kPlayerViewRecordSize, views, r.packView, c));
    chunks.push_back(BlockChunk(kChunkStatistics, kStatisticsRecordSize, PackStatisticsBlock));
    chunks.push_back(BlockChunk(kChunkInterface, kInterfaceRecordSize, PackInterfaceBlock));
    chunks.push_back(BlockChunk(kChunkStartBlock, kStartBlockRecordSize, PackStartBlock));
    for (const std::string& name : EmbeddedFileNames()) {
        ByteWriter out;
        const EmbedResult embedded = PackEmbeddedFile(name.c_str(), c.header, out);
        // A career file not written yet, or one whose design the mission's
        // start would not take (damaged on disk), is not carried: the
        // mission started without it (or from the good file it was), and
        // a load would not write it back.
        if ((embedded == EmbedResult::kNotOpened || embedded == EmbedResult::kNotSound) &&
            !EmbeddedFilesRequired(GameKind))
            continue;
        // Reached by kFailed in a career game too: a file that opened but could not be read whole
        // stops the save, while one that is merely absent was passed over above.
        if (embedded != EmbedResult::kPacked) return false;
        chunks.push_back(out.Take());
    }
    ByteWriter route;
    // Without a map screen the route is packed from null, and its chunk is still added.
    PackRouteChunk(TheMissionMapScreen ? TheMissionMapScreen->points.get() : nullptr, route);
    chunks.push_back(route.Take());
    ByteWriter end;
    WriteChunkHeader(end, Header(kChunkEnd, 0, 0));
    chunks.push_back(end.Take());
    return true;
}

SaveBuildResult BuildCheckedSaveChunks(SaveContext& c, std::vector<std::vector<uint8_t>>& chunks) {
    // Set for the whole of the numbering and packing, and cleared before the result is looked at,
    // so that neither return leaves the global pointing at the caller's context.
    CurrentSaveContext = &c;
    PrepareSave(c);
    WriteSaveHeader(c);
    const bool built = BuildSaveChunks(c, chunks);
    CurrentSaveContext = nullptr;
    // A save missing one of the embedded files its game needs fails whole.
    if (!built) return SaveBuildResult::kMissingFile;
    // So does one the game's own scan would refuse: every load of it would
    // fail, and the player would learn so only then.
    std::vector<uint8_t> bytes;
    for (const auto& chunk : chunks) bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    // The scan gets a context of its own, which leaves c as the build made it.
    SaveContext scan;
    return ScanSaveBytes(bytes, scan) ? SaveBuildResult::kBuilt : SaveBuildResult::kRefusedByScan;
}

bool WriteSaveFile(SaveContext& c, GameFile& file) {
    std::vector<std::vector<uint8_t>> chunks;
    // The chunks are complete and checked before the first byte goes out; when the build fails the
    // file stays empty.
    bool ok = BuildCheckedSaveChunks(c, chunks) == SaveBuildResult::kBuilt;
    for (const auto& chunk : chunks) {
        if (!ok) break;
        // A chunk is written as one item of its full size, so a result other than 1 means it did
        // not go out whole.
        if (file.Write(chunk.data(), chunk.size(), 1) != 1) {
            ok = false;
            break;
        }
        NotifyFileWrite(&file, long(chunk.size()));
    }
    return ok;
}

std::string SaveTempName(const char* name) { return std::string(name) + ".tmp"; }

bool SaveGame(const char* name) {
    if (!name || !*name) return false;
    const std::string temp = SaveTempName(name);
    GameFile* file = TheSaveGameServices.openOutput(temp.c_str());
    if (!file) return false;
    SaveContext context;
    bool ok = WriteSaveFile(context, *file);
    FileSystem* fs = GameFileSystem();
    // The file has to be closed before the rename below, since Windows does not normally rename a
    // file that is still open for writing.
    if (fs) {
        fs->CloseFile(&file);
    } else {
        delete file;
    }
    if (!fs) return false;
    if (ok) ok = fs->RenameLooseFile(temp.c_str(), name);
    // Also runs when the chunks were written but the rename failed, so a failed save leaves no
    // temporary file for FinishInterruptedSaves to pick up.
    if (!ok) fs->RemoveLooseFile(temp.c_str());
    return ok;
}

// Must not run while a save is being written, as its temporary file would be taken for an
// interrupted one.
int FinishInterruptedSaves(const char* folder) {
    FileSystem* fs = GameFileSystem();
    if (!fs || !folder) return 0;
    const std::string suffix = SaveTempName(".sav");
    int finished = 0;
    for (const std::string& file : fs->FindLooseFiles((std::string(folder) + "*" + suffix).c_str())) {
        const std::string temp = folder + file;
        // Cuts off what SaveTempName adds, four characters: "a.sav.tmp" becomes "a.sav".
        const std::string name = temp.substr(0, temp.size() - SaveTempName("").size());
        std::vector<uint8_t> bytes;
        SaveContext scan;
        // The steps run in this order and stop at the first that fails, so nothing is renamed
        // unread or unscanned. Any failure, the rename included, leads to the removal below.
        if (ReadSaveFileBytes(temp.c_str(), bytes) && ScanSaveBytes(bytes, scan, CarriedFileCheck::kAsBuilt) &&
            fs->RenameLooseFile(temp.c_str(), name.c_str())) {
            ++finished;
            continue;
        }
        fs->RemoveLooseFile(temp.c_str());
    }
    return finished;
}

}  // namespace velmora
