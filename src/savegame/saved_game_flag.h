// The request to restore a saved game: while SavedGameFlag is set, the
// next game start (or the running game's frame) restores the file named
// in SavePath instead of going on as before.
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

extern int32_t SavedGameFlag;
extern std::string SavePath;

// Copies a name into SavePath; safe when name is SavePath's own text.
void SetSavePath(const char* name);

}  // namespace velmora
