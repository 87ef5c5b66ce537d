#include "app/run_instruments.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/frame_functions.h"
#include "app/run_state_dump.h"
#include "app/shell.h"
#include "frontend/shell_screen.h"
#include "game/app_state.h"
#include "gui/surface/gui_display.h"
#include "host/display/surface.h"
#include "host/net/net_service_config.h"
#include "host/system/host_input_script.h"
#include "host/system/host_window.h"
#include "platform/base/clock.h"
#include "platform/base/run_log.h"

namespace velmora {
namespace {

// What the settings switched on, for the whole run.
struct RunInstruments {
    std::unique_ptr<ManualClock> clock;
    SystemClock realClock;
    uint32_t stepMs = 0;
    bool seedSet = false;
    uint32_t seed = 0;
    std::unique_ptr<HostInputScript> script;
    uint32_t frame = 0;
    std::vector<std::string> shots;
    uint32_t shotHoldMs = 0;
    // VELMORA_SHOT_TAKEN: a file the capturer makes once it has the
    // picture, which ends the hold early.
    std::string shotTaken;
    // VELMORA_TRACK_MS: the fortresses' track every so many ms of real
    // time while a game runs, and when it was written last.
    uint32_t trackMs = 0;
    uint64_t trackedAt = 0;
    void (*lastFunction)() = nullptr;
    int lastScreen = -1;
    bool failureLogged = false;
    // VELMORA_FRAME_FILE: the count of frames drawn, written over after
    // each (a driver from outside measures its waits in them).
    std::FILE* frameFile = nullptr;
};

RunInstruments& Instruments() {
    static RunInstruments instruments;
    return instruments;
}

// Holds the frame on screen for `ms` of real time, or until the capturer
// makes the file `taken` (then removed): on a loaded machine a capture may
// come late, and a fixed hold long enough for it would slow every picture.
void HoldForCapture(uint32_t ms, const std::string& taken) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (!taken.empty() && std::remove(taken.c_str()) == 0) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(taken.empty() ? ms : 20));
    }
}

bool ReadNumber(const char* name, uint32_t* value) {
    const char* text = std::getenv(name);
    if (!text || !*text) return false;
    char* end = nullptr;
    const unsigned long n = std::strtoul(text, &end, 10);
    if (*end != '\0') return false;
    *value = uint32_t(n);
    return true;
}

// Channel value 0..255 of a pixel by its mask.
uint8_t Channel(uint32_t pixel, uint32_t mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    const uint32_t top = mask >> shift;
    return uint8_t(((pixel >> shift) & top) * 255 / top);
}

}  // namespace

bool StartRunInstruments() {
    RunInstruments& r = Instruments();
    if (ReadNumber("VELMORA_FRAME_MS", &r.stepMs) && r.stepMs > 0) {
        r.clock = std::make_unique<ManualClock>(0);
        // The program's waits take real time too: what it waits for may be
        // another program (a network game's host answering a joiner).
        r.clock->SetWaitsInRealTime(true);
        SetClock(r.clock.get());
        // The network service keeps real time: the other machines do not
        // step with this program's frames.
        NetServiceConfig config = GetNetServiceConfig();
        config.clock = &r.realClock;
        SetNetServiceConfig(config);
    }
    r.seedSet = ReadNumber("VELMORA_SEED", &r.seed);
    ReadNumber("VELMORA_SHOT_HOLD_MS", &r.shotHoldMs);
    if (const char* taken = std::getenv("VELMORA_SHOT_TAKEN"); taken && *taken) r.shotTaken = taken;
    ReadNumber("VELMORA_TRACK_MS", &r.trackMs);
    if (const char* path = std::getenv("VELMORA_FRAME_FILE"); path && *path) r.frameFile = std::fopen(path, "w");
    if (const char* path = std::getenv("VELMORA_INPUT_SCRIPT"); path && *path) {
        r.script = std::make_unique<HostInputScript>();
        std::string error;
        if (!r.script->Load(path, &error)) {
            std::fprintf(stderr, "Velmora: the input script cannot be used: %s\n", error.c_str());
            r.script.reset();
            return false;
        }
    }
    return true;
}

void StopRunInstruments() {
    RunInstruments& r = Instruments();
    if (r.frameFile) std::fclose(r.frameFile);
    if (r.clock) {
        SetClock(nullptr);
        NetServiceConfig config = GetNetServiceConfig();
        config.clock = nullptr;
        SetNetServiceConfig(config);
    }
    r = RunInstruments();
}

uint32_t RunSeed(uint32_t otherwise) {
    const RunInstruments& r = Instruments();
    const uint32_t seed = r.seedSet ? r.seed : otherwise;
    RunLog("seed\t%u", seed);
    return seed;
}

