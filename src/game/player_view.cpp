#include "game/player_view.h"

#include "fort/fort.h"
#include "game/unit_data.h"
#include "platform/debug/call_trace.h"

namespace velmora {

PlayerView* PlayerViews = nullptr;
PlayerView* CurrentPlayerView = nullptr;
PlayerView* EditorView = nullptr;
int32_t HotkeyStateWord = 0;

PlayerView::PlayerView() {
    const FortTuning& t = TheFortTuning();
    presetDistance[0] = t.Preset0Distance();
    presetPitch[0] = t.Preset0Pitch();
    presetDistance[1] = t.Preset1Distance();
    presetPitch[1] = t.Preset1Pitch();
}

void PlayerView::Attach(Fort* fort, bool asHome) {
    followed = fort;
    if (asHome) home = fort;
}

void PlayerView::Detach(Fort* fort) {
    if (followed == fort) followed = nullptr;
    if (home == fort) home = nullptr;
}

void PlayerView::Reset() {
    followed = nullptr;
    home = nullptr;
}

// Least version until the camera is built: the camera position is the
// followed fortress's position.
void PlayerView::Snap() {
    if (!followed) return;
    x = followed->x;
    z = followed->z;
}

void PlayerView::Update(int) { TraceCall("PlayerView::Update", this); }

void HandleGameHotkeys() { TraceCall("HandleGameHotkeys"); }

void CapUnitValuesByType(Fort* fort) { TraceCall("CapUnitValuesByType", fort); }

void UpdateSelectionMarkers() { TraceCall("UpdateSelectionMarkers"); }

}  // namespace velmora
