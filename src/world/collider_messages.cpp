#include "world/collider_messages.h"

#include "platform/base/link_registry.h"
#include "platform/base/trace.h"

namespace velmora {

namespace {
// The installed hook; one per process, set by whoever shows the messages.
ColliderInformationHook g_hook = nullptr;

const LinkTableRegistration kColliderInformationLinkTable("ColliderInformationHook", [] {
    return LinkSlotList{{"hook", SameLink(g_hook, ColliderInformationHook(nullptr))}};
});
}  // namespace

void SetColliderInformationHook(ColliderInformationHook hook) { g_hook = hook; }

void ShowColliderInformation(const char* text, const char* caption) {
    if (g_hook) {
        g_hook(text, caption);
        return;
    }
    Trace("%s: %s", caption, text);
}

}  // namespace velmora
