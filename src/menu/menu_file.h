// The menu definitions ".\rdata\menu.bin": read whole at start-up and
// parsed into the chain of menu screens (menu/menu_screen.h), after
// which the options pages bind their handlers on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace velmora {

using MenuFileImage = std::vector<uint8_t>;

// The whole file found through the data-file search, or null when it
// cannot be opened.
std::unique_ptr<MenuFileImage> LoadMenuFile();

// Builds the shared-text table, the screens and their elements, then
// installs the options handlers on the first screen and returns what that
// gives. A damaged image (a count, offset or string outside the file, no
// screens, an unknown element type, a shared-text slot outside the table,
// a page target beyond the chain, a link without its list) is fatal,
// naming "menu.bin" and the fault, before any screen is used.
int ParseMenuFile(const MenuFileImage& image);

// The same checks and building without the fatal report or the handlers:
// true and the chain built, or false with the fault and nothing built.
bool BuildMenuScreens(const uint8_t* data, size_t size, std::string* fault);

}  // namespace velmora
