#include "gui/gui_objects.h"

#include <filesystem>
#include <system_error>

#include "platform/file/file_system.h"

namespace velmora {

// The toolkit's shared objects: globals, as every 2D screen reaches them.
ArtBlockSlot ArtBlockSlots[kArtBlockSlotCount];
DirtyTable* GuiDirtyTable = nullptr;
int32_t FlipPageIndex = 0;
int32_t FlipPageCount = 1;
int32_t MenuEnginePageWord = 0;
ModalBox* CurrentModalBox = nullptr;
uint8_t GuiSoftwareBlit = 0;
uint8_t GuiColourDepth = 2;

void ConstructArtBlockSlot(ArtBlockSlot* slot) {
    *slot = ArtBlockSlot{};
    slot->constructed = true;
}

void ReleaseArtBlockSlot(ArtBlockSlot* slot) { slot->loaded = false; }

void CloseArtBlockFile() {}

StringList* LoadScrubStringLists(int listNumber) {
    if (listNumber < 0 || listNumber > 3) return nullptr;
    FileSystem* files = GameFileSystem();
    if (!files || !files->IsLooseFileReadable("rdata\\scrub.bin")) {
        if (!files || !files->IsArchived("rdata\\scrub.bin")) return nullptr;
    }
    return new StringList();
}

void FreeStringList(StringList* list) { delete list; }

void AdvanceDirtyPage() {
    if (FlipPageCount <= 0) {
        FlipPageIndex = 0;
        return;
    }
    FlipPageIndex = (FlipPageIndex + 1) % FlipPageCount;
}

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

void DeleteDirectoryFiles(const char* folder) {
    FileSystem* files = GameFileSystem();
    std::string path = files ? files->ResolvePath(folder) : std::string(folder);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
        if (entry.is_regular_file(error)) std::filesystem::remove(entry.path(), error);
    }
    std::filesystem::remove(path, error);
}

}  // namespace velmora
