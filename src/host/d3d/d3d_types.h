// Plain records exchanged with the 3D device: matrices, execute-buffer
// descriptions, viewports, materials, device descriptions and vertices.
#pragma once

#include <cstdint>
#include <cstring>

namespace velmora {

using D3dColor = uint32_t;          // 0xAARRGGBB
using D3dMatrixHandle = uint32_t;   // 0 = none
using D3dMaterialHandle = uint32_t;
using D3dTextureHandle = uint32_t;

// 16 floats, row-major, used with row vectors (translation in 12..14).
struct D3dMatrix {
    float m[16];
};

inline D3dMatrix D3dIdentityMatrix() {
    D3dMatrix r{};
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
    return r;
}

// Creation record of an execute buffer (the game fills 20 bytes: size,
// flags, caps, buffer size, data pointer).
struct ExecuteBufferDesc {
    uint32_t size = 20;
    uint32_t flags = 0;       // D3DDEB_*
    uint32_t caps = 0;
    uint32_t bufferSize = 0;
    void* data = nullptr;     // filled by Lock
};
constexpr uint32_t kExecuteBufferDescSize = 20;

struct D3dStatus {
    uint32_t flags = 0;
    uint32_t status = 0;
    int32_t extentX1 = 0, extentY1 = 0, extentX2 = 0, extentY2 = 0;
};

// Where the vertices and instructions sit inside an execute buffer (48 bytes
// in the game's layout).
struct ExecuteData {
    uint32_t size = 48;
    uint32_t vertexOffset = 0;
    uint32_t vertexCount = 0;
    uint32_t instructionOffset = 0;
    uint32_t instructionLength = 0;
    uint32_t hVertexOffset = 0;
    D3dStatus status;
};
constexpr uint32_t kExecuteDataSize = 48;

// Viewport in the scale form: screen = centre + (x/w) * scale.
struct D3dViewportData {
    uint32_t size = 44;
    uint32_t x = 0, y = 0, width = 0, height = 0;
    float scaleX = 0, scaleY = 0;
    float maxX = 0, maxY = 0;
    float minZ = 0, maxZ = 0;
};

// Viewport in the clip-space form: the clip rectangle maps onto the pixels.
struct D3dViewport2Data {
    uint32_t size = 44;
    uint32_t x = 0, y = 0, width = 0, height = 0;
    float clipX = -1, clipY = 1, clipWidth = 2, clipHeight = 2;
    float minZ = 0, maxZ = 1;
};
constexpr uint32_t kViewportDataSize = 44;

struct D3dRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct D3dColorValue {
    float r = 0, g = 0, b = 0, a = 0;
};

// Material description (80 bytes in the game's layout).
struct D3dMaterialData {
    uint32_t size = 80;
    D3dColorValue diffuse, ambient, specular, emissive;
    float power = 0;
    D3dTextureHandle texture = 0;
    uint32_t rampSize = 0;
};
constexpr uint32_t kMaterialDataSize = 80;

struct D3dTriangleCaps {
    uint32_t size = 56;
    uint32_t miscCaps = 0, rasterCaps = 0, zCmpCaps = 0, srcBlendCaps = 0, destBlendCaps = 0,
             alphaCmpCaps = 0, shadeCaps = 0, textureCaps = 0, textureFilterCaps = 0,
             textureBlendCaps = 0, textureAddressCaps = 0, stippleWidth = 0, stippleHeight = 0;
};

// What a device can do (the game reads 204 bytes of this: flags, colour
// model, device caps, triangle caps, bit depths).
struct D3dDeviceDesc {
    uint32_t size = 204;
    uint32_t flags = 0;          // D3DDD_*
    uint32_t colorModel = 0;     // D3DCOLOR_*; 0 = "not this kind of device"
    uint32_t devCaps = 0;
    uint32_t transformCaps = 0;
    uint32_t clipping = 0;
    D3dTriangleCaps lineCaps;
    D3dTriangleCaps triCaps;
    uint32_t deviceRenderBitDepth = 0;   // DDBD_*
    uint32_t deviceZBufferBitDepth = 0;  // DDBD_*
    uint32_t maxBufferSize = 0;
    uint32_t maxVertexCount = 0;
};
constexpr uint32_t kDeviceDescSize = 204;

struct D3dGuid {
    uint8_t bytes[16] = {};
    bool operator==(const D3dGuid& o) const { return std::memcmp(bytes, o.bytes, 16) == 0; }
};

// Pixel format of a texture format offered by the device.
struct D3dTextureFormat {
    bool palettised8 = false;    // 8-bit indices into the texture's own palette
    uint32_t rgbBitCount = 0;
    uint32_t redMask = 0, greenMask = 0, blueMask = 0, alphaMask = 0;
};

// The two 32-byte vertex layouts, decoded. Lit: position, reserved word,
// colour, specular (alpha = fog factor), texture coordinates. Transformed:
// screen position, reciprocal of w, colour, specular, texture coordinates.
struct D3dLVertex {
    float x = 0, y = 0, z = 0;
    uint32_t reserved = 0;
    D3dColor color = 0, specular = 0;
    float tu = 0, tv = 0;
};

struct D3dTLVertex {
    float sx = 0, sy = 0, sz = 0, rhw = 1;
    D3dColor color = 0, specular = 0;
    float tu = 0, tv = 0;
};

}  // namespace velmora
