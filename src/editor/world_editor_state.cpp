#include "editor/world_editor_state.h"

namespace velmora {

uint8_t WorldEditorActive = 0;

}  // namespace velmora
