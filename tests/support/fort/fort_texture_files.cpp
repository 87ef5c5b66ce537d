/*
 * Writes or deletes one texture file for each fortress slot in a folder. Both functions build the
 * path from FortSlotTextureFile, so a removal finds exactly the names a write made.
 */
#include "support/fort/fort_texture_files.h"

#include <filesystem>
#include <fstream>

#include "game/fort_materials.h"
#include "support/gif_writer.h"

namespace velmora::test {

bool WriteFortTextures(const std::string& folder, const std::vector<uint8_t>& bytes) {
    // The first slot that fails ends the loop, and the files of the slots before it stay in the
    // folder.
    for (int32_t slot = 0; slot < kFortTextureSlotCount; ++slot) {
        std::ofstream out(folder + "/" + FortSlotTextureFile(slot), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) return false;
    }
    return true;
}

void RemoveFortTextures(const std::string& folder) {
    for (int32_t slot = 0; slot < kFortTextureSlotCount; ++slot)
        std::filesystem::remove(folder + "/" + FortSlotTextureFile(slot));
}

std::vector<uint8_t> SmallFortTextureGif() {
    testing::GifFixture gif;
    gif.screenWidth = gif.screenHeight = 8;
    gif.globalPalette = {40, 40, 40, 200, 200, 200};
    testing::GifImageFixture image;
    image.width = image.height = 8;
    // The width is even, so every row repeats 0, 1 and the picture shows upright stripes one pixel
    // wide.
    for (int i = 0; i < 64; ++i) image.pixels.push_back(uint8_t(i & 1));
    gif.images.push_back(image);
    return testing::BuildGif(gif);
}

}  // namespace velmora::test
