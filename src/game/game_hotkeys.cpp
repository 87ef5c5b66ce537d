/*
 * Each function here only passes its name to TraceCall, and the unit cap its fortress too.
 */
#include "game/player_view.h"

#include "platform/debug/call_trace.h"

namespace velmora {

int32_t HotkeyStateWord = 0;

void HandleGameHotkeys() { TraceCall("HandleGameHotkeys"); }

void CapUnitValuesByType(Fort* fort) { TraceCall("CapUnitValuesByType", fort); }

void UpdateSelectionMarkers() { TraceCall("UpdateSelectionMarkers"); }

}  // namespace velmora
