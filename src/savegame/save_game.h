// Writing a running game to a save file.
//
// The file is written under a temporary name in the same folder and
// renamed over the old save only after its end chunk is written, so a
// failed save never leaves a broken file where a good one was.
#pragma once

#include <cstdint>
#include <vector>

#include "savegame/save_context.h"

namespace velmora {

class GameFile;

// Every chunk of the running game, in writing order, each as its own byte
// block (header and body); the end chunk last. False (and the chunks so
// far) when an embedded file the game needs cannot be read (a career file
// not written yet is left out).
bool BuildSaveChunks(SaveContext& context, std::vector<std::vector<uint8_t>>& chunks);
enum class SaveBuildResult { kBuilt, kMissingFile, kRefusedByScan };
// Numbers the running game's objects and builds its chunks; then holds
// them to the scan every load runs (ScanSaveBytes): a game that would be
// saved to a file its own loads refuse is not saved.
SaveBuildResult BuildCheckedSaveChunks(SaveContext& context, std::vector<std::vector<uint8_t>>& chunks);
// Builds the checked chunks and writes them to an open file; stops at the
// first short write. True only when the end chunk was written.
bool WriteSaveFile(SaveContext& context, GameFile& file);
// Writes the game to name. True when the new save is in place; on false
// the old file (if any) is as it was.
bool SaveGame(const char* name);
// The temporary name a save is written under before it replaces name.
std::string SaveTempName(const char* name);
// The saves in the folder (named with its trailing separator, as
// "SaveGame\") that a kill interrupted, left under their temporary names:
// one written whole (the scan takes it, its carried file as it was judged
// when built) is put in place of the file it was written for, as the save
// would have done; one cut short is removed. The number of saves put in
// place.
int FinishInterruptedSaves(const char* folder);

}  // namespace velmora
