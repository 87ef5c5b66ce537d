// The fortress textures' files in a data folder, for tests and benchmarks
// that start a game: one file for each of the game's fortress texture
// slots, each written with the same bytes, or removed so that a data
// set's own, in its textures folder, are found instead.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::test {

// False when a file could not be written whole.
bool WriteFortTextures(const std::string& folder, const std::vector<uint8_t>& bytes);
void RemoveFortTextures(const std::string& folder);
// An 8 x 8 GIF of two colours: a fortress texture the device loads.
std::vector<uint8_t> SmallFortTextureGif();

}  // namespace velmora::test
