#include "savegame/load_save_file.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "fort/fort.h"
#include "frontend/game_screens.h"
#include "game/player_view.h"
#include "gameui/radar/nav_points.h"
#include "gameui/tree/tree_state.h"
#include "platform/debug/call_trace.h"
#include "savegame/fort_unit_save_record.h"
#include "savegame/prepare_save.h"
#include "savegame/save_blocks.h"
#include "savegame/save_chunk.h"
#include "savegame/save_embedded_file.h"
#include "savegame/save_link_refs.h"
#include "savegame/save_link_table.h"
#include "savegame/save_record_routines.h"
#include "savegame/save_route.h"
#include "savegame/save_tree_links.h"
#include "savegame/scan_save_file.h"
#include "script/script_vm.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"
#include "world/world_model.h"
#include "savegame/world_object_save_record.h"

namespace velmora {

namespace {


struct LoadState {
    explicit LoadState(SaveContext& c) : context(c) {}
    SaveContext& context;
    std::unique_ptr<SaveLinkTable> links;
    Fort* fort = nullptr;  // the fortress the next units and own objects belong to
    uint32_t fortUnits = 0;  // unit records taken for it so far
    std::vector<uint8_t> scratch;
    int worldCursor = 0;
    WorldObject* nextWorldObject = nullptr;
    bool worldWalkStarted = false;
    // The embedded files and the statistics that say which the game names.
    SavedGameFiles files;

