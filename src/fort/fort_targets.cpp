#include "fort/fort_targets.h"

#include "fort/fort.h"
#include "script/script_vm.h"

namespace velmora {

void ForgetFort(Fort* fort, Fort* other) {
    if (!fort || !other || fort == other) return;
    if (fort->scriptMachine) fort->scriptMachine->ForgetFort(other);
}

int SelectScriptTarget(Fort*, ScriptVM*) { return 0; }

}  // namespace velmora
