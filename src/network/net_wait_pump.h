// What the waiting loops of the network start do between two pumps of the
// session: take the main window's pending messages as the main loop does,
// take the input snapshots, draw the console (or the backdrop) and present.
//
// A quit request met on the way is posted again for the main loop and the
// waiting loop treats it as cancel. The default services use the program's
// window system and draw nothing; the program or a test installs its own.
#pragma once

namespace velmora {

class NetConsole;

class NetWaitServices {
public:
    virtual ~NetWaitServices() = default;
    // False when a quit request came (it is posted again).
    virtual bool DispatchPending(NetConsole* console);
};

// Null restores the default.
void SetNetWaitServices(NetWaitServices* services);
NetWaitServices& CurrentNetWaitServices();

}  // namespace velmora
