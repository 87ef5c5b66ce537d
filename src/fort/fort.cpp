#include "fort/fort.h"

#include <cstring>

#include "script/script_vm.h"

namespace velmora {

// The two fortress lists of the game; both empty outside a game.
Fort* FortListHead = nullptr;
Fort* FortFreeListHead = nullptr;

void Fort::UpdateFlags() { effectiveFlags = requestedFlags; }

namespace {
bool Unlink(Fort** head, Fort* fort) {
    for (Fort** at = head; *at; at = &(*at)->next) {
        if (*at == fort) {
            *at = fort->next;
            fort->next = nullptr;
            return true;
        }
    }
    return false;
}
}  // namespace

int InitFortFromSpec(Fort* fort, const FortSpec& spec, float value, uint32_t) {
    if (!fort) return 0;
    Unlink(&FortFreeListHead, fort);
    // Appended, so the fortress list keeps the order of creation.
    Fort** tail = &FortListHead;
    while (*tail) tail = &(*tail)->next;
    *tail = fort;
    fort->x = spec.x;
    fort->z = spec.z;
    fort->heading = spec.heading;
    fort->requestedFlags = spec.flags;
    fort->UpdateFlags();
    fort->registrationValue = value;
    fort->ai = FortAiSteering{};
    if (spec.designName) {
        std::strncpy(fort->name, spec.designName, sizeof fort->name - 1);
        fort->name[sizeof fort->name - 1] = 0;
    }
    delete fort->scriptMachine;
    fort->scriptMachine = new ScriptVM(fort);
    return 1;
}

int SaveFortFile(Fort*, const char*) { return 0; }

}  // namespace velmora
