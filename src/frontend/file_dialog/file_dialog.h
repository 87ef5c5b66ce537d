// The program's own file dialog: a full-screen panel that chooses a design
// (".for"), save game (".sav") or settings file (".str") to load or a name
// to save under, with a drive selector, an up button, a scrolling list of
// sub-directories and matching files, a name entry, accept and cancel. It
// asks before overwriting and, on acceptance, loads or saves by who opened
// it. One dialog at a time, held by TheFileDialog; it deletes itself when
// it finishes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontend/file_dialog/file_drives.h"
#include "gui/menu/menu_list_entry.h"

namespace velmora {

struct MartImage;
class GuiImage;

// Who opened the dialog: decides what acceptance and closing do.
enum : uint32_t {
    kFileDialogStartMenu = 0,
    kFileDialogOptions = 2,
    kFileDialogBuilder = 4,
    kFileDialogSetup = 11,
    kFileDialogInGame = 14,
};

// Controls, by the control map's pixel values.
enum : uint32_t {
    kFileControlNone = 0,
    kFileControlDrive = 3,
    kFileControlUp = 4,
    kFileControlList = 5,
    kFileControlName = 6,
    kFileControlAccept = 7,
    kFileControlCancel = 8,
};

// Frame states.
enum : uint8_t {
    kFileDialogDone = 0,
    kFileDialogOpening = 1,
    kFileDialogGrowing = 2,
    kFileDialogRunning = 3,
    kFileDialogAskOverwrite = 4,
    kFileDialogOpeningQuestion = 5,
    kFileDialogQuestion = 6,
    kFileDialogBackToList = 7,
    kFileDialogClosing = 8,
};

inline constexpr int32_t kFileNameCapacity = 30;
// The list of the first string-list page that words the overwrite question:
// entry 0 is its first line, entry 1 follows the typed name on the second.
inline constexpr int kFileDialogOverwriteList = 12;

// The directory and chosen entry a kind of file reopens with: one pair for
// ".for" files, one for all others. They outlive the dialogs. The pair of
// the others is shared by settings and saved games; a dialog for saved
// games opens in the saves' folder unless a dialog for saved games left
// the directory (a saved game goes where loading one looks for it, even
// after the settings were saved in another folder).
struct FileDialogMemory {
    std::string directory;
    MenuListEntry chosen;
    std::string kind;  // the extension of the dialog that last took the pair
};
FileDialogMemory& FileDialogMemoryOf(const std::string& extension);

struct FileDialogArt;
class FileDialogPage;

class FileDialog {
public:
    // destination: the opener's record that receives the chosen entry (or
    // null); extension without its dot; mode 0 load, 1 save.
    FileDialog(MenuListEntry* destination, const char* extension, int32_t mode, uint32_t owner);
    ~FileDialog();
    FileDialog(const FileDialog&) = delete;
    FileDialog& operator=(const FileDialog&) = delete;

    // One frame, run by whoever hosts the dialog. In state 0 the dialog
    // finishes by owner and deletes itself (TheFileDialog becomes null).
    void Frame();

    // ---- the steps the frame's input leads to ----
    void Scan();
    void ScrollUp();
    void ScrollDown();
    void PageUp();
    void PageDown();
    // Up one directory; at a drive's root only the refusal sound.
    void GoUp();
    // A click on list row `row` (counted from the first visible one).
    void ClickRow(int32_t row);
    void OpenDriveList();
    // A click in the open drive list on drive `index` (-1: on none).
    void ClickDrive(int32_t index);
    // Selects the entry whose name is the typed one (none: -1).
    void SelectTypedEntry();
    void Accept();
    void Cancel();
    void SetTypedName(const char* name);

    const std::string& Directory() const { return memory->directory; }
    const MenuListEntry* EntryAt(int32_t index) const;
    uint32_t ControlAt(int32_t x, int32_t y) const;
    const char* HoverLabel() const;

    uint32_t owner;
    int32_t mode;
    std::string extension;  // "." and the extension, lower-cased
    MenuListEntry* destination;
    FileDialogMemory* memory;
    std::vector<FileDrive> drives;
    int32_t selectedDrive = 0;
    int32_t hoveredDrive = -1;
    bool driveListOpen = false;
    MenuListEntry* list = nullptr;
    int32_t count = 0;
    int32_t rows = 0;
    int32_t first = 0;
    int32_t selected = -1;
    int32_t hovered = -1;
    std::string typed;
    bool typing = false;
    // The name shown when typing starts (the remembered one, or a row's)
    // is replaced by the first character typed, not added to; Backspace
    // edits it instead.
    bool replaceShownName = false;
    uint8_t state = kFileDialogOpening;
    uint32_t control = kFileControlNone;
    uint32_t previousControl = kFileControlNone;
    int32_t panelFrame = 4;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t listLeft = 0, listTop = 0, listRight = 0, listBottom = 0;
    uint32_t pressTime = 0;
    uint8_t caretOn = 1;
    uint32_t caretTime = 0;
    std::string question[2];
    // Set by a save whose question the dialog asked (Yes saves).
    bool loadOrSaveFailed = false;
    bool saved = false;
    // A saved game was chosen in the front end: the shell starts it.
    bool startsSavedGame = false;

    // The page the shell's frames draw on; null until the first of them
    // and while another host (the builder, a game) draws whole frames.
    const FileDialogPage* Page() const { return page_.get(); }

private:
    void RunPanel();
    // Letters, digits and spaces typed into the name (Backspace takes one
    // back), at most the entry's capacity.
    void TakeTypedKeys();
    void RunQuestion();
    void Finish();
    void Load(const MenuListEntry& entry);
    bool Save(const MenuListEntry& entry);
    void SaveAndClose(const MenuListEntry& entry);
    void Refuse() const;
    void Click() const;
    void Message(const char* format, const char* name);
    bool IsKind(const char* ext) const;
    void Draw();

    std::unique_ptr<FileDialogArt> art_;
    std::unique_ptr<FileDialogPage> page_;
};

// The open dialog; null while none is open.
extern FileDialog* TheFileDialog;

}  // namespace velmora
