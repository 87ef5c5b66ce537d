/*
 * Turns an object's address into its saved id with a lookup that never adds map entries.
 */
#include "savegame/save_context.h"

namespace velmora {

SaveContext* CurrentSaveContext = nullptr;

uint16_t SaveContext::IdOf(SaveKind kind, const void* object) const {
    if (!object) return kNoSaveId;
    auto it = ids[kind].find(object);
    return it == ids[kind].end() ? kNoSaveId : it->second;
}

}  // namespace velmora
