// The display surfaces the exclusive mouse draws its cursor on, handed over
// by the display framework whenever it (re)creates its buffers and cleared
// before it releases them.
//
// Narrow first version kept by the display framework's side: the surfaces
// are held (one reference each) for whoever builds the mouse's screen, and
// clearing either one takes the screen away from a running mouse so that it
// stops drawing on surfaces about to go.
#pragma once

#include "host/display/surface.h"

namespace velmora {

void SetMouseSurface(Surface* surface);
void SetMouseBackSurface(Surface* surface);
// The surfaces last handed over (null when cleared).
Surface* MouseSurface();
Surface* MouseBackSurface();

}  // namespace velmora
