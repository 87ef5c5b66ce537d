// The network game's load pump: while the front end loads its files the
// open session keeps being served.
//
// Least version until the network game object has its pump: starting and
// stopping are recorded.
#pragma once

#include <cstdint>

namespace velmora {

class NetGame;

void StartLoadPump(NetGame* game);
void StopLoadPump(NetGame* game);
// 1 between StartLoadPump and StopLoadPump.
int32_t LoadPumpRunning();

}  // namespace velmora
