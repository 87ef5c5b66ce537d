// The player-view rows of the script variables (ids 0xdd-0xdf): distance
// and pitch (each with its first preset) and the camera angle.
#include <array>

#include "game/player_view.h"
#include "script/property_rows.h"

namespace velmora {

namespace {

using ViewRow = ViewPropertyRow;
using ViewTable = std::array<ViewRow, kGlobalVariableFirst - kViewVariableFirst>;

ViewTable BuildViewTable() {
    ViewTable t{};
    auto row = [&t](uint16_t id) -> ViewRow& { return t[id - kViewVariableFirst]; };
    row(0xdd) = {[](ScriptVM&, PlayerView& p) { return p.distance; },
                 [](ScriptVM&, PlayerView& p, float v) { p.distance = p.presetDistance[0] = v; }};
    row(0xde) = {[](ScriptVM&, PlayerView& p) { return p.pitch; },
                 [](ScriptVM&, PlayerView& p, float v) { p.pitch = p.presetPitch[0] = v; }};
    row(0xdf) = {[](ScriptVM&, PlayerView& p) { return p.angle; }, [](ScriptVM&, PlayerView& p, float v) { p.angle = v; }};
    return t;
}

}  // namespace

const ViewPropertyRow& ViewPropertyRowOf(uint16_t id) {
    static const ViewTable table = BuildViewTable();
    return table[id - kViewVariableFirst];
}

}  // namespace velmora
