/*
 * Turns a score change into a six-byte reliable message: the row, the field's byte offset and a
 * little-endian value. The four public senders differ only in message number and flags and share
 * one routine. It checks the range first, then records the change in a process-wide list, and only
 * then looks for a session.
 */
#include "network/stat_messages.h"

#include "network/message_index.h"
#include "network/net_game_links.h"
#include "network/net_session.h"
#include "platform/base/byte_io.h"
#include "platform/base/run_log.h"

namespace velmora {

std::vector<StatSend>& StatSends() {
    static std::vector<StatSend> sends;
    return sends;
}

void LogStatistic(const char* what, bool team, bool add, int row, int field, int32_t value) {
    if (!RunLogEnabled()) return;
    RunLog("statistic\t%llu\t%s\t%s\t%s=%d\tf%d\t%d", static_cast<unsigned long long>(RunLogWallMs()), what,
           add ? "add" : "set", team ? "team" : "player", row, field, int(value));
}

namespace {

int SendStat(NetGame* game, MessageIndex index, bool team, bool add, int row, int field, int32_t value) {
    if (!game) return 1;
    const uint32_t limit = team ? kTeamStatLastOffset : kPlayerStatLastOffset;
    // One limit of four rows serves players and teams alike. Player field 44 gives offset 176 and
    // passes, while 45 gives 180 and is refused; for teams the last field is 18.
    if (row < 0 || row >= 4 || field < 0 || uint32_t(field) * 4 > limit) return 0;
    // Recorded before the session is looked up, so the list also holds changes that never went
    // out, but none refused above.
    StatSends().push_back({team, row, field, value, add});
    NetSession* session = NetGameSession(game);
    if (!session) return 1;
    uint8_t p[6];
    p[0] = uint8_t(row);
    p[1] = uint8_t(field * 4);
    StoreU32LE(p + 2, uint32_t(value));
    const int sent = NetSend(session, session->Players().GroupMask(2), GetWireType(index), p, sizeof p, true, nullptr);
    LogStatistic(sent ? "sent" : "unsent", team, add, row, field, value);
    return sent;
}

}  // namespace

int SendStatSet(NetGame* game, int player, int field, int32_t value) {
    return SendStat(game, 60, false, false, player, field, value);
}
int SendStatAdd(NetGame* game, int player, int field, int32_t value) {
    return SendStat(game, 61, false, true, player, field, value);
}
int SendTeamStatSet(NetGame* game, int team, int field, int32_t value) {
    return SendStat(game, 62, true, false, team, field, value);
}
int SendTeamStatAdd(NetGame* game, int team, int field, int32_t value) {
    return SendStat(game, 63, true, true, team, field, value);
}

}  // namespace velmora
