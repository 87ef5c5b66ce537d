// Routing the window's key and mouse messages to the game's key filter.
#pragma once

namespace velmora {

void InstallGameKeyHandlers();

}  // namespace velmora
