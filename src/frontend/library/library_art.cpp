/*
 * Loads the unit library's images and control mask from its art block, loads unit pictures one at
 * a time from two further blocks, and draws an image at a chosen place. Each loader opens its
 * block, takes what it needs and releases the block before returning. Missing art is reported
 * through empty images, a null pointer or the loaded flag, so callers must check before drawing.
 */
#include "frontend/library/library_art.h"

#include <string>

#include "frontend/library/unit_library_lists.h"
#include "gui/art/art_block.h"
#include "gui/surface/gui_display.h"
#include "gui/surface/surface_copy.h"
#include "platform/file/find_data_file.h"

namespace velmora {

namespace {

const char* const kArtFolders[3] = {".\\rdata", ".\\data", nullptr};
constexpr int kBackdropLabel = 0;
constexpr int kDecorationLabels[3] = {2, 28, 42};
// Selected tabs first, then pointed-at, each in control order.
constexpr int kTabLabels[2][kLibraryTabCount] = {{4, 6, 8, 10, 14, 16, 18}, {20, 30, 32, 34, 36, 38, 40}};
// Mode 0 uses label 44; any other mode uses 12.
constexpr int kReturnLabel[2] = {44, 12};  // by mode
constexpr int kMaskLabel = 45;
constexpr int kArrowLabel = 47;
constexpr int kArrowPointedLabel = 49;

bool OpenBlock(ArtBlock& block, const char* name) {
    return block.Open(FindDataFile(name, kArtFolders, nullptr).c_str());
}

// A label beyond the block's entries leaves the image empty, so a shorter block still loads the
// rest.
void LoadIfPresent(GuiImage& image, int label, ArtBlock& block) {
    if (label < block.EntryCount()) image.Load(label, &block, 1, 1, 0, 0);
}

std::vector<int16_t> MakePictureNumbers() {
    // Every kind that can be listed shows the picture of its own number;
    // the kinds the library leaves out have none.
    std::vector<int16_t> numbers(kLibraryPictureCount);
    for (int kind = 0; kind < kLibraryPictureCount; ++kind) numbers[size_t(kind)] = int16_t(kind);
    // The highest index written is 125, the last of the 126 entries; a smaller
    // kLibraryPictureCount would put these writes past the end.
    for (int kind : {120, 121, 122, 124, 125}) numbers[size_t(kind)] = -1;
    return numbers;
}

}  // namespace

std::unique_ptr<LibraryArt> LoadLibraryArt(int mode) {
    auto art = std::make_unique<LibraryArt>();
    ArtBlock block;
    // The caller gets an object even when the block fails to open, with a null mask and loaded
    // still false.
    if (!OpenBlock(block, "rdata\\Library.blk")) return art;
    // The mask is read ahead of the display check because it must be available without a display.
    if (kMaskLabel < block.EntryCount()) art->mask = LoadMartMask(kMaskLabel, &block);
    // Images need a display to live on; without one only the mask serves.
    if (!GuiBackSurface) {
        block.Release();
        return art;
    }
    LoadIfPresent(art->backdrop, kBackdropLabel, block);
    for (int i = 0; i < 3; ++i)
        if (i < 2 || mode == 0) LoadIfPresent(art->decorations[i], kDecorationLabels[i], block);
    for (int s = 0; s < 2; ++s)
        for (int t = 0; t < kLibraryTabCount; ++t) LoadIfPresent(art->tabs[s][t], kTabLabels[s][t], block);
    LoadIfPresent(art->returnPointed, kReturnLabel[mode == 0 ? 0 : 1], block);
    LoadIfPresent(art->arrow, kArrowLabel, block);
    LoadIfPresent(art->arrowPointed, kArrowPointedLabel, block);
    // Only the backdrop decides this flag; a tab, decoration or arrow may still be empty when it
    // is true.
    art->loaded = art->backdrop.CurrentFrame() != nullptr;
    block.Release();
    return art;
}

const std::vector<int16_t>& LibraryPictureNumbers() {
    static const std::vector<int16_t> numbers = MakePictureNumbers();
    return numbers;
}

// Block 0 means the kind has no picture; 1 selects the first art file and any other value the
// second. The caller owns the image returned.
std::unique_ptr<GuiImage> LoadLibraryPicture(int kind) {
    const LibraryPicture p = LibraryPictureOf(kind, LibraryPictureNumbers(), kLibraryPictureCount);
    if (p.block == 0 || !GuiBackSurface) return nullptr;
    ArtBlock block;
    if (!OpenBlock(block, p.block == 1 ? "rdata\\UnitArt1.blk" : "rdata\\UnitArt2.blk")) return nullptr;
    std::unique_ptr<GuiImage> image;
    if (p.label < block.EntryCount()) {
        image = std::make_unique<GuiImage>();
        image->Load(p.label, &block, 1, 1, 0, 0);
        // An image that loaded no frame is turned into null, so a non-null result has something to
        // draw.
        if (!image->CurrentFrame()) image.reset();
    }
    block.Release();
    return image;
}

void DrawLibraryImageAt(const GuiImage& image, Surface* target, int32_t x, int32_t y, bool mirrorY) {
    const SurfaceHolder* frame = image.CurrentFrame();
    if (!frame || !frame->surface || !target) return;
    // The size comes from the source rectangle, not the frame's own placement: a source from 10 to
    // 50 across, drawn at x = 200, covers 200 to 240.
    const DisplayRect dst{x, y, x + (frame->src.right - frame->src.left), y + (frame->src.bottom - frame->src.top)};
    SurfaceCopy(frame->surface, frame->src, target, dst, kCopyColourKey | (mirrorY ? kCopyMirrorY : 0));
}

}  // namespace velmora
