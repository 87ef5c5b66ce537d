/*
 * Gives the menu pages one access point to the fortress builder: callers go through
 * TheMenuBuilderLink, which returns the installed link or a static default. The link is held as a
 * plain pointer and not deleted here, so it must stay alive until another one or null is set.
 */
#include "menu/menu_builder_link.h"

#include <cstring>

#include "fort/fort.h"
#include "fort/fort_file.h"
#include "platform/base/link_registry.h"

namespace velmora {

namespace {
MenuBuilderLink g_default;
MenuBuilderLink* g_link = nullptr;

const LinkTableRegistration kMenuBuilderLinkTable("MenuBuilderLink", [] {
    return LinkSlotList{{"link", SameLink(g_link, static_cast<MenuBuilderLink*>(nullptr))}};
});
}  // namespace

bool MenuBuilderLink::ApplyDesign(Fort* fort, const char* path) {
    if (!fort || !path) return false;
    FortSpec spec;
    spec.designName = path;
    // Position and heading are copied before ResetFort, so the rebuild does not depend on what the
    // reset leaves in them.
    spec.x = fort->x;
    spec.z = fort->z;
    spec.heading = fort->heading;
    fort->ResetFort();
    return fort->InitFortFromSpec(spec, 0, 0) != 0;
}

bool MenuBuilderLink::SaveDesign(Fort* fort, const char* path) { return fort && path && SaveFortFile(fort, path); }

MenuBuilderLink& TheMenuBuilderLink() { return g_link ? *g_link : g_default; }

void SetMenuBuilderLink(MenuBuilderLink* link) { g_link = link; }

void SetBuilderFortName(Fort* fort, const char* name) {
    if (!fort) return;
    constexpr size_t kLongest = 31;
    // A null name gives length 0 and so an empty name; a 40-character one is cut to 31, with the
    // terminator at index 31.
    const size_t n = name ? strnlen(name, kLongest) : 0;
    std::memcpy(fort->name, name ? name : "", n);
    fort->name[n] = 0;
}

}  // namespace velmora
