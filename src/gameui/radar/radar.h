// The radar's map inside its frame. Least version until the radar is
// built: the call is recorded, nothing is drawn.
#pragma once

namespace velmora {

void DrawRadar();

}  // namespace velmora
