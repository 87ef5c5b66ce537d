/*
 * Puts a Direct3D device into a known starting state by running one small execute buffer.
 * SetRenderState creates and locks the buffer, lets BuildInitialRenderStates write the instruction
 * bytes into it, then unlocks it and executes it inside a scene of its own. The builder works only
 * on the memory it is given and makes no device calls. The order is fixed: the buffer must be
 * filled while locked and unlocked before it is executed. A failing step ends the sequence through
 * D3DAppFail, which returns 0.
 */
#include "render/framework/d3d_app_render_state.h"

#include <cstring>

#include "host/d3d/execute_buffer.h"
#include "platform/base/byte_io.h"
#include "render/framework/d3d_app_internal.h"
#include "render/framework/display_flags.h"

namespace velmora {
namespace {

struct StateValue {
    uint32_t state;
    uint32_t value;
};

// Writes the four header bytes of an instruction. The size is that of one item, not of the whole
// block, and the count is stored low byte first: 19 becomes 19, 0.
void PutInstruction(uint8_t* at, uint8_t opcode, uint8_t size, uint16_t count) {
    at[0] = opcode;
    at[1] = size;
    StoreU16LE(at + 2, count);
}

}  // namespace

void BuildInitialRenderStates(uint8_t buffer[kInitialRenderStateBufferSize], bool softwareWithout16BitTextures,
                              bool gouraud) {
    const uint32_t shade = gouraud ? D3DSHADE_GOURAUD : D3DSHADE_FLAT;
    // The instruction header announces kInitialRenderStateCount items, so both tables must fill
    // every entry; a missing row would become a zero pair. A state added to one table belongs in
    // the other too.
    const StateValue software[kInitialRenderStateCount] = {
        {D3DRENDERSTATE_SHADEMODE, shade},
        {D3DRENDERSTATE_TEXTUREPERSPECTIVE, 0},
        {D3DRENDERSTATE_ZENABLE, 1},
        {D3DRENDERSTATE_ZWRITEENABLE, 1},
        {D3DRENDERSTATE_ZFUNC, D3DCMP_LESSEQUAL},
        {D3DRENDERSTATE_TEXTUREMAG, D3DFILTER_NEAREST},
        {D3DRENDERSTATE_TEXTUREMIN, D3DFILTER_NEAREST},
        {D3DRENDERSTATE_TEXTUREMAPBLEND, D3DTBLEND_DECAL},
        {D3DRENDERSTATE_FILLMODE, D3DFILL_SOLID},
        {D3DRENDERSTATE_DITHERENABLE, 0},
        {D3DRENDERSTATE_SPECULARENABLE, 0},
        {D3DRENDERSTATE_ANTIALIAS, 0},
        {D3DRENDERSTATE_FOGENABLE, 0},
        {D3DRENDERSTATE_FOGCOLOR, 0},
        {D3DRENDERSTATE_ALPHABLENDENABLE, 0},
        {D3DRENDERSTATE_ALPHATESTENABLE, 0},
        {D3DRENDERSTATE_COLORKEYENABLE, 1},
        {D3DRENDERSTATE_STIPPLEDALPHA, 0},
        {D3DRENDERSTATE_MONOENABLE, 1},
    };
    // Sets the same states as the software table; only the order and the two texture filters,
    // linear here, differ.
    const StateValue other[kInitialRenderStateCount] = {
        {D3DRENDERSTATE_SHADEMODE, shade},
        {D3DRENDERSTATE_TEXTUREPERSPECTIVE, 0},
        {D3DRENDERSTATE_ZENABLE, 1},
        {D3DRENDERSTATE_ZWRITEENABLE, 1},
        {D3DRENDERSTATE_ZFUNC, D3DCMP_LESSEQUAL},
        {D3DRENDERSTATE_TEXTUREMAPBLEND, D3DTBLEND_DECAL},
        {D3DRENDERSTATE_FILLMODE, D3DFILL_SOLID},
        {D3DRENDERSTATE_DITHERENABLE, 0},
        {D3DRENDERSTATE_SPECULARENABLE, 0},
        {D3DRENDERSTATE_FOGENABLE, 0},
        {D3DRENDERSTATE_FOGCOLOR, 0},
        {D3DRENDERSTATE_ALPHABLENDENABLE, 0},
        {D3DRENDERSTATE_ALPHATESTENABLE, 0},
        {D3DRENDERSTATE_STIPPLEDALPHA, 0},
        {D3DRENDERSTATE_COLORKEYENABLE, 1},
        {D3DRENDERSTATE_MONOENABLE, 1},
        {D3DRENDERSTATE_ANTIALIAS, 0},
        {D3DRENDERSTATE_TEXTUREMAG, D3DFILTER_LINEAR},
        {D3DRENDERSTATE_TEXTUREMIN, D3DFILTER_LINEAR},
    };
    const StateValue light[3] = {
        {D3DLIGHTSTATE_FOGMODE, 0},
        {D3DLIGHTSTATE_FOGSTART, 0},
        {D3DLIGHTSTATE_FOGEND, 0},
    };
    // The layout fills the buffer exactly: 4 + 19 * 8 = 156 bytes of render states, 4 + 3 * 8 = 28
    // of light states and 4 for the exit, 188 in all. Adding a state means changing both the count
    // and the buffer size.
    std::memset(buffer, 0, kInitialRenderStateBufferSize);
    uint8_t* at = buffer;
    PutInstruction(at, D3DOP_STATERENDER, kStateItemSize, kInitialRenderStateCount);
    at += kInstructionHeaderSize;
    // Both arrays have the same type, so the choice yields the array itself and the loop still
    // knows its length.
    for (const StateValue& s : softwareWithout16BitTextures ? software : other) {
        StoreU32LE(at, s.state);
        StoreU32LE(at + 4, s.value);
        at += kStateItemSize;
    }
    PutInstruction(at, D3DOP_STATELIGHT, kStateItemSize, 3);
    at += kInstructionHeaderSize;
    for (const StateValue& s : light) {
        StoreU32LE(at, s.state);
        StoreU32LE(at + 4, s.value);
        at += kStateItemSize;
    }
    // The exit instruction carries no items and takes the last four bytes, at offset 184; it tells
    // the device where to stop.
    PutInstruction(at, D3DOP_EXIT, 0, 0);
}

int SetRenderState() {
    D3DAppInfo& info = D3DAppState().info;
    // Without a viewport or device there is nothing to set up, and this counts as success.
    if (!info.viewport || !info.device) return 1;
    ExecuteBufferDesc desc;
    desc.size = kExecuteBufferDescSize;
    // The flag marks bufferSize as the field of the description that holds a valid request.
    desc.flags = D3DDEB_BUFSIZE;
    desc.bufferSize = kInitialRenderStateBufferSize;
    HostExecuteBuffer* buffer = nullptr;
    HRESULT hr = D3DAppRun(D3DAppCall::kCreateExecuteBuffer, [&] { return info.device->CreateExecuteBuffer(&desc, &buffer); });
    if (Failed(hr)) return D3DAppFail("CreateExecuteBuffer failed in SetRenderState.\n", hr);
    // Released on every path below.
    struct Holder {
        // A reference to the local pointer, so the release also clears it. The holder is set up
        // only once creation has succeeded.
        HostExecuteBuffer*& b;
        ~Holder() { D3DAppReleaseSlot(b); }
    } holder{buffer};

    // Lock fills in desc.data, the address the builder writes all 188 bytes to, so a null address
    // is refused as well.
    hr = D3DAppRun(D3DAppCall::kLockExecuteBuffer, [&] { return buffer->Lock(&desc); });
    if (Failed(hr) || !desc.data) return D3DAppFail("Lock failed on execute buffer in SetRenderState.\n", hr);
    // Nearest filtering is chosen only for a software driver without 16-bit textures; every other
    // combination gets the linear table.
    const bool softwareColumn = !info.driver.hardware && !Use16BitTextures;
    BuildInitialRenderStates(static_cast<uint8_t*>(desc.data), softwareColumn, GouraudShading != 0);
    hr = D3DAppRun(D3DAppCall::kUnlockExecuteBuffer, [&] { return buffer->Unlock(); });
    if (Failed(hr)) return D3DAppFail("Unlock failed on execute buffer in SetRenderState.\n", hr);
    ExecuteData data;
    data.size = kExecuteDataSize;
    data.instructionOffset = 0;
    // The instructions start at offset 0 and the length includes the exit. No vertices are stored,
    // hence the count of 0 and unclipped execution below.
    data.instructionLength = kInitialRenderStateBufferSize;
    data.vertexCount = 0;
    hr = buffer->SetExecuteData(&data);
    if (Failed(hr)) return D3DAppFail("SetExecuteData failed in SetRenderState.\n", hr);
    // Execute has to run between BeginScene and EndScene. If this call fails no scene was opened,
    // so there is none to close.
    hr = D3DAppRun(D3DAppCall::kBeginScene, [&] { return info.device2->BeginScene(); });
    if (Failed(hr)) return D3DAppFail("BeginScene failed in SetRenderState.\n", hr);
    hr = D3DAppRun(D3DAppCall::kExecute,
                   [&] { return info.device->Execute(buffer, info.viewport, D3DEXECUTE_UNCLIPPED); });
    if (Failed(hr)) {
        // The scene is closed even so: a device left inside a scene refuses
        // the next one.
        info.device2->EndScene();
        // The EndScene above bypasses D3DAppRun, so LastErrorCode and hr still hold the Execute
        // failure reported here.
        return D3DAppFail("Execute failed in SetRenderState.\n", hr);
    }
    hr = D3DAppRun(D3DAppCall::kEndScene, [&] { return info.device2->EndScene(); });
    if (Failed(hr)) return D3DAppFail("EndScene failed in SetRenderState.\n", hr);
    return 1;
}

}  // namespace velmora
