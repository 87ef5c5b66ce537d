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
//   wait screen N [LIMIT]   the script stops here until the program has
//   wait frame NAME [LIMIT] entered shell screen N (frame function NAME,
//                        "GameFrame") since the last input the script
//                        delivered (move, button, click, key, press,
//                        release, text; before the first input: since the
//                        start). As with "await", the frame count stands
//                        still meanwhile, the frames after it count from
//                        the frame the screen was met, and after LIMIT
//                        frames (default kDefaultAwaitLimit) the script
//                        gives up: Failure() names what it waited for and
//                        the program is asked to end.
//   net FAULTS           this machine's link has other faults from this
//                        frame on (the keys of VELMORA_NET_FAULTS over
//                        those in force; "dead=1" cuts it without a word,
//                        "dead=0" mends it): a bad stretch of a run, or a
//                        dead link, placed on the frame clock
//   quit                 the program is asked to end
// "signal" and "await" line up several programs run side by side (a
// network game), which no frame number can do. "wait" lines a script up
// with the program itself: how many frames a screen takes to come (a
// title timed in milliseconds, a load, a click sound that must end before
// its button acts) then never shifts the input after it. A screen counts
// only when entered after the last input, so a wait just after the click
// that leaves a screen is not met by that screen's own earlier arrival
// (nor by the screen still showing while the click's sound plays); a
// shot or dump between them changes nothing. A screen the program passes
// through between two frames' looks (entered and left within one frame
// function) is never noted.
// Input goes where the devices' own input goes: the mouse and keyboard
// hooks and the window's messages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/system/window_messages.h"

namespace velmora {

class HostWindowSystem;

struct HostScriptEvent {
    enum class Kind { Move, Down, Up, Click, Key, Press, Release, Text, Shot, Dump, Signal, Await, Wait, Net, Quit };
    uint32_t frame = 0;
    Kind kind = Kind::Move;
    int button = 0;  // 0 left, 1 right, 2 middle
    int x = 0, y = 0;
    uint32_t virtualKey = 0;
    // Typed characters, the picture's, dump's or awaited file, the faults;
    // for a wait
    // what it waits for ("screen 5", "frame GameFrame").
    std::string text;
    uint32_t limit = 0;  // await, wait: frames to wait at most
};

class HostInputScript {
public:
    static constexpr uint32_t kDefaultAwaitLimit = 20000;

    // Reads a script; false with the line and its fault in error.
    bool Parse(const std::string& script, std::string* error);
    bool Load(const std::string& path, std::string* error);

    // Delivers the input events of frame `frame` (and the key-ups of the
    // frame before); the pictures asked for after it are added to shots,
    // and true is returned when the script asks to quit at this frame (or
    // gave up waiting). `frame` counts the program's frames; the script's
    // own count lags behind it by the frames spent waiting.
    bool Deliver(uint32_t frame, HostWindowSystem& windows, WindowHandle window, std::vector<std::string>* shots);
    // The program entered shell screen `screen` / frame function `name`
    // (the run's frame functions by name, as its run log writes them).
    void NoteScreen(int screen);
    void NoteFrame(const std::string& name);
    // The dumps asked for by the frames delivered since the last call.
    std::vector<std::string> TakeDumps();
    // The "net" lines' faults delivered since the last call, in order.
    std::vector<std::string> TakeLinkFaults();
    // Whether the script stands at an "await" whose file is missing or a
    // "wait" not yet met.
    bool Waiting() const { return waitingSince_ != kNotWaiting; }
    // Empty, or why the script gave up ("await FILE: ... frames", "wait
    // screen 5: ... frames").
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
    std::vector<std::string> linkFaults_;
    std::string failure_;
    // What the program entered since the last input ("screen 5", "frame
    // GameFrame"), each once.
    std::vector<std::string> entered_;
};

}  // namespace velmora
