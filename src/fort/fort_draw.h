// Drawing a fortress from the render buckets: its drawing matrix is built
// before any bucket is drawn, the fortress itself after all of them.
//
// Least version until the fortress drawing is built: each routine reports
// its call (the call trace) and draws nothing.
#pragma once

namespace velmora {

struct Fort;

// Builds the fortress's drawing matrix for this frame.
void FortUpdateRenderTransform(Fort* fort);
// Draws the fortress's hexes.
void DrawFort(Fort* fort);

}  // namespace velmora
