// Videos: the input is written to a file and played by the full-screen
// player over the host decoder, on a window and display in memory, a
// manual clock and a manually mixed sound device (the clock moves only as
// the player sleeps, so a video of any length runs at once). The player
// must keep showing frames: a wait of more than kStallMs without a new
// frame is a finding (a damaged file must play through, not freeze). A
// video still playing after kMostFrames frames is ended by a key, as a
// viewer would.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "host/sound/sound_device.h"
#include "host/video/host_video.h"
#include "platform/base/clock.h"
#include "platform/video/memory_video_display.h"
#include "platform/video/video_fakes.h"
#include "platform/video/video_player.h"

namespace {

using namespace velmora;

// The decoder's own bound on the gap between two frames is 5 s; a second
// more covers the frame interval and the player's loop.
constexpr uint32_t kStallMs = 6000;
constexpr int kMostFrames = 300;

struct Stage {
    ManualClock clock{1000};
    host::SoundDevice* sound = nullptr;
    Stage() {
        SetClock(&clock);
        if (host::SoundDevice::Create(&sound, host::SoundDriveMode::kManual) != host::kDsOk) __builtin_trap();
        UseVideoSoundDevice(sound);
    }
    ~Stage() {
        UseVideoSoundDevice(nullptr);
        sound->Release();
        SetClock(nullptr);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Stage stage;
    const std::string folder = fuzz::ScratchFolder();
    fuzz::WriteBytes(folder, "movie.bin", data, size);

    testing::FakeWindow window;
    MemoryVideoDisplay display;
    VideoPlayer player;
    if (player.Attach(&window, &display, 64, 48) != 1) __builtin_trap();
    uint32_t lastFlip = NowMs();
    int flips = 0;
    display.onFlip = [&](const MemoryVideoDisplay&) {
        lastFlip = NowMs();
        ++flips;
    };
    std::vector<int16_t> mix(2 * 64);
    window.onPeek = [&](testing::FakeWindow& w) {
        stage.sound->Mix(mix.data(), 64);
        if (NowMs() - lastFlip > kStallMs) __builtin_trap();
        if (flips > kMostFrames && w.queue.empty()) w.Type(27);
    };
    player.PlayMovie((folder + "/movie.bin").c_str(), 0);
    player.Detach(1);
    return 0;
}
