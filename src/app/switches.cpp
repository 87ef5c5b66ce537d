/*
 * Turns the command line into start-up settings. JoinCommandLine makes one string of the
 * arguments, and ParseSwitches cuts a copy of it into tokens and hands each to Apply, which looks
 * it up in the name table and writes the fields it stands for. Fields that no switch names keep
 * the caller's values. WantsHelp works on the arguments themselves, apart from that path.
 */
#include "app/switches.h"

#include <strings.h>

#include <cstring>

namespace velmora {

// Apply refers to these entries by position, so a name that moves needs its number changed there
// too.
const char* const kSwitchNames[kSwitchNameCount] = {
    "window",       // 0: full screen off, 640 x 480 x 16
    "nointro",      // 1: intro videos off
    "", "", "", "", "", "",
    "fastmouse",    // 8: the program's own mouse cursor on
    "nofastmouse",  // 9: the program's own mouse cursor off
    "nosyskeys",    // 10: no system-key filter, keyboard grab, screen-saver block or raised priority
    "syskeys",      // 11: all of those on
    "defaults",     // 12: start with the default settings
    "missionselect",  // 13: the career pages take a typed mission number
    "", "", "", "",
};

namespace {

bool IsSwitch(const char* token, int entry) {
    const char* name = kSwitchNames[entry];
    return name[0] != '\0' && strcasecmp(token, name) == 0;
}

void Apply(const char* token, SwitchSettings* s) {
    while (*token == '-') ++token;
    // A token of dashes alone, such as "--", has nothing left to compare.
    if (*token == '\0') return;
    // Windowed mode also resets size and depth, whatever the caller had put there.
    if (IsSwitch(token, 0)) {
        s->fullScreen = 0;
        s->width = 640;
        s->height = 480;
        s->bitsPerPixel = 16;
    }
    if (IsSwitch(token, 1)) s->introVideos = 0;
    if (IsSwitch(token, 8)) s->fastMouse = 1;
    if (IsSwitch(token, 9)) s->fastMouse = 0;
    if (IsSwitch(token, 10)) s->systemKeyBlock = 0;
    if (IsSwitch(token, 11)) s->systemKeyBlock = 1;
    if (IsSwitch(token, 12)) s->loadDefaultSettings = 1;
    if (IsSwitch(token, 13)) s->missionSelect = 1;
}

}  // namespace

void ParseSwitches(const char* commandLine, SwitchSettings* settings) {
    char buffer[kCommandLineBufferSize];
    // strncpy writes no terminator when the text fills its 255 characters, hence the explicit one
    // below. The copy is needed because strtok_r overwrites separators in place; a null command
    // line gives no tokens.
    std::strncpy(buffer, commandLine ? commandLine : "", sizeof buffer - 1);
    buffer[sizeof buffer - 1] = '\0';
    char* saved = nullptr;
    // Runs of separators yield no empty tokens: "/window  -nointro" gives "window" and "-nointro".
    // Tokens apply from left to right, so "fastmouse nofastmouse" ends with fastMouse 0.
    for (char* token = strtok_r(buffer, " /", &saved); token; token = strtok_r(nullptr, " /", &saved)) {
        Apply(token, settings);
    }
}

std::string JoinCommandLine(int argc, char** argv) {
    std::string line;
    // Starts at 1 to leave out the program's name. Nothing is quoted, so an argument with a blank
    // inside is split again by ParseSwitches.
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        line += argv[i];
    }
    return line;
}

// Each argument is compared whole once its leading dashes and slashes are gone, so "--help", "/H"
// and "-?" all count.
bool WantsHelp(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        while (*a == '-' || *a == '/') ++a;
        if (strcasecmp(a, "help") == 0 || strcasecmp(a, "h") == 0 || std::strcmp(a, "?") == 0) return true;
    }
    return false;
}

// Written by hand apart from kSwitchNames and the defaults in SwitchSettings, so a change to
// either needs the same change here.
const char* SwitchHelpText() {
    return "Usage: velmora [switch...]\n"
           "Switches may be written as word, -word, --word or /word, in any letter case;\n"
           "a later switch overrides an earlier one.\n"
           "  window       run in a 640x480 window instead of full screen\n"
           "  nointro      do not play the intro videos\n"
           "  fastmouse    draw the program's own mouse cursor (default)\n"
           "  nofastmouse  leave the mouse cursor to the system cursor code\n"
           "  nosyskeys    let Alt+Tab, Alt+Esc and Ctrl+Esc through, do not grab the keyboard,\n"
           "               block the screen saver or raise the priority\n"
           "  syskeys      swallow Alt+Tab, Alt+Esc and Ctrl+Esc, grab the keyboard in full screen,\n"
           "               block the screen saver, raise the priority (default)\n"
           "  defaults     start with the default settings (Default.str) instead of the current ones\n"
           "  missionselect\n"
           "               on the career pages Enter opens a box that takes the number of\n"
           "               the mission to brief (1 to 24)\n"
           "  help         show this text and end\n"
           "Environment: VELMORA_HEADLESS=1 runs without a window (messages go to standard error).\n";
}

}  // namespace velmora
