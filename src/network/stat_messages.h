// The statistics messages of a network game: a score change made on one
// machine is sent to the others, which set or add it in their score
// records.
#pragma once

#include <cstdint>
#include <vector>

namespace velmora {

class NetGame;

// The last byte offsets a message may write: a player record's last field
// (byte 176 of 180) and a team record's (byte 72 of 76).
inline constexpr uint32_t kPlayerStatLastOffset = 176;
inline constexpr uint32_t kTeamStatLastOffset = 72;

struct StatSend {
    bool team = false;
    int32_t index = 0;
    int32_t field = 0;
    int32_t value = 0;
    bool add = false;
};

// Field n is the 32-bit value at byte 4n. 1 when sent (or nothing to send),
// 0 when refused (index or field out of range) or the send failed.
int SendStatSet(NetGame* game, int player, int field, int32_t value);
int SendStatAdd(NetGame* game, int player, int field, int32_t value);
int SendTeamStatSet(NetGame* game, int team, int field, int32_t value);
int SendTeamStatAdd(NetGame* game, int team, int field, int32_t value);
// A run log line of a statistics change sent or received ("statistic <wall
// ms> <sent|unsent|got> <add|set> <player|team>=<row> f<field> <value>"), so
// that the machines' figures can be traced back to the changes that made
// them.
void LogStatistic(const char* what, bool team, bool add, int row, int field, int32_t value);
// The sends made so far in a network game, sent or not (cleared by tests).
std::vector<StatSend>& StatSends();

}  // namespace velmora
