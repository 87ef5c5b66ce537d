#include "game/view_footprint_link.h"

#include "platform/base/link_registry.h"

namespace velmora {

namespace {
void SetInputsNowhere(const ViewFootprintInputs&) {}
const CellEntry* FindNoCell(int32_t) { return nullptr; }
constexpr ViewFootprintLink kNoFootprint = {&SetInputsNowhere, &FindNoCell};
// Constant-initialised: the footprint installs its routines while the
// program's globals are built.
ViewFootprintLink g_link = kNoFootprint;

const LinkTableRegistration kViewFootprintLinkTable("ViewFootprintLink", [] {
    return LinkSlotList{VELMORA_LINK_SLOT(g_link, kNoFootprint, setInputs),
                        VELMORA_LINK_SLOT(g_link, kNoFootprint, findCellEntry)};
});
}  // namespace

ViewFootprintLink& TheViewFootprintLink() { return g_link; }

}  // namespace velmora
