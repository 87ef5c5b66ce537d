// The demo set's sounds: the shell's and the game's sound banks with a
// sample behind every key, the samples in both formats the game reads
// (".wav" and ".web"), and the music streams of the shell, the builder
// and every world.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace velmora::demo {

// The keys each bank answers.
inline constexpr int kShellSoundKeys = 64;
inline constexpr int kGameSoundKeys = 512;

// Adds (or replaces) the banks, samples and music streams, by their paths
// in the set ("sound/game.bin").
void AddDemoSounds(std::map<std::string, std::vector<uint8_t>>& files);

}  // namespace velmora::demo
