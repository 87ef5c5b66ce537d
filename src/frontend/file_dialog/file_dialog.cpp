/*
 * Runs the load and save panel as a state machine stepped by Frame. RunPanel turns keys and clicks
 * into scrolling, folder changes, typing or Accept; Accept goes to Load, or to Save either at once
 * or after the overwrite question. What loading, saving and closing do depends on the owner code,
 * and calls into the shell go through TheFileDialogServices. The folder and the last chosen entry
 * outlive the dialog in two FileDialogMemory records, one for .for files and one for the other
 * kinds. Frame ends by calling Finish and deleting the dialog, so a caller must look at
 * TheFileDialog again before using it.
 */
#include "frontend/file_dialog/file_dialog.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <utility>

#include "fort/fort.h"
#include "fort/fort_builder.h"
#include "fort/fort_file.h"
#include "frontend/builder/builder_design.h"
#include "frontend/file_dialog/file_dialog_art.h"
#include "frontend/file_dialog/file_dialog_page.h"
#include "frontend/file_dialog/file_dialog_services.h"
#include "frontend/front_end_state.h"
#include "frontend/options_handlers.h"
#include "frontend/settings.h"
#include "game/app_state.h"
#include "game/player_view.h"
#include "gui/art/art_placement.h"
#include "gui/dialog/modal_box.h"
#include "gui/menu/disk_lists.h"
#include "gui/menu/scrub_string_lists.h"
#include "gui/surface/data_folders.h"
#include "gui/surface/gui_app_link.h"
#include "gui/surface/gui_display.h"
#include "gui/text/tooltip_box.h"
#include "menu/element_text.h"
#include "platform/base/clock.h"
#include "platform/base/run_log.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "platform/sound/game_sound.h"
#include "savegame/save_context.h"
#include "savegame/save_game.h"
#include "savegame/saved_game_flag.h"
#include "savegame/scan_save_file.h"

