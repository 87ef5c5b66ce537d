#include "fort/fort_targets.h"

#include "fort/fort.h"
#include "script/script_vm.h"
#include "unit/fort_unit.h"
#include "unit/ptr_array.h"

namespace velmora {

void ForgetFort(Fort* fort, Fort* other) {
    if (!fort || !other || fort == other) return;
    if (fort->scriptMachine) fort->scriptMachine->ForgetFort(other);
    // Its units' references to the fortress become world points.
    for (int i = 0; fort->units && i < fort->units->count; ++i)
        if (FortUnit* unit = static_cast<FortUnit*>(fort->units->data[i])) unit->OnTargetFortLost(other);
    // What the cursor last hit falls back to the fortress itself.
    if (fort->cursorTarget.hitFort == other) fort->cursorTarget.hitFort = fort;
    // The scan lists keep no fortress that left play.
    for (int list = 0; list < 2; ++list) {
        int32_t& count = fort->tick.scan.counts[list];
        int kept = 0;
        for (int i = 0; i < count; ++i)
            if (fort->tick.scan.forts[list][i] != other) {
                fort->tick.scan.forts[list][kept] = fort->tick.scan.forts[list][i];
                fort->tick.scan.distances[list][kept++] = fort->tick.scan.distances[list][i];
            }
        count = kept;
    }
}


}  // namespace velmora
