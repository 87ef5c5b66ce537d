/*
 * Creates the entry object of one rebuild order with new.
 */
#include "gameui/maintained_unit_entry.h"

namespace velmora {

MaintainedUnitEntry* AddMaintainedUnitEntry(Fort* fort, int32_t orderIndex) {
    return new MaintainedUnitEntry(fort, orderIndex);
}

}  // namespace velmora
