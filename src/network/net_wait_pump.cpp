#include "network/net_wait_pump.h"

#include "host/system/host_window.h"
#include "network/net_console.h"
#include "platform/base/link_registry.h"

namespace velmora {

namespace {
NetWaitServices* g_services = nullptr;
// Null: the window system's own dispatch, drawing nothing.
const LinkTableRegistration kNetWaitServicesLinkTable("NetWaitServices", [] {
    return LinkSlotList{{"services", g_services == nullptr}};
});
constexpr uint32_t kVirtualKeyEscape = 0x1B;
constexpr uint32_t kVirtualKeyReturn = 0x0D;
}  // namespace

bool NetWaitServices::DispatchPending(NetConsole* console) {
    HostWindowSystem& windows = CurrentWindowSystem();
    HostMessage m;
    while (windows.PeekMessage(&m)) {
        if (m.message == kMsgQuit) {
            windows.PostQuitMessage(int(m.wParam));
            return false;
        }
        // The console's only control is its Close button (Enter and Escape
        // press it too).
        if (console && console->Shown() && m.message == kMsgKeyDown &&
            (m.wParam == kVirtualKeyEscape || m.wParam == kVirtualKeyReturn))
            console->Close();
    }
    return true;
}

void SetNetWaitServices(NetWaitServices* services) { g_services = services; }

NetWaitServices& CurrentNetWaitServices() {
    static NetWaitServices fallback;
    return g_services ? *g_services : fallback;
}

}  // namespace velmora
