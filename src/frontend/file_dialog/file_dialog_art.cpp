#include "frontend/file_dialog/file_dialog_art.h"

#include <algorithm>
#include <string>

#include "frontend/file_dialog/file_dialog.h"
#include "gui/art/art_block.h"
#include "gui/surface/gui_display.h"
#include "host/display/surface.h"
#include "platform/file/find_data_file.h"

namespace velmora {

namespace {

const char* const kArtFolders[3] = {".\\rdata", ".\\data", nullptr};

const char* ArtName() {
    if (GuiScreenWidth && GuiScreenWidth < 640) return "rdata\\FileLow.blk";
    if (GuiPixelDepth == 8) return "rdata\\FileHi8.blk";
    return "rdata\\FileHi16.blk";
}

// Fills a rectangle of a 16-bit target (the list's marks).
void Fill(Surface* target, int32_t left, int32_t top, int32_t right, int32_t bottom, uint16_t colour) {
    SurfaceView view;
    if (target->LockView(&view) != 0) return;
    if (view.format.bitCount == 16)
        for (int32_t y = std::max(top, 0); y < std::min(bottom, view.height); ++y)
            for (int32_t x = std::max(left, 0); x < std::min(right, view.width); ++x) view.Row16(y)[x] = colour;
    target->Unlock();
}

}  // namespace

std::unique_ptr<FileDialogArt> LoadFileDialogArt() {
    const std::string path = FindDataFile(ArtName(), kArtFolders, nullptr);
    ArtBlock block;
    if (!block.Open(path.c_str())) return nullptr;
    auto art = std::make_unique<FileDialogArt>();
    for (int frame : {4, 5, 7, 8})
        if (frame < block.EntryCount()) art->panels[frame].Load(frame, &block, 1, 1, 0, 0);
    if (kFileControlMapLabel < block.EntryCount()) art->controlMap = LoadMartMask(kFileControlMapLabel, &block);
    block.Release();
    return art;
}

uint32_t FileControlAt(const FileDialogArt& art, int32_t x, int32_t y) {
    const MartImage* map = art.controlMap.get();
    if (!map || map->bytesPerPixel != 1) return kFileControlNone;
    const int32_t mx = x - int32_t(map->hotX), my = y - int32_t(map->hotY);
    if (mx < 0 || my < 0 || mx >= int32_t(map->width) || my >= int32_t(map->height)) return kFileControlNone;
    const uint32_t v = map->pixels[size_t(my) * map->width + size_t(mx)];
    return v >= kFileControlDrive && v <= kFileControlCancel ? v : kFileControlNone;
}

void DrawFileDialog(FileDialogArt& art, const FileDialog& d, Surface* target) {
    if (!target) return;
    const int32_t frame = d.panelFrame >= 0 && d.panelFrame < 9 ? d.panelFrame : 4;
    art.panels[frame].DrawAt(target);
    if (d.state != kFileDialogRunning) return;
    // The rows that hold entries, the selected one brighter.
    constexpr int32_t kRow = 14;
    for (int32_t r = 0; r < d.rows && d.first + r < d.count; ++r) {
        const int32_t top = d.listTop + r * kRow;
        const uint16_t colour = d.first + r == d.selected ? 0x7FE0 : 0x2108;
        Fill(target, d.listLeft + 2, top + 2, d.listRight - 18, top + kRow - 2, colour);
    }
}

}  // namespace velmora
