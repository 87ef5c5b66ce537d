/*
 * Defines the two shared view-size globals, which start from their in-class defaults.
 */
#include "gameui/view_size_state.h"

namespace velmora {

ViewSizeState TheViewSizeState;
View3DRect TheView3DRect;

}  // namespace velmora
