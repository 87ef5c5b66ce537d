// Command-line switches: the input, split at NUL bytes, is the program's
// argument list. Its joined line goes to ParseSwitches (cut at 255
// characters there), as the start-up does, and the list to WantsHelp; the
// input as one line too. Every setting must keep one of its values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/switches.h"

namespace {

bool Valid(const velmora::SwitchSettings& s) {
    auto flag = [](int32_t v) { return v == 0 || v == 1; };
    return flag(s.fullScreen) && flag(s.introVideos) && flag(s.fastMouse) && flag(s.systemKeyBlock) &&
           flag(s.loadDefaultSettings) && flag(s.missionSelect) && s.width == 640 && s.height == 480 &&
           s.bitsPerPixel == 16;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora;
    std::vector<std::string> arguments{"velmora"};
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            arguments.push_back(current);
            current.clear();
        } else {
            current += char(data[i]);
        }
    }
    arguments.push_back(current);
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int argc = int(arguments.size());
    WantsHelp(argc, argv.data());
    const std::string line = JoinCommandLine(argc, argv.data());
    SwitchSettings joined;
    ParseSwitches(line.c_str(), &joined);
    if (!Valid(joined)) std::abort();
    const std::string whole(reinterpret_cast<const char*>(data), size);
    SwitchSettings raw;
    ParseSwitches(whole.c_str(), &raw);
    if (!Valid(raw)) std::abort();
    ParseSwitches(nullptr, &raw);
    return 0;
}
