// The fortress files a save carries: a game from the set-up screen embeds
// the copies "CFD\CFF0".."CFD\CFF3" of the slots that play, a career game
// the career fortress file of the local player when there is one. A record
// is {u16 name length with its NUL, u32 data size, name, data}; on load it
// is written back to disk only under one of those six names.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/base/byte_io.h"

namespace velmora {

// The names a save may embed, in the order a set-up game writes them.
inline constexpr const char* kSetupFortFiles[4] = {"CFD\\CFF0", "CFD\\CFF1", "CFD\\CFF2", "CFD\\CFF3"};
inline constexpr const char* kCareerFortFiles[2] = {"savegame\\crv0001.a", "savegame\\crv0002.a"};

// True for one of the six names above, without regard to case.
bool IsEmbeddableName(const std::string& name);

// The files a game embeds, by its kind and its statistics (the player
// records of the statistics block and its local player): of a set-up game
// the copies its playing slots' records name, of a career game the career
// fortress files equal to the local player's fortress file name (with
// case).
std::vector<std::string> EmbeddedFileNamesOf(int gameKind, std::span<const uint8_t> playerRecords,
                                             uint8_t localPlayer);
// Those of the running game (GameKind and the statistics object).
std::vector<std::string> EmbeddedFileNames();

// Whether a game of this kind is saved only with every file it embeds. A
// set-up game is: its start copied every playing slot's fortress, so a
// copy that cannot be opened is a fault. A career game is not: the career
// file a mission starts from is there only when the mission before it was
// won (a mission chosen by number, or the first, starts from its own
// design); such a game is saved without it, as it was started without it.
bool EmbeddedFilesRequired(int gameKind);

enum class EmbedResult { kPacked, kNotOpened, kNotSound, kFailed };
// One whole chunk 13 (header included) for the file: kNotOpened when the
// file cannot be opened, kNotSound when it is not one a load would write
// back (EmbeddedFileSound; nothing is written for either), kFailed when it
// opened but could not be read whole or is too large for a record.
EmbedResult PackEmbeddedFile(const char* name, ByteWriter& out);

struct EmbeddedFile {
    std::string name;
    std::span<const uint8_t> data;
};
// Parses one record of the given size; false when the name is not one of
// the six, is empty or not closed by its NUL, or 6 + name + data differs
// from the record size.
bool ParseEmbeddedFile(std::span<const uint8_t> record, EmbeddedFile* out);
// Whether the file may be written back. A career fortress file must read
// as a fortress design: it takes the place of the player's own file, which
// the career's next mission starts from, and a damaged copy would cost the
// fortress the career carried. The set-up game's copies are the load's
// scratch files (made again by each set-up game).
bool EmbeddedFileSound(const EmbeddedFile& file);
// Writes a sound file back, whole or not at all (through a temporary file
// renamed over the old one); false when it is not sound or cannot be
// written.
bool RestoreEmbeddedFile(const EmbeddedFile& file);

}  // namespace velmora
