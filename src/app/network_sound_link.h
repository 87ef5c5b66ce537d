// Positional sounds in a network game: the sound manager sends each sound
// it plays to the players who can hear it (the network game's sound
// message), and plays the ones they send.
#pragma once

namespace velmora {

// Installs the sound manager's network link (start-up).
void InstallNetworkSounds();

}  // namespace velmora
