#include "game/player_view.h"

namespace velmora {

// The four views of a game; the first is the local player's.
PlayerView PlayerViews[kPlayerViewCount];
PlayerView* CurrentPlayerView = &PlayerViews[0];

void PlayerView::Attach(PlayerView* view, Fort* fort, int asHome) {
    if (!view) return;
    view->followedFort = fort;
    if (asHome) view->homeFort = fort;
}

void PlayerView::Detach(PlayerView* view, Fort* fort) {
    if (!view || !fort) return;
    if (view->followedFort == fort) view->followedFort = nullptr;
    if (view->homeFort == fort) view->homeFort = nullptr;
}

void CapUnitValuesByType(Fort*) {}

void UpdateSelectionMarkers() {}

}  // namespace velmora
