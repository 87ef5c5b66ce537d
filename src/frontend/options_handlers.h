// The options, key configuration and in-game menu pages: screens of the
// menu file whose behaviour comes from the handlers bound here by custom id
// and by name once the file is parsed. They edit the front end's copy of
// the settings, apply and save it, bind keys, open file dialogs and end or
// restart the game.
#pragma once

#include <array>
#include <cstdint>

#include "game/app_state.h"
#include "host/display/surface.h"

namespace velmora {

struct MenuScreen;
class MenuElement;
class TooltipBox;
struct SettingsRecord;

// Binds the pages' handlers by custom id and by name, starting at the
// first screen, after copying the applied settings into the edited copy.
// Returns 1.
int InstallOptionsHandlers(MenuScreen* first);
// Runs every element's release from the first screen on: the pages show
// the edited copy again.
void RefreshOptionsPages();

// The music volume of the record: in the front end the shell music, in a
// game the two game music streams; level 0 stops the music, any other
// level sets its volume and starts a stopped stream again, looping.
void ApplyVolumes(const SettingsRecord& record);

// ---- key configuration ----
inline constexpr int kKeyButtonCount = 27;
inline constexpr int kFirstKeyButtonId = 90;
// The game key of key buttons 90..116, then a 0 terminator. A game key is
// named by its default virtual key.
extern const uint8_t KeyButtonCodes[kKeyButtonCount + 1];
struct KeyName {
    const char* name;
    uint8_t bindable;
};
// By virtual key; an entry without a name is not bindable.
extern const std::array<KeyName, 256> KeyNameTable;
// The key button waiting for its key (null when none).
extern MenuElement* KeyPromptButton;
inline constexpr const char* kKeyPromptText = "Press desired key";
// True while a key button waits for a key; the grid device then runs the
// prompt instead of its elements.
bool IsKeyPromptActive();
// One frame of the prompt; true when it ended (the pages are redrawn).
bool ShowKeyPrompt();
// Ends a waiting prompt without a binding (the pages are going away).
void CloseKeyPrompt();

// ---- hover tooltip ----
// The device's hover tooltip for the hovered element's text, inside clip
// (null: the screen): it appears from the tick after the pointer came to
// rest on the element, 8 pixels beside the pointer away from the
// rectangle's centre.
void ShowOptionTooltip(const char* text, const DisplayRect* clip = nullptr);
void CloseOptionTooltip();
// The tooltip box while one is shown (null otherwise).
const TooltipBox* OptionTooltip();

// What the pages ask of layers they cannot reach. The application fills
// these in at start-up; each left empty does nothing (a device query left
// empty answers from the display flags, the joystick from the joystick).
struct OptionsServices {
    // The frame functions quit and end-game install.
    FrameFunction quitFrame = nullptr;
    FrameFunction leaveFrame = nullptr;
    // Ends the program when a game ends without a front end.
    void (*destroyMainWindow)() = nullptr;
    // Whether the display framework offers alternative device 1 or 2.
    bool (*deviceOffered)(int which) = nullptr;
    bool (*joystickPresent)() = nullptr;
    // The game's GUI mouse-capture flag, cleared by RunGridDeviceInGame.
    int32_t* mouseCapture = nullptr;
};
OptionsServices& TheOptionsServices();

}  // namespace velmora
