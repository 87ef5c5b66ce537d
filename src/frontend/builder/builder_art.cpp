/*
 * Loads the builder panel's images and masks from two art blocks, draws them, and hands the masks
 * on for pointer lookup. LoadBuilderArt fills a shared BuilderArt, which MaskLayoutOf exposes as a
 * layout of plain pointers and DrawBuilderPanel paints from the builder's current values. An art
 * with either block missing is still returned, but its loaded flag stays false and nothing is
 * painted.
 */
#include "frontend/builder/builder_art.h"

#include <algorithm>
#include <string>

#include "fort/fort_builder.h"
#include "frontend/builder/builder_tables.h"
#include "gui/art/art_block.h"
#include "gui/surface/gui_display.h"
#include "gui/surface/surface_copy.h"
#include "platform/file/find_data_file.h"

namespace velmora {

namespace {

const char* const kArtFolders[3] = {".\\rdata", ".\\data", nullptr};

constexpr int kFirstHighlightLabel = 1;
constexpr int kClassUpLabel = 31;
constexpr int kClassDownLabel = 37;
constexpr int kPanelLabel1 = 43;
constexpr int kLeftMaskLabel = 46;
constexpr int kRightMaskLabel = 47;
constexpr int kPanelLabels2[3] = {70, 71, 72};
constexpr int kBarFrames = 10;
constexpr int kCounterLabel = 60;

bool OpenBlock(ArtBlock& block, const char* name) {
    const std::string path = FindDataFile(name, kArtFolders, nullptr);
    return block.Open(path.c_str());
}

// The bottom part of the image's current frame, value (0..1) of its rows.
void DrawBottomPart(GuiImage& image, float value, Surface* target) {
    // An image without a current frame or surface draws nothing, so a bar that failed to load is
    // skipped.
    const SurfaceHolder* frame = image.CurrentFrame();
    if (!frame || !frame->surface) return;
    const int32_t height = frame->src.bottom - frame->src.top;
    // Truncates to whole rows: a frame 50 rows high at value 0.33 shows 16.
    const int32_t rows = std::clamp(int32_t(float(height) * value), 0, height);
    if (rows == 0) return;
    DisplayRect src = frame->src;
    // Source and target lose the same number of rows from the top, so the picture is cut rather
    // than stretched and its bottom edge stays in place.
    src.top = src.bottom - rows;
    DisplayRect dst = frame->dst;
    dst.top = dst.bottom - rows;
    if (GuiSoftwareBlit) {
        SurfaceCopy(frame->surface, src, target, dst, kCopyColourKey);
    } else {
        target->BltFast(dst.left, dst.top, frame->surface, &src, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
    }
}

}  // namespace

float BuilderBarValue(const FortBuilder& b, int bar) {
    float v = 0.0f;
    switch (bar) {
        case 0: v = float(std::min(b.budget, kBuilderMaxPoints)) / 420000.0f; break;
        case 1: v = float(b.techIndex + 1) / 8.0f; break;
        case 2: v = float(b.commandIndex + 1) / 5.0f; break;
        // The shares are cut to whole percents before scaling, so 0.337 fills the bar to 0.33.
        case 3: v = float(int(b.crystalShare * 100.0f)) / 100.0f; break;
        case 4: v = float(int(b.rockShare * 100.0f)) / 100.0f; break;
        case 5: v = float(int(b.oreShare * 100.0f)) / 100.0f; break;
        default: break;
    }
    // Holds the points bar at empty for a negative budget, and any bar at full when its quotient
    // passes 1.
    return std::clamp(v, 0.0f, 1.0f);
}

std::shared_ptr<BuilderArt> LoadBuilderArt() {
    auto art = std::make_shared<BuilderArt>();
    ArtBlock one, two;
    const bool haveOne = OpenBlock(one, "rdata\\BArt1.blk");
    const bool haveTwo = OpenBlock(two, "rdata\\BArt2.blk");
    if (haveOne) {
        // Labels advance by two: the highlights take 1, 3, up to 29, and the class buttons below
        // continue with 31, 33, 35 and 37, 39, 41.
        for (int i = 0; i < kBuilderHighlights; ++i)
            art->highlights[i].Load(kFirstHighlightLabel + 2 * i, &one, 1, 1, 0, 0);
        for (int s = 0; s < 3; ++s) {
            art->classButtons[0][s].Load(kClassUpLabel + 2 * s, &one, 1, 1, 0, 0);
            art->classButtons[1][s].Load(kClassDownLabel + 2 * s, &one, 1, 1, 0, 0);
        }
        art->panels[0].Load(kPanelLabel1, &one, 1, 1, 0, 0);
        art->leftMask = LoadMartMask(kLeftMaskLabel, &one);
        art->rightMask = LoadMartMask(kRightMaskLabel, &one);
    }
    if (haveTwo) {
        for (int i = 0; i < 3; ++i) art->panels[1 + i].Load(kPanelLabels2[i], &two, 1, 1, 0, 0);
        // Each bar owns ten consecutive labels, so bar 0 starts at 0 and bar 5 at 50, directly
        // before the counter's 60.
        for (int i = 0; i < kBuilderBars; ++i) art->bars[i].Load(i * kBarFrames, &two, kBarFrames, 1, 0, 0);
        art->counter.Load(kCounterLabel, &two, kBarFrames, 1, 0, 0);
        // The last panel piece supplies the top edge used in pointer lookup; without a current
        // frame the default of 480 stands.
        if (SurfaceHolder* bottom = art->panels[3].CurrentFrame()) art->bottomPanelTop = bottom->dst.top;
    }
    art->loaded = haveOne && haveTwo;
    one.Release();
    two.Release();
    return art;
}

// The layout borrows the masks, so the art must outlive it. A null art still gives a usable layout
// with the screen size and no masks.
BuilderMaskLayout MaskLayoutOf(const BuilderArt* art) {
    BuilderMaskLayout layout;
    layout.screenWidth = GuiScreenWidth ? GuiScreenWidth : 640;
    layout.screenHeight = GuiScreenHeight ? GuiScreenHeight : 480;
    if (!art) return layout;
    layout.left = art->leftMask.get();
    layout.right = art->rightMask.get();
    layout.bottomPanelTop = art->bottomPanelTop;
    return layout;
}

void DrawBuilderPanel(BuilderArt& art, const FortBuilder& b, Surface* target) {
    if (!target || !art.loaded) return;
    // The pieces go down first because the bars, buttons and highlight are painted over them.
    for (GuiImage& piece : art.panels) piece.DrawAt(target);
    if (b.frames > 2) {
        // Each bar runs through its frames and shows the bottom part of the
        // frame it has reached, as much of it as its value.
        for (int i = 0; i < kBuilderBars; ++i) DrawBottomPart(art.bars[i], BuilderBarValue(b, i), target);
        art.counter.DrawAt(target);
    }
    for (int side = 0; side < 2; ++side) {
        // Caps the state at 2, the last of the three images held for each button.
        const uint32_t s = std::min<uint32_t>(b.classButton[side], 2);
        art.classButtons[side][s].DrawAt(target);
    }
    if (b.frames > 2)
        for (GuiImage& bar : art.bars) bar.Advance(256);
    // The range test keeps the index inside the highlight array; for other control ids no
    // highlight is drawn.
    if (b.control >= kControlReturn && b.control <= kControlOreDown)
        art.highlights[b.control - kControlReturn].DrawAt(target);
}

}  // namespace velmora
