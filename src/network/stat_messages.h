// The statistics messages of a network game: a score change made on one
// machine is sent to the others.
//
// Least version until the statistics messages are built: each send is
// recorded (player or team, field, value) and nothing goes out.
#pragma once

#include <cstdint>
#include <vector>

namespace velmora {

class NetGame;

struct StatSend {
    bool team = false;
    int32_t index = 0;
    int32_t field = 0;
    int32_t value = 0;
};

void SendStatSet(NetGame* game, int player, int field, int32_t value);
void SendTeamStatSet(NetGame* game, int team, int field, int32_t value);
// The sends made so far (cleared by tests).
std::vector<StatSend>& StatSends();

}  // namespace velmora
