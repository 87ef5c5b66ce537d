/*
 * Reads and writes the four-word chunk header and holds a header against the table of fixed record
 * sizes. Reading judges nothing, so a caller has to test the version and the shape itself.
 */
#include "savegame/save_chunk.h"

namespace velmora {

void WriteChunkHeader(ByteWriter& out, const SaveChunkHeader& header) {
    out.U32(header.versionBits);
    out.U32(header.type);
    out.U32(header.count);
    out.U32(header.size);
}

SaveChunkHeader ReadChunkHeader(ByteReader& in) {
    SaveChunkHeader h;
    h.versionBits = in.U32();
    h.type = in.U32();
    h.count = in.U32();
    h.size = in.U32();
    return h;
}

// Four object chunk types share one record size, as they differ in the list they hold and not in
// layout.
uint32_t ExpectedRecordSize(uint32_t type) {
    switch (type) {
    case kChunkHeader: return kSaveHeaderRecordSize;
    case kChunkFort: return kFortRecordSize;
    case kChunkUnits: return kUnitRecordSize;
    case kChunkObjectsFirst:
    case kChunkObjectsSecond:
    case kChunkObjectsThird:
    case kChunkFortObjects: return kObjectRecordSize;
    case kChunkWorldObjects: return kWorldObjectRecordSize;
    case kChunkTreeItems: return kTreeItemRecordSize;
    case kChunkPlayerViews: return kPlayerViewRecordSize;
    case kChunkScriptMachine: return kScriptMachineRecordSize;
    case kChunkStatistics: return kStatisticsRecordSize;
    case kChunkInterface: return kInterfaceRecordSize;
    case kChunkStartBlock: return kStartBlockRecordSize;
    default: return 0;
    }
}

bool ChunkShapeMatches(const SaveChunkHeader& h) {
    uint32_t size = ExpectedRecordSize(h.type);
    // A zero from the table means no fixed size, so unknown types pass here as well.
    if (size == 0) return true;
    if (h.size != size) return false;
    // A views chunk of 3 records is refused even when its record size is 154.
    if (h.type == kChunkPlayerViews && h.count != kPlayerViewRecordCount) return false;
    return true;
}

}  // namespace velmora
