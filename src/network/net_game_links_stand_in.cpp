#include "network/net_game_links.h"

#include "network/net_game.h"

namespace velmora {

namespace {
// Games with an attached session; few exist at a time.
struct Link {
    NetGame* game = nullptr;
    NetSession* session = nullptr;
};
Link g_links[8];
}  // namespace

NetSession* NetGameSession(NetGame* game) {
    if (!game) return nullptr;
    for (const Link& l : g_links)
        if (l.game == game) return l.session;
    return nullptr;
}

void AttachNetGameSession(NetGame* game, NetSession* session) {
    if (!game) return;
    for (Link& l : g_links)
        if (l.game == game) {
            l.session = session;
            if (!session) l.game = nullptr;
            return;
        }
    if (!session) return;
    for (Link& l : g_links)
        if (!l.game) {
            l = Link{game, session};
            return;
        }
}

CameraFocusSlot* NetGameFocus(NetGame*) { return CameraFocusSlots; }

}  // namespace velmora
