// Running a page program onto a page surface: pictures with their frames
// and word-wrapped text that flows round them.
#include <algorithm>
#include <cstring>

#include "frontend/career/chronicle_device.h"
#include "gui/surface/gui_display.h"
#include "gui/surface/pixel_convert.h"
#include "gui/surface/pixel_marks.h"
#include "gui/surface/safe_lock.h"
#include "gui/surface/surface_fill.h"
#include "gui/text/font_manager.h"
#include "platform/file/game_file.h"
#include "platform/sound/sound_environment.h"
#include "platform/sound/sound_sample.h"

namespace velmora {

namespace {

// Pictures keep this much room round them for their frame and the text.
constexpr int32_t kPictureMargin = 7;
// Blank pixels between two lines of text. They count in the step from line to line, but not in the
// overlap test or the test against the block's bottom.
constexpr int32_t kLineGap = 5;

// Edges that only touch do not overlap, so a word set exactly at a region's right edge is clear of
// that region. DrawTextBlock relies on this to get past a picture.
bool Overlaps(const PictureRegion& r, int32_t x, int32_t y, int32_t w, int32_t h) {
    return x < r.right && x + w > r.left && y < r.bottom && y + h > r.top;
}

}  // namespace

// Checks the picture against the screen before it locks the surface, then records a region for the
// text commands that follow in the program. Text drawn before the picture is not moved aside for
// it.
int ChronicleDevice::DrawPicture(Surface* surface, const PageCommand& c) {
    const int32_t id = c.values[0], x = c.values[1], y = c.values[2];
    std::unique_ptr<MartImage> image = art_.IsOpen() ? LoadMartImage(id, &art_) : nullptr;
    if (!image || image->width == 0 || image->height == 0)
        return Fatal("Image #%d on page #%d of mission %d cannot be loaded", id, page, mission);
    const int32_t w = int32_t(image->width), h = int32_t(image->height);
    // Summed in 64 bits, because a huge x from the page data could overflow 32 bits and slip
    // through the test.
    if (x < 0 || int64_t(x) + w > GuiScreenWidth)
        return Fatal("Image on page #%d of mission %d exceeds screen width", page, mission);
    if (y < 0 || int64_t(y) + h > GuiScreenHeight)
        return Fatal("Image on page #%d of mission %d exceeds screen height", page, mission);
    SurfaceDesc desc;
    if (!SafeLock(surface, &desc)) return 0;
    const SurfaceView view = ViewOf(desc);
    const size_t bpp = image->bytesPerPixel, row = size_t(w) * bpp;
    // Rows are copied byte for byte without conversion, so the picture and the surface must have
    // the same pixel size.
    if (bpp == size_t(view.format.bitCount / 8))
        for (int32_t r = 0; r < h && y + r < view.height; ++r)
            std::memcpy(view.Row(y + r) + size_t(x) * bpp, image->pixels.data() + size_t(r) * row, row);
    SafeUnlock(surface, &desc);
    // A picture 100 wide at x 50 gets a region from 43 to 157, and text beside it resumes at 157.
    // The frame reaches 3 pixels out, which keeps it inside this margin.
    const PictureRegion region{x - kPictureMargin, x + w + kPictureMargin, y - kPictureMargin,
                               y + h + kPictureMargin, id};
    regions.push_back(region);
    const DisplayRect frame{x - 3, y - 3, x + w + 3, y + h + 3};
    if (GuiPixelDepth == 8) FrameBox8(surface, frame, 2, 255);
    else FrameBox16(surface, frame, 2, uint16_t(MapRgbToPixel(0x5294)));
    return 1;
}

int ChronicleDevice::DrawTextBlock(Surface* surface, const PageCommand& c) {
    FontManager* fonts = TheFontManager;
    if (!fonts) return 1;
    const int32_t left = c.values[0], top = c.values[1];
    const int32_t right = left + c.values[2], bottom = top + c.values[3];
    // At least 1, so that each wrap moves y down and the placing loop ends even with a font that
    // reports no height.
    const int32_t fontHeight = std::max(fonts->LineHeight(), 1);
    const int32_t lineStep = fontHeight + kLineGap;
    const int32_t space = std::max(fonts->CharWidth(' '), 1);
    int32_t x = left, y = top;
    const std::string& text = c.text;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            x += space;
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && text[end] != ' ') ++end;
        const std::string word = text.substr(i, end - i);
        i = end;
        if (word.size() > size_t(kMaxPageWord)) return Fatal("String exceeds max length : %s", word.c_str());
        const int32_t w = fonts->TextWidth(word.c_str());
        // Repeats until the word has a free place, as each move can run into the edge or another
        // picture. With a block from 10 to 210, a word 60 wide at x 100 and a region from 90 to
        // 157, x jumps to 157; 157 + 60 passes 210, so the word wraps to x 10 one line down and is
        // tested again.
        for (;;) {
            // A word wider than the block is set at the left edge and runs over. Without the
            // second test it would wrap down to the bottom and end the block undrawn.
            if (x + w > right && x > left) x = left, y += lineStep;
            if (y + fontHeight > bottom) return 1;  // the block is full
            const auto hit = std::find_if(regions.begin(), regions.end(),
                                          [&](const PictureRegion& r) { return Overlaps(r, x, y, w, fontHeight); });
            if (hit == regions.end()) break;
            x = hit->right;
        }
        fonts->DrawText(word.c_str(), surface, x, y);
        x += w;
    }
    return 1;
}

