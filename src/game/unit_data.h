// The unit data file ".\gamedata\gamedata.bin" and the tables it fills.
//
// The unit, tuning and projectile tables are fixed global arrays that stay
// for the life of the program; the world entries and the string block are
// replaced by every load and freed by the session teardown. Name fields
// stay offsets into the string block and are resolved on access, so no
// pointer can outlive the block it pointed into.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/fort_tuning.h"
#include "game/proj_type.h"
#include "game/unit_type.h"
#include "game/world_entry.h"

namespace velmora {

inline constexpr const char* kUnitDataFileName = ".\\gamedata\\gamedata.bin";
inline constexpr float kUnitDataVersion = 2.04f;
inline constexpr size_t kUnitDataHeaderSize = 36;

// Loads the whole file into the tables. 0 when loaded; any failure is
// reported and ends the program (it never returns then).
int LoadUnitDataFile();

class GameFile;
// Reads an opened unit data file into the tables. 0 when loaded; 1 with
// the failure's text in message (the tables are then incomplete).
int ReadUnitDataFile(GameFile& file, const char* name, char* message, size_t messageSize);

// Row access; null outside the table.
UnitType* UnitTypeAt(int index);
ProjType* ProjTypeAt(int index);
FortTuning& TheFortTuning();
const WorldEntry* WorldEntryAt(int index);
int WorldEntryCount();
// The first entry whose name matches, ignoring letter case; null when none.
const WorldEntry* FindWorldEntry(const char* name);

// Names resolved in the current string block; "" for an offset outside it
// (or when no block is loaded). which: 0..2.
const char* UnitTypeName(const UnitType& type, int which);
const char* WorldEntryName(const WorldEntry& entry);
// Appends the bytes (texts with their terminators) to the string block and
// returns the offset of the first (for tables built by hand; a load
// replaces the block again).
uint32_t AppendUnitDataStrings(const char* bytes, size_t size);
// The string block's size in bytes (its added terminator excluded).
size_t UnitDataStringBlockSize();

// Frees the world entries and the string block (session teardown and
// start); the unit, tuning and projectile tables stay.
void FreeUnitDataWorldEntries();
void FreeUnitDataStrings();

}  // namespace velmora
