#include "gui/menu_file.h"

#include "platform/file/file_system.h"

namespace velmora {
namespace {
// Whether the menu screens exist (they are global: every screen reaches the
// others through their chain).
bool g_screensLoaded = false;
}  // namespace

std::unique_ptr<MenuFileImage> LoadMenuFile() {
    FileSystem* files = GameFileSystem();
    if (!files) return nullptr;
    GameFile* file = files->OpenFile(".\\rdata\\menu.bin", "rb", __FILE__, __LINE__);
    if (!file) return nullptr;
    auto image = std::make_unique<MenuFileImage>();
    bool read = file->ReadAll(*image);
    files->CloseFile(&file);
    if (!read || image->empty()) return nullptr;
    return image;
}

void ParseMenuFile(const MenuFileImage&) { g_screensLoaded = true; }

void FreeMenuScreens() { g_screensLoaded = false; }

bool MenuScreensLoaded() { return g_screensLoaded; }

}  // namespace velmora
