// What the replication code needs of the network game object: its session
// and the table of where the other players look.
//
// The network game object does not own a session yet; until it does, a
// session is attached to a game here (tests attach theirs) and the focus
// table is the program's one.
#pragma once

namespace velmora {

class NetGame;
class NetSession;
struct CameraFocusSlot;

// The game's session (null without a game or a session).
NetSession* NetGameSession(NetGame* game);
void AttachNetGameSession(NetGame* game, NetSession* session);
// The four rows' camera focus of the game (never null).
CameraFocusSlot* NetGameFocus(NetGame* game);

}  // namespace velmora
