// A battle in progress for save tests and the save fuzz targets, on the
// small unit and projectile tables (fort_tuning_fixture.h): a unit built
// beside a fortress's core, and shells fired from a command unit that
// are still in flight.
#pragma once

#include <functional>

namespace velmora {
struct Fort;
}

namespace velmora::test {

// Builds a small unit on the hex east of the core; false when it cannot.
bool BuildSmallUnitBesideCore(Fort* fort);
// Arms the fortress's command unit with the shell and fires `shots` of
// them at points around it, 60 units out, running `frame` after each;
// false when it has no command unit or a shot is not fired.
bool FireShellsFromCommandUnit(Fort* fort, int shots, const std::function<void()>& frame);

}  // namespace velmora::test
