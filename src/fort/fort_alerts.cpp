#include "fort/fort_alerts.h"

#include "fort/fort.h"
#include "frontend/front_end_state.h"

namespace velmora {

const uint32_t AlertLevelTable[kAlertKindCount] = {120, 120, 300, 2000, 150};

void RaiseFortAlert(Fort* fort, int kind) {
    if (!fort || kind < 0 || kind >= kAlertKindCount) return;
    fort->RaiseAlert(AlertLevelTable[kind]);
}

void RaiseContactAlert(Fort* fort, int contactKind) { RaiseFortAlert(fort, contactKind == 1 ? 0 : 1); }

int32_t OwnerTeam(uint8_t owner) {
    if (owner == 255) return -1;
    if (owner & 0x10) return owner & 0xF;
    return Score ? int32_t(Score->PlayerTeam(owner)) : int32_t(owner);
}

bool IsHostile(uint8_t ownerA, uint8_t ownerB) { return OwnerTeam(ownerA) != OwnerTeam(ownerB); }

}  // namespace velmora
