// The per-player view, as far as scripts reach it.
//
// First version: the followed and home fortresses with least Attach and
// Reset; camera and build selection come with the view itself.
#pragma once

namespace velmora {

struct Fort;

struct PlayerView {
    Fort* followed = nullptr;
    Fort* home = nullptr;

    // Follows the fortress and makes it the home fortress.
    void Attach(Fort* fort);
    // Goes back to the home fortress.
    void Reset();
};

// The view of the local player; null outside a game.
extern PlayerView* CurrentPlayerView;

}  // namespace velmora
