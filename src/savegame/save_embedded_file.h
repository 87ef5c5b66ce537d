// The fortress files a save carries: a game from the set-up screen embeds
// the copies "CFD\CFF0".."CFD\CFF3" of the slots that play, a career game
// the career fortress file of the local player when there is one. A record
// is {u16 name length with its NUL, u32 data size, name, data}; on load it
// is written back to disk only when the saved game names it (by its kind
// and its statistics, as the save chose it), and a career file only when
// the start of the saved mission would take its design.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/base/byte_io.h"
#include "savegame/save_chunk.h"
#include "savegame/save_header_record.h"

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

struct EmbeddedFile {
    std::string name;
    std::span<const uint8_t> data;
};

// Whether the file may travel with a save of the game and be written back
// by its load. A career fortress file takes the place of the player's own,
// which the career's next start of the saved mission reads: it must be a
// design that start takes as it stands (CareerStartTakesDesign at the
// header's mission); a damaged copy would cost the fortress the career
// carried. The set-up game's copies are the load's scratch files (made
// again by each set-up game).
bool EmbeddedFileSound(const EmbeddedFile& file, const SaveHeaderRecord& game);

enum class EmbedResult { kPacked, kNotOpened, kNotSound, kFailed };
// One whole chunk 13 (header included) for the file, for a save of the
// game: kNotOpened when the file cannot be opened, kNotSound when it is
// not one the game's load would write back (EmbeddedFileSound; nothing is
// written for either), kFailed when it opened but could not be read whole
// or is too large for a record.
EmbedResult PackEmbeddedFile(const char* name, const SaveHeaderRecord& game, ByteWriter& out);

// Parses one record of the given size; false when the name is not one of
// the six, is empty or not closed by its NUL, or 6 + name + data differs
// from the record size.
bool ParseEmbeddedFile(std::span<const uint8_t> record, EmbeddedFile* out);
// Writes a file back, whole or not at all (through a temporary file
// renamed over the old one); false when it is not sound for the game or
// cannot be written.
bool RestoreEmbeddedFile(const EmbeddedFile& file, const SaveHeaderRecord& game);

// The embedded files of a saved game, gathered chunk by chunk as the scan
// and the load walk the file (the spans point into the file's bytes), with
// the statistics block that says which of them the game names. Only those
// count: a carried file the game does not name (a career file in a
// skirmish's save, a career file under the other career name, a copy of a
// slot that does not play) is passed over, never written back nor judged,
// as a save of the game never carries it and its game does not need it.
class SavedGameFiles {
public:
    // Takes a well-shaped chunk 13 or 14; any other chunk is ignored.
    void Add(const SaveChunkHeader& header, std::span<const uint8_t> body);
    // The carried files the game names, in file order. None without a
    // statistics block (a file the game's writer never makes).
    std::vector<EmbeddedFile> Named(const SaveHeaderRecord& game) const;
    // Whether every named file is sound (EmbeddedFileSound).
    bool Sound(const SaveHeaderRecord& game) const;
    // Whether the game carries every file it needs: a set-up game the
    // copies its statistics name (a load without one would leave a game
    // that no save could be made of). A career game needs none.
    bool Complete(const SaveHeaderRecord& game) const;
    // Writes the named sound files back; the number written.
    int Restore(const SaveHeaderRecord& game) const;

private:
    std::vector<std::string> NamesOf(const SaveHeaderRecord& game) const;
    std::vector<EmbeddedFile> carried_;
    std::span<const uint8_t> statistics_;
};

}  // namespace velmora
