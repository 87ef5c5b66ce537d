/*
 * Reads one world model record field by field in disk order and checks that exactly its size was
 * consumed.
 */
#include "game/world_entry.h"

#include "platform/base/byte_io.h"

namespace velmora {

bool ReadWorldEntry(ByteReader& r, WorldEntry* e) {
    const size_t start = r.Position();
    e->nameOffset = r.U32();
    e->hitPoints = r.F32();
    e->state = r.I8();
    r.Read(e->unread9, sizeof e->unread9);
    for (float& p : e->typeParams) p = r.F32();
    r.Read(e->unread28, sizeof e->unread28);
    for (auto& v : e->markerOffset)
        for (float& c : v) c = r.F32();
    // 4 + 4 + 1 + 3 + 16 + 4 + 48 = 80 bytes. On false, the entry may be partly filled.
    return r.ok() && r.Position() - start == kWorldEntrySize;
}

}  // namespace velmora
