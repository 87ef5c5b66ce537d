/*
 * Turns each step of the video player into calls on the host display device and reduces the result
 * codes to a bool or to ok, lost and failed. The object holds a reference to the device and to
 * each surface and palette it makes; a null pointer means not made, and steps that need it then
 * fail or do nothing. AttachPalette needs both palette and primary, and CopyWorkToBack needs a
 * work surface and a successful FetchBackBuffer.
 */
#include "platform/video/display_device_video_display.h"

#include "host/display/display_device.h"

namespace velmora {

namespace {

void ToDisplay(const VideoPaletteEntry in[256], PaletteEntry out[256]) {
    for (int i = 0; i < 256; ++i) out[i] = {in[i].red, in[i].green, in[i].blue, in[i].flags};
}

// Takes the pointer by reference and nulls it, so a second release does nothing and the null tests
// elsewhere hold.
template <typename T>
void ReleaseInto(T*& object) {
    if (object) object->Release();
    object = nullptr;
}

}  // namespace

DisplayDeviceVideoDisplay::DisplayDeviceVideoDisplay(DisplayDevice* device) : device_(device) {
    if (device_) device_->AddRef();
}

DisplayDeviceVideoDisplay::~DisplayDeviceVideoDisplay() {
    // The surfaces and palette came from the device, so their references go before the device's
    // own.
    ReleaseSurfaces();
    ReleaseInto(device_);
}

bool DisplayDeviceVideoDisplay::SetDisplayMode(int32_t width, int32_t height, int32_t bitsPerPixel) {
    return device_ && device_->SetDisplayMode(width, height, bitsPerPixel) == DD_OK;
}

void DisplayDeviceVideoDisplay::RestoreDisplayMode() {
    if (device_) device_->RestoreDisplayMode();
}

void DisplayDeviceVideoDisplay::GetSystemPalette(VideoPaletteEntry entries[256]) {
    PaletteEntry system[Palette::kEntries];
    GetSystemPaletteEntries(system);
    for (int i = 0; i < 256; ++i) entries[i] = {system[i].red, system[i].green, system[i].blue, system[i].flags};
}

bool DisplayDeviceVideoDisplay::CreatePalette(const VideoPaletteEntry entries[256]) {
    // The old palette goes before the call below overwrites the pointer, or its reference would be
    // lost.
    ReleaseInto(palette_);
    PaletteEntry colours[Palette::kEntries];
    ToDisplay(entries, colours);
    return device_ && device_->CreatePalette(DDPCAPS_8BIT, colours, &palette_) == DD_OK;
}

bool DisplayDeviceVideoDisplay::CreatePrimary() {
    // The back buffer belongs to the primary's flip chain, so its reference goes first.
    ReleaseInto(back_);
    ReleaseInto(primary_);
    SurfaceDesc desc;
    desc.flags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.caps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    // One back buffer makes a chain of two pages; the player's DrawFrame counts on that when it
    // merges the changes of two frames.
    desc.backBufferCount = 1;
    return device_ && device_->CreateSurface(desc, &primary_) == DD_OK;
}

bool DisplayDeviceVideoDisplay::AttachPalette() {
    return primary_ && palette_ && primary_->SetPalette(palette_) == DD_OK;
}

bool DisplayDeviceVideoDisplay::SetPaletteEntries(const VideoPaletteEntry entries[256]) {
    if (!palette_) return false;
    PaletteEntry colours[Palette::kEntries];
    ToDisplay(entries, colours);
    return palette_->SetEntries(0, 0, Palette::kEntries, colours) == DD_OK;
}

bool DisplayDeviceVideoDisplay::CreateWorkSurface(int32_t width, int32_t height) {
    ReleaseInto(work_);
    if (!device_) return false;
    SurfaceDesc desc;
    desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.width = width;
    desc.height = height;
    desc.caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY;
    if (device_->CreateSurface(desc, &work_) == DD_OK) return true;
    // Without room in video memory the same size is asked for in system memory, and that second
    // result decides.
    desc.caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    return device_->CreateSurface(desc, &work_) == DD_OK;
}

VideoSurfaceResult DisplayDeviceVideoDisplay::FetchBackBuffer() {
    if (!primary_) return VideoSurfaceResult::kFailed;
    // GetAttachedSurface hands out a new reference each time, so the previous one is released
    // first.
    ReleaseInto(back_);
    const HRESULT r = primary_->GetAttachedSurface(DDSCAPS_BACKBUFFER, &back_);
    if (r == DD_OK) return VideoSurfaceResult::kOk;
    back_ = nullptr;
    return r == DDERR_SURFACELOST ? VideoSurfaceResult::kLost : VideoSurfaceResult::kFailed;
}

bool DisplayDeviceVideoDisplay::RestorePrimary() { return primary_ && primary_->Restore() == DD_OK; }

VideoSurfaceResult DisplayDeviceVideoDisplay::LockWork(VideoSurfaceView& view) {
    if (!work_) return VideoSurfaceResult::kFailed;
    SurfaceDesc desc;
    const HRESULT r = work_->Lock(nullptr, &desc, DDLOCK_WAIT);
    if (r == DDERR_SURFACELOST) return VideoSurfaceResult::kLost;
    if (r != DD_OK) return VideoSurfaceResult::kFailed;
    // view is written only on success. Rows lie pitch bytes apart, which may be more than width.
    view = {static_cast<uint8_t*>(desc.surface), desc.pitch, desc.width, desc.height};
    return VideoSurfaceResult::kOk;
}

void DisplayDeviceVideoDisplay::UnlockWork() {
    if (work_) work_->Unlock();
}

bool DisplayDeviceVideoDisplay::WorkIsLost() { return work_ && work_->IsLost() == DDERR_SURFACELOST; }

bool DisplayDeviceVideoDisplay::RestoreWork() { return work_ && work_->Restore() == DD_OK; }

bool DisplayDeviceVideoDisplay::FillWork(uint8_t colour) {
    if (!work_) return false;
    BltFx fx;
    // At 8 bits the fill colour is a palette index; the null rectangles below mean the whole
    // surface.
    fx.fillColor = colour;
    return work_->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx) == DD_OK;
}

VideoSurfaceResult DisplayDeviceVideoDisplay::CopyWorkToBack(const VideoRect& source, int32_t x, int32_t y) {
    if (!work_ || !back_) return VideoSurfaceResult::kFailed;
    // Right and bottom are exclusive edges: x 10 with width 30 gives 10 and 40, so columns 10 to
    // 39 are copied.
    DisplayRect rect{source.x, source.y, source.x + source.width, source.y + source.height};
    const HRESULT r = back_->BltFast(x, y, work_, &rect, DDBLTFAST_WAIT);
    if (r == DD_OK) return VideoSurfaceResult::kOk;
    return r == DDERR_SURFACELOST ? VideoSurfaceResult::kLost : VideoSurfaceResult::kFailed;
}

bool DisplayDeviceVideoDisplay::Flip() { return primary_ && primary_->Flip(nullptr, DDFLIP_WAIT) == DD_OK; }

// The device reference stays, so the player's Detach can still restore the display mode
// afterwards.
void DisplayDeviceVideoDisplay::ReleaseSurfaces() {
    ReleaseInto(back_);
    ReleaseInto(work_);
    ReleaseInto(palette_);
    ReleaseInto(primary_);
}

}  // namespace velmora
