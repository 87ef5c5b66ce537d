// How fast the loaded data lets a fortress go: the speed limits of its
// flight (ComputeFlightValues) as the fortress tuning sets them, and the
// most a push may add. Speeds another machine sets are held to these: no
// fortress of the game goes faster on its engines, and no shot of the
// loaded types pushes harder.
#pragma once

namespace velmora {

struct Fort;
struct FortTuning;

// The speed limit the tuning gives a fortress of mass factor `massFactor`
// (0..1) whose units' power comes to `power` (0..1, saturated), before
// the script's multiplier: the forward limit with the forward power, the
// boost limit (times 1.5) with the boost power.
float TunedSpeedLimit(const FortTuning& tuning, float power, float massFactor);
// The forward thrust the tuning gives the forward power (the base thrust
// of a drift power is of the same size), and the boost thrust of the
// boost power, for a mass factor.
float TunedForwardThrust(const FortTuning& tuning, float power, float massFactor);
float TunedBoostThrust(const FortTuning& tuning, float power, float massFactor);

// The fastest a fortress of the loaded tuning flies on its engines, at the
// speed multiplier 1: the highest its boost limit comes to for any power
// and mass, and one tick of every thrust at full on top (thrust stops only
// once the limit is passed). Never more than the game's fastest of all
// (kMostSpeed), which it also is for a tuning that gives no number.
float FastestFortFlight();
// The same for one fortress: at its own speed multiplier when that is
// above 1 (a mission script may raise it).
float FastestFlightOf(const Fort& fort);

// The most a push may drive a fortress at, a tick: nothing when no shot
// of the loaded types pushes (none has the push effect with a pull), else
// the fastest a fortress flies.
float MostFortPush();

// Scales a velocity (x, z) down to the length `most` when it is longer;
// one that is not a number becomes 0.
void HoldVelocityWithin(float& x, float& z, float most);

}  // namespace velmora
