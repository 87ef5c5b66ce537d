/*
 * Frames a saved grid with an 8-byte little-endian prefix, a magic number and then the type tag,
 * so that the reader can create the right class before loading the header and samples into it.
 */
#include "world/height_grid_record.h"

#include "platform/base/byte_io.h"
#include "platform/file/file_observer.h"
#include "platform/file/game_file.h"

namespace velmora {

int WriteHeightGridRecord(const HeightGrid& grid, GameFile& stream) {
    uint8_t prefix[8];
    StoreU32LE(prefix, kHeightGridRecordMagic);
    StoreI32LE(prefix + 4, grid.typeTag);
    const size_t written = stream.Write(prefix, 4, 2);
    // Reported before the count is checked, so a short write is still counted for its whole 4-byte
    // items.
    NotifyFileWrite(&stream, long(written * 4));
    if (written != 2) return 0;
    return SaveHeightGrid(grid, stream);
}

std::unique_ptr<HeightGrid> ReadHeightGridRecord(GameFile& stream) {
    uint8_t prefix[8];
    const size_t read = stream.Read(prefix, 4, 2);
    NotifyFileRead(&stream, long(read * 4));
    if (read != 2 || LoadU32LE(prefix) != kHeightGridRecordMagic) return nullptr;
    std::unique_ptr<HeightGrid> grid;
    // Only tags 2 and 3 are accepted; any other tag, including 1, gives null.
    switch (LoadI32LE(prefix + 4)) {
        case kPackedHeightGridTag: grid = std::make_unique<PackedHeightGrid>(); break;
        case kHeightGridAltTag: grid = std::make_unique<HeightGridAlt>(); break;
        default: return nullptr;
    }
    if (!LoadHeightGrid(*grid, stream)) return nullptr;
    return grid;
}

}  // namespace velmora
