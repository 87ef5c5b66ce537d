// The per-player view: the fortress it follows, its home fortress and the
// camera around it.
//
// First version: the record, its construction, attaching and detaching;
// the camera update and the input come later.
#pragma once

#include <cstdint>

namespace velmora {

struct Fort;

inline constexpr int kPlayerViewCount = 4;

class PlayerView {
public:
    PlayerView();
    // Follows the fortress; asHome also makes it the home fortress.
    void Attach(Fort* fort, bool asHome);
    // Stops following the fortress when it is the followed or home one.
    void Detach(Fort* fort);
    // Forgets the followed and the home fortress.
    void Reset();
    // One camera update (fromFrame: 1 for a held frame, 0 in a tick).
    void Update(int fromFrame);
    bool FollowsFort() const { return followed != nullptr; }
    // Puts the camera at the followed fortress at once (after it jumped),
    // without the usual easing.
    void Snap();

    Fort* followed = nullptr;
    Fort* home = nullptr;
    int32_t playerIndex = 0;
    float angle = 0.0f;
    float distance = 150.0f;
    float pitch = 0.7853982f;  // 45 degrees
    float presetDistance[2] = {0, 0};
    float presetPitch[2] = {0, 0};
    int32_t buildMode = 0;         // nonzero while the view is in build view
    int32_t viewMode = 0;
    int32_t autoControl = 0;
    float x = 0.0f;                // position
    float z = 0.0f;
    int32_t footprintPreview = 0;  // toggle of the footprint preview
    int32_t footprintPair = 0;     // selected footprint pair index
};

// The four views of a game (null outside a game), the current one and the
// world editor's own view.
extern PlayerView* PlayerViews;
extern PlayerView* CurrentPlayerView;
extern PlayerView* EditorView;

// The in-game hotkeys (handled once per frame before the ticks) and their
// state word, cleared when a game (not the builder) starts.
void HandleGameHotkeys();
extern int32_t HotkeyStateWord;

// Caps unit values while a fortress reset is pending.
void CapUnitValuesByType(Fort* fort);
// Refreshes the unit markers of the followed fortress before it is drawn.
void UpdateSelectionMarkers();

}  // namespace velmora
