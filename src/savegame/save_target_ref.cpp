/*
 * Converts a target between its live pointer and a kind byte with an id; kinds that name no object
 * are saved as 0 with kNoSaveId.
 */
#include "savegame/save_target_ref.h"

#include "savegame/save_ref_resolver.h"
#include "unit/target_ref.h"

namespace velmora {

namespace {

bool NamesObject(uint32_t kind) { return kind == kTargetUnit || kind == kTargetFortPoint || kind == kTargetObject; }

// Call only after NamesObject has accepted the kind, since whatever is not a unit or fortress
// falls through to MovingObject.
SaveRefKind RefKindOf(uint32_t kind) {
    return kind == kTargetUnit ? SaveRefKind::Unit : kind == kTargetFortPoint ? SaveRefKind::Fort
                                                                                : SaveRefKind::MovingObject;
}

}  // namespace

void PackSaveTarget(const TargetRef& t, SaveRefResolver& refs, uint8_t* kind, uint16_t* id) {
    *kind = NamesObject(uint32_t(t.kind)) ? uint8_t(t.kind) : uint8_t(0);
    *id = *kind ? refs.IdOf(RefKindOf(*kind), t.reference) : kNoSaveId;
}

void LinkSaveTarget(TargetRef& t, uint8_t kind, uint16_t id, SaveRefResolver& refs) {
    t.reference = nullptr;
    if (NamesObject(kind)) {
        t.kind = kind;
        // The address of t.reference may be queued, so t must stay in place until the fix-ups run.
        LinkSaveRef(refs, RefKindOf(kind), id, &t.reference);
    } else {
        t.kind = kTargetNone;
    }
}

}  // namespace velmora
