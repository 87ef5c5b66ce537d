#include "gui/gui_objects.h"

#include "platform/file/file_system.h"

namespace velmora {

// The toolkit's shared objects: globals, as every 2D screen reaches them.
ArtBlock ArtBlockSlots[kArtBlockSlotCount];
DirtyTable* GuiDirtyTable = nullptr;
int32_t MenuEnginePageWord = 0;
ModalBox* CurrentModalBox = nullptr;

void ConstructArtBlockSlot(ArtBlock* slot) { slot->Release(); }

void ReleaseArtBlockSlot(ArtBlock* slot) { slot->Release(); }

StringList* LoadScrubStringLists(int listNumber) {
    if (listNumber < 0 || listNumber > 3) return nullptr;
    FileSystem* files = GameFileSystem();
    if (!files || !files->IsLooseFileReadable("rdata\\scrub.bin")) {
        if (!files || !files->IsArchived("rdata\\scrub.bin")) return nullptr;
    }
    return new StringList();
}

void FreeStringList(StringList* list) { delete list; }

void ShowMessageBox(const char* text, int buttonSet, MessageBoxCloseRoutine onClose) {
    DeleteModalBox();
    CurrentModalBox = new ModalBox{text ? text : "", buttonSet, onClose};
}

int32_t ModalBoxShownWord = 0;

void UpdateModalBox() {
    if (CurrentModalBox) ++CurrentModalBox->updates;
}

void DeleteModalBox() {
    delete CurrentModalBox;
    CurrentModalBox = nullptr;
}

}  // namespace velmora
