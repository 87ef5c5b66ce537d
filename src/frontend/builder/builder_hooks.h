// What the builder asks of the application and the renderer, which sit in
// layers it cannot call: the application fills these in when it starts a
// builder session; left empty (as in tests) each does nothing.
#pragma once

#include "game/app_state.h"

namespace velmora {

struct BuilderHooks {
    // The frame function the builder installs when it leaves.
    FrameFunction leaveFrame = nullptr;
    // The renderer's distance test (the builder keeps it off while the
    // player designs, on during a test drive and after leaving).
    void (*setDistanceTest)(bool on) = nullptr;
    // Fog and the 3D viewport: the game's (test drive) or the builder's.
    void (*useGameView)(bool game) = nullptr;
    // The building lists of the in-game interface after a tech change.
    void (*rebuildBuildLists)() = nullptr;
};

BuilderHooks& TheBuilderHooks();

}  // namespace velmora
