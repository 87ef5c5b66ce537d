// The end of a test's run of a loaded world: what the run brought into play
// goes, so the next run (or test) starts from nothing.
#pragma once

namespace velmora::test {

// Frees what a world load made: the sector maps, the world and its
// structures' health records, the world models and their bank; clears the
// world directory.
void FreeLoadedWorld();

// Resets every fortress in play, frees the moving-object pools and the
// loaded world (FreeLoadedWorld), and clears the view footprint and the
// tick count. The unit data and the unit and effect models stay: a run
// that loaded them frees them itself.
void EndWorldRun();

}  // namespace velmora::test
