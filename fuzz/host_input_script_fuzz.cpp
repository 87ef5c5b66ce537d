// The host input script: any text is read (or refused with a named line);
// a script read is delivered frame by frame to a headless window without
// fault, and every event comes out once.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/system/host_input_script.h"
#include "host/system/host_window.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora;
    HostInputScript script;
    std::string error;
    if (!script.Parse(std::string(reinterpret_cast<const char*>(data), size), &error)) {
        if (error.rfind("line ", 0) != 0) __builtin_trap();
        return 0;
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
        script.Deliver(frame, windows, window, &shots);
        HostMessage m;
        while (windows.PeekMessage(&m)) {
        }
    }
    script.Deliver(last, windows, window, &shots);
    if (shots.size() != expectedShots) __builtin_trap();
    return 0;
}
