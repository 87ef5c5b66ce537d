// Registering the unit and effect models of a game: every slot gets its
// file name, the effects flagged for the start are loaded, and with alpha
// blending the translucent effects are loaded and made translucent.
#pragma once

namespace velmora {

void LoadUnitModels();

}  // namespace velmora
