/*
 * Trims the log from the front and splits it into lines.
 */
#include "network/net_console.h"

namespace velmora {

void NetConsole::Append(const char* text) {
    if (!text) return;
    text_ += text;
    if (text_.size() > kMaxText) {
        size_t cut = text_.size() - kMaxText;
        // Moves the cut past the next line end so the log starts on a whole line; without one, it
        // cuts mid-line.
        const size_t line = text_.find('\n', cut);
        if (line != std::string::npos) cut = line + 1;
        text_.erase(0, cut);
    }
}

std::vector<std::string> NetConsole::Lines() const {
    std::vector<std::string> lines(1);
    for (char c : text_) {
        if (c == '\r') continue;
        if (c == '\n') lines.emplace_back();
        else lines.back() += c;
    }
    return lines;
}

}  // namespace velmora