namespace velmora {

FileDialog* TheFileDialog = nullptr;

namespace {

// A game runs (its 3D view behind whatever the dialog's host shows), as
// the pages that open the dialog judge it.
bool InGame() { return GuiAppPhase() == kGuiPhaseInGame; }

constexpr uint8_t kKeyBackspace = 8;
constexpr uint8_t kKeyEnter = 13;
constexpr uint8_t kKeyEscape = 27;
constexpr uint8_t kKeyPageUp = 33;
constexpr uint8_t kKeyPageDown = 34;
constexpr uint8_t kKeyUp = 38;
constexpr uint8_t kKeyDown = 40;
constexpr uint32_t kCaretBlinkMs = 500;
constexpr uint32_t kRepeatAfterMs = 500;
constexpr int32_t kRowHeight = kFileListRowHeight;
constexpr int32_t kArrowWidth = kFileListArrowWidth;
constexpr int32_t kDriveRowHeight = kFileDriveRowHeight;
constexpr int kMessageFont = 0;
constexpr const char* kWrongVersion = "%s is wrong version or has bad data.";
// The overwrite question's words when the string lists lack them (a data
// set without its list, or none loaded): the question must still be asked.
constexpr const char* kOverwriteFirst = "A file of that name already exists.";
constexpr const char* kOverwriteSecond = " will be replaced. Save anyway?";

FileDialogMemory g_designMemory;
FileDialogMemory g_otherMemory;
// The design a yes/no box asks about before it goes into the builder.
MenuListEntry g_outOfBounds;

// Null gives an empty string. The cast to unsigned char matters, since tolower is undefined for
// negative char values.
std::string Lower(const char* text) {
    std::string s = text ? text : "";
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Copies text into a list field, cut and terminated.
void CopyField(char (&field)[kMenuListFieldSize], const std::string& text) {
    const size_t n = std::min(text.size(), size_t(kMenuListFieldSize - 1));
    std::memcpy(field, text.data(), n);
    field[n] = 0;
}

// Copies the contents but keeps the target's own links, so a copy never points into a list that
// the next Scan frees. A null target is ignored.
void CopyEntry(MenuListEntry* to, const MenuListEntry& from) {
    if (!to || to == &from) return;
    MenuListEntry* previous = to->previous;
    MenuListEntry* next = to->next;
    *to = from;
    to->previous = previous;
    to->next = next;
}

// Runs when the yes/no box is answered, with nothing but the answer, so it takes the design from
// g_outOfBounds and tests both globals again. Any answer but yes, or a failed load, leaves the
// dialog open.
void LoadOutOfBoundsDesign(uint8_t answer) {
    if (answer != kModalAnswerYes || !TheFileDialog || !TheFortBuilder) return;
    if (LoadBuilderDesign(*TheFortBuilder, BuilderFort(), g_outOfBounds.path))
        TheFileDialog->state = kFileDialogClosing;
}

// The subfolder is appended directly, so the game folder must already end in a slash. Kinds other
// than .for and .sav start in the game folder itself.
std::string DefaultDirectory(const std::string& extension) {
    const std::string game = GameFolderPath();
    const char* sub = extension == ".for" ? "forts/" : extension == ".sav" ? "SaveGame/" : "";
    return game + sub;
}

}  // namespace

// Saved games share a record with kinds such as .str, so a .sav dialog that follows another kind
// goes back to SaveGame/ instead of opening in that kind's folder. Other kinds keep the folder the
// record holds.
FileDialogMemory& FileDialogMemoryOf(const std::string& extension) {
    FileDialogMemory& m = extension == ".for" ? g_designMemory : g_otherMemory;
    if (m.directory.empty() || (extension == ".sav" && m.kind != extension)) m.directory = DefaultDirectory(extension);
    m.kind = extension;
    return m;
}

// The order counts: the extension picks the memory, the memory's folder picks the drive, and Scan
// needs the folder, the row count and the typed name to select the remembered file. An extension
// given as "SAV" is held as ".sav".
FileDialog::FileDialog(MenuListEntry* destinationEntry, const char* ext, int32_t openMode, uint32_t ownerCode)
    : owner(ownerCode), mode(openMode), destination(destinationEntry) {
    std::string dotted(1, '.');
    dotted += Lower(ext);
    extension = std::move(dotted);
    memory = &FileDialogMemoryOf(extension);
    // A display wider than the panel's 640 x 480 layout centres it: every
    // image and rectangle is moved by the same offset.
    const ArtPlacement centred = CentredArtPlacement();
    offsetX = centred.offsetX;
    offsetY = centred.offsetY;
    art_ = LoadFileDialogArt(offsetX, offsetY);
    drives = ListFileDrives();
    selectedDrive = std::max(0, DriveOfPath(drives, memory->directory));
    panelFrame = mode == 0 ? (extension == ".for" ? 4 : 5) : (extension == ".for" ? 7 : 8);
    // A width of 0 takes the large layout too. The small layout uses fixed positions without the
    // centring offset.
    if (GuiScreenWidth == 0 || GuiScreenWidth >= 640) {
        listLeft = offsetX + 160, listRight = offsetX + 474;
        listTop = offsetY + 166, listBottom = offsetY + 300;
    } else {
        listLeft = 80, listRight = 236, listTop = 84, listBottom = 150;
    }
    // Whole rows only: the large list is 134 pixels high and the small one 66, and a partial row
    // at the bottom is not counted.
    rows = (listBottom - listTop) / kRowHeight;
    typed = memory->chosen.name;
    Scan();
    state = kFileDialogOpening;
    // The builder, the game's hotkeys and the pages shown in a game run the
    // dialog themselves: the shell's screen is not theirs to change.
    if (TheFileDialogServices().selectShellScreen && owner != kFileDialogBuilder && owner != kFileDialogInGame &&
        !(owner == kFileDialogOptions && InGame()))
        TheFileDialogServices().selectShellScreen(12);
}

// The global is cleared only if it still points here, so deleting an old dialog does not lose a
// newer one.
FileDialog::~FileDialog() {
    FreeMenuList(list);
    if (TheFileDialog == this) TheFileDialog = nullptr;
}

const MenuListEntry* FileDialog::EntryAt(int32_t index) const {
    return index >= 0 ? MenuListAt(list, index) : nullptr;
}

// Frees the old list, so any entry pointer taken before this call is dead after it. The view
// returns to the first row, unless the typed name matches an entry further down.
void FileDialog::Scan() {
    FreeMenuList(list);
    list = ScanFileList(memory->directory.c_str(), extension.c_str());
    // The way up is the up button's, not the list's.
    for (MenuListEntry* e = list; e;) {
        // Read before the entry may be deleted. Unlinking mends both neighbours, and the list head
        // moves on when the first entry goes.
        MenuListEntry* next = e->next;
        if (std::strcmp(e->name, "..\\") == 0) {
            if (e->previous) e->previous->next = e->next;
            else list = e->next;
            if (e->next) e->next->previous = e->previous;
            delete e;
        }
        e = next;
    }
    count = MenuListCount(list);
    first = 0;
    hovered = -1;
    SelectTypedEntry();
}

// Finds the typed name without regard to case and scrolls just far enough to show it. Without a
// match nothing is selected and the view stays where it is.
void FileDialog::SelectTypedEntry() {
    selected = -1;
    int32_t i = 0;
    for (const MenuListEntry* e = list; e; e = e->next, ++i)
        if (!typed.empty() && strcasecmp(e->name, typed.c_str()) == 0) {
            selected = i;
            break;
        }
    if (selected < 0) return;
    // With 10 rows, 30 entries and first at 0, entry 14 gives first 5, which puts it on the last
    // visible row.
    if (selected >= first + rows) first = std::min(selected - rows + 1, std::max(0, count - rows));
    else if (selected < first) first = selected;
}

void FileDialog::ScrollUp() {
    if (first > 0) --first;
}

void FileDialog::ScrollDown() {
    if (first + rows < count) ++first;
}

// Moves by one row less than a full page, so one row stays in view as a guide.
void FileDialog::PageUp() { first = std::max(0, first - (rows - 1)); }

void FileDialog::PageDown() {
    // A list shorter than the rows stays at its first row.
    first = std::max(0, std::min(first + (rows - 1), count - rows));
}

// A parent equal to the present folder means the drive's root is reached, which is refused.
// Otherwise the drive remembers the new folder, so that choosing this drive again in the drive
// list returns to it.
void FileDialog::GoUp() {
    const FileDrive* drive = selectedDrive >= 0 && selectedDrive < int32_t(drives.size()) ? &drives[size_t(selectedDrive)] : nullptr;
    const std::string root = drive ? drive->root : "/";
    const std::string parent = ParentDirectory(memory->directory, root);
    if (parent == memory->directory) {
        Refuse();
        return;
    }
    Click();
    memory->directory = parent;
    if (drive) drives[size_t(selectedDrive)].current = parent;
    Scan();
}

// The row counts from the top of the visible list. A folder is entered at once, while a file is
// only selected and its name put in the name line, for Accept to act on.
void FileDialog::ClickRow(int32_t row) {
    const int32_t index = first + row;
    const MenuListEntry* e = EntryAt(index);
    if (!e || row < 0 || row >= rows) return;
    Click();
    if (e->kind == kMenuListFolder) {
        std::string path = e->path;
        // The folder must end in a slash, because Accept builds a path by joining folder, name and
        // extension.
        if (path.empty() || path.back() != '/') path += '/';
        memory->directory = path;
        if (selectedDrive >= 0 && selectedDrive < int32_t(drives.size())) drives[size_t(selectedDrive)].current = path;
        Scan();
        return;
    }
    selected = index;
    typed = e->name;
}

void FileDialog::OpenDriveList() {
    Click();
    driveListOpen = true;
}

void FileDialog::ClickDrive(int32_t index) {
    driveListOpen = false;
    // A click beside every drive only closes the list.
    if (index < 0 || index >= int32_t(drives.size())) return;
    Click();
    selectedDrive = index;
    std::string path = drives[size_t(index)].current;
    if (path.empty() || path.back() != '/') path += '/';
    memory->directory = path;
    Scan();
}

// Null empties the name, and a longer name is cut to the capacity.
void FileDialog::SetTypedName(const char* name) {
    typed = name ? name : "";
    if (typed.size() > size_t(kFileNameCapacity)) typed.resize(size_t(kFileNameCapacity));
}

bool FileDialog::IsKind(const char* ext) const {
    // Settings files must match exactly; the others without regard to case.
    if (std::strcmp(ext, ".str") == 0) return extension == ".str";
    return strcasecmp(extension.c_str(), ext) == 0;
}

void FileDialog::Refuse() const { GameSound().PlaySoundKey(GuiInFrontEnd() ? 1 : 157); }

void FileDialog::Click() const { GameSound().PlaySoundKey(GuiInFrontEnd() ? 0 : 156); }

// The format must hold a single %s for the name, and text beyond the buffer is cut. Waiting mouse
// input is dropped before the box opens.
void FileDialog::Message(const char* format, const char* name) {
    char text[512];
    std::snprintf(text, sizeof text, format, name);
    FlushMouseInput();
    ShowMessageBox(text, kMessageFont, nullptr);
    loadOrSaveFailed = true;
}

// Loading acts on the selected entry, saving on the typed name. An empty name does nothing in
// either mode.
void FileDialog::Accept() {
    if (typed.empty()) return;
    if (mode == 0) {
        const MenuListEntry* e = EntryAt(selected);
        if (!e || e->kind == kMenuListFolder) {
            Refuse();
            return;
        }
        Click();
        // Both copies are made before Load runs, so the opener's entry and the remembered choice
        // hold this file even if loading fails.
        CopyEntry(destination, *e);
        CopyEntry(&memory->chosen, *e);
        Load(*e);
        return;
    }
    // Looks for a file that would be overwritten, without regard to case; a folder of the same
    // name does not count. The entry goes into the memory because RunQuestion saves from there
    // once the player agrees.
    int32_t i = 0;
    for (const MenuListEntry* e = list; e; e = e->next, ++i)
        if (e->kind != kMenuListFolder && strcasecmp(e->name, typed.c_str()) == 0) {
            Click();
            CopyEntry(&memory->chosen, *e);
            selected = i;
            state = kFileDialogAskOverwrite;
            return;
        }
    // Folder "SaveGame/", name "battle" and extension ".sav" join to "SaveGame/battle.sav". A
    // length equal to the field size is refused too, as the terminator needs the last byte.
    const std::string path = memory->directory + typed + extension;
    if (path.size() >= size_t(kMenuListFieldSize)) {
        // The entry's path field cannot hold it: nothing is written.
        Refuse();
        return;
    }
    Click();
    MenuListEntry chosen;
    CopyField(chosen.name, typed);
    CopyField(chosen.path, path);
    CopyEntry(destination, chosen);
    CopyEntry(&memory->chosen, chosen);
    SaveAndClose(chosen);
}

void FileDialog::Cancel() {
    Click();
    if (owner == kFileDialogSetup && TheFileDialogServices().restoreSetupSlot) TheFileDialogServices().restoreSetupSlot();
    state = kFileDialogClosing;
}

// A failed save leaves the state as it was; RunQuestion reads that as the sign to go back to the
// list.
void FileDialog::SaveAndClose(const MenuListEntry& entry) {
    if (Save(entry)) {
        saved = true;
        state = kFileDialogClosing;
    }
}

// The result starts as true, so an owner and kind without a branch here just close the dialog, and
// the opener works from the entry that Accept copied out.
void FileDialog::Load(const MenuListEntry& e) {
    loadOrSaveFailed = false;
    bool ok = true;
    // A saved game chosen in the front end (the start menu's dialog, or the
    // options pages shown over the main menu) is the game the shell starts
    // next; in a game the game frame loads it.
    if ((owner == kFileDialogStartMenu || (owner == kFileDialogOptions && !InGame())) && IsKind(".sav")) {
        SaveContext* context = new SaveContext;
        SetSavePath(e.path);
        // The header is checked before the score screen is replaced, so a bad file leaves the
        // front end as it was.
        ok = ReadSaveHeader(*context, e.path);
        if (ok) {
            DeleteScoreScreen();
            Score = new ScoreScreen;
            ResetDirectory("CFD");
            startsSavedGame = true;
        } else {
            Message(kWrongVersion, e.name);
        }
        delete context;
    } else if ((owner == kFileDialogOptions || owner == kFileDialogInGame) && IsKind(".sav")) {
        // Only looks into the file here, so a bad one is reported while the dialog is still open.
        ok = PeekSaveFile(e.path);
        if (!ok) Message(kWrongVersion, e.name);
    } else if (owner == kFileDialogOptions && IsKind(".str")) {
        // Read into a scratch record first, so a file that fails to load leaves CurrentSettings
        // untouched.
        SettingsRecord scratch;
        ok = TheFileDialogServices().loadSettingsFile && TheFileDialogServices().loadSettingsFile(e.path, &scratch);
        if (!ok) {
            Message(kWrongVersion, e.name);
        } else {
            CurrentSettings = scratch;
            if (TheFileDialogServices().releaseMenuScreens) TheFileDialogServices().releaseMenuScreens();
        }
    } else if (owner == kFileDialogBuilder) {
        // 0 is reported as a load error and 2 as a design out of bounds; any other result goes on
        // to the builder.
        const int result = LoadFortFileImage(e.path);
        if (result == 0) {
            Message("Error loading %s.", e.name);
            ok = false;
        } else if (result == 2) {
            char text[512];
            std::snprintf(text, sizeof text, "%s is out of bounds and will be fixed.  Do you wish to continue?", e.name);
            // Kept in a global because the box hands its callback only the answer. The return
            // below leaves the dialog open until that answer comes.
            g_outOfBounds = e;
            FlushMouseInput();
            ShowYesNoBox(text, kMessageFont, LoadOutOfBoundsDesign);
            return;
        } else {
            ok = TheFortBuilder && LoadBuilderDesign(*TheFortBuilder, BuilderFort(), e.path);
            if (!ok) Message("Error loading %s.", e.name);
        }
    } else if (owner == kFileDialogSetup) {
        // A design out of bounds is refused here, while the builder branch offers to fix it.
        const int result = LoadFortFileImage(e.path);
        if (result == 0) Message("Error loading %s.", e.name), ok = false;
        else if (result == 2) Message("File %s needs to be fixed, use Fortress Builder.", e.name), ok = false;
    }
    if (ok) state = kFileDialogClosing;
}

// The result starts as false, so an owner and kind without a branch here end in the "cannot be
// written" box, like a real write failure.
bool FileDialog::Save(const MenuListEntry& e) {
    loadOrSaveFailed = false;
    bool ok = false;
    if ((owner == kFileDialogOptions || owner == kFileDialogInGame) && IsKind(".for")) {
        Fort* fort = FollowedFort();
        if (fort) {
            // Filled with zeros and one byte longer than the capacity, so the name ends in a
            // terminator even when it is cut.
            char name[kFileNameCapacity + 1] = {};
            std::memcpy(name, e.name, strnlen(e.name, kFileNameCapacity));
            SetFortName(fort, name);
            ok = SaveFortFile(fort, e.path);
        }
    } else if ((owner == kFileDialogOptions || owner == kFileDialogInGame) && IsKind(".sav")) {
        SaveContext* context = new SaveContext;
        ok = SaveGame(e.path);
        delete context;
    } else if (owner == kFileDialogOptions && IsKind(".str")) {
        // The configuration is called by the name it was saved under, and
        // the pages' header says so. The pages' copy takes the name unless
        // an edit not yet accepted marked it "Current Settings": the file
        // does not hold that edit.
        SettingsRecord named = CurrentSettings;
        SetSettingsName(&named, e.name);
        ok = TheFileDialogServices().saveSettings && TheFileDialogServices().saveSettings(named, e.path);
        if (ok) {
            // This must come before CurrentSettings takes the new name, because the old names tell
            // whether the pages' copy follows along.
            if (std::strncmp(FrontEndSettings.name, CurrentSettings.name, sizeof FrontEndSettings.name) == 0)
                SetSettingsName(&FrontEndSettings, named.name);
            CurrentSettings = named;
        }
    } else if (owner == kFileDialogBuilder) {
        ok = TheFortBuilder && SaveBuilderDesign(*TheFortBuilder, BuilderFort(), e.name, e.path);
    }
    if (!ok) {
        FlushMouseInput();
        ShowCannotBeWritten(e.name, kMessageFont);
        loadOrSaveFailed = true;
    }
    return ok;
}

// The offset is taken off because the control areas are laid out for the uncentred panel. Without
// art no control is hit.
uint32_t FileDialog::ControlAt(int32_t x, int32_t y) const {
    return art_ ? FileControlAt(*art_, x - offsetX, y - offsetY) : kFileControlNone;
}

const char* FileDialog::HoverLabel() const {
    switch (control) {
        case kFileControlDrive: return "Select Drive";
        case kFileControlUp: return "Up one directory";
        case kFileControlName: return "File Name";
        case kFileControlAccept: return mode == 0 && state <= kFileDialogRunning ? "Load" : "Save";
        case kFileControlCancel: return "Cancel";
        default: return nullptr;
    }
}

// Empties the key queue and accepts letters, digits and spaces only. Letter keys arrive as
// capitals, so B without Shift becomes "b"; Shift does not change a digit.
void FileDialog::TakeTypedKeys() {
    uint8_t key = 0, flags = 0;
    while (PopKeyEvent(&key, &flags)) {
        // Ctrl or Alt with a key is a command, never a typed character.
        if (!(flags & kKeyFlagDown) || (flags & (kKeyFlagCtrl | kKeyFlagAlt))) continue;
        if (key == kKeyBackspace) {
            // Backspace as the first key edits the shown name, where a first character would
            // replace it whole.
            replaceShownName = false;
            if (!typed.empty()) typed.pop_back();
            continue;
        }
        char c = 0;
        if (key >= 'A' && key <= 'Z') c = (flags & kKeyFlagShift) ? char(key) : char(key - 'A' + 'a');
        else if ((key >= '0' && key <= '9') || key == ' ') c = char(key);
        if (c && replaceShownName) typed.clear(), replaceShownName = false;
        if (c && typed.size() < size_t(kFileNameCapacity)) typed.push_back(c);
    }
}

// The order decides who gets the input: typed keys first, then Enter and Escape, then the scroll
// keys, then the mouse. An open drive list takes the mouse and nothing behind it reacts.
void FileDialog::RunPanel() {
    const int32_t x = GetMouseX(), y = GetMouseY();
    previousControl = control;
    control = ControlAt(x, y);
    const uint32_t now = NowMs();
    if (now - caretTime >= kCaretBlinkMs) caretOn ^= 1, caretTime = now;
    // Typed keys are taken before Enter is tested, so characters waiting in the queue are part of
    // the name that gets accepted.
    if (typing) TakeTypedKeys();
    if (IsKeyPressed(kKeyEnter)) {
        typing = false;
        // Loading needs a selected entry, so the typed name is matched to a row before Accept
        // runs.
        SelectTypedEntry();
        Accept();
        return;
    }
    if (IsKeyPressed(kKeyEscape)) {
        Click();
        state = kFileDialogClosing;
        return;
    }
    if (IsKeyPressed(kKeyUp)) ScrollUp();
    if (IsKeyPressed(kKeyDown)) ScrollDown();
    if (IsKeyPressed(kKeyPageUp)) PageUp();
    if (IsKeyPressed(kKeyPageDown)) PageDown();

    const bool clicked = GetLeftClick(nullptr, nullptr, nullptr) != 0;
    if (clicked) pressTime = now;
    if (driveListOpen) {
        const int32_t top = listTop;
        const int32_t index = x >= listLeft && x < listRight && y >= top ? (y - top) / kDriveRowHeight : -1;
        // Below the last drive nothing is highlighted. ClickDrive gets the raw index and does its
        // own range test.
        hoveredDrive = index < int32_t(drives.size()) ? index : -1;
        if (clicked) ClickDrive(index);
        return;
    }
    // The click ends typing and then still acts on the control it hit, so a press on Accept
    // straight after typing uses the new name.
    if (clicked && typing) {
        typing = false;
        Click();
        SelectTypedEntry();
    }
    // Once the button has been down for more than 500 ms, the arrows scroll one row a frame. Rows
    // answer to a fresh click only, so holding the button does not open folder after folder.
    const bool held = IsLeftButtonDown() && now - pressTime > kRepeatAfterMs;
    if (control == kFileControlList && (clicked || held)) {
        const bool onArrows = x >= listRight - kArrowWidth;
        if (onArrows) {
            // The arrow strip is split at the middle of the list: in the uncentred large layout, y
            // below 233 scrolls up and the rest scrolls down.
            if (y < (listTop + listBottom) / 2) ScrollUp();
            else ScrollDown();
        } else if (clicked && y >= listTop) {
            ClickRow((y - listTop) / kRowHeight);
        }
        return;
    }
    if (!clicked) return;
    switch (control) {
        case kFileControlDrive: OpenDriveList(); break;
        case kFileControlUp: GoUp(); break;
        case kFileControlName: {
            // Keys pressed before the entry was chosen are not typed.
            uint8_t key = 0, flags = 0;
            while (PopKeyEvent(&key, &flags)) {
            }
            typing = true;
            replaceShownName = true;
            break;
        }
        case kFileControlAccept: Accept(); break;
        case kFileControlCancel: Cancel(); break;
        default: break;
    }
}

// Uses the panel's own Accept and Cancel controls for the answer. Cancel goes back to the list,
// while Escape closes the whole dialog.
void FileDialog::RunQuestion() {
    control = ControlAt(GetMouseX(), GetMouseY());
    const bool clicked = GetLeftClick(nullptr, nullptr, nullptr) != 0;
    if (IsKeyPressed(kKeyEscape)) {
        state = kFileDialogClosing;
        return;
    }
    if (IsKeyPressed(kKeyEnter) || (clicked && control == kFileControlAccept)) {
        Click();
        SaveAndClose(memory->chosen);
        // Still not closing means that the save failed, so the player returns to the list and can
        // choose another name.
        if (state != kFileDialogClosing) state = kFileDialogBackToList;
        return;
    }
    if (clicked && control == kFileControlCancel) {
        Click();
        state = kFileDialogRunning;
    }
}

// Hands the display back to whichever owner opened the dialog. Frame calls it just before the
// delete, while the members it reads still exist.
void FileDialog::Finish() {
    RunLog("file_dialog_closed");
    CloseOptionTooltip();
    FlushMouseInput();
    typing = false;
    FileDialogServices& s = TheFileDialogServices();
    switch (owner) {
        case kFileDialogStartMenu:
            if (s.selectShellScreen) s.selectShellScreen(SavedGameFlag ? 5 : 0);
            if (!SavedGameFlag && s.resetMainMenu) s.resetMainMenu();
            break;
        case kFileDialogOptions:
            // In a game the pages lie over the game's interface, which the
            // dialog covered; in the shell they are its screen 2.
            // A saved game chosen over the main menu starts: the shell is
            // left for it.
            if (InGame()) {
                if (s.redrawGameInterface) s.redrawGameInterface();
            } else if (s.selectShellScreen) {
                s.selectShellScreen(startsSavedGame && SavedGameFlag ? 5 : 2);
            }
            if (s.afterOptionsDialog) s.afterOptionsDialog(saved);
            break;
        case kFileDialogBuilder:
            if (TheFortBuilder) TheFortBuilder->state = kBuilderRunning;
            break;
        case kFileDialogSetup:
            if (s.selectShellScreen) s.selectShellScreen(11);
            if (s.afterSetupDialog) s.afterSetupDialog();
            break;
        case kFileDialogInGame:
            if (s.redrawGameInterface) s.redrawGameInterface();
            break;
        default: break;
    }
}

void FileDialog::Draw() {
    // In the shell nothing else draws over the page between frames (the
    // pointer takes itself away): only what changed is drawn again. In the
    // builder and in a game the dialog is drawn whole every frame.
    if (art_ && GuiBackSurface && App.appMode == kAppModeFrontEndRunning) {
        if (!page_) page_ = std::make_unique<FileDialogPage>();
        page_->Draw(*art_, *this, GuiBackSurface);
    } else if (art_) {
        // Dropped outside the shell, so a later shell frame starts with a new page and not with a
        // stale picture of the old one.
        page_.reset();
        DrawFileDialog(*art_, *this, GuiBackSurface);
    }
    // The hovered control's label rests beside the pointer over the panel.
    if (state == kFileDialogRunning) ShowOptionTooltip(HoverLabel());
    if (page_)
        if (const TooltipBox* box = OptionTooltip()) page_->MarkOverlay(box->rect);
}

// Runs one step and then draws. While a modal box is open the dialog stands still, which also
// pauses the set-up network pump.
void FileDialog::Frame() {
    if (CurrentModalBox) {
        // The box is drawn over the page: it is copied whole once the box
        // has gone.
        if (page_) page_->Invalidate();
        return;
    }
    if (owner == kFileDialogSetup && TheFileDialogServices().pumpSetupNetwork) TheFileDialogServices().pumpSetupNetwork();
    switch (state) {
        case kFileDialogOpening: state = kFileDialogGrowing; break;
        case kFileDialogGrowing:
            state = kFileDialogRunning;
            // Its list and line take input from the next frame on: a
            // player driven from outside waits for this line.
            RunLog("file_dialog_open");
            break;
        case kFileDialogRunning: RunPanel(); break;
        case kFileDialogAskOverwrite: {
            const char* first = ScrubString(ScrubStringLists[0], kFileDialogOverwriteList, 0);
            const char* second = ScrubString(ScrubStringLists[0], kFileDialogOverwriteList, 1);
            question[0] = first ? first : kOverwriteFirst;
            // For the name "battle" the built-in words give "battle will be replaced. Save
            // anyway?".
            question[1] = typed + (second ? second : kOverwriteSecond);
            state = kFileDialogOpeningQuestion;
            break;
        }
        case kFileDialogOpeningQuestion: state = kFileDialogQuestion; break;
        case kFileDialogQuestion: RunQuestion(); break;
        case kFileDialogBackToList: state = kFileDialogRunning; break;
        case kFileDialogClosing: state = kFileDialogDone; break;
        default: break;
    }
    // The closing step reaches this in the same call. The return after the delete is needed,
    // because Draw would use freed members.
    if (state == kFileDialogDone) {
        Finish();
        delete this;
        return;
    }
    Draw();
}

}  // namespace velmora
