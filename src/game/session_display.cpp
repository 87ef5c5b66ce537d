/*
 * Gathers the display facts a session needs into one plain record, through a replaceable reader
 * function. ReadSessionDisplay calls whichever reader is installed; the default asks the display
 * framework and fills in only what it can get, leaving the record's defaults elsewhere.
 */
#include "game/session_display.h"

#include "host/d3d/d3d_constants.h"
#include "host/display/surface.h"
#include "host/display/surface_desc.h"
#include "render/framework/d3d_app.h"
#include "platform/base/link_registry.h"
#include "render/framework/display_flags.h"

namespace velmora {

namespace {

SessionDisplay ReadFramework() {
    SessionDisplay d;
    // The settings' device flag, whether or not a display exists yet.
    d.deviceFlag = DisplayDeviceFlag;
    D3DAppInfo* info = D3DAppGetInfo();
    if (!info) return d;
    SurfaceDesc desc;
    // The masks count only when pixelFormatKnown is set; without a readable back buffer they stay
    // 0 while the screen size and device are still filled in.
    if (info->backBuffer && !Failed(GetSurfaceDesc(&desc, info->backBuffer))) {
        d.pixelFormatKnown = true;
        d.bitCount = desc.pixelFormat.bitCount;
        d.redMask = desc.pixelFormat.redMask;
        d.greenMask = desc.pixelFormat.greenMask;
        d.blueMask = desc.pixelFormat.blueMask;
    }
    d.screenWidth = info->mode.width;
    d.screenHeight = info->mode.height;
    d.alphaBlendGouraud = info->AlphaGouraudBlend != 0;
    d.device = info->device;
    d.viewport = info->viewport;
    return d;
}

// The reader in use; tests replace it.
SessionDisplayReader g_reader = ReadFramework;

const LinkTableRegistration kSessionDisplayLinkTable("SessionDisplayReader", [] {
    return LinkSlotList{{"reader", SameLink(g_reader, SessionDisplayReader(&ReadFramework))}};
});

}  // namespace

void SetSessionDisplayReader(SessionDisplayReader reader) { g_reader = reader ? reader : ReadFramework; }

SessionDisplay ReadSessionDisplay() { return g_reader(); }

uint8_t CountMaskBits(uint32_t mask) {
    // Without this test the shift loop below would never end, as an empty mask has no set bit to
    // stop it.
    if (mask == 0) return 0;
    while ((mask & 1) == 0) mask >>= 1;
    uint8_t n = 0;
    // Counting ends at the first zero bit: 0x07E0 shifts down to 0x3F and gives 6, while 0xB gives
    // 2, not 3.
    while (mask & 1) {
        ++n;
        mask >>= 1;
    }
    return n;
}

}  // namespace velmora
