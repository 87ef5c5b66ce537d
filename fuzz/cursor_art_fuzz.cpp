// Cursor art: the input's first byte chooses the frame count (1 to 4, low
// bits) and the display depth (bit 2: 8-bit, else 16-bit 5-6-5), its
// second the first image's entry; the rest is an art block opened from a
// scratch file. LoadCursorArt stacks the frames; a set it accepts must be a
// valid cursor bitmap of the frames' widest width and stacked heights.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "gui/art/art_block.h"
#include "gui/art/art_file_cache.h"
#include "gui/art/cursor_art.h"
#include "gui/surface/gui_display.h"
#include "gui/surface/gui_fatal.h"
#include "platform/input/cursor_pixels.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora;
    if (size < 2) return 0;
    SetGuiFatalHandler([](const char*) {});
    const int frames = 1 + (data[0] & 3);
    GuiPixelDepth = (data[0] & 4) ? 8 : 16;
    RedBits = 5, GreenBits = GuiPixelDepth == 8 ? 5 : 6, BlueBits = 5;
    SetInterfaceColourKey();
    const int first = data[1];
    const std::string& folder = fuzz::ScratchFolder();
    fuzz::WriteBytes(folder, "cursor.blk", data + 2, size - 2);
    const std::string path = folder + "/cursor.blk";
    ArtBlock block;
    if (block.Open(path.c_str())) {
        CursorBitmap bitmap;
        uint32_t key = 0;
        if (LoadCursorArt(first, &block, frames, &bitmap, &key)) {
            if (!bitmap.Valid() || bitmap.height % frames != 0) std::abort();
            if (bitmap.bytesPerPixel != (GuiPixelDepth == 8 ? 1 : 2)) std::abort();
        }
        block.Release();
    }
    CloseArtBlockFile();
    return 0;
}
