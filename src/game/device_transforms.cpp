/*
 * Gives the 3D device its matrices and first render states. PrepareDeviceTransforms fills
 * g_handles first, because the instructions written next carry those handles, and then executes
 * the buffer once inside a scene. The accessors hand out the same handles afterwards.
 */
#include "game/device_transforms.h"

#include <cstring>

#include "host/d3d/d3d_constants.h"
#include "host/d3d/d3d_device.h"
#include "host/d3d/execute_buffer.h"
#include "platform/base/byte_io.h"
#include "render/exec/filled_execute_buffer.h"
#include "render/math/view_matrices.h"

namespace velmora {

namespace {

// The three matrix handles of the device; the third is the view transform
// the renderer reloads from ViewMatrix.
D3dMatrixHandle g_handles[3] = {0, 0, 0};

// The raw copy needs both matrix types to have the same size and element order.
D3dMatrix ToDevice(const Matrix4& m) {
    D3dMatrix d;
    std::memcpy(d.m, m.m, sizeof d.m);
    return d;
}

}  // namespace

// Each instruction is a 4-byte header followed by as many 8-byte entries as its count says. Four
// headers (16 bytes) and six entries (48 bytes) come to exactly 64, so one more entry needs a
// larger kDeviceSetupBufferSize, and the count in its header must grow with it.
uint32_t WriteDeviceSetupInstructions(uint8_t* p, uint32_t projection, uint32_t view) {
    uint8_t* start = p;
    auto instruction = [&p](uint8_t op, uint8_t size, uint16_t count) {
        p[0] = op;
        p[1] = size;
        StoreU16LE(p + 2, count);
        p += 4;
    };
    auto entry = [&p](uint32_t state, uint32_t value) {
        StoreU32LE(p, state);
        StoreU32LE(p + 4, value);
        p += 8;
    };
    instruction(D3DOP_STATETRANSFORM, 8, 2);
    entry(D3DTRANSFORMSTATE_PROJECTION, projection);
    entry(D3DTRANSFORMSTATE_VIEW, view);
    instruction(D3DOP_STATELIGHT, 8, 1);
    entry(D3DLIGHTSTATE_AMBIENT, 0);
    instruction(D3DOP_STATERENDER, 8, 3);
    entry(D3DRENDERSTATE_TEXTUREMAPBLEND, D3DTBLEND_DECAL);
    entry(D3DRENDERSTATE_SHADEMODE, D3DSHADE_GOURAUD);
    entry(D3DRENDERSTATE_SPECULARENABLE, 1);
    instruction(D3DOP_EXIT, 0, 0);
    return uint32_t(p - start);
}

int32_t PrepareDeviceTransforms(HostD3DDevice* device, HostViewport* viewport) {
    if (!device) return 0;
    // The order fixes the meaning of each handle: 0 view, 1 projection, 2 identity. The set-up
    // buffer binds handles 1 and 2, so the device's view transform starts as the identity and not
    // as ViewMatrix.
    const D3dMatrix matrices[3] = {ToDevice(ViewMatrix), ToDevice(ProjectionMatrix), ToDevice(kIdentityMatrix4)};
    for (int i = 0; i < 3; ++i) {
        if (device->CreateMatrix(&g_handles[i]) != kD3dOk) return 0;
        if (device->SetMatrix(g_handles[i], &matrices[i]) != kD3dOk) return 0;
    }
    uint8_t* bytes = nullptr;
    HostExecuteBuffer* buffer = CreateLockedExecuteBuffer(device, kDeviceSetupBufferSize, &bytes);
    if (!buffer) return 0;
    std::memset(bytes, 0, kDeviceSetupBufferSize);
    const uint32_t length = WriteDeviceSetupInstructions(bytes, g_handles[1], g_handles[2]);
    // The buffer has to be unlocked before the device may execute it.
    buffer->Unlock();
    ExecuteData data;
    data.instructionOffset = 0;
    data.instructionLength = length;
    buffer->SetExecuteData(&data);
    device->BeginScene();
    device->Execute(buffer, viewport, D3DEXECUTE_UNCLIPPED);
    device->EndScene();
    buffer->Release();
    return 1;
}

uint32_t DeviceViewHandle() { return g_handles[0]; }
uint32_t DeviceProjectionHandle() { return g_handles[1]; }
uint32_t DeviceViewTransformHandle() { return g_handles[2]; }

}  // namespace velmora
