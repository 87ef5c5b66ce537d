/*
 * Keeps the single table of callbacks through which the file dialog reaches other screens, and
 * registers its ten slots under the name "FileDialogServices", each paired with the value it has
 * in a fresh table.
 */
#include "frontend/file_dialog/file_dialog_services.h"

#include "platform/base/link_registry.h"

namespace velmora {

// The table is built on the first call, so code running during static initialisation can already
// use it.
FileDialogServices& TheFileDialogServices() {
    static FileDialogServices services;
    return services;
}

namespace {
// The slots are listed by hand: a field added to the struct takes no part in the registration
// until it has a line here.
const LinkTableRegistration kFileDialogServicesLinkTable("FileDialogServices", [] {
    const FileDialogServices initial = FileDialogServices{};
    return LinkSlotList{VELMORA_LINK_SLOT(TheFileDialogServices(), initial, selectShellScreen),
                        VELMORA_LINK_SLOT(TheFileDialogServices(), initial, resetMainMenu),
                        VELMORA_LINK_SLOT(TheFileDialogServices(), initial, loadSettingsFile),
                        VELMORA_LINK_SLOT(TheFileDialogServices(), initial, saveSettings),
                        VELMORA_LINK_SLOT(TheFileDialogServices(), initial, afterOptionsDialog),
                        VELMORA_LINK_SLOT(TheFileDialogServices(), initial, releaseMenuScreens),
                        VELMORA_LINK_SLOT(TheFileDialogServices(), initial, afterSetupDialog),
                        VELMORA_LINK_SLOT(TheFileDialogServices(), initial, restoreSetupSlot),
                        VELMORA_LINK_SLOT(TheFileDialogServices(), initial, pumpSetupNetwork),
                        VELMORA_LINK_SLOT(TheFileDialogServices(), initial, redrawGameInterface)};
});
}  // namespace

}  // namespace velmora
