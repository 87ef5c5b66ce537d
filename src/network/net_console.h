// The console of the network start: a log panel titled "Velmora Console"
// with a scrolling text and a "Close" button (Close cancels the start).
// It is drawn over the screen only while shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

class NetConsole {
public:
    static constexpr const char* kTitle = "Velmora Console";
    static constexpr size_t kMaxText = 32768;

    void Show(bool shown) { shown_ = shown; }
    bool Shown() const { return shown_; }
    // Appends text ("\r\n" ends a line); the oldest text goes when the log
    // passes its limit. The view scrolls to the end.
    void Append(const char* text);
    const std::string& Text() const { return text_; }
    // The log split at line ends.
    std::vector<std::string> Lines() const;
    // Close pressed (or Escape): the window is gone.
    void Close() { closed_ = true; }
    bool Closed() const { return closed_; }

private:
    std::string text_;
    bool shown_ = false;
    bool closed_ = false;
};

}  // namespace velmora
