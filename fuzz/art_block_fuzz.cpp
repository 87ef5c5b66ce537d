// Art blocks: any bytes written as a ".blk" file of a scratch folder and
// opened, every entry loaded and decoded by its descriptor, each image
// converted for a 16-bit and an 8-bit display, palettes and fonts fetched,
// and every entry released again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "gui/art/art_block.h"
#include "gui/art/art_decoder.h"
#include "gui/art/art_file_cache.h"
#include "gui/art/mart_image.h"
#include "gui/surface/gui_display.h"
#include "gui/surface/gui_fatal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora;
    // A refused mask is fatal in the program; here the run goes on.
    SetGuiFatalHandler([](const char*) {});
    const std::string& folder = fuzz::ScratchFolder();
    fuzz::WriteBytes(folder, "input.blk", data, size);
    const std::string path = folder + "/input.blk";
    ArtBlock block;
    if (block.Open(path.c_str())) {
        const int32_t count = block.EntryCount() < 64 ? block.EntryCount() : 64;
        std::vector<uint8_t> out;
        for (int32_t i = 0; i < count; ++i) {
            const uint8_t* entry = block.LoadIndex(i);
            if (!entry) continue;
            const ArtEntryDesc desc = block.Descriptor();
            if (!ArtSizePlausible(desc, block.DataBytes(block.Current()))) continue;
            out.assign(ArtDecodedBytes(desc), 0);
            DecodeArtImage(desc, out.data(), out.size(), entry, block.DataBytes(block.Current()));
            uint8_t palette[768];
            block.GetPalette(desc.paletteIndex, palette);
            block.FontData(i);
        }
        for (int32_t i = 0; i < count; ++i) {
            GuiPixelDepth = 16;
            RedBits = 5, GreenBits = 6, BlueBits = 5;
            LoadMartImage(i, &block);
            GuiPixelDepth = 8;
            LoadMartImage(i, &block);
            LoadMartMask(i, &block);
        }
        for (int32_t i = 0; i < count; ++i) block.ReleaseEntry(i);
        block.Release();
    }
    CloseArtBlockFile();
    return 0;
}
