/*
 * Holds the single set of builder hooks, constructed on first use and returned by reference, so a
 * hook assigned by one caller is seen by the next. Its four members are registered as link slots
 * together with their default values.
 */
#include "frontend/builder/builder_hooks.h"

#include "platform/base/link_registry.h"

namespace velmora {

BuilderHooks& TheBuilderHooks() {
    static BuilderHooks hooks;
    return hooks;
}

namespace {
const LinkTableRegistration kBuilderHooksLinkTable("BuilderHooks", [] {
    const BuilderHooks initial = BuilderHooks{};
    return LinkSlotList{VELMORA_LINK_SLOT(TheBuilderHooks(), initial, leaveFrame),
                        VELMORA_LINK_SLOT(TheBuilderHooks(), initial, setDistanceTest),
                        VELMORA_LINK_SLOT(TheBuilderHooks(), initial, useGameView),
                        VELMORA_LINK_SLOT(TheBuilderHooks(), initial, rebuildBuildLists)};
});
}  // namespace

}  // namespace velmora
