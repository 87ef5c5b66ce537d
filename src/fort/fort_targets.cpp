#include "fort/fort_targets.h"

#include "fort/for_each_fort_unit.h"
#include "fort/fort.h"
#include "script/script_vm.h"
#include "unit/fort_unit.h"
#include "unit/ptr_array.h"

namespace velmora {

void ForgetFort(Fort* fort, Fort* other) {
    if (!fort || !other || fort == other) return;
    if (fort->scriptMachine) fort->scriptMachine->ForgetFort(other);
    // Its units' references to the fortress become world points.
    ForEachFortUnit(fort, [other](FortUnit* unit) { unit->OnTargetFortLost(other); });
    // What the cursor last hit falls back to the fortress itself.
    if (fort->cursorTarget.hitFort == other) fort->cursorTarget.hitFort = fort;
    // The scan lists' entries of a fortress that left play become none;
    // the counts stay until the next scan (readers skip empty entries).
    FortScanResults& scan = fort->tick.scan;
    for (int list = 0; list < 2; ++list) {
        const int32_t count = scan.counts[list] < 0 ? 0 : scan.counts[list] > kScanListCapacity ? kScanListCapacity
                                                                                          : scan.counts[list];
        for (int i = 0; i < count; ++i)
            if (scan.forts[list][i] == other) scan.forts[list][i] = nullptr;
    }
}


}  // namespace velmora
