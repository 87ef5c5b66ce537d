// The world's sector maps and ground grid.
//
// Least version until sector maps are built: the call is noted only.
#pragma once

namespace velmora {

void BuildSectorMaps();

}  // namespace velmora
