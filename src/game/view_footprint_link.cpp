#include "game/view_footprint_link.h"

namespace velmora {

namespace {
void SetInputsNowhere(const ViewFootprintInputs&) {}
const CellEntry* FindNoCell(int32_t) { return nullptr; }
// Constant-initialised: the footprint installs its routines while the
// program's globals are built.
ViewFootprintLink g_link = {&SetInputsNowhere, &FindNoCell};
}  // namespace

ViewFootprintLink& TheViewFootprintLink() { return g_link; }

}  // namespace velmora
