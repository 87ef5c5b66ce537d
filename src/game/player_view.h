// The player's views of a game: the fields the fortress code reads, and
// attaching a view to a fortress. Least version until the player view is
// built for real.
#pragma once

#include <cstdint>

namespace velmora {

class Fort;

inline constexpr int kPlayerViewCount = 4;

struct PlayerView {
    Fort* followedFort = nullptr;
    Fort* homeFort = nullptr;
    int32_t buildViewMode = 0;     // nonzero while the view is in build view
    int32_t autoControl = 0;
    int32_t modeField = 0;
    float x = 0.0f;
    float z = 0.0f;
    int32_t footprintPreview = 0;  // toggle of the footprint preview
    int32_t footprintPair = 0;     // selected footprint pair index

    // Follows the fortress (as its home fortress when asHome is set).
    static void Attach(PlayerView* view, Fort* fort, int asHome);
    // Lets go of the fortress when the view follows it or has it as home.
    static void Detach(PlayerView* view, Fort* fort);
};

extern PlayerView PlayerViews[kPlayerViewCount];
// The current view (one of PlayerViews).
extern PlayerView* CurrentPlayerView;

// Caps unit values while a fortress reset is pending.
void CapUnitValuesByType(Fort* fort);
// Refreshes the unit markers of the followed fortress before it is drawn.
void UpdateSelectionMarkers();

}  // namespace velmora
