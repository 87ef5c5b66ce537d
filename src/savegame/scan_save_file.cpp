#include "savegame/scan_save_file.h"

#include <vector>

#include "frontend/front_end_state.h"
#include "frontend/score_screen.h"
#include "game/game_choices.h"
#include "platform/file/file_observer.h"
#include "platform/file/file_system.h"
#include "savegame/fort_unit_save_record.h"
#include "savegame/save_blocks.h"
#include "savegame/save_chunk.h"
#include "savegame/save_context.h"
#include "savegame/save_embedded_file.h"
#include "savegame/save_record_routines.h"
#include "savegame/save_route.h"
#include "savegame/saved_game_flag.h"
#include "savegame/saved_game_scripts.h"
#include "savegame/tree_save_record.h"

namespace velmora {

namespace {

SaveCheckRoutine CheckFor(uint32_t type) {
    const SaveRecordRoutines& r = TheSaveRecordRoutines;
    switch (type) {
    case kChunkFort: return r.checkFort;
    case kChunkUnits: return r.checkUnit;
    case kChunkObjectsFirst:
    case kChunkObjectsSecond:
    case kChunkObjectsThird:
    case kChunkFortObjects: return r.checkObject;
    case kChunkWorldObjects: return r.checkWorldObject;
    case kChunkTreeItems: return r.checkTreeItem;
    case kChunkPlayerViews: return r.checkView;
    // The mission machine's chunk, like the route, the embedded files and
    // unknown types, is passed over untested; the load checks its record.
    default: return nullptr;
    }
}

// Every record of a well-shaped chunk through its check.
bool RecordsPass(const SaveChunkHeader& h, std::span<const uint8_t> body, const SaveContext& c) {
    if (h.type == kChunkStatistics) return CheckStatisticsBlock(ByteReader(body));
    // The parked fortress and the map's route bring floats into the game
    // too. A route the load would not take (not one record, or not of its
    // shape) is passed over untested.
    if (h.type == kChunkStartBlock) return CheckStartBlock(ByteReader(body));
    if (h.type == kChunkRoute) return h.count != 1 || !RouteShapeMatches(body) || CheckRouteRecord(body);
    SaveCheckRoutine check = CheckFor(h.type);
    if (!check || h.size == 0) return true;
    for (uint32_t i = 0; i < h.count; ++i)
        if (!check(body.data() + size_t(i) * h.size, h.size, &c)) return false;
    return true;
}

// Which kind of saved object a chunk's records are, and where each record
// keeps its own id; -1 for chunks of no numbered kind.
int NumberedKind(uint32_t type) {
    switch (type) {
    case kChunkFort: return kSaveKindFort;
    case kChunkUnits: return kSaveKindUnit;
    case kChunkObjectsFirst:
    case kChunkObjectsSecond:
    case kChunkObjectsThird:
    case kChunkFortObjects: return kSaveKindObject;
    case kChunkWorldObjects: return kSaveKindWorldObject;
    case kChunkTreeItems: return kSaveKindTreeItem;
    default: return -1;
    }
}

uint16_t OwnId(int kind, const uint8_t* record) {
    switch (kind) {
    case kSaveKindFort: return record[0];
    case kSaveKindTreeItem: return LoadU16LE(record + 1);
    default: return LoadU16LE(record);
    }
}

uint32_t HeaderCount(const SaveHeaderRecord& h, int kind) {
    switch (kind) {
    case kSaveKindFort: return h.fortCount;
    case kSaveKindUnit: return h.unitCount;
    case kSaveKindObject: return h.objectCount;
    case kSaveKindWorldObject: return h.worldObjectCount;
    default: return h.treeItemCount;
    }
}

// The records of each numbered kind: as many as the header counts, each id
// below that count and used once. A load registers objects at these ids,
// so a second record on an id, or records the header does not count,
// would leave objects the links cannot reach.
struct RecordTally {
    std::vector<bool> seen[kSaveKindCount];
    uint32_t present[kSaveKindCount] = {};
    bool bad = false;

