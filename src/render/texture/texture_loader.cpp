/*
 * Turns a named image file into a TextureRecord with one device texture per image frame. Load
 * finds and reads the file, fixes one size for all frames and has MakeFrame build them in order.
 * Each frame is filled in system memory first, moved to the device's memory on a hardware driver,
 * and only then given its colour key and handle. A Building object owns the image and the
 * unfinished record, so a return at any step releases both. The caller receives either a complete
 * record or null.
 */
#include "render/texture/texture_loader.h"

#include <cstring>
#include <new>
#include <string>

#include "platform/debug/report_error.h"
#include "host/d3d/host_texture.h"
#include "host/display/display_device.h"
#include "host/display/display_result.h"
#include "host/display/palette.h"
#include "host/display/surface.h"
#include "image/image_file.h"
#include "render/datafile/data_strings.h"
#include "platform/file/find_data_file.h"
#include "render/display/error_text.h"
#include "render/framework/d3d_app.h"
#include "render/model/model_texture.h"
#include "render/framework/display_flags.h"
#include "render/texture/counted_array.h"
#include "render/texture/texture_record.h"
#include "render/texture/texture_surface.h"

namespace velmora {

namespace {

// Both lists are passed without a length, so the closing null marks their end.
const char* const kTextureFolders[] = {".\\textures", nullptr};
const char* const kTextureExtensions[] = {".gif", ".lbm", nullptr};

// What one loader call builds, released together when a step fails.
struct Building {
    TextureRecord* record = nullptr;
    ImageFile* image = nullptr;

