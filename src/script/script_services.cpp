/*
 * Fills the table of outside calls with the owners' routines and hands it out through
 * TheScriptServices. The sound entries do nothing while there is no sound manager, so scripts can
 * run without one. Defaults is the single source for the first table, for ResetScriptServices and
 * for the registration, which is given both the live entries and the default ones.
 */
#include "script/script_services.h"

#include "platform/sound/sound_globals.h"
#include "fort/fort.h"
#include "fort/fort_file.h"
#include "platform/base/link_registry.h"
#include "platform/base/trunc_to_int.h"

namespace velmora {

namespace {
void PlayClass(int soundClass) {
    if (TheSoundManager) TheSoundManager->PlaySoundClassDefault(soundClass);
}
void PlayAt(int soundClass, float x, float y, float z) {
    if (TheSoundManager) TheSoundManager->PlaySoundAt(soundClass, x, y, z, false);
}

// The spawn value reaches the fortress's network registration as its
// integer part; the flags are the initialisation's.
int InitFort(Fort* fort, const FortSpec& spec, float value, uint32_t flags) {
    return fort->InitFortFromSpec(spec, TruncToInt(value), int32_t(flags));
}

ScriptServices Defaults() { return {InitFort, SaveFortFile, PlayClass, PlayAt}; }
}  // namespace

ScriptServices& TheScriptServices() {
    // Built on the first call, so it is ready even for a caller that runs during static
    // initialisation.
    static ScriptServices services = Defaults();
    return services;
}

void ResetScriptServices() { TheScriptServices() = Defaults(); }

namespace {
const LinkTableRegistration kScriptServicesLinkTable("ScriptServices", [] {
    const ScriptServices initial = Defaults();
    const ScriptServices& live = TheScriptServices();
    return LinkSlotList{VELMORA_LINK_SLOT(live, initial, initFortFromSpec),
                        VELMORA_LINK_SLOT(live, initial, saveFortFile),
                        VELMORA_LINK_SLOT(live, initial, playSoundClass),
                        VELMORA_LINK_SLOT(live, initial, playSoundAt)};
});
}  // namespace

}  // namespace velmora