    void Start(const SaveHeaderRecord& h) {
        for (int k = 0; k < kSaveKindCount; ++k) seen[k].assign(HeaderCount(h, k), false);
    }
    void Add(const SaveChunkHeader& h, std::span<const uint8_t> body) {
        const int kind = NumberedKind(h.type);
        if (kind < 0 || h.size < 3) return;
        for (uint32_t i = 0; i < h.count; ++i) {
            ++present[kind];
            const uint16_t id = OwnId(kind, body.data() + size_t(i) * h.size);
            if (id >= seen[kind].size() || seen[kind][id]) {
                bad = true;
                continue;
            }
            seen[kind][id] = true;
        }
    }
    bool MatchesHeader() const {
        for (int k = 0; k < kSaveKindCount; ++k)
            if (present[k] != seen[k].size()) return false;
        return true;
    }
};

// The selection tree holds each item in one place: a root slot of the
// header, its parent's first-child link or its previous sibling's next
// link. A restored item that nothing holds would never be freed, and one
// held twice would be freed twice; so each saved item must be held by
// exactly one of them. (The links point forward, so every item held once
// is reached from a root.) An item unlinks itself when it is freed by its
// own parent and previous-sibling links, so those must name its holder:
// a root has neither, a first child has its parent and no previous
// sibling, a next sibling has the item before it and that item's parent.
struct TreeHolding {
    struct Links {
        uint16_t previous = kNoSaveId, next = kNoSaveId, firstChild = kNoSaveId, parent = kNoSaveId;
    };
    std::vector<uint8_t> holders;
    std::vector<Links> links;
    std::vector<uint16_t> roots;
    bool bad = false;

