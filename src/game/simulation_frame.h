// The per-frame driver of the simulation: the clock step, the due ticks in
// their fixed order and the once-per-frame work after them.
#pragma once

#include <cstdint>

namespace velmora {

// Runs the ticks that are due. hold: non-zero while the network game's
// start step still waits (the clock then advances but nothing moves).
void SimulationFrame(int hold);

// Releases the objects and resets the fortresses of every departed player,
// then empties the list.
void PurgeDepartedPlayers();

// In a network game: restarts every fortress's and replicated object's
// update timers at the given game time.
void SyncAllToNetwork(uint32_t time);

// Set when play (re)starts so that the next frame rebases the clock.
extern int32_t ClockResyncFlag;
// The game time at which the clock resumes: 1000 for a new game.
extern int32_t GameTimeOffset;
// The music mood (1 or 2) and the game time of its last change.
extern int32_t MusicMood;
extern uint32_t MusicMoodTime;

}  // namespace velmora
