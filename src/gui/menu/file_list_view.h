// Drawing the file list box of the menu engine: its frame, its fill, the
// scroll arrows, the visible entries (the selected one in its own font)
// and the current folder above it.
#pragma once

#include <cstdint>

#include "gui/menu/menu_list_entry.h"
#include "host/display/surface.h"

namespace velmora {

inline constexpr int kFileListFont = 5;
inline constexpr int kFileListSelectedFont = 6;

struct FileListView {
    MenuListEntry* head = nullptr;
    MenuListEntry* selected = nullptr;
    int32_t top = 0;   // index of the first visible entry
    DisplayRect box;   // the list box, frame included
    const char* folder = "";
};

// The frame of the box from the corner and edge pieces: the corner as it
// is at the top left and mirrored at the other three corners.
void DrawListFrame(const DisplayRect& rect, Surface* surface);
void DrawFileList(const FileListView& list, Surface* surface);
void DrawFileListFolder(const FileListView& list, Surface* surface);
// How many entries the box shows between its arrow rows.
int32_t FileListVisibleLines(const FileListView& list);

}  // namespace velmora
