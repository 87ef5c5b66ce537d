// Loading a texture by file name into the texture list.
//
// Least version: a texture "loads" when its file is found through the file
// layer; its one frame gets a fresh handle and no pixels.
#pragma once

#include <cstdint>

namespace velmora {

struct TextureRecord;

// Loads the file as a texture and puts its record at the head of the
// texture list; null when the file cannot be loaded.
TextureRecord* LoadTexture(const char* fileName, int32_t option);

}  // namespace velmora
