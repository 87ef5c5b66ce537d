#include "game/player_view.h"

namespace velmora {

PlayerView* CurrentPlayerView = nullptr;

void PlayerView::Attach(Fort* fort) {
    followed = fort;
    home = fort;
}

void PlayerView::Reset() { followed = home; }

}  // namespace velmora
