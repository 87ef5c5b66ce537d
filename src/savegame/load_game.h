// Loading a saved game while a game runs.
//
// The file is read and every record checked before anything of the
// running game is touched: a refused file leaves the game running and
// shows "%s is wrong version or has bad data.". A save of the same world
// and mission is restored in place; any other restarts the game session,
// which restores the file at its start.
#pragma once

#include <cstdint>

#include "savegame/save_header_record.h"

namespace velmora {

// The first half of a load in place: the running game's fortresses,
// tree, objects and mission machine go, and the scripts of the save's
// mission are loaded again (the records are restored after it).
void TearDownForInPlaceLoad(const SaveHeaderRecord& header);

// The running game's identity in the header's byte order.
void RunningGameIdentity(uint8_t out[kSaveIdentitySize]);

// Loads the save at path (copied into SavePath first). True when the game
// now runs from the file (in place or through a restart); false when the
// file was refused (the game goes on untouched) or the restore failed
// after the game was torn down (the game has been ended to the front end).
bool LoadGame(const char* path);

// The app port's form.
inline void LoadGamePort(const char* path) { (void)LoadGame(path); }

}  // namespace velmora
