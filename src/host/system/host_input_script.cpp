/*
 * Turns a text script into events sorted by frame and plays them into one window as mouse, key and
 * character input. Parse (or Load, which reads a file and calls it) fills the event list; Deliver,
 * called with a rising frame number, sends what is due and returns true when the run should end.
 * Await and Wait events hold back all that follows them and shift it later by the time they took.
 * NoteScreen and NoteFrame supply the names that Wait looks for, so the program has to report them
 * between calls of Deliver. Dump and net requests pile up until they are taken.
 */
#include "host/system/host_input_script.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "host/input/host_keyboard.h"
#include "host/input/host_mouse.h"
#include "host/system/host_window.h"

namespace velmora {
namespace {

// The index chosen here picks the entry in each of DeliverButton's tables, so the two must keep
// the same order. An unknown name leaves *button untouched.
bool ButtonOf(const std::string& name, int* button) {
    if (name == "left") *button = 0;
    else if (name == "right") *button = 1;
    else if (name == "middle") *button = 2;
    else return false;
    return true;
}

// held: the buttons down, as a mouse message's wParam carries them.
void DeliverMove(HostWindowSystem& windows, WindowHandle window, uint64_t held, int x, int y) {
    // Input goes two ways, to the host's mouse layer and to the window's message queue, so code
    // reading either one sees the move.
    HostDeliverMouseMessage(kHostMouseMove, x, y);
    windows.PostMessage(HostMessage{window, kMsgMouseMove, held, PackPoint(x, y)});
}

void DeliverButton(HostWindowSystem& windows, WindowHandle window, uint64_t& held, int button, bool down, int x,
                   int y) {
    static constexpr uint32_t kDown[] = {kHostLeftDown, kHostRightDown, kHostMiddleDown};
    static constexpr uint32_t kUp[] = {kHostLeftUp, kHostRightUp, kHostMiddleUp};
    static constexpr uint64_t kBit[] = {kMouseKeyLeft, kMouseKeyRight, kMouseKeyMiddle};
    static constexpr uint32_t kMessage[] = {kMsgLButtonDown, kMsgRButtonDown, kMsgMButtonDown};
    HostDeliverMouseMessage(down ? kDown[button] : kUp[button], x, y);
    // held changes before the message is posted: a down message carries its own button's bit, an
    // up message no longer does. With left and right held, releasing right posts the left bit
    // alone.
    if (down) held |= kBit[button];
    else held &= ~kBit[button];
    // Adding 1 relies on each button's up message being numbered directly after its down message.
    windows.PostMessage(HostMessage{window, kMessage[button] + (down ? 0u : 1u), held, PackPoint(x, y)});
}

void DeliverKey(HostWindowSystem& windows, WindowHandle window, uint32_t vk, bool up) {
    HostKeyEvent e;
    e.virtualKey = vk;
    e.keyUp = up;
    HostDeliverKeyEvent(e);
    windows.PostMessage(HostMessage{window, up ? kMsgKeyUp : kMsgKeyDown, vk, PackKeyData(0, false, false, up, up)});
    // The control characters a key types (Backspace, Tab, Enter, Esc).
    if (!up && (vk == 8 || vk == 9 || vk == 13 || vk == 27))
        windows.PostMessage(HostMessage{window, kMsgChar, vk, PackKeyData(0, false, false, false, false)});
}

// The optional LIMIT at the end of an await or wait line: the default when
// the line ends, false when anything but one number follows.
bool ReadLimit(std::istringstream& in, uint32_t* limit) {
    *limit = HostInputScript::kDefaultAwaitLimit;
    std::string word;
    if (!(in >> word)) return true;
    // Nine digits at most keep the value, up to 999999999, inside 32 bits and stoul from throwing.
    // A sign is not a digit, so "-5" is refused too.
    if (word.find_first_not_of("0123456789") != std::string::npos || word.size() > 9) return false;
    *limit = uint32_t(std::stoul(word));
    std::string rest;
    return !(in >> rest);
}

// The kinds that reach the program as input; Deliver forgets the entered names before each of
// them.
bool IsInput(HostScriptEvent::Kind kind) {
    using Kind = HostScriptEvent::Kind;
    return kind == Kind::Move || kind == Kind::Down || kind == Kind::Up || kind == Kind::Click ||
           kind == Kind::Key || kind == Kind::Press || kind == Kind::Release || kind == Kind::Text;
}

}  // namespace

// Drops the earlier script's events and progress first, so one object can take script after
// script. A false return leaves the events read before the bad line in the list, unsorted.
bool HostInputScript::Parse(const std::string& script, std::string* error) {
    std::string ignored;
    if (!error) error = &ignored;
    events_.clear();
    held_.clear();
    next_ = 0;
    lag_ = 0;
    waitingSince_ = kNotWaiting;
    dumps_.clear();
    linkFaults_.clear();
    failure_.clear();
    entered_.clear();
    std::istringstream lines(script);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // A # cuts the line wherever it stands, even inside text: "10 text a#b" types only "a".
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream in(line);
        HostScriptEvent e;
        std::string word;
        // A line without a leading number is passed over if blank or only a comment. The \r in the
        // test lets blank lines of CRLF files through.
        if (!(in >> e.frame)) {
            if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
            *error = "line " + std::to_string(number) + ": no frame number";
            return false;
        }
        in >> word;
        // With nothing after the frame number, word stays empty, matches no branch and is refused
        // at the end.
        bool ok = true;
        if (word == "move") {
            e.kind = HostScriptEvent::Kind::Move;
            ok = bool(in >> e.x >> e.y);
        } else if (word == "down" || word == "up") {
            e.kind = word == "down" ? HostScriptEvent::Kind::Down : HostScriptEvent::Kind::Up;
            std::string button;
            ok = bool(in >> button >> e.x >> e.y) && ButtonOf(button, &e.button);
        } else if (word == "click") {
            e.kind = HostScriptEvent::Kind::Click;
            ok = bool(in >> e.x >> e.y);
        } else if (word == "key" || word == "press" || word == "release") {
            e.kind = word == "key"     ? HostScriptEvent::Kind::Key
                     : word == "press" ? HostScriptEvent::Kind::Press
                                       : HostScriptEvent::Kind::Release;
            ok = bool(in >> e.virtualKey) && e.virtualKey > 0 && e.virtualKey < 256;
        } else if (word == "text" || word == "shot" || word == "dump" || word == "signal" || word == "net") {
            e.kind = word == "text"   ? HostScriptEvent::Kind::Text
                     : word == "shot" ? HostScriptEvent::Kind::Shot
                     : word == "dump" ? HostScriptEvent::Kind::Dump
                     : word == "net"  ? HostScriptEvent::Kind::Net
                                      : HostScriptEvent::Kind::Signal;
            // Takes the rest of the line, inner spaces included, so paths and typed text may
            // contain them.
            std::getline(in >> std::ws, e.text);
            while (!e.text.empty() && (e.text.back() == '\r' || e.text.back() == ' ')) e.text.pop_back();
            ok = !e.text.empty();
        } else if (word == "await") {
            e.kind = HostScriptEvent::Kind::Await;
            // The path is a single word here, since a limit may follow it.
            ok = bool(in >> e.text) && ReadLimit(in, &e.limit);
        } else if (word == "wait") {
            e.kind = HostScriptEvent::Kind::Wait;
            std::string what, name;
            ok = bool(in >> what >> name);
            if (ok && what == "screen") {
                // A screen number, written as the run log writes it.
                ok = name.find_first_not_of("0123456789") == std::string::npos && name.size() <= 9;
                // Drops leading zeros: "007" becomes "7", which equals the string NoteScreen
                // builds. Wait compares whole strings, so "screen 007" would never be met.
                if (ok) name = std::to_string(std::stoul(name));
            } else {
                ok = ok && what == "frame";
            }
            e.text = what + " " + name;
            ok = ok && ReadLimit(in, &e.limit);
        } else if (word == "quit") {
            e.kind = HostScriptEvent::Kind::Quit;
        } else {
            ok = false;
        }
        if (!ok) {
            *error = "line " + std::to_string(number) + ": cannot read \"" + line + "\"";
            return false;
        }
        events_.push_back(e);
    }
    // In frame order; events of one frame keep the order written.
    std::stable_sort(events_.begin(), events_.end(),
                     [](const HostScriptEvent& a, const HostScriptEvent& b) { return a.frame < b.frame; });
    return true;
}

