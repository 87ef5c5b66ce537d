#include "network/stat_messages.h"

namespace velmora {

std::vector<StatSend>& StatSends() {
    static std::vector<StatSend> sends;
    return sends;
}

void SendStatSet(NetGame* game, int player, int field, int32_t value) {
    if (game) StatSends().push_back({false, player, field, value});
}

void SendTeamStatSet(NetGame* game, int team, int field, int32_t value) {
    if (game) StatSends().push_back({true, team, field, value});
}

}  // namespace velmora
