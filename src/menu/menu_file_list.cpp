// The file list: one folder's files of one kind, then its sub-folders,
// in a scrolling box; choosing a file names it in the page's name field.
#include <algorithm>
#include <cstring>

#include "menu/grid_device.h"
#include "menu/menu_element_types.h"
#include "menu/menu_globals.h"
#include "menu/menu_record_reader.h"
#include "gui/menu/disk_lists.h"
#include "gui/surface/surface_fill.h"
#include "gui/text/font_manager.h"
#include "platform/input/mouse.h"

namespace velmora {

namespace {

// A file kind's extension, dot included, with a pointer to its global folder string. Lists whose
// kinds map to the same string share it, so entering a folder in one moves the others too.
struct Kind {
    const char* extension;
    std::string* folder;
};

// Two kind numbers share an extension: 0 and 1 give ".for", 2 and 3 give ".str". Anything higher
// falls through to ".vcr", which is why Load refuses values above 5 before calling this.
Kind KindOf(uint32_t kind) {
    if (kind <= 1) return {".for", &MenuFolderFor};
    if (kind <= 3) return {".str", &MenuFolderStr};
    return {".vcr", &MenuFolderVcr};
}

// Leaves the list font selected as a side effect. Gives 0 when there is no font manager or the
// font cannot be selected, so callers must test the result before dividing by it.
int32_t ListLineHeight() {
    if (!TheFontManager || TheFontManager->SelectFont(kFileListFont) != 0) return 0;
    return TheFontManager->LineHeight();
}

// Takes the first text field in element order, or null when the screen is null or has none. The
// type tag is what makes the cast valid.
MenuTextField* FirstTextField(MenuScreen* screen) {
    for (MenuElement* e = screen ? screen->firstElement : nullptr; e; e = e->next)
        if (e->type == kMenuTextField) return static_cast<MenuTextField*>(e);
    return nullptr;
}

// Copies a rectangle of the content into the panel (the list redrawn).
void ShowOnPanel(const DisplayRect& r) {
    GridDevice* g = TheGridDevice;
    if (!g || !g->contentSurface || !g->panelSurface) return;
    // Content coordinates become panel coordinates: with panel.left at 100, a content x of 130
    // lands at 30 on the panel.
    const DisplayRect to{r.left - g->panel.left, r.top - g->panel.top, r.right - g->panel.left, r.bottom - g->panel.top};
    g->panelSurface->Blt(&to, g->contentSurface, &r, DDBLT_WAIT, nullptr);
    g->pageCopies = 0;
}

}  // namespace

MenuFileList::~MenuFileList() { FreeMenuList(entries); }

void MenuFileList::Load(MenuRecordReader& r, const MenuLoadContext& context) {
    MenuElement::Load(r, context);
    r.Skip(1, "the element type");
    listKind = r.U32("the list kind");
    // A failed read gives 0, which would pass below as a real kind, so the failure is tested
    // first.
    if (r.Failed()) return;
    if (listKind > 5) {
        r.Fail("file list kind " + std::to_string(listKind) + " is not 0..5");
        return;
    }
    const Kind k = KindOf(listKind);
    listExtension = k.extension;
    folder = k.folder;
    SetOwnText("");
}

// The view borrows the entry chain and the folder's characters. It goes stale once Rescan frees
// the entries or the folder string changes, so Draw takes it after Rescan and Click takes a second
// one before redrawing.
FileListView MenuFileList::View() const {
    FileListView v;
    v.head = entries;
    v.selected = selectedEntry;
    v.top = topLine;
    v.box = box;
    v.folder = folder ? folder->c_str() : "";
    return v;
}

// Rebuilds the entries while keeping the selection by position, not by name: with selectedIndex 4,
// whatever is fifth after the scan becomes the selected entry. Draw runs this each time, so entry
// pointers kept from before a Draw are no longer valid.
void MenuFileList::Rescan() {
    // The page's commands read the published selection: it must not go on
    // naming an entry of the list freed here.
    const bool published = selectedEntry && SelectedFileEntry == selectedEntry;
    FreeMenuList(entries);
    entries = ScanFileList(folder ? folder->c_str() : "", listExtension);
    // The selected entry went with the old list.
    if (selectedIndex >= 0) selectedEntry = MenuListAt(entries, selectedIndex);
    else selectedEntry = nullptr;
    if (published) SelectedFileEntry = selectedEntry;
}

// Changes the shared folder string only when the new path fits: 255 characters are accepted, 256
// are refused and the folder stays. The entries are not rebuilt here, so the caller must follow a
// success with Rescan.
bool MenuFileList::EnterFolder(const MenuListEntry& entry) {
    if (!folder) return false;
    const std::string next = FolderAfter(folder->c_str(), entry);
    if (next.size() > kMenuPathLimit) return false;
    *folder = next;
    return true;
}

void MenuFileList::Draw(Surface* surface) {
    CallHandler(kMenuReasonDraw);
    const int32_t lh = ListLineHeight();
    const int32_t frame = TheGridDevice ? TheGridDevice->FrameWidth() : 0;
    const int32_t margin = frame * 2 + 12;
    if (lh > 0) {
        // The height is cut to whole lines. With a frame width of 4 and a line height of 16,
        // margin is 20 and a height of 200 holds 180 / 16 = 11 lines, leaving 196. The next Draw
        // finds 11 lines again, so repeated drawing does not shrink the box.
        const int32_t lines = std::max(0, drawnHeight - margin) / lh;
        visibleLines = lines + 1;
        drawnHeight = lines * lh + margin;
    }
    box = DisplayRect{drawnX, drawnY, drawnX + drawnWidth, drawnY + drawnHeight};
    if (!nameField && TheGridDevice) nameField = FirstTextField(TheGridDevice->screen);
    // The field's name plus the extension, "keep" giving "keep.for". MenuCommandButton::Click cuts
    // four characters off again to get the bare name.
    if (nameField && nameField->text) MenuNameBuffer = BoundedPath(std::string(nameField->text) + listExtension);
    if (selectedIndex < 0) selectedEntry = nullptr;
    Rescan();
    const FileListView view = View();
    DrawFileList(view, surface);
    DrawFileListFolder(view, surface);
    // The save command puts this folder in front of MenuNameBuffer, so it is brought up to date in
    // the same pass as the name.
    if (folder) PublishedMenuFolder = *folder;
    const int32_t count = MenuListCount(entries);
    upArrow = topLine > 0;
    // With 20 entries, 10 visible lines and topLine 10, 20 < 20 is false: the last entry is
    // showing and there is no down arrow.
    downArrow = topLine + FileListVisibleLines(view) < count;
}

int MenuFileList::Click(int8_t*) {
    CallHandler(kMenuReasonClick);
    // A button that is down is enough to scroll or select; opening a folder further below also
    // needs GetLeftClick.
    if (!enabled || !IsLeftButtonDown()) return kMenuClickNone;
    const int32_t x = GetMouseX(), y = GetMouseY();
    (void)x;
    if (y >= box.bottom - 6) return kMenuClickNone;
    const int32_t lh = ListLineHeight();
    if (lh <= 0) return kMenuClickNone;
    const FileListView view = View();
    const int32_t visible = FileListVisibleLines(view);
    const int32_t count = MenuListCount(entries);
    // Row 0 scrolls up, rows 1 to visible hold entries and row visible + 1 scrolls down. With
    // box.top 100, line height 16 and y 140, (140 - 106) / 16 is row 2; with topLine 3 that is
    // entry 3 + 2 - 1 = 4.
    const int32_t line = (y - (box.top + 6)) / lh;
    if (line == 0 && upArrow) {
        --topLine;
    } else if (line == visible + 1 && downArrow) {
        ++topLine;
    } else if (line >= 1 && line <= visible) {
        // Lines below the last entry select nothing.
        const int32_t index = topLine + line - 1;
        MenuListEntry* e = index < count ? MenuListAt(entries, index) : nullptr;
        if (e) {
            const bool changed = e != selectedEntry;
            selectedIndex = index;
            selectedEntry = e;
            SelectedFileEntry = e;
            // Only a newly chosen file rewrites the name field, so a repeated Click on the same
            // entry leaves the field alone. A folder becomes the selection without touching the
            // name.
            if (changed && e->kind != kMenuListFolder && nameField) {
                nameField->SetOwnText(e->name, size_t(nameField->maximumLength) + 4);
                ShowSelectedName(this);
            }
            if (GetLeftClick(nullptr, nullptr, nullptr) && e->kind == kMenuListFolder) {
                MenuListEntry chosen = *e;
                if (EnterFolder(chosen)) {
                    // A negative index means no selection. It is set before Rescan, which would
                    // otherwise select whatever sits at the old index in the new folder.
                    selectedIndex = -3;
                    selectedEntry = nullptr;
                    SelectedFileEntry = nullptr;
                    topLine = 0;
                    Rescan();
                }
            }
        }
    }
    if (TheGridDevice && TheGridDevice->contentSurface) {
        const FileListView now = View();
        DrawFileList(now, TheGridDevice->contentSurface);
        DrawFileListFolder(now, TheGridDevice->contentSurface);
        // The copied rectangle starts one line height plus 2 pixels above the box, so what
        // DrawFileListFolder puts there reaches the panel too.
        const int32_t above = lh + 2;
        ShowOnPanel(DisplayRect{box.left, box.top - above, box.right, box.bottom});
    }
    upArrow = topLine > 0;
    downArrow = topLine + visible < count;
    return kMenuClickNone;
}

void ShowSelectedName(MenuFileList* list) {
    GridDevice* g = TheGridDevice;
    if (!list || !list->nameField || !g || !g->contentSurface) return;
    MenuElement* field = list->nameField;
    // The element just before the field is redrawn first, then the field itself, so the field ends
    // up on top where they overlap.
    for (MenuElement* e : {field->previous, field}) {
        if (!e) continue;
        const DisplayRect old{e->drawnX, e->drawnY, e->drawnX + e->drawnWidth + 1, e->drawnY + e->drawnHeight + 1};
        SurfaceFill(g->contentSurface, &old, g->fillColour);
        e->Draw(g->contentSurface);
        // Draw may change the element's rectangle, so the copy covers the old and the new one
        // together. If the right edge moves from 200 to 150, the strip up to 200 is still copied
        // and the old text disappears from the panel.
        const DisplayRect now{std::min(old.left, e->drawnX), std::min(old.top, e->drawnY),
                              std::max(old.right, e->drawnX + e->drawnWidth + 1),
                              std::max(old.bottom, e->drawnY + e->drawnHeight + 1)};
        ShowOnPanel(now);
    }
}

// Makes the first file list on the screen select the file named in the field, scrolling it into
// view. It searches the entries already scanned, so it does not see files added since the last
// Rescan.
void SelectFileListEntryByName(MenuTextField* field, MenuScreen* screen) {
    MenuFileList* list = nullptr;
    for (MenuElement* e = screen ? screen->firstElement : nullptr; e && !list; e = e->next)
        if (e->type == kMenuFileList) list = static_cast<MenuFileList*>(e);
    if (!list || !field || !field->text) return;
    std::string name = field->text;
    const size_t dot = name.rfind('.');
    // Cuts an extension of at most three characters: "keep.for" has its dot at 4 and size 8, so it
    // becomes "keep", while "a.long" stays whole. Entry names are compared without extension.
    if (dot != std::string::npos && dot + 4 >= name.size()) name.resize(dot);
    int32_t index = 0;
    for (MenuListEntry* e = list->entries; e; e = e->next, ++index)
        if (e->kind != kMenuListFolder && name == e->name) {
            list->selectedIndex = index;
            list->selectedEntry = e;
            SelectedFileEntry = e;
            const int32_t visible = FileListVisibleLines(list->View());
            // Scrolls no further than needed. With topLine 0 and 10 visible lines, index 12 gives
            // topLine 12 - 10 + 1 = 3, which puts the entry on the last line.
            if (index < list->topLine) list->topLine = index;
            else if (index >= list->topLine + visible) list->topLine = index - visible + 1;
            return;
        }
    list->selectedIndex = -3;
    list->selectedEntry = nullptr;
    SelectedFileEntry = nullptr;
    list->topLine = 0;
    MenuNameBuffer = BoundedPath(field->text);
}

}  // namespace velmora
