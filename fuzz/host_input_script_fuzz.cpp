// The host input script: any text is read (or refused with a named line);
// a script read is delivered frame by frame to a headless window without
// fault, and every event comes out at most once; all of them when nothing
// in the script waits. The program here enters screens 0..15 in turn and
// the frame functions ShellFrame and GameFrame on every frame: a "wait"
// for anything else is never met and holds back every event after it. The
// files that "signal" makes land in a scratch folder of the run's own,
// never beside the sources.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/system/host_input_script.h"
#include "host/system/host_window.h"

namespace {
// The scratch folder of this process, removed as it ends.
std::string& ScratchFolder() {
    static std::string folder;
    return folder;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* tmp = std::getenv("TMPDIR");
    std::string& folder = ScratchFolder();
    folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/velmora-script-fuzz-XXXXXX";
    if (!mkdtemp(folder.data()) || chdir(folder.c_str()) != 0) __builtin_trap();
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(ScratchFolder(), ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora;
    HostInputScript script;
    std::string error;
    if (!script.Parse(std::string(reinterpret_cast<const char*>(data), size), &error)) {
        if (error.rfind("line ", 0) != 0) __builtin_trap();
        return 0;
    }
    // A signal makes its file: only plain names, inside the scratch folder.
    bool waits = false;
    for (const HostScriptEvent& e : script.Events()) {
        if (e.kind == HostScriptEvent::Kind::Signal && (e.text.find('/') != std::string::npos || e.text.empty() || e.text[0] == '.'))
            return 0;
        if (e.kind == HostScriptEvent::Kind::Await || e.kind == HostScriptEvent::Kind::Wait) waits = true;
    }
    // What the program below enters: screen `step` % 16, both frame functions.
    constexpr int kScreens = 16;
    auto enteredHere = [](const std::string& what) {
        if (what == "frame ShellFrame" || what == "frame GameFrame") return true;
        if (what.rfind("screen ", 0) != 0) return false;
        const std::string number = what.substr(7);
        return number.size() <= 2 && std::stoi(number) < kScreens;
    };
    // The shots before the first wait that can never be met: no more come out.
    size_t shotsBeforeHold = SIZE_MAX;
    size_t shotsSoFar = 0;
    for (const HostScriptEvent& e : script.Events()) {
        if (e.kind == HostScriptEvent::Kind::Wait && !enteredHere(e.text)) {
            shotsBeforeHold = shotsSoFar;
            break;
        }
        if (e.kind == HostScriptEvent::Kind::Shot) ++shotsSoFar;
    }
    HeadlessWindowSystem windows;
    const WindowHandle window = windows.CreateMainWindow("fuzz", 640, 480, false, nullptr);
    std::vector<std::string> shots;
    size_t expectedShots = 0;
    for (const HostScriptEvent& e : script.Events())
        if (e.kind == HostScriptEvent::Kind::Shot) ++expectedShots;
    // Frames beyond the last event: a few, not billions.
    const uint32_t last = script.LastFrame();
    uint32_t frame = 0;
    for (int step = 0; step < 64 && frame <= last; ++step, frame = frame + 1 + (last - frame) / 8) {
        script.NoteScreen(step % kScreens);
        script.NoteFrame("ShellFrame");
        script.NoteFrame("GameFrame");
        script.Deliver(frame, windows, window, &shots);
        HostMessage m;
        while (windows.PeekMessage(&m)) {
        }
    }
    script.Deliver(last, windows, window, &shots);
    // An await may hold the rest back (its file missing, or the frames after
    // it counting from when it was found); nothing comes out twice.
    if (shots.size() > expectedShots || (!waits && shots.size() != expectedShots)) __builtin_trap();
    if (shots.size() > shotsBeforeHold) __builtin_trap();
    // Giving up names the await or wait.
    const std::string& failure = script.Failure();
    if (!failure.empty() && failure.rfind("await ", 0) != 0 && failure.rfind("wait ", 0) != 0) __builtin_trap();
    return 0;
}
