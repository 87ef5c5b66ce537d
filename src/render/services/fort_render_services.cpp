/*
 * Fills the fortress noise maps during static initialisation and keeps two blocks of device render
 * states. Each block is recorded from the device's current values and later written back at most
 * once in a row for the same frame number. Recording must therefore happen while the device holds
 * the states wanted for drawing.
 */
#include "render/services/fort_render_services.h"

#include <cstring>
#include <iterator>

#include "host/d3d/d3d_constants.h"
#include "host/d3d/d3d_device.h"

namespace velmora {

// The renderer's shared state as the fortress code reads it.
namespace {
// The noise maps are filled once from a fixed-seed generator of their own,
// so that building a mesh never draws from the game's random numbers.
FortNoiseMaps MakeFortNoiseMaps() {
    FortNoiseMaps maps;
    // The fixed seed and the fixed fill order, map after map, give the same bytes in every run.
    uint32_t state = 0x1234567u;
    for (auto& map : maps.maps)
        for (uint8_t& b : map) {
            // The product wraps modulo 2^32, and the top byte is taken because the low bits of
            // such a generator repeat quickly. The first step gives 535790490, so the first byte
            // is 31.
            state = state * 1664525u + 1013904223u;
            b = uint8_t(state >> 24);
        }
    return maps;
}
}  // namespace

FortNoiseMaps TheFortNoiseMaps = MakeFortNoiseMaps();
int32_t RendererLightMode = 0;
RendererFlash RendererFlashMode;
RenderStateBlock FortStateBlock;
RenderStateBlock GroundQuadStateBlock;

void RenderStateBlock::Record(HostD3DDevice* device, const uint32_t* which, uint32_t n) {
    // Clearing before the null test leaves an empty block without a device, and resets
    // appliedFrame so that a new recording can be applied in the current frame.
    Clear();
    if (!device) return;
    for (uint32_t i = 0; i < n && count < uint32_t(kCapacity); ++i) {
        uint32_t value = 0;
        // A state the device will not report is skipped without leaving a gap, so the first count
        // entries stay valid pairs.
        if (device->GetRenderState(which[i], &value) != kD3dOk) continue;
        states[count] = which[i];
        values[count] = value;
        ++count;
    }
}

int32_t RenderStateBlock::ApplyOncePerFrame(HostD3DDevice* device, int32_t frame) {
    if (!device || count == 0 || appliedFrame == frame) return 0;
    for (uint32_t i = 0; i < count; ++i) device->SetRenderState(states[i], values[i]);
    appliedFrame = frame;
    return 1;
}

void RecordFortStateBlocks(HostD3DDevice* device) {
    static const uint32_t kMesh[] = {D3DRENDERSTATE_ZENABLE,         D3DRENDERSTATE_ZWRITEENABLE,
                                     D3DRENDERSTATE_ZFUNC,           D3DRENDERSTATE_SHADEMODE,
                                     D3DRENDERSTATE_FILLMODE,        D3DRENDERSTATE_CULLMODE,
                                     D3DRENDERSTATE_TEXTUREMAPBLEND, D3DRENDERSTATE_ALPHABLENDENABLE,
                                     D3DRENDERSTATE_SRCBLEND,        D3DRENDERSTATE_DESTBLEND,
                                     D3DRENDERSTATE_TEXTUREMAG,      D3DRENDERSTATE_TEXTUREMIN};
    static const uint32_t kQuad[] = {D3DRENDERSTATE_ZENABLE,          D3DRENDERSTATE_ZWRITEENABLE,
                                     D3DRENDERSTATE_SHADEMODE,        D3DRENDERSTATE_CULLMODE,
                                     D3DRENDERSTATE_ALPHABLENDENABLE, D3DRENDERSTATE_SRCBLEND,
                                     D3DRENDERSTATE_DESTBLEND,        D3DRENDERSTATE_TEXTUREMAPBLEND};
    // The lists hold 12 and 8 states; Record drops whatever exceeds kCapacity, which is 16.
    FortStateBlock.Record(device, kMesh, uint32_t(std::size(kMesh)));
    GroundQuadStateBlock.Record(device, kQuad, uint32_t(std::size(kQuad)));
}

}  // namespace velmora
