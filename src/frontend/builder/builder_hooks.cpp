#include "frontend/builder/builder_hooks.h"

namespace velmora {

BuilderHooks& TheBuilderHooks() {
    static BuilderHooks hooks;
    return hooks;
}

}  // namespace velmora
