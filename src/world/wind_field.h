// The wind field of a game's world.
//
// First version: a new field is counted, nothing blows yet.
#pragma once

namespace velmora {

// Builds a new wind field for the game being started.
void BuildWindField();
int WindFieldGeneration();

}  // namespace velmora

namespace velmora {

// The wind at a point of the world (x, z), added to a fortress's velocity
// each tick. Least version until the field is built: one wind over the
// whole world, {0, 0} until SetUniformWind sets another.
void GetWind(float x, float z, float out[2]);
void SetUniformWind(float x, float z);

}  // namespace velmora
