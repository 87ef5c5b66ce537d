/*
 * Holds texture images, fills them from raw pixels, a surface or another texture, and resolves the
 * numeric handles that drawing uses. Each texture owns its image through a shared pointer, while
 * the handle table has only a weak one. Since devices may hold recorded drawing that still refers
 * to the texels, the methods that change them first call FinishAllPending.
 */
#include "host/d3d/host_texture.h"

#include <unordered_map>

#include "host/d3d/d3d_device.h"

namespace velmora {

namespace {

// Texture handles are plain numbers stored inside execute buffers and
// materials, outliving any one call; one process-wide table (main thread
// only) lets every device resolve them without the objects owning each other.
struct TextureRegistry {
    std::unordered_map<D3dTextureHandle, std::weak_ptr<TextureImage>> images;
    D3dTextureHandle next = 1;
};

TextureRegistry& Textures() {
    static TextureRegistry registry;
    return registry;
}

}  // namespace

HostTexture::HostTexture() : image_(std::make_shared<TextureImage>()) {}

HostTexture::~HostTexture() {
    // Drawing recorded with these texels is done before they go.
    HostD3DDevice::FinishAllPending();
    if (handle_ != 0) Textures().images.erase(handle_);
}

HostTexture* HostTexture::Create() { return new HostTexture(); }

HostTexture* HostTexture::CreateForSurface(Surface* surface) {
    if (surface == nullptr) return nullptr;
    HostTexture* texture = new HostTexture();
    texture->surface_ = RefPtr<Surface>::Share(surface);
    // On failure, Release drops the only reference, which deletes the half-built texture.
    if (texture->LoadFromSurface(surface) != kD3dOk) {
        texture->Release();
        return nullptr;
    }
    return texture;
}

void HostTexture::RefreshColorKey() {
    if (!surface_) return;
    HostD3DDevice::FinishAllPending();
    ColorKey key;
    // A surface that reports no source colour key is treated as having none, which is passed on so
    // that the image can drop an earlier key.
    const bool hasKey = Succeeded(surface_->GetColorKey(DDCKEY_SRCBLT, &key));
    image_->ApplyColorKey(hasKey, key.low, key.high);
}

D3dResult HostTexture::LoadPixels(const uint8_t* pixels, int32_t pitch, int32_t width, int32_t height,
                                  const D3dTextureFormat& format, const uint32_t* palette, bool hasKey,
                                  uint32_t keyLow, uint32_t keyHigh) {
    HostD3DDevice::FinishAllPending();  // drawing recorded with the old texels first
    if (!image_->Load(pixels, pitch, width, height, format, palette, hasKey, keyLow, keyHigh))
        return D3DERR_TEXTURE_LOAD_FAILED;
    return kD3dOk;
}

D3dResult HostTexture::LoadFromSurface(Surface* surface) {
    if (surface == nullptr) return kD3dInvalidParams;
    const PixelFormat& pf = surface->Format();
    D3dTextureFormat format;
    format.palettised8 = IsPalettized8(pf);
    format.rgbBitCount = pf.bitCount;
    format.redMask = pf.redMask, format.greenMask = pf.greenMask, format.blueMask = pf.blueMask;
    // Stays all zero for formats without a palette, where format.palettised8 is false.
    uint32_t palette[256] = {};
    if (format.palettised8) {
        RefPtr<Palette> pal;
        // The palette and the key are fetched before the surface is locked, so this early return
        // has no lock to undo.
        if (Failed(surface->GetPalette(pal.Out()))) return D3DERR_TEXTURE_LOAD_FAILED;
        pal->CopyArgb(palette);
    }
    ColorKey key;
    const bool hasKey = Succeeded(surface->GetColorKey(DDCKEY_SRCBLT, &key));
    SurfaceView view;
    if (Failed(surface->LockView(&view, DDLOCK_WAIT))) return D3DERR_TEXTURE_LOAD_FAILED;
    // The pixels are valid only while the surface is locked, so the load runs inside the lock; its
    // result is kept so that Unlock happens on failure too.
    const D3dResult r = LoadPixels(view.pixels, view.pitch, view.width, view.height, format, palette, hasKey,
                                   key.low, key.high);
    surface->Unlock();
    return r;
}

D3dResult HostTexture::Load(const HostTexture* source) {
    if (source == nullptr) return kD3dInvalidParams;
    HostD3DDevice::FinishAllPending();
    // Copies into the existing image object instead of sharing the source's, so a handle already
    // given out still resolves to this texture and now finds the new texels. Loading a texture
    // from itself only refreshes the key.
    if (source != this) {
        *image_ = *source->image_;
        image_->stamp = NewTextureStamp();  // the copy is an image of its own
    }
    // The copy brought the source's key state along; this puts back the key of this texture's own
    // surface, if it has one.
    RefreshColorKey();
    return kD3dOk;
}

D3dResult HostTexture::GetHandle(HostD3DDevice* device, D3dTextureHandle* out) {
    if (device == nullptr || out == nullptr) return kD3dInvalidParams;
    // Done on each call, not just the first, so a key changed on the surface is picked up when the
    // handle is asked for again.
    RefreshColorKey();
    if (handle_ == 0) {
        TextureRegistry& reg = Textures();
        handle_ = reg.next++;
        // Handle 0 means "no texture", so the counter skips it on wrapping.
        if (reg.next == 0) reg.next = 1;
        reg.images[handle_] = image_;
    }
    *out = handle_;
    return kD3dOk;
}

const TextureImage* HostTexture::Lookup(D3dTextureHandle handle) {
    if (handle == 0) return nullptr;
    TextureRegistry& reg = Textures();
    auto it = reg.images.find(handle);
    if (it == reg.images.end()) return nullptr;
    std::shared_ptr<TextureImage> image = it->second.lock();
    // The temporary shared pointer ends here, so the result must not be kept beyond the texture's
    // life.
    return image ? image.get() : nullptr;  // kept alive by its HostTexture
}

}  // namespace velmora
