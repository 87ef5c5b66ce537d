// World palettes: the input's first byte chooses the world (any index, an
// out-of-range one read as the first world's), the rest is written as that
// world's palette file in its first model folder and read by
// LoadWorldPalette through the file layer; the bytes go through
// ApplyWorldPaletteBytes on their own too. Whole triples set entries with
// the read-only flags, in order; the rest keep the ramp.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <span>
#include <string>

#include "fuzz_support.h"
#include "platform/file/file_system.h"
#include "render/palette/world_palette.h"
#include "render/palette/world_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora;
    if (size < 1) return 0;
    const std::span<const uint8_t> bytes(data + 1, size - 1);
    WorldIndex = int32_t(int8_t(data[0]));
    const WorldTableRow& row = CurrentWorldRow();
    std::string folder = row.modelFolders[0];  // ".\models\<world>"
    folder = folder.substr(2);
    for (char& c : folder)
        if (c == '\\') c = '/';
    fuzz::WriteBytes(fuzz::ScratchFolder(), folder + "/" + row.paletteFile, bytes.data(), bytes.size());
    FileSystem files(fuzz::ScratchFolder());
    PaletteEntry table[Palette::kEntries];
    LoadWorldPalette(files, table);
    PaletteEntry ramp[Palette::kEntries];
    FillDefaultPaletteRamp(ramp);
    PaletteEntry direct[Palette::kEntries];
    FillDefaultPaletteRamp(direct);
    const int set = ApplyWorldPaletteBytes(bytes, direct);
    if (set != int(std::min(bytes.size(), kWorldPaletteFileSize) / 3)) std::abort();
    for (int i = 0; i < Palette::kEntries; ++i) {
        const PaletteEntry expected =
            i < set ? PaletteEntry{bytes[size_t(3 * i)], bytes[size_t(3 * i + 1)], bytes[size_t(3 * i + 2)],
                                   kWorldPaletteEntryFlags}
                    : ramp[i];
        if (!(direct[i] == expected) || !(table[i] == expected)) std::abort();
    }
    if (files.OpenFileCount() != 0) std::abort();
    std::filesystem::remove(std::filesystem::path(fuzz::ScratchFolder()) / folder / row.paletteFile);
    return 0;
}
