// What the message targets hold the game to after each message (header
// only): the game's own invariants, not only that nothing crashed. Every
// fortress in play and every object in flight (the global lists and every
// fortress's own) is inside the world, every fortress flies no faster than
// the game's fastest, and a save of the running game is one its own scan
// accepts (a save may still fail for want of a file it embeds, as on a
// full disk; never because the game holds what no save may hold).
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fort/fort.h"
#include "fort/fort_lists.h"
#include "game/game_limits.h"
#include "platform/base/byte_io.h"
#include "savegame/save_chunk.h"
#include "savegame/save_context.h"
#include "savegame/save_game.h"
#include "savegame/save_record_routines.h"
#include "savegame/scan_save_file.h"
#include "unit/moving_object.h"

namespace velmora::fuzz {

[[noreturn]] inline void InvariantBroken(const char* what, const char* after) {
    std::fprintf(stderr, "after %s: %s\n", after, what);
    std::abort();
}

inline void CheckObjectsInsideWorld(const MovingObjectList& list, const char* after) {
    for (const MovingObject* o = list.head; o; o = o->next)
        if (!InsideWorld(o->position)) InvariantBroken("an object in flight outside the world", after);
}

inline void CheckGameInvariants(const char* after) {
    for (const Fort* f = TheFortList.first; f; f = f->next) {
        if (!WithinBound(f->x, kMostCoordinate) || !WithinBound(f->z, kMostCoordinate))
            InvariantBroken("a fortress outside the world", after);
        if (!WithinBound(f->velocityX, kMostSpeed) || !WithinBound(f->velocityZ, kMostSpeed))
            InvariantBroken("a fortress faster than the fastest", after);
        CheckObjectsInsideWorld(f->activeObjects, after);
    }
    for (const MovingObjectList& list : ActiveObjects) CheckObjectsInsideWorld(list, after);
    SaveContext context;
    std::vector<std::vector<uint8_t>> chunks;
    if (BuildCheckedSaveChunks(context, chunks) == SaveBuildResult::kRefusedByScan) {
        // Which record its check refuses, for the report.
        std::vector<uint8_t> bytes;
        for (const auto& chunk : chunks) bytes.insert(bytes.end(), chunk.begin(), chunk.end());
        SaveContext scan;
        ScanSaveBytes(bytes, scan);
        const SaveRecordRoutines& r = TheSaveRecordRoutines;
        for (const auto& chunk : chunks) {
            ByteReader in(chunk.data(), chunk.size());
            const SaveChunkHeader h = ReadChunkHeader(in);
            SaveCheckRoutine check = h.type == kChunkFort    ? r.checkFort
                                     : h.type == kChunkUnits ? r.checkUnit
                                     : (h.type >= kChunkObjectsFirst && h.type <= kChunkFortObjects) ? r.checkObject
                                                                                                      : nullptr;
            for (uint32_t i = 0; check && i < h.count && 16 + size_t(i + 1) * h.size <= chunk.size(); ++i)
                if (!check(chunk.data() + 16 + size_t(i) * h.size, h.size, &scan))
                    std::fprintf(stderr, "refused: record %u of chunk type %u\n", i, h.type);
        }
        InvariantBroken("a save of the game its scan refuses", after);
    }
}

}  // namespace velmora::fuzz
