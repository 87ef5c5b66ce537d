// The command-line switches.
//
// The command line (at most 255 characters; the rest is cut) is split into
// tokens at blanks and "/"; leading "-" of a token is dropped, so "/window",
// "-window" and "--window" are the same switch. Tokens compare without
// regard to letter case; unknown tokens are ignored; a later switch
// overrides an earlier one.
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

inline constexpr int kSwitchNameCount = 18;
inline constexpr int kCommandLineBufferSize = 256;

// The switch-name table; entries 0, 1, 8 to 12 and 13 (the career pages'
// mission-number entry) have an effect, the others are kept free (empty)
// for later switches.
extern const char* const kSwitchNames[kSwitchNameCount];

struct SwitchSettings {
    int32_t fullScreen = 1;
    int32_t width = 640;
    int32_t height = 480;
    int32_t bitsPerPixel = 16;
    int32_t introVideos = 1;
    int32_t fastMouse = 1;
    int32_t systemKeyBlock = 1;
    int32_t loadDefaultSettings = 0;
    int32_t missionSelect = 0;
};

// Applies the switches of the command line to the settings.
void ParseSwitches(const char* commandLine, SwitchSettings* settings);

// The command line of argv[1..], joined with blanks.
std::string JoinCommandLine(int argc, char** argv);

// Whether the command line asks for the help text ("help", "h" or "?").
bool WantsHelp(int argc, char** argv);
// The help text listing every switch.
const char* SwitchHelpText();

}  // namespace velmora
