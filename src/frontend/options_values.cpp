// The value elements (one option each) and the radio rows of the three
// volume levels.
#include <algorithm>

#include "frontend/options_handlers.h"
#include "frontend/options_page_state.h"
#include "frontend/settings.h"
#include "menu/element_text.h"
#include "menu/menu_element_types.h"
#include "platform/input/joystick.h"
#include "platform/sound/game_sound.h"
#include "platform/sound/sound_manager.h"
#include "render/framework/display_flags.h"

namespace velmora {
namespace {

constexpr int kOptionIdFirst = 22;  // 22..29: options 0..7
constexpr int kOptionIdLast = 29;
constexpr int kJoystickId = 85;     // option 10
constexpr int kOptionSixId = 28;
// Option 7 is shown as value - 4.
constexpr int kOptionSevenShift = 4;

int OptionOf(const MenuElement* e) {
    const int id = e->CustomId();
    if (id == kJoystickId) return kOptionInput;
    return id - kOptionIdFirst;
}

int ShiftOf(int option) { return option == kOptionVoiceLimit ? kOptionSevenShift : 0; }

bool DeviceOffered(int which) {
    if (TheOptionsServices().deviceOffered) return TheOptionsServices().deviceOffered(which);
    // Without a query: the first alternative is the 3D-only driver the
    // display found; there is no second.
    return which == 1 && DriverFlag != 0;
}

bool JoystickPresent() {
    if (TheOptionsServices().joystickPresent) return TheOptionsServices().joystickPresent();
    return GameJoystick().HasDevice();
}

// The number of entries of a value list (0 for other types).
int EntryCount(const MenuElement* e) {
    const auto* list = dynamic_cast<const MenuValueList*>(e);
    return list ? int(list->entries.size()) : 0;
}

void LoadValue(MenuElement* e, int option) {
    const int value = FrontEndSettings.options[option] - ShiftOf(option);
    e->selection = int16_t(std::clamp(value, 0, 0x7FFF));
}

// A changed value goes into the edited copy, which is then no longer the
// named configuration.
void StoreValue(MenuElement* e, int option) {
    int shown = e->selection;
    const int count = EntryCount(e);
    // The list shows its first entry for a selection past its end.
    if (count > 0 && (shown < 0 || shown >= count)) shown = 0;
    const int value = shown + ShiftOf(option);
    if (FrontEndSettings.options[option] == value) return;
    FrontEndSettings.options[option] = value;
    SetCurrentName(&FrontEndSettings);
}

// Writes a forced value into every element of the option and the copy.
void ForceOption(int option, int value) {
    ForEachElementWithId(kOptionIdFirst + option, [&](MenuElement* e) { e->selection = int16_t(value); });
    if (FrontEndSettings.options[option] != value) {
        FrontEndSettings.options[option] = value;
        SetCurrentName(&FrontEndSettings);
    }
}

// Whether the device choice shows an alternative device (1 or 2).
bool AlternativeDeviceShown() {
    const MenuElement* six = FindElementWithId(kOptionSixId);
    const int value = six ? six->selection : FrontEndSettings.options[kOptionDevice];
    return value == 1 || value == 2;
}

void ApplyAvailability(MenuElement* e, int option) {
    const bool game = PagesInGame();
    bool available = true;
    switch (option) {
        case kOptionSwitch1: available = PagesInFrontEnd() && !AlternativeDeviceShown(); break;
        case kOptionModelDetail: available = !AlternativeDeviceShown(); break;
        case kOptionColourDepth:
        case kOptionSwitch4:
        case kOptionResolution: available = !AlternativeDeviceShown() && !game; break;
        case kOptionDevice: available = !game; break;
        default: break;
    }
    SetAvailable(e, available);
}

// The device choice: an alternative the display does not offer falls back
// to 0; in the front end an alternative forces the options it rules.
void DeviceChoice(MenuElement* e, int reason) {
    if ((e->selection == 1 && !DeviceOffered(1)) || (e->selection == 2 && !DeviceOffered(2))) e->selection = 0;
    if (reason == kMenuReasonClick)
        if (auto* list = dynamic_cast<MenuValueList*>(e))
            for (size_t i = 1; i < list->entryEnabled.size() && i <= 2; ++i)
                list->entryEnabled[i] = DeviceOffered(int(i)) ? 1 : 0;
    if (!PagesInFrontEnd()) return;
    if (e->selection == 1 || e->selection == 2) {
        ForceOption(kOptionColourDepth, 1);
        ForceOption(kOptionSwitch4, 0);
        ForceOption(kOptionResolution, 2);
        ForceOption(kOptionSwitch1, 0);
        ForceOption(kOptionGroundQuality, 2);
        ForceOption(kOptionModelDetail, 2);
    }
    // The ruled elements follow the choice at once, whichever page shows
    // them.
    for (int option : {kOptionModelDetail, kOptionSwitch1, kOptionColourDepth, kOptionSwitch4, kOptionResolution})
        ForEachElementWithId(kOptionIdFirst + option, [&](MenuElement* ruled) { ApplyAvailability(ruled, option); });
}

}  // namespace

void OptionValueHandler(MenuElement* e, int reason) {
    const int option = OptionOf(e);
    if (option < 0 || option >= kSettingsOptionCount) return;
    if (reason == kMenuReasonBound) {
        RememberOwnFont(e);
        LoadValue(e, option);
        return;
    }
    if (reason == kMenuReasonRelease) LoadValue(e, option);
    if (option == kOptionInput) {
        if (!JoystickPresent()) {
            // Forced, not chosen: the copy keeps its name.
            e->selection = 0;
            FrontEndSettings.options[kOptionInput] = 0;
            SetAvailable(e, false);
        } else {
            SetAvailable(e, true);
        }
    } else if (option == kOptionDevice) {
        ApplyAvailability(e, option);
        DeviceChoice(e, reason);
    } else {
        ApplyAvailability(e, option);
    }
    if (reason == kMenuReasonDraw || (reason == kMenuReasonClick && option == kOptionResolution)) StoreValue(e, option);
}

// ---- radio rows ----
namespace {

constexpr int kEffectsFirst = 30;
constexpr int kMusicFirst = 41;
constexpr int kInterfaceFirst = 52;
constexpr int kInterfaceLast = 62;

uint32_t* LevelOf(int id, int* level) {
    if (id >= kInterfaceFirst && id <= kInterfaceLast) return *level = id - kInterfaceFirst, &FrontEndSettings.interfaceLevel;
    if (id >= kMusicFirst) return *level = id - kMusicFirst, &FrontEndSettings.musicLevel;
    if (id >= kEffectsFirst) return *level = id - kEffectsFirst, &FrontEndSettings.effectsLevel;
    return nullptr;
}

}  // namespace

void LevelRowHandler(MenuElement* e, int reason) {
    int level = 0;
    uint32_t* field = LevelOf(e->CustomId(), &level);
    if (!field) return;
    if (reason == kMenuReasonBound) RememberOwnFont(e);
    // The row's current level is shown in the selected font.
    const uint8_t own = OwnFontOf(e);
    e->fontId = uint8_t(*field == uint32_t(level) ? HighlightFontOf(own) : own);
    if (reason != kMenuReasonClick || !ClickedThisFrame()) return;
    if (*field != uint32_t(level)) {
        *field = uint32_t(level);
        SetCurrentName(&FrontEndSettings);
    }
    e->fontId = uint8_t(HighlightFontOf(own));
    if (field == &FrontEndSettings.interfaceLevel)
        GameSound().PlaySoundVolPan(PagesInGame() ? 161 : 10, SoundLevelVolume(level), 0);
    ApplyVolumes(FrontEndSettings);
    RequestPageRedraw();
}

}  // namespace velmora
