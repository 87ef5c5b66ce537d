// The fortress builder screen's modes as the in-game interface reads them:
// whether the builder runs its test drive (the fortress under way with the
// game's interface) and whether its screen asks for the framed 3D view.
// The builder sets both when its test drive starts and clears them when it
// ends (builder/builder_design.cpp); the interface, a layer below the
// builder, reads them here.
#pragma once

#include <cstdint>

namespace velmora {

// Non-zero while the builder's test drive runs; clear in the builder's
// tree-only screen.
extern uint8_t BuilderTestDrive;
// Non-zero when the builder's screen shows the 3D view inside the HUD's
// frame.
extern uint8_t BuilderFramedView;

// The builder's tree-only screen: the builder flag set and no test drive.
bool BuilderTreeMode();

}  // namespace velmora
