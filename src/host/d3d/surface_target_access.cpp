/*
 * Locks a render target and its attached depth surface, and describes their memory to the drawing
 * code in a TargetLock. Acquire comes first, KeepForWriter may then name a writer on the locked
 * surfaces, and Return undoes both. The flags and the depth reference record what is held, so
 * Return releases just that and does nothing when called again. The destructor goes through it
 * too.
 */
#include "host/d3d/surface_target_access.h"

namespace velmora {

SurfaceTargetAccess::SurfaceTargetAccess(Surface* renderTarget) : target_(RefPtr<Surface>::Share(renderTarget)) {}

SurfaceTargetAccess::~SurfaceTargetAccess() { Return(); }

bool SurfaceTargetAccess::Acquire(TargetLock& lock) {
    if (!target_ || colorLocked_) return false;
    SurfaceView view;
    if (Failed(target_->LockView(&view, DDLOCK_WAIT))) return false;
    colorLocked_ = true;
    lock = TargetLock{};
    lock.color.pixels = view.pixels;
    lock.color.pitch = view.pitch;
    lock.color.width = view.width;
    lock.color.height = view.height;
    lock.color.bitsPerPixel = view.format.bitCount;
    lock.color.redMask = view.format.redMask;
    lock.color.greenMask = view.format.greenMask;
    lock.color.blueMask = view.format.blueMask;
    if (IsPalettized8(view.format)) {
        RefPtr<Palette> palette;
        if (Succeeded(target_->GetPalette(palette.Out()))) {
            // The lock carries a pointer to this object's own array, so the colours last no longer
            // than the object, and a later Acquire may overwrite them.
            palette->CopyArgb(palette_);
            lock.palette = palette_;
        }
    }
    // The depth buffer attached now is the one used (the game attaches it
    // before creating the device, but re-creation may swap it).
    Surface* z = nullptr;
    if (Succeeded(target_->GetAttachedSurface(DDSCAPS_ZBUFFER, &z))) {
        // The lookup hands over a reference, which depth_ takes without adding another. A buffer
        // that is not 16 bits deep or cannot be locked is let go, and Acquire still succeeds with
        // the colour alone.
        depth_ = RefPtr<Surface>::Adopt(z);
        SurfaceView zv;
        if (depth_->Format().bitCount == 16 && Succeeded(depth_->LockView(&zv, DDLOCK_WAIT))) {
            lock.depth.pixels = reinterpret_cast<uint16_t*>(zv.pixels);
            lock.depth.pitch = zv.pitch;
            lock.depth.width = zv.width;
            lock.depth.height = zv.height;
            lock.hasDepth = true;
        } else {
            depth_.Reset();
        }
    }
    return true;
}

bool SurfaceTargetAccess::KeepForWriter(PendingWriter* writer) {
    if (!colorLocked_) return false;
    target_->SetPendingWriter(writer);
    if (depth_) depth_->SetPendingWriter(writer);
    kept_ = true;
    return true;
}

void SurfaceTargetAccess::Return() {
    // The writer is withdrawn while depth_ still names its surface, as the next step drops that
    // reference.
    if (kept_) {
        target_->SetPendingWriter(nullptr);
        if (depth_) depth_->SetPendingWriter(nullptr);
        kept_ = false;
    }
    if (depth_) {
        depth_->Unlock();
        depth_.Reset();
    }
    if (colorLocked_) {
        target_->Unlock();
        colorLocked_ = false;
    }
}

int32_t SurfaceTargetAccess::Width() const { return target_ ? target_->Width() : 0; }
int32_t SurfaceTargetAccess::Height() const { return target_ ? target_->Height() : 0; }
uint32_t SurfaceTargetAccess::BitsPerPixel() const { return target_ ? target_->Format().bitCount : 0; }

bool SurfaceTargetAccess::HasDepth() const {
    if (!target_) return false;
    Surface* z = nullptr;
    if (Failed(const_cast<Surface*>(target_.Get())->GetAttachedSurface(DDSCAPS_ZBUFFER, &z))) return false;
    // Only the presence matters here, so the reference gained is given back at once.
    z->Release();
    return true;
}

}  // namespace velmora
