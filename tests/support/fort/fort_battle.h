// A battle in progress for save tests and the save fuzz targets, on the
// small unit and projectile tables (fort_tuning_fixture.h): a unit built
// beside a fortress's core, and battle shells fired from a command unit
// that are still in flight: some come down on another fortress, the
// others fly out into the open and end at their lifetime.
#pragma once

#include <functional>

namespace velmora {
struct Fort;
}

namespace velmora::test {

// Builds a small unit on the hex east of the core; false when it cannot.
bool BuildSmallUnitBesideCore(Fort* fort);
// Arms the fortress's command unit with the battle shell and fires `shots`
// of them, running `frame` after each: the even ones (the first, the
// third, ...) at the target fortress's core, the odd ones at a point of the
// target's frame three times as far off as a shell flies in its lifetime.
// False when it has no command unit, there is no target or a shot is not
// fired.
bool FireShellsFromCommandUnit(Fort* fort, Fort* target, int shots, const std::function<void()>& frame);

}  // namespace velmora::test