int ChronicleDevice::DrawPage(Surface* surface) {
    if (!surface) return 0;
    // A page that stopped on an error leaves its regions behind, and this page's text would flow
    // round them.
    regions.clear();
    if (TheFontManager) TheFontManager->SelectFont(kPageFont);
    SurfaceFill(surface, nullptr, KeyPixel);
    // A page number out of range leaves the surface cleared and still counts as success.
    if (page < 0 || page >= pageCount || size_t(page) >= record_.pageStarts.size()) return 1;
    std::vector<PageCommand> program;
    std::string error;
    // The whole program is read before its first command runs, so a damaged page shows no
    // half-drawn content.
    if (!ReadPageProgram(scrub_.data(), scrub_.size(), record_.pageStarts[size_t(page)], &program, &error)) {
        // An unknown command keeps its own text; other damage names the page.
        if (error.rfind("Bad scrub command code", 0) == 0) return Fatal("%s", error.c_str());
        return Fatal("Bad page #%d of mission %d: %s", page, mission, error.c_str());
    }
    std::string narrationPath;
    for (const PageCommand& c : program) {
        switch (c.code) {
            case kPagePicture:
                if (!DrawPicture(surface, c)) return 0;
                break;
            case kPageText:
                if (!DrawTextBlock(surface, c)) return 0;
                break;
            case kPageNarration: {
                if (c.text.size() > size_t(kMaxNarrationName))
                    return Fatal("Narration filename is too long : %s", c.text.c_str());
                narration = c.text;
                const char* const folders[] = {"sound\\career", "sound", "rdata", "data", nullptr};
                GameSoundEnvironment env;
                narrationPath = env.FindDataFile(c.text.c_str(), folders, nullptr);
                break;
            }
            default:  // the end
                break;
        }
    }
    regions.clear();
    narrationBytes = 0;
    if (!narrationPath.empty()) {
        // A narration that is not installed is left silent.
        GameSoundEnvironment env;
        // Opened just to learn whether the file is there, and closed again before its size is read
        // by path.
        if (GameFile* file = env.OpenFile(narrationPath.c_str())) {
            env.CloseFile(file);
            narrationBytes = GetWaveDataSize(env, narrationPath);
        }
    }
    return 1;
}

}  // namespace velmora
