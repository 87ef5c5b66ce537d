// A host input script: the player's input for a run without a player, given
// by frame in a text file (the environment setting VELMORA_INPUT_SCRIPT
// names it). Each line is "<frame> <event> <arguments>"; '#' starts a
// comment. Events:
//   move X Y             the mouse moves to X, Y
//   down B X Y / up B X Y  button B (left, right, middle) at X, Y
//   click X Y            left down and up at X, Y
//   key VK               virtual key VK goes down now and up next frame
//   press VK / release VK  virtual key VK goes down and stays down until
//                        its release (a fortress flown for a while)
//   text CHARACTERS      characters typed (the rest of the line)
//   shot FILE            the picture on screen after this frame
//   dump NAME            the program's state after this frame, into its run
//                        log under NAME (what that holds is the program's
//                        business; the script only hands the name over)
//   signal FILE          FILE is made (empty), for other programs to await
//   await FILE [LIMIT]   the script stops here until FILE exists: its frame
//                        count stands still meanwhile, so the frames after
//                        it count from the frame FILE was found. After LIMIT
//                        frames of waiting (default kDefaultAwaitLimit) the
//                        script gives up: Failure() names the file and the
//                        program is asked to end.
//   wait WHAT... [LIMIT] the script stops here until the program says that
//                        WHAT holds (the program's state test, e.g.
//                        "screen 11", "frame GameFrame"), counting frames
//                        and giving up as "await" does
//   quit                 the program is asked to end
// "signal" and "await" line up several programs run side by side (a
// network game), which no frame number can do; "wait" lines a script up
// with the program's own pace (a title timed by the real clock).
// Input goes where the devices' own input goes: the mouse and keyboard
// hooks and the window's messages.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/system/window_messages.h"

namespace velmora {

class HostWindowSystem;

struct HostScriptEvent {
    enum class Kind { Move, Down, Up, Click, Key, Press, Release, Text, Shot, Dump, Signal, Await, Wait, Quit };
    uint32_t frame = 0;
    Kind kind = Kind::Move;
    int button = 0;  // 0 left, 1 right, 2 middle
    int x = 0, y = 0;
    uint32_t virtualKey = 0;
    std::string text;  // typed characters, the picture's, dump's or awaited file, the state waited for
    uint32_t limit = 0;  // await, wait: frames to wait at most
};

class HostInputScript {
public:
    static constexpr uint32_t kDefaultAwaitLimit = 20000;

    // Reads a script; false with the line and its fault in error.
    bool Parse(const std::string& script, std::string* error);
    bool Load(const std::string& path, std::string* error);
    // What answers a "wait": whether the program's state WHAT holds now.
    // Without one no wait ever ends (the script gives up at its limit).
    using StateTest = std::function<bool(const std::string& what)>;
    void SetStateTest(StateTest test) { stateTest_ = std::move(test); }

    // Delivers the input events of frame `frame` (and the key-ups of the
    // frame before); the pictures asked for after it are added to shots,
    // and true is returned when the script asks to quit at this frame (or
    // gave up waiting). `frame` counts the program's frames; the script's
    // own count lags behind it by the frames spent waiting.
    bool Deliver(uint32_t frame, HostWindowSystem& windows, WindowHandle window, std::vector<std::string>* shots);
    // The dumps asked for by the frames delivered since the last call.
    std::vector<std::string> TakeDumps();
    // Whether the script stands at an "await" whose file is missing or a
    // "wait" whose state does not hold yet.
    bool Waiting() const { return waitingSince_ != kNotWaiting; }
    // Empty, or why the script gave up ("await FILE: ... frames").
    const std::string& Failure() const { return failure_; }

    const std::vector<HostScriptEvent>& Events() const { return events_; }
    // The last frame any event names (0 for an empty script).
    uint32_t LastFrame() const;

private:
    std::vector<HostScriptEvent> events_;
    std::vector<uint32_t> held_;  // keys to release next frame
    uint64_t buttons_ = 0;        // mouse buttons down
    size_t next_ = 0;
    // The script's frame is the program's frame less lag_.
    uint32_t lag_ = 0;
    static constexpr uint32_t kNotWaiting = UINT32_MAX;
    uint32_t waitingSince_ = kNotWaiting;  // program frame the await began
    std::vector<std::string> dumps_;
    std::string failure_;
    StateTest stateTest_;
};

}  // namespace velmora
