// The sounds the builder answers a player's action with.
#pragma once

namespace velmora {

inline constexpr int kSoundAccepted = 156;
inline constexpr int kSoundRefused = 157;

}  // namespace velmora
