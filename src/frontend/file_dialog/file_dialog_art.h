// The file dialog's art: the panel frames (4 and 5 loading designs and
// other files, 7 and 8 saving them) and the control map (label 9), an
// 8-bit image whose pixel under the mouse is the control's code, from
// "rdata\FileLow.blk", "rdata\FileHi8.blk" or "rdata\FileHi16.blk" by the
// display. Placed by their hot spots on the 640 x 480 layout, which a wider
// display centres.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gui/art/gui_image.h"
#include "gui/art/mart_image.h"

namespace velmora {

class FileDialog;
class Surface;

inline constexpr int kFileControlMapLabel = 9;
// The list's rows, its scroll arrows' column and the drive drop-down's rows.
inline constexpr int32_t kFileListRowHeight = 14;
inline constexpr int32_t kFileListArrowWidth = 16;
inline constexpr int32_t kFileDriveRowHeight = 16;
// The entry's font (below 640 pixels, else), the hovered drive's.
inline constexpr int kFileEntryFontLow = 13;
inline constexpr int kFileEntryFont = 7;
inline constexpr int kFileHighlightFont = 10;

struct FileDialogArt {
    GuiImage panels[9];  // by frame label; only 4, 5, 7 and 8 are loaded
    std::unique_ptr<MartImage> controlMap;
    // Each control's bounds in the map, on the 640 x 480 layout (empty for
    // a code the map does not hold).
    DisplayRect controlRects[9] = {};
};

// The panels at their own size, placed by their hot spots and moved by the
// dialog's centring offset; null when the art block cannot be found.
std::unique_ptr<FileDialogArt> LoadFileDialogArt(int32_t offsetX, int32_t offsetY);
// The control code at a point of the 640 x 480 layout (0 outside the map
// or on a value that names no control).
uint32_t FileControlAt(const FileDialogArt& art, int32_t x, int32_t y);
// The panel, the list rows with their names, the scroll arrows while rows
// lie above or below, the directory path cut to its field, the drive, the
// typed name with its blinking caret, the drive drop-down and the
// overwrite question.
void DrawFileDialog(FileDialogArt& art, const FileDialog& dialog, Surface* target);
// The panel alone: the part of the page that stays while the dialog runs.
void DrawFileDialogPanel(FileDialogArt& art, const FileDialog& dialog, Surface* target);
// Everything over the panel, as DrawFileDialog draws it; gives the
// rectangles it covered (one for each part: the list, the path, the drive,
// the name, the drop-down, the question).
std::vector<DisplayRect> DrawFileDialogContent(FileDialogArt& art, const FileDialog& dialog, Surface* target);

}  // namespace velmora
