/*
 * Implements a surface as a plain byte buffer with DirectDraw-style locking, blits, flips and
 * attachments. Pixel access goes through guard_: a method acquires it, lets a pending writer
 * finish, then touches storage_. stateMutex_ separately covers the colour key, palette, clipper
 * and attached surfaces, and where both are needed guard_ is acquired first. Blt and BltFast both
 * end in BltLocked, which validates and clips before handing the pixel loops to StretchPixels or
 * FillPixels. After a successful change the core is told if the surface is the primary; blits and
 * flips do so once their guards are released.
 */
#include "host/display/surface.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "host/display/display_core.h"
#include "host/display/software_blit.h"

namespace velmora {

namespace {

// Accepts zero-sized rectangles, since left may equal right; inverted ones and those reaching
// outside are refused.
bool ValidRectIn(const DisplayRect& r, int32_t width, int32_t height) {
    return r.left >= 0 && r.top >= 0 && r.left <= r.right && r.top <= r.bottom && r.right <= width &&
           r.bottom <= height;
}

uint32_t PixelMask(const PixelFormat& f) {
    const int bytes = BytesPerPixel(f);
    // Four bytes need their own case because shifting a 32-bit value by 32 is undefined; two bytes
    // give 0xFFFF.
    return bytes >= 4 ? 0xFFFFFFFFu : (1u << (8 * bytes)) - 1;
}

}  // namespace

Surface::Surface(std::shared_ptr<DisplayCore> core, uint32_t caps, int32_t width, int32_t height,
                 const PixelFormat& format, uint32_t videoBytes)
    : core_(std::move(core)),
      caps_(caps),
      width_(width),
      height_(height),
      // Rows padded to four bytes: every surface of one width and format has
      // the same pitch, so the back buffer, the render target and the
      // interface surface share one row table.
      pitch_((width * BytesPerPixel(format) + 3) & ~3),
      format_(format),
      videoBytes_(videoBytes),
      storage_(size_t(pitch_) * size_t(height), 0) {}

Surface::~Surface() {
    // References handed out by GetAttachedSurface can keep the back buffer alive after this
    // surface is gone, so its plain pointer to the front is cleared.
    if (backBuffer_) {
        std::lock_guard lock(backBuffer_->stateMutex_);
        backBuffer_->flipFront_ = nullptr;
    }
    if (core_) {
        if (IsPrimary()) core_->UnregisterPrimary(this);
        core_->FreeVideo(videoBytes_);
    }
}

SurfaceView Surface::ViewLocked() {
    return SurfaceView{storage_.data(), pitch_, width_, height_, format_};
}

// On success guard_ stays held until the matching Unlock, so the caller has the pixels to itself
// while it uses the pointer. The rectangle is checked before the guard is acquired, so a refusal
// leaves nothing to undo.
HRESULT Surface::Lock(const DisplayRect* rect, SurfaceDesc* desc, uint32_t flags) {
    if (!desc) return DDERR_INVALIDPARAMS;
    DisplayRect r{0, 0, width_, height_};
    if (rect) {
        if (!ValidRectIn(*rect, width_, height_)) return DDERR_INVALIDRECT;
        r = *rect;
    }
    if (!guard_.Acquire((flags & DDLOCK_WAIT) != 0)) return DDERR_SURFACEBUSY;
    FinishPending();
    ++locks_;
    GetSurfaceDesc(desc);
    desc->flags |= DDSD_LPSURFACE;
    // The pointer addresses the rectangle's first pixel, while the pitch still spans a whole
    // surface row: left 3, top 2 at pitch 12 and two bytes per pixel gives offset 30.
    desc->surface = storage_.data() + size_t(r.top) * size_t(pitch_) + size_t(r.left) * size_t(BytesPerPixel(format_));
    return DD_OK;
}

HRESULT Surface::Unlock(const void* /*pointer*/) {
    if (!guard_.HeldByCaller() || locks_ == 0) return DDERR_NOTLOCKED;
    --locks_;
    guard_.Release();
    Changed();
    return DD_OK;
}

// Locks the whole surface through Lock, so a success here must also be paired with Unlock.
HRESULT Surface::LockView(SurfaceView* view, uint32_t flags) {
    if (!view) return DDERR_INVALIDPARAMS;
    SurfaceDesc desc;
    HRESULT hr = Lock(nullptr, &desc, flags);
    if (Failed(hr)) return hr;
    *view = SurfaceView{static_cast<uint8_t*>(desc.surface), desc.pitch, desc.width, desc.height, desc.pixelFormat};
    return DD_OK;
}

HRESULT Surface::Blt(const DisplayRect* dstRect, Surface* src, const DisplayRect* srcRect, uint32_t flags,
                     const BltFx* fx) {
    const bool fill = (flags & (DDBLT_COLORFILL | DDBLT_DEPTHFILL)) != 0;
    // A fill needs fx for its value and ignores src; a copy needs src and can do without fx unless
    // the key override is asked for.
    if (fill ? fx == nullptr : src == nullptr) return DDERR_INVALIDPARAMS;
    HRESULT hr;
    {
        GuardPair guards(&guard_, fill ? nullptr : &src->guard_, (flags & DDBLT_WAIT) != 0);
        if (!guards.Held()) return DDERR_WASSTILLDRAWING;
        FinishPending();
        if (!fill) src->FinishPending();
        hr = BltLocked(dstRect, fill ? nullptr : src, srcRect, flags, fx);
    }
    if (Succeeded(hr)) Changed();
    return hr;
}

HRESULT Surface::BltFast(int32_t x, int32_t y, Surface* src, const DisplayRect* srcRect, uint32_t flags) {
    if (!src) return DDERR_INVALIDPARAMS;
    DisplayRect s = srcRect ? *srcRect : DisplayRect{0, 0, src->width_, src->height_};
    // The destination takes the source's size, so BltFast never scales. A position partly off the
    // surface is clipped in BltLocked: x -3 with a 10-pixel source writes columns 0 to 6.
    DisplayRect d{x, y, x + s.Width(), y + s.Height()};
    const uint32_t bltFlags = (flags & DDBLTFAST_SRCCOLORKEY) ? DDBLT_KEYSRC : 0;
    HRESULT hr;
    {
        GuardPair guards(&guard_, &src->guard_, (flags & DDBLTFAST_WAIT) != 0);
        if (!guards.Held()) return DDERR_WASSTILLDRAWING;
        FinishPending();
        src->FinishPending();
        hr = BltLocked(&d, src, &s, bltFlags, nullptr);
    }
    if (Succeeded(hr)) Changed();
    return hr;
}

// Callers hold the guards of both surfaces and have finished their pending writers; this method
// takes neither step itself.
HRESULT Surface::BltLocked(const DisplayRect* dstRect, Surface* src, const DisplayRect* srcRect, uint32_t flags,
                           const BltFx* fx) {
    const DisplayRect dstFull = dstRect ? *dstRect : DisplayRect{0, 0, width_, height_};
    if (dstFull.left > dstFull.right || dstFull.top > dstFull.bottom) return DDERR_INVALIDRECT;
    // Only the written area is clipped. dstFull stays whole because the scale and the source
    // offset are worked out from it.
    const DisplayRect clip{std::max(dstFull.left, 0), std::max(dstFull.top, 0), std::min(dstFull.right, width_),
                           std::min(dstFull.bottom, height_)};
    const bool empty = clip.left >= clip.right || clip.top >= clip.bottom;

    if (!src) {
        if (!empty) FillPixels(ViewLocked(), clip, (flags & DDBLT_DEPTHFILL) ? fx->fillDepth : fx->fillColor & PixelMask(format_));
        return DD_OK;
    }

    const DisplayRect s = srcRect ? *srcRect : DisplayRect{0, 0, src->width_, src->height_};
    if (!ValidRectIn(s, src->width_, src->height_)) return DDERR_INVALIDRECT;
    // The copy moves raw pixel values, so the layouts must agree: equal pixel size, both or
    // neither 8-bit palettized, and equal colour masks unless the destination is palettized or a
    // depth format.
    if (BytesPerPixel(src->format_) != BytesPerPixel(format_) || IsPalettized8(src->format_) != IsPalettized8(format_) ||
        (!IsPalettized8(format_) && !IsZBufferFormat(format_) &&
         (src->format_.redMask != format_.redMask || src->format_.greenMask != format_.greenMask ||
          src->format_.blueMask != format_.blueMask))) {
        return DDERR_INVALIDPIXELFORMAT;
    }

    StretchParams p;
    p.dstFull = dstFull;
    p.dstClip = clip;
    p.src = s;
    if ((flags & DDBLT_DDFX) && fx) {
        p.mirrorLeftRight = (fx->ddfx & DDBLTFX_MIRRORLEFTRIGHT) != 0;
        p.mirrorUpDown = (fx->ddfx & DDBLTFX_MIRRORUPDOWN) != 0;
    }
    // The override wins when both key flags are set, and then the source surface needs no key of
    // its own.
    if (flags & DDBLT_KEYSRCOVERRIDE) {
        if (!fx) return DDERR_INVALIDPARAMS;
        p.keyed = true;
        p.key = fx->srcColorKey;
    } else if (flags & DDBLT_KEYSRC) {
        // The key is copied under the source's stateMutex_ because SetColorKey changes it without
        // taking guard_.
        std::lock_guard lock(src->stateMutex_);
        if (!src->hasColorKey_) return DDERR_NOCOLORKEY;
        p.keyed = true;
        p.key = src->colorKey_;
    }
    // Tested after validation, so a blit that is clipped away entirely still reports a bad source
    // rectangle, format or key. It also keeps zero lengths from reaching the division in MapAxis.
    if (empty || s.Width() == 0 || s.Height() == 0 || dstFull.Width() == 0 || dstFull.Height() == 0) return DD_OK;

    if (src == this) {
        // Reading and writing one surface: copy the source part first so an
        // overlapping destination cannot feed on pixels already written.
        const int bpp = BytesPerPixel(format_);
        const int32_t rowBytes = s.Width() * bpp;
        std::vector<uint8_t> copy(size_t(rowBytes) * size_t(s.Height()));
        for (int32_t y = 0; y < s.Height(); ++y) {
            std::memcpy(copy.data() + size_t(y) * size_t(rowBytes),
                        storage_.data() + size_t(s.top + y) * size_t(pitch_) + size_t(s.left) * size_t(bpp), size_t(rowBytes));
        }
        SurfaceView tmp{copy.data(), rowBytes, s.Width(), s.Height(), format_};
        // The copy holds just the source part, so its rectangle starts again at 0, 0.
        p.src = DisplayRect{0, 0, s.Width(), s.Height()};
        StretchPixels(ViewLocked(), tmp, p);
    } else {
        StretchPixels(ViewLocked(), src->ViewLocked(), p);
    }
    return DD_OK;
}

HRESULT Surface::Flip(Surface* target, uint32_t flags) {
    Surface* back;
    {
        std::lock_guard lock(stateMutex_);
        // The mutex is dropped before the guards are acquired, keeping to the order in which
        // guard_ comes before stateMutex_.
        back = backBuffer_.Get();
    }
    if (!IsPrimary() || !back) return DDERR_NOTFLIPPABLE;
    if (target && target != back) return DDERR_INVALIDPARAMS;
    {
        GuardPair guards(&guard_, &back->guard_, (flags & DDFLIP_WAIT) != 0);
        if (!guards.Held()) return DDERR_WASSTILLDRAWING;
        FinishPending();
        back->FinishPending();
        // A pointer handed out by a lock still open would change pages.
        if (locks_ > 0 || back->locks_ > 0) return DDERR_SURFACEBUSY;
        // Swapping the buffers rather than the objects keeps each Surface pointer in its role: the
        // front now holds the drawn picture and the back holds the former front. No pixels are
        // copied, and both buffers must share one size and pitch.
        storage_.swap(back->storage_);
    }
    if (core_) core_->PrimaryFlipped(this, (flags & DDFLIP_NOVSYNC) == 0);
    return DD_OK;
}

HRESULT Surface::GetSurfaceDesc(SurfaceDesc* desc) const {
    if (!desc) return DDERR_INVALIDPARAMS;
    *desc = SurfaceDesc{};
    desc->flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    desc->width = width_;
    desc->height = height_;
    desc->pitch = pitch_;
    desc->pixelFormat = format_;
    desc->caps = caps_;
    if (IsZBufferFormat(format_)) {
        desc->flags |= DDSD_ZBUFFERBITDEPTH;
        desc->zBufferBitDepth = format_.bitCount;
    }
    // The fields above are read without the mutex because no method here reassigns them after
    // construction; the back buffer and colour key do need it.
    std::lock_guard lock(stateMutex_);
    if (backBuffer_) {
        desc->flags |= DDSD_BACKBUFFERCOUNT;
        desc->backBufferCount = 1;
    }
    if (hasColorKey_) {
        desc->flags |= DDSD_CKSRCBLT;
        desc->srcColorKey = colorKey_;
    }
    return DD_OK;
}

HRESULT Surface::GetPixelFormat(PixelFormat* format) const {
    if (!format) return DDERR_INVALIDPARAMS;
    *format = format_;
    return DD_OK;
}

HRESULT Surface::GetCaps(uint32_t* caps) const {
    if (!caps) return DDERR_INVALIDPARAMS;
    *caps = caps_;
    return DD_OK;
}

HRESULT Surface::SetColorKey(uint32_t flags, const ColorKey* key) {
    if ((flags & DDCKEY_SRCBLT) == 0) return DDERR_UNSUPPORTED;
    std::lock_guard lock(stateMutex_);
    // A null key removes the current one, after which GetColorKey and keyed blits answer
    // DDERR_NOCOLORKEY.
    hasColorKey_ = key != nullptr;
    if (key) colorKey_ = *key;
    return DD_OK;
}

HRESULT Surface::GetColorKey(uint32_t flags, ColorKey* key) const {
    if (!key) return DDERR_INVALIDPARAMS;
    if ((flags & DDCKEY_SRCBLT) == 0) return DDERR_UNSUPPORTED;
    std::lock_guard lock(stateMutex_);
    if (!hasColorKey_) return DDERR_NOCOLORKEY;
    *key = colorKey_;
    return DD_OK;
}

HRESULT Surface::SetPalette(Palette* palette) {
    if (!IsPalettized8(format_)) return DDERR_NOTPALETTIZED;
    // Pending drawing is completed before the palette changes, and before stateMutex_ is taken.
    FinishPendingGuarded();
    {
        std::lock_guard lock(stateMutex_);
        palette_ = RefPtr<Palette>::Share(palette);
    }
    Changed();
    return DD_OK;
}

HRESULT Surface::GetPalette(Palette** palette) const {
    if (!palette) return DDERR_INVALIDPARAMS;
    std::lock_guard lock(stateMutex_);
    if (!palette_) return DDERR_NOPALETTEATTACHED;
    // The caller receives its own reference, added under the mutex so that a concurrent SetPalette
    // cannot drop the last one first. GetClipper and GetAttachedSurface follow the same pattern.
    palette_->AddRef();
    *palette = palette_.Get();
    return DD_OK;
}

HRESULT Surface::SetClipper(Clipper* clipper) {
    std::lock_guard lock(stateMutex_);
    clipper_ = RefPtr<Clipper>::Share(clipper);
    return DD_OK;
}

HRESULT Surface::GetClipper(Clipper** clipper) const {
    if (!clipper) return DDERR_INVALIDPARAMS;
    std::lock_guard lock(stateMutex_);
    if (!clipper_) return DDERR_NOTFOUND;
    clipper_->AddRef();
    *clipper = clipper_.Get();
    return DD_OK;
}

HRESULT Surface::GetAttachedSurface(uint32_t caps, Surface** out) {
    if (!out) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    std::lock_guard lock(stateMutex_);
    Surface* found = nullptr;
    if ((caps & DDSCAPS_BACKBUFFER) && backBuffer_) found = backBuffer_.Get();
    // When both capability bits are asked for and both surfaces exist, the depth buffer is the one
    // answered.
    if ((caps & DDSCAPS_ZBUFFER) && zbuffer_) found = zbuffer_.Get();
    if (!found) return DDERR_NOTFOUND;
    found->AddRef();
    *out = found;
    return DD_OK;
}

HRESULT Surface::AddAttachedSurface(Surface* zbuffer) {
    if (!zbuffer || zbuffer == this) return DDERR_INVALIDPARAMS;
    if (!(zbuffer->caps_ & DDSCAPS_ZBUFFER)) return DDERR_CANNOTATTACHSURFACE;
    if (zbuffer->width_ != width_ || zbuffer->height_ != height_) return DDERR_CANNOTATTACHSURFACE;
    FinishPendingGuarded();
    std::lock_guard lock(stateMutex_);
    // An attached depth buffer is never replaced silently; it has to be detached first.
    if (zbuffer_) return DDERR_SURFACEALREADYATTACHED;
    zbuffer_ = RefPtr<Surface>::Share(zbuffer);
    return DD_OK;
}

HRESULT Surface::DeleteAttachedSurface(uint32_t /*flags*/, Surface* attached) {
    FinishPendingGuarded();
    std::lock_guard lock(stateMutex_);
    // A null argument detaches whichever depth buffer is present, while any other pointer must
    // match it.
    if (!zbuffer_ || (attached && attached != zbuffer_.Get())) return DDERR_SURFACENOTATTACHED;
    zbuffer_.Reset();
    return DD_OK;
}

// Each caller here holds the guard of the surface concerned, so the writer completes before that
// caller reads, writes or swaps the pixels.
void Surface::FinishPending() {
    if (PendingWriter* writer = pendingWriter_) writer->FinishWriting();
}

// For methods that do not otherwise hold guard_. They call it before locking stateMutex_, since
// waiting for the guard under that mutex would reverse the order used by blits.
void Surface::FinishPendingGuarded() {
    if (!guard_.Acquire(true)) return;
    FinishPending();
    guard_.Release();
}

// Changes to other surfaces are not announced; they reach the core's notice through a later blit
// or flip onto the primary.
void Surface::Changed() {
    if (IsPrimary() && core_) core_->PrimaryChanged(this);
}

}  // namespace velmora