// A file that cannot be opened leaves the script already loaded as it was; an empty file parses to
// a script without events.
bool HostInputScript::Load(const std::string& path, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        if (error) *error = "cannot open " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), error);
}

namespace {

void NoteEntered(std::vector<std::string>& entered, std::string what) {
    // Each name is kept once, however often it is entered between two inputs.
    if (std::find(entered.begin(), entered.end(), what) == entered.end()) entered.push_back(std::move(what));
}

}  // namespace

void HostInputScript::NoteScreen(int screen) { NoteEntered(entered_, "screen " + std::to_string(screen)); }

void HostInputScript::NoteFrame(const std::string& name) { NoteEntered(entered_, "frame " + name); }

// Counted in the script's own frames; time spent in waits comes on top.
uint32_t HostInputScript::LastFrame() const { return events_.empty() ? 0 : events_.back().frame; }

bool HostInputScript::Deliver(uint32_t frame, HostWindowSystem& windows, WindowHandle window,
                              std::vector<std::string>* shots) {
    // A Key event stays down until the next call. This runs before the failure check, so a failed
    // script still lets its keys go.
    for (uint32_t vk : held_) DeliverKey(windows, window, vk, true);
    held_.clear();
    if (!failure_.empty()) return true;
    bool quit = false;
    // Testing frame >= lag_ first keeps the unsigned subtraction from wrapping. With a lag of 30,
    // an event written for frame 120 is sent at 150.
    while (next_ < events_.size() && frame >= lag_ && events_[next_].frame <= frame - lag_) {
        const HostScriptEvent& e = events_[next_];
        if (e.kind == HostScriptEvent::Kind::Await || e.kind == HostScriptEvent::Kind::Wait) {
            const bool await = e.kind == HostScriptEvent::Kind::Await;
            std::error_code error;
            // The error_code form makes a path that cannot be checked count as not there yet,
            // instead of throwing.
            const bool met = await ? std::filesystem::exists(e.text, error)
                                   : std::find(entered_.begin(), entered_.end(), e.text) != entered_.end();
            if (!met) {
                if (waitingSince_ == kNotWaiting) waitingSince_ = frame;
                // Leaving the loop without moving next_ tries the same wait again on the next
                // call. First unmet at frame 100 with limit 5, it holds through 104 and fails at
                // 105; limit 0 fails at once.
                if (frame - waitingSince_ < e.limit) break;
                failure_ = (await ? "await " : "wait ") + e.text + (await ? ": not there after " : ": not entered after ") +
                           std::to_string(e.limit) + " frames";
                return true;
            }
            // The script's frame goes on from the wait's own frame.
            waitingSince_ = kNotWaiting;
            // A wait written for frame 100 and met at 130 gives a lag of 30. The loop's condition
            // ensures frame is at least e.frame plus the old lag, so this cannot wrap.
            lag_ = std::max(lag_, frame - e.frame);
            ++next_;
            continue;
        }
        ++next_;
        // What the program enters from now on may be this input's doing.
        if (IsInput(e.kind)) entered_.clear();
        switch (e.kind) {
            case HostScriptEvent::Kind::Move: DeliverMove(windows, window, buttons_, e.x, e.y); break;
            case HostScriptEvent::Kind::Down:
            case HostScriptEvent::Kind::Up:
                // The move comes first so that the pointer is already at the spot when the button
                // changes. buttons_ lasts across calls, so moves between a down and its up carry
                // the held button, as a drag does.
                DeliverMove(windows, window, buttons_, e.x, e.y);
                DeliverButton(windows, window, buttons_, e.button, e.kind == HostScriptEvent::Kind::Down, e.x, e.y);
                break;
            case HostScriptEvent::Kind::Click:
                DeliverMove(windows, window, buttons_, e.x, e.y);
                DeliverButton(windows, window, buttons_, 0, true, e.x, e.y);
                DeliverButton(windows, window, buttons_, 0, false, e.x, e.y);
                break;
            case HostScriptEvent::Kind::Key:
                DeliverKey(windows, window, e.virtualKey, false);
                // Remembered for release at the start of the next call; Press is not, and stays
                // down until a Release event.
                held_.push_back(e.virtualKey);
                break;
            case HostScriptEvent::Kind::Press: DeliverKey(windows, window, e.virtualKey, false); break;
            case HostScriptEvent::Kind::Release: DeliverKey(windows, window, e.virtualKey, true); break;
            case HostScriptEvent::Kind::Text:
                // Only character messages are posted, with no key events, and bytes outside
                // printable ASCII are skipped. The unsigned type keeps bytes from 128 up from
                // turning negative.
                for (unsigned char c : e.text)
                    if (c >= 32 && c <= 126) windows.PostMessage(HostMessage{window, kMsgChar, c, 1});
                break;
            case HostScriptEvent::Kind::Shot:
                if (shots) shots->push_back(e.text);
                break;
            case HostScriptEvent::Kind::Dump: dumps_.push_back(e.text); break;
            case HostScriptEvent::Kind::Net: linkFaults_.push_back(e.text); break;
            case HostScriptEvent::Kind::Signal: {
                // Made if missing; a file already there is left as it is (a
                // signal names a mark, never a file to empty).
                std::ofstream made(e.text, std::ios::app);
                break;
            }
            case HostScriptEvent::Kind::Await:
            case HostScriptEvent::Kind::Wait: break;  // handled above
            // The loop goes on, so other events due in this call are still sent before true is
            // returned.
            case HostScriptEvent::Kind::Quit: quit = true; break;
        }
    }
    return quit;
}

std::vector<std::string> HostInputScript::TakeLinkFaults() {
    // Swapping with an empty list hands each request over once, in the order it came due.
    std::vector<std::string> out;
    out.swap(linkFaults_);
    return out;
}

std::vector<std::string> HostInputScript::TakeDumps() {
    std::vector<std::string> out;
    out.swap(dumps_);
    return out;
}

}  // namespace velmora
