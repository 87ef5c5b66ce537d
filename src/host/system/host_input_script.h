// A host input script: the player's input for a run without a player, given
// by frame in a text file (the environment setting VELMORA_INPUT_SCRIPT
// names it). Each line is "<frame> <event> <arguments>"; '#' starts a
// comment. Events:
//   move X Y             the mouse moves to X, Y
//   down B X Y / up B X Y  button B (left, right, middle) at X, Y
//   click X Y            left down and up at X, Y
//   key VK               virtual key VK goes down now and up next frame
//   text CHARACTERS      characters typed (the rest of the line)
//   shot FILE            the picture on screen after this frame
//   dump                 the game's state after this frame into the run log
//   quit                 the program is asked to end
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
    enum class Kind { Move, Down, Up, Click, Key, Text, Shot, Dump, Quit };
    uint32_t frame = 0;
    Kind kind = Kind::Move;
    int button = 0;  // 0 left, 1 right, 2 middle
    int x = 0, y = 0;
    uint32_t virtualKey = 0;
    std::string text;  // typed characters or the picture's file
};

class HostInputScript {
public:
    // Reads a script; false with the line and its fault in error.
    bool Parse(const std::string& script, std::string* error);
    bool Load(const std::string& path, std::string* error);

    // Delivers the input events of frame `frame` (and the key-ups of the
    // frame before); the pictures asked for after it are added to shots,
    // dump is set when the state after it is asked for, and true is
    // returned when the script asks to quit at this frame.
    bool Deliver(uint32_t frame, HostWindowSystem& windows, WindowHandle window, std::vector<std::string>* shots,
                 bool* dump = nullptr);

    const std::vector<HostScriptEvent>& Events() const { return events_; }
    // The last frame any event names (0 for an empty script).
    uint32_t LastFrame() const;

private:
    std::vector<HostScriptEvent> events_;
    std::vector<uint32_t> held_;  // keys to release next frame
    uint64_t buttons_ = 0;        // mouse buttons down
    size_t next_ = 0;
};

}  // namespace velmora
