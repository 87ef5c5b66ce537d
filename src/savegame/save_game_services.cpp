/*
 * Holds the table of replaceable routines, filled at the start with defaults that can open a save
 * for writing but show no message and leave the session alone. The slots are also registered, each
 * with its default, in a link table.
 */
#include "savegame/save_game_services.h"

#include "platform/base/link_registry.h"
#include "platform/file/file_system.h"

namespace velmora {

namespace {
GameFile* OpenThroughFileLayer(const char* name) {
    FileSystem* fs = GameFileSystem();
    return fs ? fs->OpenFile(name, "wb", __FILE__, __LINE__) : nullptr;
}
// Empty routines rather than null pointers, so the slots can be called before the application
// installs its own.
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

const LinkTableRegistration kSaveGameServicesLinkTable("SaveGameServices", [] {
    const SaveGameServices initial = DefaultSaveGameServices();
    return LinkSlotList{VELMORA_LINK_SLOT(TheSaveGameServices, initial, openOutput),
                        VELMORA_LINK_SLOT(TheSaveGameServices, initial, restartSession),
                        VELMORA_LINK_SLOT(TheSaveGameServices, initial, endGameToFrontEnd),
                        VELMORA_LINK_SLOT(TheSaveGameServices, initial, showMessage)};
});

}  // namespace velmora
