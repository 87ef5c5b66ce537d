// The thirteen worlds: their folders and palette files, and the current one.
#pragma once

#include <cstdint>

namespace velmora {

constexpr int32_t kWorldCount = 13;

struct WorldTableRow {
    const char* worldFolder;
    const char* aiScriptFolder;
    // Search list of model folders, ended by a null entry.
    const char* const* modelFolders;
    const char* paletteFile;
};

extern const WorldTableRow WorldTable[kWorldCount];

// The current world, 0..12. Global because the front end, the game set-up and
// save games all set it and the world set-up reads it; every reader treats a
// value outside 0..12 as 0 (CurrentWorldRow does).
extern int32_t WorldIndex;

// WorldIndex, with values outside 0..12 read as 0.
int32_t CurrentWorldIndex();
const WorldTableRow& CurrentWorldRow();
// The row a world index chooses, outside 0..12 row 0 (as the world set-up
// reads it).
const WorldTableRow& WorldRowOf(int32_t world);

}  // namespace velmora
