#include "savegame/save_game_services.h"

#include "platform/file/file_system.h"

namespace velmora {

namespace {
GameFile* OpenThroughFileLayer(const char* name) {
    FileSystem* fs = GameFileSystem();
    return fs ? fs->OpenFile(name, "wb", __FILE__, __LINE__) : nullptr;
}
void Nothing() {}
void NothingWith(const char*) {}
}  // namespace

SaveGameServices DefaultSaveGameServices() {
    SaveGameServices s;
    s.openOutput = OpenThroughFileLayer;
    s.restartSession = Nothing;
    s.endGameToFrontEnd = NothingWith;
    s.showMessage = NothingWith;
    return s;
}

SaveGameServices TheSaveGameServices = DefaultSaveGameServices();

}  // namespace velmora
