#include "script/script_services.h"

#include "app/sound_globals.h"
#include "fort/fort.h"

namespace velmora {

namespace {
void PlayClass(int soundClass) {
    if (TheSoundManager) TheSoundManager->PlaySoundClassDefault(soundClass);
}
void PlayAt(int soundClass, float x, float y, float z) {
    if (TheSoundManager) TheSoundManager->PlaySoundAt(soundClass, x, y, z, false);
}

ScriptServices Defaults() { return {InitFortFromSpec, SaveFortFile, PlayClass, PlayAt}; }
}  // namespace

ScriptServices& TheScriptServices() {
    static ScriptServices services = Defaults();
    return services;
}

void ResetScriptServices() { TheScriptServices() = Defaults(); }

}  // namespace velmora
