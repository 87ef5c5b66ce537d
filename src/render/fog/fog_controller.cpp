/*
 * Works out how strong the fog is at a distance and tells the device about it. Rebuild is the
 * centre: the constructor, SetMode and Init all lead there, and it refreshes the ramp, the scale
 * and the shared TheFogSettings together. RampValue only reads those results. Apply turns the
 * current mode into render states and, without table fog, also renews the on and off buffers. Init
 * belongs before Apply, since the device's abilities decide the ramp's direction and the
 * instruction layout.
 */
#include "render/fog/fog_controller.h"

#include <cmath>
#include <cstring>

#include "host/d3d/d3d_constants.h"
#include "host/d3d/d3d_device.h"
#include "host/d3d/execute_buffer.h"
#include "platform/base/byte_io.h"
#include "render/exec/filled_execute_buffer.h"

namespace velmora {

// Defined before the controller: its constructor writes the settings.
FogSettings TheFogSettings;
FogController TheFogController;

namespace {

constexpr float kRampStep = 2.6842105f;  // 255 / 95 in single precision
// A 4-byte header, six 8-byte states and a 4-byte exit: 4 + 48 + 4 = 56. The 16-byte buffers hold
// a single state: 4 + 8 + 4.
constexpr uint32_t kTableFogBufferSize = 56;
constexpr uint32_t kColourOnlyBufferSize = 16;
constexpr uint32_t kToggleBufferSize = 16;

uint8_t* Instruction(uint8_t* p, uint8_t op, uint8_t size, uint16_t count) {
    p[0] = op;
    p[1] = size;
    StoreU16LE(p + 2, count);
    return p + 4;
}

uint8_t* State(uint8_t* p, uint32_t state, uint32_t value) {
    StoreU32LE(p, state);
    StoreU32LE(p + 4, value);
    return p + 8;
}

// Copies the bits unchanged, because a state value travels as a 32-bit word: 1.0f becomes
// 0x3F800000, not 1.
uint32_t FloatBits(float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    return v;
}

// Creates, fills and describes a small state buffer; null on any failure.
HostExecuteBuffer* BuildStateBuffer(HostD3DDevice* device, uint32_t size, uint32_t (*write)(uint8_t*, const void*),
                                    const void* context) {
    uint8_t* bytes = nullptr;
    HostExecuteBuffer* buffer = CreateLockedExecuteBuffer(device, size, &bytes);
    if (!buffer) return nullptr;
    std::memset(bytes, 0, size);
    // The writer must stay within `size`; the byte count it returns becomes the instruction
    // length.
    const uint32_t length = write(bytes, context);
    buffer->Unlock();
    ExecuteData data;
    data.instructionOffset = 0;
    data.instructionLength = length;
    buffer->SetExecuteData(&data);
    return buffer;
}

void ReleaseBuffer(HostExecuteBuffer*& buffer) {
    if (buffer) buffer->Release();
    buffer = nullptr;
}

}  // namespace

FogController::FogController() { Rebuild(2, 680.0f, 750.0f); }

void FogController::SetMode(int32_t newMode, float newStart, float newEnd) {
    // Rebuild replaces negative distances before storing them, so a call that asks for defaults
    // gets past this test and rebuilds.
    if (newMode == mode && newStart == start && newEnd == end) return;
    Rebuild(newMode, newStart, newEnd);
}

void FogController::Rebuild(int32_t newMode, float newStart, float newEnd) {
    mode = newMode;
    noFog = (mode == 2 && tableFog == 0 && vertexFog == 0) ? 1 : 0;
    // Other modes leave the distances and the ramp as they were.
    if (mode == 1 || mode == 2) {
        if (newStart < 0.0f) newStart = mode == 2 ? 680.0f : 200.0f;
        if (newEnd < 0.0f) newEnd = mode == 2 ? 750.0f : 400.0f;
        start = newStart;
        startSquared = newStart * newStart;
        // Darkness starts near 255 and falls with distance. Haze rises from 0, unless the device
        // does vertex fog, where a factor of 255 means no fog.
        const bool invert = mode == 1 || invertHaze != 0;
        for (int i = 0; i < kFogRampSize; ++i) {
            uint32_t g = uint32_t(float(i) * kRampStep);
            if (g > 255) g = 255;
            if (invert) g = 255 - g;
            // Copies the value into all four bytes: entry 48 is 128, or 127 when inverted, which
            // is stored as 0x7F7F7F7F.
            ramp[i] = g * 0x01010101u;
        }
        end = newEnd;
        // Maps the squared start to 0 and the squared end to 95. For 680 to 750 this is 95 /
        // (562,500 - 462,400), about 0.00095. With equal distances the value is unusable, which is
        // why RampValue compares end with start before using it.
        scale = 95.0f / (newEnd * newEnd - startSquared);
    }
    applyPending = hardware;
    TheFogSettings.mode = mode;
    if (mode == 1 || mode == 2) {
        TheFogSettings.lastMode = mode;
        TheFogSettings.start = start;
        TheFogSettings.end = end;
    }
}

void FogController::Init(HostDirect3D*, HostD3DDevice* device, int32_t noColourModel, int32_t hardwareDriver) {
    invertHaze = 0;
    colourModelFlag = noColourModel ? 0 : 1;
    hardware = hardwareDriver;
    tableFog = 0;
    if (hardware && device) {
        D3dDeviceDesc hw, sw;
        if (device->GetCaps(&hw, &sw) == kD3dOk && (hw.flags & D3DDD_TRICAPS)) {
            tableFog = (hw.triCaps.rasterCaps & D3DPRASTERCAPS_FOGTABLE) ? 1 : 0;
            vertexFog = (hw.triCaps.rasterCaps & D3DPRASTERCAPS_FOGVERTEX) ? 1 : 0;
            invertHaze = vertexFog;
        }
    }
    applyPending = hardware;
    // Called directly because SetMode would return early on unchanged values and leave the ramp
    // and noFog as built for the earlier device abilities.
    Rebuild(mode, start, end);
}

uint32_t FogController::RampValue(float d2) const {
    // Clamped as a float first: a NaN or a huge distance must not become an
    // out-of-range index.
    if (std::isnan(d2)) return ramp[0];
    if (!(end > start)) return ramp[d2 >= startSquared ? kFogRampSize - 1 : 0];
    // With fog from 680 to 750, a distance of 715 gives (511,225 - 462,400) * scale, about 46.3,
    // so entry 46 is used.
    const float scaled = (d2 - startSquared) * scale;
    if (std::isnan(scaled) || scaled <= 0.0f) return ramp[0];
    if (scaled >= float(kFogRampSize - 1)) return ramp[kFogRampSize - 1];
    return ramp[int32_t(scaled)];
}

uint32_t WriteFogStateInstructions(uint8_t* out, const FogController& fog) {
    const int32_t fogOn = (fog.mode == 1 || fog.mode == 2) ? 1 : 0;
    // Haze is light grey with table fog and white without it; the other modes use black.
    const uint32_t colour = fog.mode == 2 ? (fog.tableFog ? 0x00C0C0C0u : 0x00FFFFFFu) : 0u;
    uint8_t* p = out;
    if (fog.tableFog) {
        p = Instruction(p, D3DOP_STATERENDER, 8, 6);
        p = State(p, D3DRENDERSTATE_FOGENABLE, uint32_t(fogOn));
        p = State(p, D3DRENDERSTATE_FOGTABLEMODE, fogOn ? D3DFOG_LINEAR : 0u);
        p = State(p, D3DRENDERSTATE_FOGTABLEDENSITY, FloatBits(1.0f));
        // Table fog starts at a quarter of the end distance, not at `start`: 187.5 for an end of
        // 750.
        p = State(p, D3DRENDERSTATE_FOGTABLESTART, FloatBits(fog.end * 0.25f));
        p = State(p, D3DRENDERSTATE_FOGTABLEEND, FloatBits(fog.end));
        p = State(p, D3DRENDERSTATE_FOGCOLOR, colour);
    } else {
        p = Instruction(p, D3DOP_STATERENDER, 8, 1);
        p = State(p, D3DRENDERSTATE_FOGCOLOR, colour);
    }
    p = Instruction(p, D3DOP_EXIT, 0, 0);
    return uint32_t(p - out);
}

uint32_t WriteFogToggleInstructions(uint8_t* out, int32_t on) {
    uint8_t* p = Instruction(out, D3DOP_STATERENDER, 8, 1);
    p = State(p, D3DRENDERSTATE_FOGENABLE, on ? 1u : 0u);
    p = Instruction(p, D3DOP_EXIT, 0, 0);
    return uint32_t(p - out);
}

void FogController::Apply(HostDirect3D* direct3d, HostD3DDevice* device, HostViewport* viewport) {
    const uint32_t size = tableFog ? kTableFogBufferSize : kColourOnlyBufferSize;
    HostExecuteBuffer* buffer = BuildStateBuffer(
        device, size,
        [](uint8_t* out, const void* self) { return WriteFogStateInstructions(out, *static_cast<const FogController*>(self)); },
        this);
    if (!buffer) return;
    if (tableFog || mode == 2) {
        if (device->BeginScene() == kD3dOk) {
            device->Execute(buffer, viewport, D3DEXECUTE_UNCLIPPED);
            device->EndScene();
        }
    }
    buffer->Release();
    if (!tableFog) BuildToggleBuffers(direct3d, device, viewport);
}

void FogController::BuildToggleBuffers(HostDirect3D*, HostD3DDevice* device, HostViewport*) {
    // The old pair goes first, so outside haze both pointers end up null.
    ReleaseBuffer(fogOnBuffer);
    ReleaseBuffer(fogOffBuffer);
    if (mode != 2) return;
    auto write = [](uint8_t* out, const void* on) { return WriteFogToggleInstructions(out, *static_cast<const int32_t*>(on)); };
    static const int32_t kOn = 1, kOff = 0;
    fogOnBuffer = BuildStateBuffer(device, kToggleBufferSize, write, &kOn);
    // The off buffer is tried only once the on buffer exists, so this method never leaves an off
    // buffer alone.
    if (!fogOnBuffer) return;
    fogOffBuffer = BuildStateBuffer(device, kToggleBufferSize, write, &kOff);
}

void FogController::Release() {
    ReleaseBuffer(fogOnBuffer);
    ReleaseBuffer(fogOffBuffer);
}

}  // namespace velmora

namespace velmora {

// The offsets match the vertices BuildLineListBuffer writes: colour at 16, specular at 20. A null
// pointer is skipped, and the result is 1 either way.
int32_t ResetExecRecords(void* vertices, int32_t count, int32_t resetColour) {
    auto* v = static_cast<uint8_t*>(vertices);
    for (int32_t i = 0; v && i < count; ++i, v += 32) {
        StoreU32LE(v + 20, 0);
        if (resetColour) StoreU32LE(v + 16, 0xFFFFFFFFu);
    }
    return 1;
}

}  // namespace velmora
