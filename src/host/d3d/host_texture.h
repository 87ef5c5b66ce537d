// A device texture: converted texels plus the handle the game writes into
// its render states. Handles are process-wide numbers (see the registry in
// host_texture.cpp), so any device resolves a handle found in a buffer.
#pragma once

#include <memory>

#include "host/d3d/d3d_constants.h"
#include "host/d3d/host_object.h"
#include "host/d3d/texture_image.h"
#include "host/display/surface.h"

namespace velmora {

class HostD3DDevice;

class HostTexture final : public HostRefCounted {
public:
    static HostTexture* Create();  // one reference, empty image
    // The texture of a texture surface (the platform's query of a surface
    // for its texture): the pixels are read now; the surface's colour key
    // is read again whenever the handle is taken, because the game sets the
    // key after making the texture.
    static HostTexture* CreateForSurface(Surface* surface);

    // Loads pixels of a surface (see TextureImage::Load for the arguments).
    D3dResult LoadPixels(const uint8_t* pixels, int32_t pitch, int32_t width, int32_t height,
                         const D3dTextureFormat& format, const uint32_t* palette, bool hasKey,
                         uint32_t keyLow, uint32_t keyHigh);
    // Loads a texture surface (8-bit palettised through its own palette, or
    // 5-6-5 / 5-5-5), with its source colour key when it has one.
    D3dResult LoadFromSurface(Surface* surface);
    // Copies another texture's image into this one (the platform's Load);
    // the source values are kept, so this texture's own key applies to them.
    D3dResult Load(const HostTexture* source);
    // The handle for a device; the same texture keeps one handle.
    D3dResult GetHandle(HostD3DDevice* device, D3dTextureHandle* out);

    const TextureImage& Image() const { return *image_; }

    // Resolves a handle; null for 0, unknown or released textures.
    static const TextureImage* Lookup(D3dTextureHandle handle);

private:
    HostTexture();
    ~HostTexture() override;

    void RefreshColorKey();

    std::shared_ptr<TextureImage> image_;
    RefPtr<Surface> surface_;
    D3dTextureHandle handle_ = 0;
};

}  // namespace velmora
