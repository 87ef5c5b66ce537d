/*
 * Decodes art-block entries into packed pixel buffers that outlive the entry. Both loaders go
 * through LoadImageEntry, which loads and checks the entry, then MakeImage, which sizes the
 * buffer, then the decoder. After a successful LoadImageEntry the caller must release the entry,
 * and only once decoding is done, because the decoder reads the block's data.
 */
#include "gui/art/mart_image.h"

#include <cstring>

#include "gui/art/art_block.h"
#include "gui/art/art_decoder.h"
#include "gui/surface/gui_display.h"
#include "gui/surface/gui_fatal.h"
#include "gui/surface/pixel_convert.h"
#include "platform/base/trace.h"

namespace velmora {
namespace {

// The loaded entry: its descriptor, the entry that became current (a link
// moves on to the entry it names) and its data.
struct Loaded {
    ArtEntryDesc desc;
    int32_t entry = -1;
    const uint8_t* data = nullptr;
    size_t dataBytes = 0;
};

// On false there is nothing for the caller to release: a rejected entry is released here.
bool LoadImageEntry(int32_t index, ArtBlock* block, Loaded* out) {
    if (!block) return false;
    out->data = block->LoadIndex(index);
    if (!out->data) return false;
    out->desc = block->Descriptor();
    // Read after LoadIndex, since a link can make another entry current; releasing by the
    // requested index could miss the one loaded.
    out->entry = block->Current();
    out->dataBytes = block->DataBytes(out->entry);
    // The second test allows 128 pixels per data byte, plus one byte's worth: 100 bytes pass up to
    // 12928 pixels. It is done in 64 bits so the product cannot wrap, and it comes before any
    // buffer is sized from pixelCount.
    if (!ArtSizePlausible(out->desc, out->dataBytes) ||
        uint64_t(out->desc.pixelCount) > 128 * (uint64_t(out->dataBytes) + 1)) {
        Trace("Image #%d claims more pixels than its data holds", index);
        block->ReleaseEntry(out->entry);
        return false;
    }
    return true;
}

std::unique_ptr<MartImage> MakeImage(const ArtEntryDesc& desc, uint32_t bytesPerPixel) {
    auto image = std::make_unique<MartImage>();
    image->width = desc.width;
    image->height = desc.height;
    image->hotX = desc.hotX;
    image->hotY = desc.hotY;
    image->bytesPerPixel = bytesPerPixel;
    image->pixels.assign(size_t(desc.pixelCount) * bytesPerPixel, 0);
    return image;
}

}  // namespace

std::unique_ptr<MartImage> LoadMartMask(int32_t index, ArtBlock* block) {
    Loaded e;
    if (!LoadImageEntry(index, block, &e)) return nullptr;
    if (e.desc.bitsPerPixel < 8 || e.desc.bitsPerPixel > 15) {
        // Released before the error is raised, so the release does not depend on GuiFatalError
        // returning.
        block->ReleaseEntry(e.entry);
        GuiFatalError("Mask #%d is not an 8 bit image", index);
        return nullptr;
    }
    auto image = MakeImage(e.desc, 1);
    DecodeArtImage(e.desc, image->pixels.data(), image->pixels.size(), e.data, e.dataBytes);
    block->ReleaseEntry(e.entry);
    return image;
}

std::unique_ptr<MartImage> LoadMartImage(int32_t index, ArtBlock* block) {
    Loaded e;
    if (!LoadImageEntry(index, block, &e)) return nullptr;
    const uint8_t bits = e.desc.bitsPerPixel;
    std::unique_ptr<MartImage> image;
    // Refused images leave the pointer null instead of returning, so every branch reaches the
    // release at the end.
    if (GuiPixelDepth == 8) {
        // Only byte pixels fit the 8-bit display's block.
        if (bits >= 16) {
            Trace("Image #%d is not an 8 bit image", index);
        } else {
            image = MakeImage(e.desc, 1);
            DecodeArtImage(e.desc, image->pixels.data(), image->pixels.size(), e.data, e.dataBytes);
        }
    } else if (bits == 16) {
        image = MakeImage(e.desc, 2);
        DecodeArtImage(e.desc, image->pixels.data(), image->pixels.size(), e.data, e.dataBytes);
    } else if (bits > 16) {
        Trace("Image #%d is deeper than the display", index);
    } else {
        image = MakeImage(e.desc, 2);
        // Palette indices take one byte per pixel and the result two, so they are decoded into a
        // buffer of their own and expanded from there.
        std::vector<uint8_t> indices(e.desc.pixelCount, 0);
        DecodeArtImage(e.desc, indices.data(), indices.size(), e.data, e.dataBytes);
        uint8_t palette[768];
        if (e.desc.paletteIndex == kArtNoPalette) {
            Trace("Cannot find a palette for Mart image #%d", index);
            std::memset(palette, 0, sizeof palette);
        } else if (!block->GetPalette(e.desc.paletteIndex, palette)) {
            Trace("Cannot find a palette for Mart image #%d", index);
        }
        PaletteImageTo555(indices.data(), palette, int32_t(e.desc.width), int32_t(e.desc.height),
                          reinterpret_cast<uint16_t*>(image->pixels.data()));
    }
    // Both 16-bit routes arrive here as 555 pixels and share this conversion; byte images are left
    // as they are.
    if (image && image->bytesPerPixel == 2)
        Convert555ToDisplay(reinterpret_cast<uint16_t*>(image->pixels.data()), int32_t(image->width),
                            int32_t(image->height));
    block->ReleaseEntry(e.entry);
    return image;
}

}  // namespace velmora
