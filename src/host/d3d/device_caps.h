// What the two devices report: descriptions, texture formats and limits.
#pragma once

#include <span>

#include "host/d3d/d3d_types.h"

namespace velmora {

enum class D3dDeviceKind;

// Largest execute buffer the device accepts (the biggest model record needs
// far less; this only stops absurd sizes).
constexpr uint32_t kMaxExecuteBufferSize = 16u * 1024u * 1024u;

// Fills the hardware and software descriptions of a device: the
// hardware-like device has a colour model in its hardware description (the
// game's test for "hardware"), the software device only in the other.
void DescribeDevice(D3dDeviceKind kind, D3dDeviceDesc* hardware, D3dDeviceDesc* software);

// Palettised 8-bit, then 5-5-5, then 5-6-5: the game keeps the last format
// without alpha, so 16-bit textures come out 5-6-5.
std::span<const D3dTextureFormat> DeviceTextureFormats();

}  // namespace velmora
