// Rebuilding a game from a save file's chunks. The dispatch skips chunks
// of the wrong shape or version and unknown types, takes units and a
// fortress's own objects only after a fortress was restored, and re-links
// every saved id at the end chunk. The embedded files the saved game names
// are written back at the end chunk too (SavedGameFiles): none from a file
// cut short, none the game does not name, none that is not sound.
#pragma once

#include <cstdint>
#include <span>

#include "savegame/save_context.h"

namespace velmora {

// Restores from the bytes of a file; false when a chunk header or body
// cannot be read whole before the end chunk.
bool LoadSaveBytes(std::span<const uint8_t> bytes, SaveContext& context);
// The same for a file read through the file layer.
bool LoadSaveFile(SaveContext& context, const char* name);

}  // namespace velmora
