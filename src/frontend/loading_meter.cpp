/*
 * Shows loading progress as a bar that grows with the file bytes reported to it. The expected
 * total is the byte count stored in the registry under the same id, and the destructor stores the
 * count it saw for the next load. File data arrives in OnFileData and passes through Advance,
 * which limits how often Redraw runs. Drawing works on flipped pages, so each change is made once,
 * presented, and made again on the new back buffer.
 */
#include "frontend/loading_meter.h"

#include <algorithm>
#include <cstdio>

#include "gui/surface/gui_display.h"
#include "gui/surface/surface_fill.h"
#include "host/system/registry_store.h"
#include "platform/base/clock.h"
#include "platform/base/link_registry.h"
#include "render/display/surface_utilities.h"
#include "render/framework/current_palette.h"

namespace velmora {

LoadingMeter* CurrentLoadingMeter = nullptr;

namespace {

constexpr const char* kMeterRegistryKey = "Software\\Tarnwell\\Velmora\\1.00.000";
// Surface calls that fail (a page busy with a flip) are tried this often.
constexpr int kDisplayTries = 100;
constexpr uint32_t kRetrySleepMs = 8;

// The program's mouse has no hold state of its own yet: the flag the meter
// sets and restores lives here.
bool g_mouseHold = false;

class GuiLoadingMeterScreen final : public LoadingMeterScreen {
public:
    Surface* BackBuffer() override { return GuiBackSurface; }
    bool Present() override {
        return GuiPrimarySurface && Succeeded(GuiPrimarySurface->Flip(nullptr, DDFLIP_WAIT));
    }
    Surface* LoadPicture(const char* name) override {
        return GuiDirectDraw ? LoadBitmapSurface(GuiDirectDraw, name, false, GuiScreenWidth, GuiScreenHeight)
                             : nullptr;
    }
    bool MouseHold() override { return g_mouseHold; }
    void SetMouseHold(bool hold) override { g_mouseHold = hold; }
};

LoadingMeterScreen& Screen() { return DefaultLoadingMeterScreen(); }

// Gives up after 100 failures, having slept about 800 ms, and returns false. The attempt itself
// should fetch anything that may change between tries.
template <typename F>
bool Retry(F attempt) {
    for (int i = 0; i < kDisplayTries; ++i) {
        if (attempt()) return true;
        SleepMs(kRetrySleepMs);
    }
    return false;
}

PixelFormat FormatOf(Surface* surface) {
    PixelFormat f;
    if (surface) surface->GetPixelFormat(&f);
    return f;
}

}  // namespace

LoadingMeterScreen& DefaultLoadingMeterScreen() {
    static GuiLoadingMeterScreen screen;
    return screen;
}


// Key 12 gives KMissionHash12; the value under it is a byte count. The longest name takes 24
// characters with its end, within the callers' 32.
void MissionBytesValueName(int32_t key, char* out, int size) { std::snprintf(out, size_t(size), "KMissionHash%d", key); }

// A key that cannot be opened, a missing value and a stored zero all give the default.
uint32_t ReadMissionBytes(int32_t key) {
    HostRegistryKey reg;
    if (!reg.Open(kMeterRegistryKey)) return kDefaultMissionBytes;
    char name[32];
    MissionBytesValueName(key, name, sizeof name);
    uint32_t value = 0;
    if (reg.GetValue(name, RegistryType::Dword, &value, sizeof value) != RegistryRead::Ok || value == 0)
        return kDefaultMissionBytes;
    return value;
}

void WriteMissionBytes(int32_t key, uint32_t bytes) {
    HostRegistryKey reg;
    if (!reg.Open(kMeterRegistryKey)) return;
    char name[32];
    MissionBytesValueName(key, name, sizeof name);
    reg.SetValue(name, RegistryType::Dword, &bytes, sizeof bytes);
    reg.Flush();
}

// Adds only values that cannot be read, so counts recorded by earlier loads survive.
void SeedMissionBytes() {
    HostRegistryKey reg;
    if (!reg.Open(kMeterRegistryKey)) return;
    bool wrote = false;
    for (const MissionBytesSeed& seed : MissionBytesSeeds) {
        char name[32];
        MissionBytesValueName(seed.key, name, sizeof name);
        uint32_t value = 0;
        if (reg.GetValue(name, RegistryType::Dword, &value, sizeof value) == RegistryRead::Ok) continue;
        reg.SetValue(name, RegistryType::Dword, &seed.bytes, sizeof seed.bytes);
        wrote = true;
    }
    if (wrote) reg.Flush();
}

// Red is the low byte of the colour. With 8 bits the result is a palette index: the entry with the
// smallest squared distance, the lowest index winning a tie.
uint32_t MeterColourToPixel(uint32_t bgr, const PixelFormat& format, const PaletteEntry* palette) {
    const uint32_t r = bgr & 0xFF, g = (bgr >> 8) & 0xFF, b = (bgr >> 16) & 0xFF;
    if (format.bitCount == 8) {
        const PaletteEntry* entries = palette ? palette : CurrentPalette;
        uint32_t best = 0, bestDistance = UINT32_MAX;
        for (uint32_t i = 0; i < uint32_t(Palette::kEntries); ++i) {
            const int32_t dr = int32_t(entries[i].red) - int32_t(r), dg = int32_t(entries[i].green) - int32_t(g),
                          db = int32_t(entries[i].blue) - int32_t(b);
            const uint32_t d = uint32_t(dr * dr + dg * dg + db * db);
            if (d < bestDistance) bestDistance = d, best = i;
        }
        return best;
    }
    // Pure red, 0x0000FF, becomes 0xF800 here and 0x7C00 in the 5-5-5 form below.
    if (format.greenMask == 0x07E0) return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
    return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
}

LoadingMeter::LoadingMeter(int32_t id, const LoadingMeterRect& rect, uint32_t barColour, const char* backgroundImage,
                           int32_t frameWidth, uint32_t frameColour, int32_t frameValue)
    : id_(id),
      rect_(rect),
      barColour_(barColour),
      frameColour_(frameColour),
      frameWidth_(std::max(frameWidth, 0)),
      frameValue_(frameValue),
      screen_(&Screen()) {
    // Comes before ReadMissionBytes below, so a first run finds the seeded total.
    SeedMissionBytes();
    // Even edges: the left one moves left, the right one right.
    if (rect_.left & 1) rect_.left -= 1;
    if (rect_.right & 1) rect_.right += 1;
    barEnd_ = rect_.left;
    total_ = ReadMissionBytes(id);
    // A bar narrower than a pixel still has one, and a total smaller than
    // the bar still advances a pixel per byte.
    const int32_t width = std::max(rect_.right - rect_.left, 1);
    // A total of 1000000 over 400 pixels gives 2500 bytes per pixel; a total of 100 would give 0
    // and is raised to 1, which also keeps Advance from dividing by zero.
    bytesPerPixel_ = std::max<uint32_t>(total_ / uint32_t(width), 1);
    nextPixel_ = bytesPerPixel_;
    nextRedrawMs_ = NowMs();

    keptHold_ = screen_->MouseHold();
    screen_->SetMouseHold(true);

    if (backgroundImage && backgroundImage[0]) {
        if (Surface* picture = screen_->LoadPicture(backgroundImage)) {
            auto copy = [&] {
                Surface* back = screen_->BackBuffer();
                return back && Succeeded(back->Blt(nullptr, picture, nullptr, DDBLT_WAIT, nullptr));
            };
            Retry(copy);
            Retry([&] { return screen_->Present(); });
            SleepMs(16);
            Retry(copy);
            picture->Release();
        }
    }
    // Registered last, when the fields Advance uses are set; the background's own bytes are
    // therefore not counted.
    AddFileObserver(this);
}

LoadingMeter::~LoadingMeter() {
    // Comes first, so no file data reaches an object being torn down.
    RemoveFileObserver(this);
    if (Surface* back = screen_->BackBuffer()) {
        SurfaceFill(back, nullptr, 0);
        screen_->Present();
        if ((back = screen_->BackBuffer())) SurfaceFill(back, nullptr, 0);
    }
    screen_->SetMouseHold(keptHold_);
    // An aborted or empty load would spoil the total for the next one, so it is not stored. The
    // count is 64 bits wide and is capped to fit.
    if (!aborted_ && count_ > 0) WriteMissionBytes(id_, uint32_t(std::min<uint64_t>(count_, UINT32_MAX)));
    if (CurrentLoadingMeter == this) CurrentLoadingMeter = nullptr;
}

void LoadingMeter::OnFileData(int direction, const char*, long bytes) {
    if (direction == 1) Advance(bytes);
}

void LoadingMeter::Advance(long bytes) {
    if (bytes > 0) count_ += uint64_t(bytes);
    if (count_ < nextPixel_) return;
    const uint32_t now = NowMs();
    // Pixels held back here are not lost, as nextPixel_ stays and a later call counts them too.
    // The signed difference works across a wrap of the clock.
    if (int32_t(now - nextRedrawMs_) < 0) return;
    // With 2500 bytes per pixel, nextPixel_ 2500 and count_ 9000, 6500 / 2500 + 1 gives 3 pixels
    // and the next threshold is 10000.
    const uint64_t passed = (count_ - nextPixel_) / bytesPerPixel_ + 1;
    nextPixel_ += passed * bytesPerPixel_;
    Redraw(int32_t(std::min<uint64_t>(passed, uint64_t(rect_.right - rect_.left) + 1)));
    nextRedrawMs_ = now + kLoadingRedrawMs;
}

void LoadingMeter::DrawFrame(Surface* surface) {
    if (!surface || frameWidth_ <= 0) return;
    const int32_t w = frameWidth_;
    // The frame lies outside the bar; the top and bottom strips take the corners, so the side
    // strips do not overlap them.
    const DisplayRect sides[4] = {
        {rect_.left - w, rect_.top - w, rect_.right + w, rect_.top},
        {rect_.left - w, rect_.bottom, rect_.right + w, rect_.bottom + w},
        {rect_.left - w, rect_.top, rect_.left, rect_.bottom},
        {rect_.right, rect_.top, rect_.right + w, rect_.bottom},
    };
    for (const DisplayRect& side : sides) SurfaceFill(surface, &side, framePixel_);
}

void LoadingMeter::FillBar(Surface* surface, int32_t from, int32_t to) {
    if (!surface || to <= from) return;
    const DisplayRect part{from, rect_.top, to, rect_.bottom};
    Retry([&] { return SurfaceFill(surface, &part, barPixel_) != 0; });
}

void LoadingMeter::Redraw(int32_t pixels) {
    ++redraws_;
    // Colours are converted while the frame is pending, from the back buffer's format at that
    // time, and before FillBar needs barPixel_.
    if (framePending_) {
        const PixelFormat format = FormatOf(screen_->BackBuffer());
        framePixel_ = MeterColourToPixel(frameColour_, format);
        DrawFrame(screen_->BackBuffer());
        screen_->Present();
        DrawFrame(screen_->BackBuffer());
        framePending_ = false;
        barPixel_ = MeterColourToPixel(barColour_, format);
    }
    const int32_t from = barEnd_;
    barEnd_ = std::min(barEnd_ + pixels, rect_.right);
    // Once the bar is full, a load longer than the expected total draws nothing more.
    if (barEnd_ == from) return;
    FillBar(screen_->BackBuffer(), from, barEnd_);
    screen_->Present();
    FillBar(screen_->BackBuffer(), from, barEnd_);
}

}  // namespace velmora
