/*
 * Holds the table of display calls the grid device goes through, starting with a do-nothing
 * default so a call is valid before start-up installs the real one, and registers its slot with
 * that same default.
 */
#include "menu/grid_device_links.h"

#include "platform/base/link_registry.h"

namespace velmora {

namespace {
void ShowNothing() {}
}  // namespace

GridDeviceLinks DefaultGridDeviceLinks() {
    GridDeviceLinks links;
    links.presentWholeScreen = ShowNothing;
    return links;
}

GridDeviceLinks TheGridDeviceLinks = DefaultGridDeviceLinks();

const LinkTableRegistration kGridDeviceLinkTable("GridDeviceLinks", [] {
    const GridDeviceLinks initial = DefaultGridDeviceLinks();
    return LinkSlotList{VELMORA_LINK_SLOT(TheGridDeviceLinks, initial, presentWholeScreen)};
});

}  // namespace velmora
