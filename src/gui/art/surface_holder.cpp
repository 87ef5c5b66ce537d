/*
 * Turns an art image into a surface of screen size and draws it at its place. The CreateFromImage
 * overloads all end in the one with explicit scales, which loads, resamples, creates the surface
 * and copies the pixels in. The holder owns the surface until Reset, which the destructor and each
 * new creation call. Draw reads only src and dst, so moving a picture means changing dst.
 */
#include "gui/art/surface_holder.h"

#include <algorithm>
#include <cstring>

#include "gui/art/art_placement.h"
#include "gui/art/mart_image.h"
#include "gui/surface/gui_display.h"
#include "gui/surface/gui_fatal.h"
#include "gui/surface/quick_surface.h"
#include "gui/surface/resample.h"
#include "gui/surface/safe_lock.h"
#include "gui/surface/surface_copy.h"

namespace velmora {
namespace {

bool NativeLayout() { return GuiScreenWidth == 320 && GuiScreenHeight == 240; }

// At scale 1.25 a size of 33 gives 41.25 and so 41. The negated test also sends a NaN to 1, and
// the cap keeps the cast in range.
int32_t ScaledSize(uint32_t size, float scale) {
    const double scaled = double(size) * double(scale);
    if (!(scaled >= 1.0)) return 1;
    return int32_t(std::min(scaled, 32767.0));
}

// Copies rows of packed pixels into the locked surface.
void CopyIn(Surface* surface, const uint8_t* pixels, int32_t width, int32_t height, int32_t bytesPerPixel) {
    SurfaceDesc desc;
    if (!SafeLock(surface, &desc)) return;
    const SurfaceView view = ViewOf(desc);
    const size_t rowBytes = size_t(width) * size_t(bytesPerPixel);
    // Rows are addressed through the view because the surface's row pitch may be wider than the
    // packed source rows.
    for (int32_t y = 0; y < height && y < view.height; ++y)
        std::memcpy(view.Row(y), pixels + size_t(y) * rowBytes, rowBytes);
    SafeUnlock(surface, &desc);
}

}  // namespace

// A screen 800 wide gives 1.25; 320 x 240 gives 1 where the division would give 0.5.
float ScreenScaleX() { return NativeLayout() ? 1.0f : float(GuiScreenWidth) / 640.0f; }
float ScreenScaleY() { return NativeLayout() ? 1.0f : float(GuiScreenHeight) / 480.0f; }

SurfaceHolder::~SurfaceHolder() { Reset(); }

int SurfaceHolder::CreateFromImage(int32_t label, ArtBlock* block, uint32_t flags) {
    return CreateFromImage(label, block, flags, ScreenArtPlacement());
}

int SurfaceHolder::CreateFromImage(int32_t label, ArtBlock* block, uint32_t flags, const ArtPlacement& placement) {
    if (!CreateFromImage(label, block, flags, placement.scaleX, placement.scaleY)) return 0;
    // Only dst moves. If position 100 maps to 125, dst shifts by 25 while positionX stays 100,
    // which ModalPanel::WriteText relies on for its layout arithmetic.
    Offset(placement.X(positionX) - positionX, placement.Y(positionY) - positionY);
    return 1;
}

int SurfaceHolder::CreateFromImage(int32_t label, ArtBlock* block, uint32_t /*flags*/, float scaleX,
                                   float scaleY) {
    Reset();
    std::unique_ptr<MartImage> image = LoadMartImage(label, block);
    if (!image || image->width == 0 || image->height == 0) {
        GuiFatalError("Can't create direct draw surface from image label #%d.", label);
        return 0;
    }
    const int32_t w = ScaledSize(image->width, scaleX), h = ScaledSize(image->height, scaleY);
    const int32_t bpp = int32_t(image->bytesPerPixel);
    // Declared outside the branches because pixels may point into them until CopyIn has run.
    std::vector<uint8_t> scaled8;
    std::vector<uint16_t> scaled16;
    const uint8_t* pixels = image->pixels.data();
    if (w != int32_t(image->width) || h != int32_t(image->height)) {
        if (bpp == 1) {
            scaled8 = ResampleImage8(pixels, int32_t(image->width), int32_t(image->height), w, h);
            pixels = scaled8.data();
        } else {
            scaled16 = ResampleImage16(image->Pixels16(), int32_t(image->width), int32_t(image->height), w, h);
            pixels = reinterpret_cast<const uint8_t*>(scaled16.data());
        }
    }
    Surface* created = QuickSurfCreate(w, h);
    if (!created) {
        GuiFatalError("Can't create direct draw surface from image label #%d.", label);
        return 0;
    }
    // CopyIn moves raw bytes, so the pixel sizes must agree. The holder does not own the surface
    // yet, so it is released here.
    if (BytesPerPixel(created->Format()) != bpp) {
        created->Release();
        GuiFatalError("Can't create direct draw surface from image label #%d.", label);
        return 0;
    }
    CopyIn(created, pixels, w, h, bpp);
    // The fields are set only once nothing can fail any more; a failed creation leaves the holder
    // as Reset made it.
    surface = created;
    width = w;
    height = h;
    positionX = int32_t(image->hotX);
    positionY = int32_t(image->hotY);
    src = DisplayRect{0, 0, w, h};
    dst = DisplayRect{positionX, positionY, positionX + w, positionY + h};
    return 1;
}

void SurfaceHolder::Draw(Surface* target) const {
    if (!surface || !target) return;
    // Both paths copy at the surface's own size, since src and dst are equally large; BltFast
    // therefore needs just the top left corner. Only that path sets LastDrawResult here.
    if (GuiSoftwareBlit) {
        SurfaceCopy(surface, src, target, dst, kCopyColourKey);
    } else {
        LastDrawResult = target->BltFast(dst.left, dst.top, surface, &src, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
    }
}

void SurfaceHolder::Offset(int32_t dx, int32_t dy) {
    dst.left += dx;
    dst.right += dx;
    dst.top += dy;
    dst.bottom += dy;
}

void SurfaceHolder::Reset() {
    if (surface) surface->Release();
    // Cleared so that a second Reset, such as the destructor's, does not release the surface
    // again.
    surface = nullptr;
    dst = src = DisplayRect{};
    width = height = positionX = positionY = 0;
}

}  // namespace velmora
