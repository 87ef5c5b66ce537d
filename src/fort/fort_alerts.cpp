#include "fort/fort_alerts.h"

#include "fort/fort.h"

namespace velmora {

void RaiseFortAlert(Fort* fort, int kind) {
    if (!fort || kind < 0 || kind >= kFortAlertKindCount) return;
    fort->RaiseAlert(kAlertLevelTable[kind]);
}

}  // namespace velmora
