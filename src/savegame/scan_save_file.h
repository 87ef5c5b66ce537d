// Checking a save file without building anything, and reading its header
// for the menus.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "savegame/save_context.h"

namespace velmora {

// The largest save file read (a whole game stays far below it).
inline constexpr long kMaxSaveFileSize = 64L << 20;

// Reads the whole file through the file layer; false when it cannot be
// opened or read, or is larger than kMaxSaveFileSize.
bool ReadSaveFileBytes(const char* name, std::vector<uint8_t>& out);

// Whether a scan judges the career fortress file a save carries for the
// saved game (SavedGameFiles::Sound: the saved mission's start must take
// its design). Every scan does, but the one that puts a save a kill
// interrupted in place: that save passed the judgement when it was built,
// and the program's start that finishes it has no unit types loaded yet to
// judge a design by.
enum class CarriedFileCheck { kJudged, kAsBuilt };

// The scan over a file's bytes. Walks the chunks to the end chunk: a short
// chunk header, a version other than 1.04, a body reaching past the end of
// the file, a known chunk of the wrong shape, an implausible header or
// statistics block, a record its check refuses, a file the game names that
// its load would not write back, or a set-up game's copy its statistics
// name and it lacks make the file bad. True when a header was found and
// nothing was bad; the header goes to context.header.
bool ScanSaveBytes(std::span<const uint8_t> bytes, SaveContext& context,
                   CarriedFileCheck carried = CarriedFileCheck::kJudged);
// The scan of a saved game chosen to be played: the file read whole into
// bytes and scanned, and the scripts it runs on installed here (a load
// would end the program without them). Every scan of a file goes through
// it.
bool ScanSavedGame(const char* name, std::vector<uint8_t>& bytes, SaveContext& context);
bool ScanSaveFile(SaveHeaderRecord* header, const char* name);
// Makes the saved game the one the next session starts: the header's
// identity (world, mission script, mission, setting, kind, network and
// set-up flags) goes into the game's globals and SavedGameFlag is set.
void ChooseSavedGame(const SaveHeaderRecord& header);
// Scans and, on success, copies the header's identity and fog mode into
// the game's globals and sets SavedGameFlag; clears the flag on failure.
bool ReadSaveHeader(SaveContext& context, const char* name);
// SavePath = name; SavedGameFlag = the scan's result, which is returned.
bool PeekSaveFile(const char* name);

}  // namespace velmora
