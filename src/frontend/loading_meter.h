// LoadingMeter: while a mission loads, a bar grows across a background
// picture in step with the bytes the file layer reads. The total a mission
// takes is remembered per mission key in the registry ("KMissionHash<key>")
// so the bar fills in step with the real load the next time; a built-in
// table seeds the values the first time.
#pragma once

#include <cstdint>

#include "host/display/pixel_format.h"
#include "host/display/surface.h"
#include "platform/file/file_observer.h"

namespace velmora {

// {left, top, right, bottom}.
struct LoadingMeterRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// The total a mission without a stored value is expected to read.
inline constexpr uint32_t kDefaultMissionBytes = 460800;
// Redraws are at least this far apart however often the file layer reads.
inline constexpr uint32_t kLoadingRedrawMs = 100;

struct MissionBytesSeed {
    int32_t key;
    uint32_t bytes;
};
inline constexpr int kMissionBytesSeedCount = 78;
extern const MissionBytesSeed MissionBytesSeeds[kMissionBytesSeedCount];

// The registry value's name of a mission key ("KMissionHash31").
void MissionBytesValueName(int32_t key, char* out, int size);
// The stored total of a mission; kDefaultMissionBytes when missing or 0.
uint32_t ReadMissionBytes(int32_t key);
void WriteMissionBytes(int32_t key, uint32_t bytes);
// Writes the seed table's amount for every key that has no readable value
// (stored values are kept).
void SeedMissionBytes();

// A 0x00BBGGRR colour as a pixel of the format: 5-6-5 when the green mask
// is 0x07E0, else 5-5-5; in 8-bit formats the nearest entry of palette
// (256 entries of {r, g, b, flags}, null: the current palette).
uint32_t MeterColourToPixel(uint32_t bgr, const PixelFormat& format, const PaletteEntry* palette = nullptr);

// The surfaces the meter draws on and how it presents a frame: the 2D
// layer's back buffer and flip by default; tests give their own.
class LoadingMeterScreen {
public:
    virtual ~LoadingMeterScreen() = default;
    virtual Surface* BackBuffer() = 0;
    // Shows the back buffer (the pages exchange); false when it failed.
    virtual bool Present() = 0;
    // The background picture in a surface of the display's format (a new
    // reference), null when it cannot be loaded.
    virtual Surface* LoadPicture(const char* name) = 0;
    // The hold flag of the program's mouse (kept over the load).
    virtual bool MouseHold() = 0;
    virtual void SetMouseHold(bool hold) = 0;
};
LoadingMeterScreen& DefaultLoadingMeterScreen();

class LoadingMeter : public FileObserver {
public:
    // frameWidth: pixels of the frame drawn round the bar (0: none);
    // frameValue is kept for the caller's sake.
    LoadingMeter(int32_t id, const LoadingMeterRect& rect, uint32_t barColour, const char* backgroundImage,
                 int32_t frameWidth, uint32_t frameColour, int32_t frameValue);
    ~LoadingMeter() override;
    LoadingMeter(const LoadingMeter&) = delete;
    LoadingMeter& operator=(const LoadingMeter&) = delete;

    // Counts the bytes of a read; redraws when a pixel's worth was passed
    // and the last redraw is kRedrawMs old.
    virtual void Advance(long bytes);
    void OnFileData(int direction, const char* name, long bytes) override;

    // The load failed: the count is not stored.
    void Abort() { aborted_ = true; }
    // The owner is done with the load (the count is then stored on deletion).
    void MarkFinished() { finished_ = true; }
    bool finished() const { return finished_; }

    int32_t id() const { return id_; }
    // The bar's rectangle with even left and right edges.
    const LoadingMeterRect& rect() const { return rect_; }
    uint32_t total() const { return total_; }
    uint32_t bytesPerPixel() const { return bytesPerPixel_; }
    uint64_t count() const { return count_; }
    int32_t barEnd() const { return barEnd_; }
    int32_t redraws() const { return redraws_; }

private:
    void Redraw(int32_t pixels);
    void DrawFrame(Surface* surface);
    void FillBar(Surface* surface, int32_t from, int32_t to);

    int32_t id_;
    LoadingMeterRect rect_;
    int32_t barEnd_;
    uint32_t total_ = kDefaultMissionBytes;
    uint32_t bytesPerPixel_ = 1;
    uint64_t count_ = 0;
    uint64_t nextPixel_ = 0;
    uint32_t nextRedrawMs_ = 0;
    uint32_t barColour_;
    uint32_t frameColour_;
    uint32_t barPixel_ = 0;
    uint32_t framePixel_ = 0;
    int32_t frameWidth_;
    [[maybe_unused]] int32_t frameValue_;  // kept as the caller gave it; nothing reads it
    bool framePending_ = true;
    bool keptHold_ = false;
    bool aborted_ = false;
    bool finished_ = false;
    int32_t redraws_ = 0;
    LoadingMeterScreen* screen_;
};

// The loading meter on screen; null when none.
extern LoadingMeter* CurrentLoadingMeter;

}  // namespace velmora
