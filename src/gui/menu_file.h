// The menu definitions ".\rdata\menu.bin" and the screens built from them.
//
// First version: the file is read whole through the file layer; parsing
// into screens comes with the menu engine.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace velmora {

using MenuFileImage = std::vector<uint8_t>;

// The whole menu file, or null when it cannot be found or read.
std::unique_ptr<MenuFileImage> LoadMenuFile();
// Builds the menu screens from the image.
void ParseMenuFile(const MenuFileImage& image);
// Frees every menu screen.
void FreeMenuScreens();
// Whether screens were parsed and not freed.
bool MenuScreensLoaded();

}  // namespace velmora
