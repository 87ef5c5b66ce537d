/*
 * Fills a colour table for the current world and searches such tables for the closest colour.
 * Loading lays down a computed ramp first and then overwrites the front of it with the triples the
 * palette file yields, so a failed open still leaves every entry defined. Both loaders store the
 * corrected world number back into the global WorldIndex before they touch the table, even when
 * there is no file layer.
 */
#include "render/palette/world_palette.h"

#include <algorithm>
#include <string>

#include "platform/file/file_observer.h"
#include "platform/file/file_system.h"
#include "platform/file/find_data_file.h"
#include "render/framework/current_palette.h"
#include "render/palette/world_table.h"

namespace velmora {

void FillDefaultPaletteRamp(PaletteEntry table[Palette::kEntries]) {
    // Green and blue climb three and six times as fast as red and wrap: entry 100 becomes {100,
    // 44, 88}.
    for (int i = 0; i < Palette::kEntries; ++i)
        table[i] = PaletteEntry{uint8_t(i), uint8_t((3 * i) % 256), uint8_t((6 * i) % 256), 0};
}

int ApplyWorldPaletteBytes(std::span<const uint8_t> bytes, PaletteEntry table[Palette::kEntries]) {
    // The cap keeps a longer span from writing past the table, and the integer division drops an
    // incomplete triple: 100 bytes set 33 entries and the last byte is ignored.
    const int entries = int(std::min(bytes.size(), kWorldPaletteFileSize) / 3);
    for (int i = 0; i < entries; ++i)
        table[i] = PaletteEntry{bytes[size_t(3 * i)], bytes[size_t(3 * i + 1)], bytes[size_t(3 * i + 2)],
                                kWorldPaletteEntryFlags};
    return entries;
}

void LoadWorldPalette(FileSystem& fileSystem, PaletteEntry table[Palette::kEntries]) {
    // A world index out of range is put right here, as the world set-up does.
    WorldIndex = CurrentWorldIndex();
    const WorldTableRow& row = CurrentWorldRow();
    FillDefaultPaletteRamp(table);
    const std::string path = FindDataFile(fileSystem, row.paletteFile, row.modelFolders, nullptr);
    GameFile* file = fileSystem.OpenFile(path.c_str(), "rb", "sky", 0);
    if (!file) return;
    uint8_t bytes[kWorldPaletteFileSize];
    // Only what was really read counts: a short file keeps the ramp for the
    // entries it does not reach.
    const size_t read = file->Read(bytes, 1, sizeof bytes);
    NotifyFileRead(file, long(read));
    ApplyWorldPaletteBytes(std::span<const uint8_t>(bytes, read), table);
    fileSystem.CloseFile(&file);
}

void LoadWorldPalette(PaletteEntry table[Palette::kEntries]) {
    WorldIndex = CurrentWorldIndex();
    if (FileSystem* fs = GameFileSystem()) {
        LoadWorldPalette(*fs, table);
        return;
    }
    FillDefaultPaletteRamp(table);
}

uint8_t FindNearestPaletteIndex(const PaletteEntry palette[Palette::kEntries], uint8_t red, uint8_t green,
                                uint8_t blue) {
    int best = 0;
    // The largest possible distance is 3 x 255 x 255 = 195075, so the sum cannot overflow and
    // entry 0 always replaces this starting value.
    int32_t bestDistance = INT32_MAX;
    for (int i = 0; i < Palette::kEntries; ++i) {
        const int32_t dr = int32_t(red) - palette[i].red;
        const int32_t dg = int32_t(green) - palette[i].green;
        const int32_t db = int32_t(blue) - palette[i].blue;
        const int32_t d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return uint8_t(best);
}

uint8_t FindNearestPaletteIndex(uint8_t red, uint8_t green, uint8_t blue) {
    return FindNearestPaletteIndex(CurrentPalette, red, green, blue);
}

}  // namespace velmora