    // Each record from zeros, as a record shorter than its table size
    // cannot occur here (the shape was checked).
    const uint8_t* Record(std::span<const uint8_t> body, uint32_t i, uint32_t size) {
        scratch.assign(size, 0);
        std::copy_n(body.data() + size_t(i) * size, size, scratch.data());
        return scratch.data();
    }
};

// Header chunk: the link table, the current view, the tree roots and the
// interface's slots (through the tables, most by fix-up) and the marked item.
void RestoreHeader(LoadState& s, std::span<const uint8_t> body) {
    ByteReader in(body);
    SaveHeaderRecord& h = s.context.header;
    h = SaveHeaderRecord::Read(in);
    s.links = std::make_unique<SaveLinkTable>(h);
    if (PlayerViews && h.view < kPlayerViewCount) CurrentPlayerView = &PlayerViews[h.view];
    SaveLinkRefs refs(nullptr, s.links.get());
    for (int r = 0; r < kSaveTreeRootCount; ++r)
        LinkSaveRef(refs, SaveRefKind::TreeItem, h.treeRoots[r], SavedTreeRootSlot(r));
    for (int i = 0; i < kSaveObjectSlotCount; ++i) {
        ResolveWorldObjectRef(refs, h.objectSlots[i], &TheNavPoints.slots[i]);
        TheNavPoints.visited[i] = uint8_t(h.slotStates[i]);
    }
    TreeMarkedItem = h.markedItem;
}

MovingObjectList* ObjectPool(LoadState& s, uint32_t type) {
    switch (type) {
    case kChunkObjectsFirst: return &FreeObjects[0];
    case kChunkObjectsSecond: return &FreeObjects[1];
    case kChunkObjectsThird: return &FreeObjects[2];
    default: return s.fort ? &s.fort->freeObjects : nullptr;
    }
}

void RestoreChunk(LoadState& s, const SaveChunkHeader& h, std::span<const uint8_t> body) {
    const SaveRecordRoutines& r = TheSaveRecordRoutines;
    SaveLinkTable* links = s.links.get();
    switch (h.type) {
    case kChunkFort: {
        Fort* fort = TheFortFreeList.first;
        s.fortUnits = 0;
        if (!fort || !links) return;
        if (r.restoreFort(fort, s.Record(body, 0, h.size), h.size, links)) s.fort = fort;
        return;
    }
    case kChunkUnits: {
        // The units' restores leave the fortress's top height and unit
        // groups to be worked out once, from all of them.
        int restored = 0;
        s.fortUnits += h.count;
        for (uint32_t i = 0; i < h.count; ++i) restored += r.restoreUnit(s.fort, s.Record(body, i, h.size), h.size, links) > 0;
        if (restored > 0) SettleFortUnits(s.fort);
        return;
    }
    case kChunkObjectsFirst:
    case kChunkObjectsSecond:
    case kChunkObjectsThird:
    case kChunkFortObjects:
        for (uint32_t i = 0; i < h.count; ++i) {
            const uint8_t* record = s.Record(body, i, h.size);
            MovingObjectList* pool = ObjectPool(s, h.type);
            // An exhausted pool drops the record.
            if (pool && pool->head) r.restoreObject(pool, record, h.size, links);
        }
        return;
    case kChunkWorldObjects:
        for (uint32_t i = 0; i < h.count; ++i) {
            if (!s.worldWalkStarted) {
                s.nextWorldObject = FirstWorldObject(kSavedWorldObjectKind, &s.worldCursor);
                s.worldWalkStarted = true;
            }
            const uint8_t* record = s.Record(body, i, h.size);
            WorldObject* object = s.nextWorldObject;
            if (!object) continue;
            s.nextWorldObject = NextWorldObject(kSavedWorldObjectKind, &s.worldCursor, object);
            r.restoreWorldObject(object, record, h.size, links);
        }
        return;
    case kChunkTreeItems:
        for (uint32_t i = 0; i < h.count; ++i) r.restoreTreeItem(s.Record(body, i, h.size), h.size, links);
        return;
    case kChunkPlayerViews:
        for (uint32_t i = 0; i < h.count; ++i)
            if (PlayerViews) r.restoreView(&PlayerViews[i], s.Record(body, i, h.size), h.size, links);
        return;
    case kChunkScriptMachine: {
        // The scan passes this chunk untested: a record the machine cannot
        // take is dropped here and the game keeps the machine it made.
        const uint8_t* record = s.Record(body, 0, h.size);
        if (MissionMachine && r.checkScript(record, h.size, &s.context))
            r.restoreScript(MissionMachine, record, h.size, links);
        return;
    }
    case kChunkRoute:
        RestoreRoute(body, TheMissionMapScreen ? TheMissionMapScreen->points.get() : nullptr);
        return;
    case kChunkEmbeddedFile:
        // Written back at the end chunk, once the whole file is read.
        s.files.Add(h, body);
        return;
    case kChunkStatistics: {
        s.files.Add(h, body);
        ByteReader in(body);
        RestoreStatisticsBlock(in);
        return;
    }
    case kChunkInterface: {
        ByteReader in(body);
        RestoreInterfaceBlock(in);
        return;
    }
    case kChunkStartBlock: {
        ByteReader in(body);
        RestoreStartBlock(in);
        return;
    }
    default: return;
    }
}

// Whether the dispatch takes a chunk at all.
bool Taken(const LoadState& s, const SaveChunkHeader& h) {
    if (!h.VersionOk() || h.type >= kSaveChunkTypeCount || !ChunkShapeMatches(h)) return false;
    if ((h.type == kChunkUnits || h.type == kChunkFortObjects) && !s.fort) return false;
    // A fortress holds no more units than its capacity.
    if (h.type == kChunkUnits && !CheckFortUnitCount(s.fortUnits + h.count)) return false;
    if (h.type == kChunkHeader) return h.count == 1;
    // Records of every kind but the header need the link table.
    if (h.type != kChunkRoute && h.type != kChunkEmbeddedFile && !s.links) return false;
    if ((h.type == kChunkRoute || h.type == kChunkEmbeddedFile) && h.count != 1) return false;
    return true;
}

}  // namespace

bool LoadSaveBytes(std::span<const uint8_t> bytes, SaveContext& context) {
    LoadState s(context);
    ByteReader in(bytes);
    for (;;) {
        SaveChunkHeader h = ReadChunkHeader(in);
        if (!in.ok()) return false;
        if (h.type == kChunkEnd && h.VersionOk()) break;
        if (h.BodySize() > in.Remaining()) return false;
        std::span<const uint8_t> body = in.Bytes(size_t(h.BodySize()));
        if (!Taken(s, h)) continue;
        if (h.type == kChunkHeader) {
            RestoreHeader(s, body);
            continue;
        }
        RestoreChunk(s, h, body);
    }
    // Only the files the saved game names go back to disk, each only when
    // sound: never the player's career file from a save of another game or
    // under the other career name, nor a design the mission would drop.
    s.files.Restore(context.header);
    if (s.links) {
        ResolveSaveFixups(*s.links);
        // Only now are both ends of every tree pointer known.
        if (SettleTreeLinks() > 0) TraceCall("LoadSaveBytes: stray tree links dropped");
    }
    return true;
}

bool LoadSaveFile(SaveContext& context, const char* name) {
    TraceCall("LoadSaveFile");
    std::vector<uint8_t> bytes;
    if (!ReadSaveFileBytes(name, bytes)) return false;
    return LoadSaveBytes(bytes, context);
}

}  // namespace velmora