namespace {

// Logs a change of frame function or shell screen since the last look,
// and tells the input script (its "wait" lines wait for them).
void TraceChanges(RunInstruments& r) {
    if (App.frameFunction != r.lastFunction) {
        r.lastFunction = App.frameFunction;
        const char* name = FrameFunctionName(App.frameFunction);
        RunLog("frame\t%u\t%s", r.frame, name);
        if (r.script) r.script->NoteFrame(name);
    }
    if (int(ShellScreenId) != r.lastScreen) {
        r.lastScreen = int(ShellScreenId);
        RunLog("screen\t%u\t%d", r.frame, r.lastScreen);
        if (r.script) r.script->NoteScreen(r.lastScreen);
    }
}

}  // namespace

void RunInstrumentsBeforeFrame() {
    RunInstruments& r = Instruments();
    TraceChanges(r);
    if (r.clock) r.clock->Advance(r.stepMs);
    if (r.script) {
        HostWindowSystem& windows = CurrentWindowSystem();
        if (r.script->Deliver(r.frame, windows, App.mainWindow, &r.shots)) {
            if (!r.script->Failure().empty() && !r.failureLogged) {
                // The run went wrong; the log says where it stood.
                r.failureLogged = true;
                RunLog("script\t%u\tgave up\t%s", r.frame, r.script->Failure().c_str());
            }
            windows.PostMessage(HostMessage{App.mainWindow, kMsgQuit, 0, 0});
        }
        for (const std::string& faults : r.script->TakeLinkFaults()) {
            std::string error;
            const bool changed = ChangeLinkFaults(faults, &error);
            RunLog("net\t%u\t%s\t%s", r.frame, faults.c_str(), changed ? "changed" : error.c_str());
        }
    }
}

void RunInstrumentsAfterFrame() {
    RunInstruments& r = Instruments();
    TraceChanges(r);
    for (const std::string& shot : r.shots) {
        const bool written = WriteBackBufferPicture(shot);
        // A mark left by a capture that came after the last hold ended
        // must not end this one.
        if (!r.shotTaken.empty()) std::remove(r.shotTaken.c_str());
        RunLog("shot\t%u\t%s\t%s", r.frame, shot.c_str(), written ? "written" : "failed");
        // The frame stays on screen for a capture from outside.
        if (r.shotHoldMs) HoldForCapture(r.shotHoldMs, r.shotTaken);
    }
    r.shots.clear();
    if (r.script)
        for (const std::string& dump : r.script->TakeDumps()) WriteRunStateDump(dump, r.frame);
    if (r.trackMs && App.frameFunction == GameFrame) {
        const uint64_t now = RunLogWallMs();
        if (now - r.trackedAt >= r.trackMs) {
            r.trackedAt = now;
            WriteFortTrack();
        }
    }
    ++r.frame;
    if (r.frameFile) {
        // One line of fixed width, written over: a reader never meets the
        // digits of an earlier, longer count.
        std::rewind(r.frameFile);
        std::fprintf(r.frameFile, "%010u\n", r.frame);
        std::fflush(r.frameFile);
    }
}

uint32_t RunFrameNumber() { return Instruments().frame; }

const char* FrameFunctionName(void (*function)()) {
    struct Named {
        void (*function)();
        const char* name;
    };
    static const Named kNames[] = {
        {&ShellInit, "ShellInit"},           {&ShellFrame, "ShellFrame"},   {&EnterGame, "EnterGame"},
        {&EnterFortressBuilder, "EnterFortressBuilder"}, {&GameFrame, "GameFrame"}, {&LeaveGame, "LeaveGame"},
        {&LeaveFortressBuilder, "LeaveFortressBuilder"}, {&QuitFromGame, "QuitFromGame"},
        {&EmptyFrame, "EmptyFrame"},
    };
    if (!function) return "none";
    for (const Named& n : kNames)
        if (n.function == function) return n.name;
    return "other";
}

bool WriteBackBufferPicture(const std::string& path) {
    Surface* surface = GuiBackSurface;
    if (!surface) return false;
    SurfaceView view;
    if (surface->LockView(&view) != 0) return false;
    std::vector<uint8_t> rgb;
    rgb.reserve(size_t(view.width) * size_t(view.height) * 3);
    const bool indexed = IsPalettized8(view.format);
    for (int32_t y = 0; y < view.height; ++y) {
        for (int32_t x = 0; x < view.width; ++x) {
            uint32_t pixel = 0;
            if (indexed) pixel = view.Row(y)[x];
            else if (view.format.bitCount <= 16) pixel = view.Row16(y)[x];
            else pixel = reinterpret_cast<const uint32_t*>(view.Row(y))[x];
            if (indexed) {
                // The palette is not at hand here: grey levels by index.
                rgb.insert(rgb.end(), {uint8_t(pixel), uint8_t(pixel), uint8_t(pixel)});
            } else {
                rgb.insert(rgb.end(), {Channel(pixel, view.format.redMask), Channel(pixel, view.format.greenMask),
                                       Channel(pixel, view.format.blueMask)});
            }
        }
    }
    surface->Unlock();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fprintf(f, "P6\n%d %d\n255\n", int(view.width), int(view.height));
    const bool ok = std::fwrite(rgb.data(), 1, rgb.size(), f) == rgb.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace velmora
