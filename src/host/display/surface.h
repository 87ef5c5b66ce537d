// Display surfaces: primary with its flip chain, back buffer, off-screen
// plain surfaces, 3D render targets, depth buffers and textures.
//
// A surface owns its pixel storage. Flip exchanges the storage of the
// primary and its back buffer, so after a flip the back buffer holds the
// frame shown before (the in-game screen's dirty-rectangle scheme relies on
// that). Surfaces are never lost on this host: IsLost and Restore succeed.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/display/clipper.h"
#include "host/display/display_result.h"
#include "host/display/palette.h"
#include "host/display/pending_writer.h"
#include "host/display/ref_counted.h"
#include "host/display/surface_desc.h"
#include "host/display/surface_guard.h"

namespace velmora {

class DisplayCore;

class Surface final : public RefCounted {
public:
    // Locks the whole surface (rect null) or a rectangle of it; desc
    // receives the description with `surface` pointing at the rectangle's
    // first pixel. Without DDLOCK_WAIT a surface held by another thread gives
    // DDERR_SURFACEBUSY.
    HRESULT Lock(const DisplayRect* rect, SurfaceDesc* desc, uint32_t flags);
    // DDERR_NOTLOCKED when the calling thread holds no lock of this surface.
    HRESULT Unlock(const void* pointer = nullptr);
    // Lock of the whole surface giving the plain view; Unlock() ends it.
    HRESULT LockView(SurfaceView* view, uint32_t flags = DDLOCK_WAIT);

    // Copies, stretches, mirrors and colour-keys src (whole surface when
    // srcRect is null) into dstRect of this surface (whole surface when null),
    // or fills dstRect with fx->fillColor (DDBLT_COLORFILL, raw pixel value)
    // or fx->fillDepth (DDBLT_DEPTHFILL). The destination rectangle is clipped
    // to this surface, the source part shrinking with it. A source rectangle
    // outside its surface, or an inverted rectangle, is DDERR_INVALIDRECT.
    HRESULT Blt(const DisplayRect* dstRect, Surface* src, const DisplayRect* srcRect,
                uint32_t flags, const BltFx* fx);
    // Unscaled copy to (x, y), with or without the source colour key.
    HRESULT BltFast(int32_t x, int32_t y, Surface* src, const DisplayRect* srcRect, uint32_t flags);
    // Called on the primary: exchanges its storage with its back buffer
    // (target null or that back buffer) and shows the new front.
    HRESULT Flip(Surface* target, uint32_t flags);

    HRESULT GetSurfaceDesc(SurfaceDesc* desc) const;
    HRESULT GetPixelFormat(PixelFormat* format) const;
    HRESULT GetCaps(uint32_t* caps) const;
    HRESULT SetColorKey(uint32_t flags, const ColorKey* key);  // key null removes it
    HRESULT GetColorKey(uint32_t flags, ColorKey* key) const;  // DDERR_NOCOLORKEY when none
    // Only 8-bit surfaces take a palette (DDERR_NOTPALETTIZED otherwise).
    HRESULT SetPalette(Palette* palette);
    HRESULT GetPalette(Palette** palette) const;  // DDERR_NOPALETTEATTACHED when none
    HRESULT SetClipper(Clipper* clipper);
    HRESULT GetClipper(Clipper** clipper) const;
    // The back buffer of a flip chain (DDSCAPS_BACKBUFFER) or an attached
    // depth buffer (DDSCAPS_ZBUFFER); a new reference.
    HRESULT GetAttachedSurface(uint32_t caps, Surface** out);
    // Attaches a depth buffer to a render target.
    HRESULT AddAttachedSurface(Surface* zbuffer);
    HRESULT DeleteAttachedSurface(uint32_t flags, Surface* attached);
    HRESULT IsLost() const { return DD_OK; }
    HRESULT Restore() { return DD_OK; }

    // Names the writer told to finish before this surface's pixels are
    // reached (null: none). Only the thread holding the surface's lock sets
    // it, and clears it before letting go.
    void SetPendingWriter(PendingWriter* writer) { pendingWriter_ = writer; }

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    int32_t Pitch() const { return pitch_; }
    const PixelFormat& Format() const { return format_; }
    uint32_t Caps() const { return caps_; }
    bool IsPrimary() const { return (caps_ & DDSCAPS_PRIMARYSURFACE) != 0; }

private:
    friend class DisplayDevice;
    friend class DisplayCore;
    Surface(std::shared_ptr<DisplayCore> core, uint32_t caps, int32_t width, int32_t height,
            const PixelFormat& format, uint32_t videoBytes);
    ~Surface() override;

    SurfaceView ViewLocked();  // storage view; the caller holds the guard
    HRESULT BltLocked(const DisplayRect* dstRect, Surface* src, const DisplayRect* srcRect,
                      uint32_t flags, const BltFx* fx);
    void Changed();  // tells the presenter when this is the primary
    // Has a pending writer finish; the caller holds the guard.
    void FinishPending();
    // The same for calls that do not otherwise take the guard.
    void FinishPendingGuarded();

    std::shared_ptr<DisplayCore> core_;
    uint32_t caps_;
    int32_t width_;
    int32_t height_;
    int32_t pitch_;
    PixelFormat format_;
    uint32_t videoBytes_;
    std::vector<uint8_t> storage_;

    SurfaceGuard guard_;
    int locks_ = 0;  // Lock calls not yet matched, all by the guard's holder
    PendingWriter* pendingWriter_ = nullptr;  // guarded by guard_

    mutable std::mutex stateMutex_;  // colour key, palette, clipper, attachments
    bool hasColorKey_ = false;
    ColorKey colorKey_;
    RefPtr<Palette> palette_;
    RefPtr<Clipper> clipper_;
    RefPtr<Surface> backBuffer_;  // held by the primary of a flip chain
    Surface* flipFront_ = nullptr;  // the back buffer's primary (not a reference)
    RefPtr<Surface> zbuffer_;
};

}  // namespace velmora
