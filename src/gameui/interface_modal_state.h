// Whether the in-game interface is in one of its modal states: a message
// or yes/no box, the in-game menu (the grid device), the mission map or the
// file dialog is open. Enter does not open the chat line then: the key
// belongs to what is open.
#pragma once

namespace velmora {

bool GameInterfaceModalStateActive();

}  // namespace velmora