    void Start(const SaveHeaderRecord& h) {
        holders.assign(h.treeItemCount, 0);
        links.assign(h.treeItemCount, Links{});
        roots.clear();
        for (const uint16_t root : h.treeRoots) {
            Hold(root);
            if (root != kNoSaveId) roots.push_back(root);
        }
    }
    void Hold(uint16_t id) {
        if (id == kNoSaveId) return;
        if (id >= holders.size()) {
            bad = true;
            return;
        }
        if (holders[id] < 2) ++holders[id];
    }
    void Add(const SaveChunkHeader& h, std::span<const uint8_t> body) {
        if (h.type != kChunkTreeItems || h.size != kTreeItemRecordSize) return;
        for (uint32_t i = 0; i < h.count; ++i) {
            const uint8_t* record = body.data() + size_t(i) * h.size;
            Links l;
            l.previous = LoadU16LE(record + tree_record::kPrevious);
            l.next = LoadU16LE(record + tree_record::kNext);
            l.firstChild = LoadU16LE(record + tree_record::kFirstChild);
            l.parent = LoadU16LE(record + tree_record::kParent);
            Hold(l.next);
            Hold(l.firstChild);
            const uint16_t id = LoadU16LE(record + tree_record::kId);
            if (id < links.size()) links[id] = l;
        }
    }
    bool EachHeldOnce() const {
        if (bad) return false;
        for (const uint8_t n : holders)
            if (n != 1) return false;
        for (const uint16_t r : roots)
            if (links[r].parent != kNoSaveId || links[r].previous != kNoSaveId) return false;
        for (size_t i = 0; i < links.size(); ++i) {
            const Links& l = links[i];
            if (l.next != kNoSaveId && (links[l.next].previous != i || links[l.next].parent != l.parent))
                return false;
            if (l.firstChild != kNoSaveId &&
                (links[l.firstChild].parent != i || links[l.firstChild].previous != kNoSaveId))
                return false;
        }
        return true;
    }
};

}  // namespace

bool ReadSaveFileBytes(const char* name, std::vector<uint8_t>& out) {
    FileSystem* fs = GameFileSystem();
    if (!fs || !name) return false;
    GameFile* file = fs->OpenFile(name, "rb", __FILE__, __LINE__);
    if (!file) return false;
    long size = file->Size();
    bool ok = size >= 0 && size <= kMaxSaveFileSize && file->ReadAll(out);
    if (ok) NotifyFileRead(file, long(out.size()));
    fs->CloseFile(&file);
    return ok;
}

bool ScanSaveBytes(std::span<const uint8_t> bytes, SaveContext& c, CarriedFileCheck carried) {
    ByteReader in(bytes);
    bool headerFound = false;
    bool bad = false;
    RecordTally tally;
    TreeHolding tree;
    SavedGameFiles files;
    uint32_t fortUnits = 0;  // unit records of the last fortress so far
    for (;;) {
        SaveChunkHeader h = ReadChunkHeader(in);
        if (!in.ok() || !h.VersionOk()) return false;
        if (h.type == kChunkEnd) break;
        // A body that reaches past the end of the file cannot be skipped.
        if (h.BodySize() > in.Remaining()) return false;
        std::span<const uint8_t> body = in.Bytes(size_t(h.BodySize()));
        if (!ChunkShapeMatches(h)) {
            // The mission machine's chunk is passed over untested: a load
            // skips one of another size and the game keeps its own machine.
            if (h.type != kChunkScriptMachine) bad = true;
            continue;
        }
        if (h.type == kChunkHeader) {
            if (h.count != 1) {
                bad = true;
                continue;
            }
            ByteReader record(body);
            c.header = SaveHeaderRecord::Read(record);
            headerFound = true;
            if (!c.header.Plausible()) bad = true;
            tally.Start(c.header);
            tree.Start(c.header);
            continue;
        }
        if (!RecordsPass(h, body, c)) bad = true;
        // A fortress holds no more units than its capacity.
        if (h.type == kChunkFort) fortUnits = 0;
        if (h.type == kChunkUnits) {
            fortUnits += h.count;
            if (!CheckFortUnitCount(fortUnits)) bad = true;
        }
        // Records before the header have nothing to be counted against.
        if (!headerFound && NumberedKind(h.type) >= 0) bad = true;
        tally.Add(h, body);
        if (headerFound) tree.Add(h, body);
        files.Add(h, body);
    }
    if (!headerFound || bad || tally.bad || !tally.MatchesHeader() || !tree.EachHeldOnce()) return false;
    // The files the game names and needs: a file the load would not write
    // back (a career fortress the saved mission's start would not take)
    // makes the save bad; it is refused before anything is written. A
    // set-up game's save that lacks a copy its statistics name would load,
    // and then no save of that game could be made.
    if (carried == CarriedFileCheck::kJudged && !files.Sound(c.header)) return false;
    return files.Complete(c.header);
}

bool ScanSavedGame(const char* name, std::vector<uint8_t>& bytes, SaveContext& context) {
    return ReadSaveFileBytes(name, bytes) && ScanSaveBytes(bytes, context) &&
           SavedGameScriptsInstalled(context.header);
}

bool ScanSaveFile(SaveHeaderRecord* header, const char* name) {
    std::vector<uint8_t> bytes;
    SaveContext context;
    const bool ok = ScanSavedGame(name, bytes, context);
    if (header) *header = context.header;
    return ok;
}

void ChooseSavedGame(const SaveHeaderRecord& h) {
    CurrentWorld = h.world;
    MissionScriptNumber = h.missionScript;
    CurrentMission = h.Mission();
    GameParameterWord = h.gameSetting;
    GameKind = h.gameKind;
    NetworkGameFlag = h.networkGame;
    SetupGameFlag = h.setupGame;
    SavedGameFlag = 1;
}

bool ReadSaveHeader(SaveContext& c, const char* name) {
    std::vector<uint8_t> bytes;
    if (!ScanSavedGame(name, bytes, c)) {
        SavedGameFlag = 0;
        return false;
    }
    ChooseSavedGame(c.header);
    WorldFogMode = c.header.fogMode;
    return true;
}

bool PeekSaveFile(const char* name) {
    SetSavePath(name);
    const bool ok = ScanSaveFile(nullptr, SavePath.c_str());
    SavedGameFlag = ok ? 1 : 0;
    return ok;
}

}  // namespace velmora