    // Runs on every way out of Load. After Finish the record pointer is null, so a successful load
    // releases only the image.
    ~Building() {
        if (record) DestroyTextureRecord(record);
        if (image) DestroyImageFile(image);
    }
    // Hands the record to the caller; without clearing the pointer the destructor would destroy
    // what is being returned.
    TextureRecord* Finish() {
        TextureRecord* done = record;
        record = nullptr;
        return done;
    }
};

// Returns false every time, so a failing step can report and leave in one statement.
bool Fail(const char* format, HRESULT code) {
    ReportError(format, D3DAppErrorToString(code));
    return false;
}

// Copies (8-bit) or converts (16-bit) the frame's pixels into the surface.
bool FillSurface(Surface* surface, const ImageFile& frame, bool sixteen, bool colourKeyed) {
    SurfaceView view;
    const HRESULT code = surface->LockView(&view);
    if (Failed(code)) return Fail("Lock surface failed. %s", code);
    // MakeFrame has already brought the image to the surface's size, so these bounds fit both.
    const int32_t w = frame.width, h = frame.height;
    if (sixteen) {
        uint16_t table[256];
        PaletteTo16(frame.palette, table);
        // The colour key is pixel value 0, so index 0 must become 0 whatever its palette colour
        // is, or the keyed areas would be drawn.
        if (colourKeyed) table[0] = 0;
        for (int32_t y = 0; y < h; ++y) {
            uint16_t* row = view.Row16(y);
            const uint8_t* source = frame.pixels + size_t(y) * w;
            for (int32_t x = 0; x < w; ++x) row[x] = table[source[x]];
        }
    } else {
        // Copied row by row because the source rows are packed w bytes apart, while a surface's
        // rows may lie further apart.
        for (int32_t y = 0; y < h; ++y) std::memcpy(view.Row(y), frame.pixels + size_t(y) * w, size_t(w));
    }
    surface->Unlock();
    return true;
}

// The frame's own palette on its surface (the display palette is not touched).
bool AttachOwnPalette(D3DAppInfo* info, Surface* surface, const ImageFile& frame) {
    PaletteEntry entries[Palette::kEntries];
    for (int i = 0; i < Palette::kEntries; ++i) {
        // The image palette holds three bytes per colour: entry 2 comes from bytes 6, 7 and 8.
        entries[i].red = frame.palette[3 * i];
        entries[i].green = frame.palette[3 * i + 1];
        entries[i].blue = frame.palette[3 * i + 2];
        entries[i].flags = 0;
    }
    Palette* palette = nullptr;
    HRESULT code = info->directDraw2->CreatePalette(DDPCAPS_8BIT | DDPCAPS_INITIALIZE | DDPCAPS_ALLOW256, entries,
                                                    &palette);
    if (Failed(code)) return Fail("Create Palette failed. %s", code);
    code = surface->SetPalette(palette);
    palette->Release();  // the surface keeps its own reference
    if (Failed(code)) return Fail("Set Palette failed. %s", code);
    return true;
}

// Replaces the system-memory copy by one in the device's memory.
bool MoveToVideoMemory(D3DAppInfo* info, TextureFrame* frame, int32_t w, int32_t h) {
    HRESULT code = DD_OK;
    Surface* surface = CreateTextureSurface(info, w, h, DDSCAPS_TEXTURE | kTextureCapsAllocOnLoad,
                                            info->textureFormat.desc.pixelFormat, &code);
    if (!surface) return Fail("Create surface failed. %s", code);
    HostTexture* texture = HostTexture::CreateForSurface(surface);
    if (!texture) {
        // Until the frame takes them over, the new surface and texture belong to this function, so
        // each early return must release them.
        surface->Release();
        return Fail("Create texture object failed. %s", DDERR_GENERIC);
    }
    if (texture->Load(frame->texture) != kD3dOk) {
        texture->Release();
        surface->Release();
        ReportError("Couldn't load texture for the hardware\n");
        return false;
    }
    // The system-memory pair can go only now, since Load has just read from it. From here on the
    // frame owns the new pair, and later failures leave its release to the record's teardown.
    frame->Release();
    frame->surface = surface;
    frame->texture = texture;
    uint32_t caps = 0;
    if (Failed(surface->GetCaps(&caps))) {
        ReportError("Couldn't get surface description");
        return false;
    }
    // A surface that was created and loaded can still lie outside video memory; that counts as a
    // failure of the whole texture.
    if (!(caps & DDSCAPS_VIDEOMEMORY)) {
        ReportError("Out of video memory.\n");
        return false;
    }
    return true;
}

// Builds one frame in place. On failure it leaves the parts made so far in the frame, where the
// record's teardown finds them.
bool MakeFrame(D3DAppInfo* info, ImageFile& image, TextureFrame* frame, int32_t w, int32_t h, bool sixteen,
               bool colourKeyed) {
    if (image.width != w || image.height != h) RescaleImage(&image, w, h);
    // Checks the image itself after rescaling, since a size that is still wrong or a missing
    // buffer would break the copy loops.
    if (image.width != w || image.height != h || !image.pixels || !image.palette) {
        ReportError("Out of memory.\n");
        return false;
    }
    HRESULT code = DD_OK;
    const PixelFormat format = sixteen ? info->textureFormat.desc.pixelFormat : PixelFormatPalettized8();
    frame->surface = CreateTextureSurface(info, w, h, DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY, format, &code);
    if (!frame->surface) return Fail("Create surface failed. %s", code);
    if (!FillSurface(frame->surface, image, sixteen, colourKeyed)) return false;
    if (!sixteen && !AttachOwnPalette(info, frame->surface, image)) return false;
    frame->texture = HostTexture::CreateForSurface(frame->surface);
    if (!frame->texture) return Fail("Create texture object failed. %s", DDERR_GENERIC);
    // Must come before the colour key and the handle: the move replaces surface and texture, so
    // anything set on the old pair would be lost.
    if (info->driver.hardware && !MoveToVideoMemory(info, frame, w, h)) return false;
    if (colourKeyed) {
        ColorKey key;  // 0..0: palette index 0, or the pixel value 0
        code = frame->surface->SetColorKey(DDCKEY_SRCBLT, &key);
        if (Failed(code)) return Fail("Set color key failed. %s", code);
    }
    const D3dResult result = frame->texture->GetHandle(info->device, &frame->handle);
    if (result != kD3dOk) return Fail("Get texture object handle failed. %s", HRESULT(result));
    return true;
}

TextureRecord* Load(const char* name, int32_t colourKeyed, bool sixteen) {
    if (!name) return nullptr;
    D3DAppInfo* info = D3DAppGetInfo();
    // Only 8-bit loading needs the display palette to exist, although each texture gets a palette
    // of its own.
    if (!sixteen && !PaletteObject) {
        ReportError("Error: No palette, can't load 8 bit textures.");
        return nullptr;
    }
    const std::string path = FindDataFile(name, kTextureFolders, kTextureExtensions);
    Building b;
    b.image = LoadImageFile(nullptr, path.c_str());
    // The first frame sets the size for all; later frames are rescaled to it.
    const int32_t w = b.image ? TextureSide(b.image->width) : 0;
    const int32_t h = b.image ? TextureSide(b.image->height) : 0;
    if (!b.image || w == 0 || h == 0) {
        ReportError("Couldn't load image file %s.\n", path.c_str());
        return nullptr;
    }
    if (!info || !info->directDraw2 || !info->device) {
        ReportError("Create surface failed. %s", D3DAppErrorToString(DDERR_GENERIC));
        return nullptr;
    }
    uint32_t frames = 0;
    for (ImageFile* f = b.image; f; f = f->nextFrame) ++frames;
    b.record = new (std::nothrow) TextureRecord;
    if (!b.record) {
        ReportError("Out of memory.\n");
        return nullptr;
    }
    // Stores the name as asked for, not the path found, so that FindTextureByName matches the same
    // request later.
    b.record->name = DuplicateString(name);
    b.record->frames = NewCountedArray<TextureFrame>(frames);
    if (!b.record->name || !b.record->frames) {
        ReportError("Out of memory.\n");
        return nullptr;
    }
    // Set before the frames are built. That is harmless on failure, because teardown goes by the
    // array's own count and skips the null pointers of unbuilt frames.
    b.record->frameCount = int32_t(frames);
    uint32_t i = 0;
    for (ImageFile* f = b.image; f; f = f->nextFrame, ++i) {
        // One failing frame gives up the whole texture, including the frames already made.
        if (!MakeFrame(info, *f, &b.record->frames[i], w, h, sixteen, colourKeyed != 0)) return nullptr;
    }
    return b.Finish();
}

}  // namespace

int32_t TextureSide(int32_t imageSide) {
    if (imageSide < 1) return 0;
    // Comparing with half the image side keeps the doubling from passing it or overflowing. For
    // 100 the limit is 50: 32 still doubles to 64, and 64 stops. For 5 the loop ends at 4, which
    // is then raised to 8.
    int32_t side = 1;
    while (side <= imageSide / 2) side *= 2;
    return side < 8 ? 8 : side;
}

TextureRecord* LoadTexture(const char* name, int32_t colourKeyed) {
    return Use16BitTextures == 0 ? LoadTexture8(name, colourKeyed) : LoadTexture16(name, colourKeyed);
}

TextureRecord* LoadTexture8(const char* name, int32_t colourKeyed) { return Load(name, colourKeyed, false); }

TextureRecord* LoadTexture16(const char* name, int32_t colourKeyed) { return Load(name, colourKeyed, true); }

}  // namespace velmora
