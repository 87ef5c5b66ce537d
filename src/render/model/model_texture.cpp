/*
 * Builds texture records from the frames stored inside a model file. A frame holds two images of
 * palette indices, the second with its own palette: the eight-bit path uses the first image with
 * the global PaletteObject, the other converts the second to 16-bit pixels. MakeFrame wraps the
 * system-memory surface in a texture, moves it to the device for a hardware driver, and takes its
 * handle. Frames sit in the middle of a stream, so each one is consumed whole even when its
 * surface cannot be made.
 */
#include "render/model/model_texture.h"

#include <cstring>
#include <vector>

#include "host/d3d/host_texture.h"
#include "host/display/display_device.h"
#include "host/display/surface.h"
#include "render/datafile/data_strings.h"
#include "render/framework/d3d_app.h"
#include "render/model/model_file_stream.h"
#include "render/model/model_tokens.h"
#include "render/texture/counted_array.h"
#include "render/texture/texture_load_flags.h"
#include "render/texture/texture_record.h"
#include "render/texture/texture_surface.h"

namespace velmora {

namespace {

// The smallest frame on file: two sizes of each image and the palette.
constexpr uint64_t kMinimumFrameBytes = 8 + kTexturePaletteSize;

// One image as palette indices, one byte per pixel, rows packed without padding.
struct FrameImage {
    uint16_t width = 0;
    uint16_t height = 0;
    std::vector<uint8_t> pixels;
};

// Reads one image's size and pixels (with the palette between them for the
// second image, into palette when given, else passed over).
bool ReadImage(ModelFileStream& file, FrameImage* image, uint8_t* palette, bool keep) {
    const uint16_t width = file.U16();
    const uint16_t height = file.U16();
    if (!file.ok()) return false;
    if (palette) {
        if (!file.Bytes(palette, kTexturePaletteSize)) return false;
    }
    // Widened before multiplying: two uint16_t values would multiply as int, which 65535 x 65535
    // overflows.
    const uint64_t bytes = uint64_t(width) * height;
    // Tested before the vector is sized, so a size larger than the remaining file fails instead of
    // causing a huge allocation.
    if (!file.Holds(bytes, 1)) {
        file.Fail();
        return false;
    }
    if (!keep) return file.Skip(bytes);
    image->width = width;
    image->height = height;
    image->pixels.resize(size_t(bytes));
    return file.Bytes(image->pixels.data(), image->pixels.size());
}

bool SkipFirstImage(ModelFileStream& file) { return ReadImage(file, nullptr, nullptr, false); }

bool SkipSecondImage(ModelFileStream& file) {
    const uint16_t width = file.U16();
    const uint16_t height = file.U16();
    return file.Skip(kTexturePaletteSize) && file.Skip(uint64_t(width) * height);
}

bool SkipFrame(ModelFileStream& file) { return SkipFirstImage(file) && SkipSecondImage(file); }

Surface* CreateSystemTexture(int32_t width, int32_t height, const PixelFormat& format) {
    D3DAppInfo* info = D3DAppGetInfo();
    // An image with a zero side is refused only here, after its frame has been read, so the stream
    // is already past it.
    if (!info || !info->directDraw2 || width <= 0 || height <= 0) return nullptr;
    HRESULT code = DD_OK;
    return CreateTextureSurface(info, width, height, DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY, format, &code);
}

}  // namespace

void PaletteTo16(const uint8_t* palette, uint16_t* out) {
    D3DAppInfo* info = D3DAppGetInfo();
    // A green mask of 0x07E0 means six green bits, the 5-6-5 layout. Any other mask, or no app
    // info, gets five bits per channel with bit 15 on top.
    const bool rgb565 = info && info->textureFormat.desc.pixelFormat.greenMask == 0x07E0;
    for (int i = 0; i < 256; ++i) {
        const uint32_t r = palette[3 * i], g = palette[3 * i + 1], b = palette[3 * i + 2];
        uint32_t pixel;
        if (rgb565) {
            // For example (255, 128, 0) gives 0xF800 | 0x0400 = 0xFC00.
            pixel = ((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3);
            // Very dark colours such as (7, 3, 7) lose all their bits. They become the lowest step
            // of each channel, which keeps 0 free for the colour-keyed index.
            if (pixel == 0) pixel = 0x0821;
        } else {
            // Here (255, 128, 0) gives 0x7C00 | 0x0200 = 0x7E00, and 0xFE00 once bit 15 is set.
            pixel = ((r & 0xF8) << 7) | ((g & 0xF8) << 2) | (b >> 3);
            pixel = pixel == 0 ? 0x0421 : (pixel | 0x8000);
        }
        out[i] = uint16_t(pixel);
    }
}

Surface* ReadTextureFrame8(ModelFileStream& file, int32_t* width, int32_t* height, uint32_t) {
    FrameImage image;
    // Both images are consumed before any surface is made, so a later failure leaves the stream at
    // the next frame.
    if (!ReadImage(file, &image, nullptr, true) || !SkipSecondImage(file)) return nullptr;
    *width = image.width;
    *height = image.height;
    Surface* surface = CreateSystemTexture(image.width, image.height, PixelFormatPalettized8());
    if (!surface) return nullptr;
    SurfaceView view;
    if (Failed(surface->LockView(&view))) {
        surface->Release();
        return nullptr;
    }
    for (int32_t y = 0; y < image.height; ++y) {
        // Copied row by row because the surface's rows may lie further apart than the image width.
        std::memcpy(view.Row(y), image.pixels.data() + size_t(y) * image.width, image.width);
    }
    surface->Unlock();
    if (!PaletteObject || Failed(surface->SetPalette(PaletteObject))) {
        surface->Release();
        return nullptr;
    }
    return surface;
}

Surface* ReadTextureFrame16(ModelFileStream& file, int32_t* width, int32_t* height, uint32_t colourKey) {
    if (!SkipFirstImage(file)) return nullptr;
    uint8_t palette[kTexturePaletteSize];
    FrameImage image;
    if (!ReadImage(file, &image, palette, true)) return nullptr;
    *width = image.width;
    *height = image.height;
    uint16_t table[256];
    PaletteTo16(palette, table);
    // With a colour key, index 0 becomes pixel 0, a value PaletteTo16 gives to no colour, so no
    // other index turns transparent.
    if (colourKey) table[0] = 0;
    D3DAppInfo* info = D3DAppGetInfo();
    if (!info) return nullptr;
    Surface* surface = CreateSystemTexture(image.width, image.height, info->textureFormat.desc.pixelFormat);
    if (!surface) return nullptr;
    SurfaceView view;
    // The table holds 16-bit pixels, so any other depth is refused. In that case the lock did
    // succeed and must be undone, which view.pixels tells apart from a failed lock.
    if (Failed(surface->LockView(&view)) || view.format.bitCount != 16) {
        if (view.pixels) surface->Unlock();
        surface->Release();
        return nullptr;
    }
    for (int32_t y = 0; y < image.height; ++y) {
        uint16_t* row = view.Row16(y);
        const uint8_t* source = image.pixels.data() + size_t(y) * image.width;
        for (int32_t x = 0; x < image.width; ++x) row[x] = table[source[x]];
    }
    surface->Unlock();
    return surface;
}

int MoveTextureToDevice(TextureFrame* frame, const SurfaceDesc& desc) {
    D3DAppInfo* info = D3DAppGetInfo();
    if (!info || !info->directDraw2 || !frame || !frame->texture) return 0;
    Surface* surface = nullptr;
    if (Failed(info->directDraw2->CreateSurface(desc, &surface))) return 0;
    HostTexture* texture = HostTexture::CreateForSurface(surface);
    if (!texture) {
        surface->Release();
        return 0;
    }
    if (texture->Load(frame->texture) != kD3dOk) {
        texture->Release();
        surface->Release();
        return 0;
    }
    // The system-memory pair is let go only after Load has copied from it; every failure before
    // this point leaves the frame unchanged.
    frame->Release();
    frame->surface = surface;
    frame->texture = texture;
    uint32_t caps = 0;
    // Success also requires the new surface to be in video memory. On a 0 from here the frame
    // already holds the new pair, and MakeFrame's Release frees it.
    if (Failed(surface->GetCaps(&caps))) return 0;
    return (caps & DDSCAPS_VIDEOMEMORY) ? 1 : 0;
}

namespace {

// Makes one frame: surface, texture, device copy, colour key, handle.
// False when any step fails (the frame then holds nothing).
bool MakeFrame(ModelFileStream& file, TextureFrame* frame, uint32_t colourKey, bool eightBit) {
    D3DAppInfo* info = D3DAppGetInfo();
    int32_t width = 0, height = 0;
    frame->surface = eightBit ? ReadTextureFrame8(file, &width, &height, colourKey)
                              : ReadTextureFrame16(file, &width, &height, colourKey);
    if (!frame->surface || !info) {
        frame->Release();
        return false;
    }
    frame->texture = HostTexture::CreateForSurface(frame->surface);
    if (!frame->texture) {
        frame->Release();
        return false;
    }
    // Without a hardware driver the system-memory surface stays the frame's final one.
    if (info->driver.hardware) {
        SurfaceDesc desc;
        desc.flags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
        desc.width = width;
        desc.height = height;
        desc.pixelFormat = info->textureFormat.desc.pixelFormat;
        desc.caps = DDSCAPS_TEXTURE | kTextureCapsAllocOnLoad;
        if (!MoveTextureToDevice(frame, desc)) {
            frame->Release();
            return false;
        }
    }
    // Comes after the move, which replaces frame->surface: a key set earlier would be on the
    // released surface. The handle below is taken last for the same reason.
    if (colourKey) {
        ColorKey key;
        if (Failed(frame->surface->SetColorKey(DDCKEY_SRCBLT, &key))) {
            frame->Release();
            return false;
        }
    }
    if (!info->device || frame->texture->GetHandle(info->device, &frame->handle) != kD3dOk) {
        frame->Release();
        return false;
    }
    return true;
}

}  // namespace

TextureRecord* CreateTextureFromModelFile(ModelFileStream& file, const char* name, uint32_t colourKey,
                                          bool eightBit) {
    const uint16_t frameCount = file.U16();
    // Bounds the count by the bytes left in the file before an array of that size is allocated.
    if (!file.ok() || !file.Holds(frameCount, kMinimumFrameBytes)) {
        file.Fail();
        return nullptr;
    }
    auto passOver = [&](uint32_t frames) {
        for (uint32_t i = 0; i < frames && file.ok(); ++i) SkipFrame(file);
    };
    // Null with file.ok() still true means the texture could not be made but its frames were
    // passed over, so reading can go on behind them.
    if (eightBit && !PaletteObject) {
        passOver(frameCount);
        return nullptr;
    }
    auto* record = new (std::nothrow) TextureRecord;
    TextureFrame* frames = NewCountedArray<TextureFrame>(frameCount);
    char* copy = DuplicateString(name ? name : "");
    if (!record || !frames || !copy) {
        delete record;
        DeleteCountedArray(frames);
        FreeString(copy);
        passOver(frameCount);
        return nullptr;
    }
    record->name = copy;
    record->frames = frames;
    uint32_t good = 0;
    bool failed = false;
    for (uint32_t i = 0; i < frameCount && file.ok(); ++i) {
        // After the first failure the rest are only skipped, so the good frames form an unbroken
        // run from index 0. If the third of five fails, frameCount becomes 2 and frames 0 and 1
        // are used.
        if (failed) {
            SkipFrame(file);
        } else if (MakeFrame(file, &frames[i], colourKey, eightBit)) {
            ++good;
        } else {
            failed = true;
        }
    }
    record->frameCount = int32_t(good);
    if (failed) {
        TextureLoadFailedThisGame = 1;
        TextureLoadFailedEver = 1;
    }
    // A stream error discards even the good frames, whereas a failed frame alone still returns the
    // record, possibly with frameCount 0.
    if (!file.ok()) {
        DestroyTextureRecord(record);
        return nullptr;
    }
    return record;
}

void SkipTextureFrames(ModelFileStream& file) {
    const uint16_t frameCount = file.U16();
    // The same bound as in CreateTextureFromModelFile, so a count the file cannot hold fails the
    // stream before anything is skipped.
    if (!file.Holds(frameCount, kMinimumFrameBytes)) {
        file.Fail();
        return;
    }
    for (uint32_t i = 0; i < frameCount && file.ok(); ++i) SkipFrame(file);
}

}  // namespace velmora
