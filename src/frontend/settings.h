// The player's settings: the record kept in "Current.str" (defaults in
// "Default.str"), loaded at start-up and applied to the display, sound and
// key map.
//
// First version: the settings file is not read yet; LoadSettings and
// LoadDefaultSettingsFile give the built-in defaults and ApplySettings sets
// the display request from them.
#pragma once

#include <cstdint>

namespace velmora {

struct SettingsRecord {
    int32_t driverChoice = 0;       // 0 default device, 1 primary, 2 secondary 3D device
    int32_t colourDepthChoice = 1;  // 0: 8 bits, 1: 16 bits
    int32_t resolutionChoice = 2;   // 0..4; 2 is 640 x 480
    int32_t effectsLevel = 3;       // 0..3, 0 off
    int32_t queuedSoundLevel = 3;   // 0..3
    int32_t musicLevel = 3;         // 0..3, 0 silent music
    int32_t voiceLimit = 16;
    uint8_t keyRemap[256] = {};
    int32_t joystickOption = 0;
    // 0..2: the scene's level-of-detail distances, and at 2 the fog and the
    // weather (frontend/render_detail.h).
    int32_t renderDetail = 2;
};

// The built-in defaults (identity key remap).
SettingsRecord DefaultSettings();

// Fills the record from "Current.str", else "Default.str", else the
// built-in defaults.
void LoadSettings(SettingsRecord* settings);
// Fills the record from "Default.str" alone (else the built-in defaults).
void LoadDefaultSettingsFile(SettingsRecord* settings);
// Applies the record: display size and depth of the request, driver choice,
// low-resolution flag, and the render detail (a value outside 0..2 is kept
// as 1) through the scene's render-detail service.
void ApplySettings(const SettingsRecord& settings);

// The settings of the running program, and the front end's copy of them.
extern SettingsRecord CurrentSettings;
extern SettingsRecord FrontEndSettings;
// Set by ApplySettings for the two smallest resolutions.
extern int32_t LowResolutionFlag;

// The display size of a resolution choice (0..4; others give 640 x 480).
void ResolutionOfChoice(int32_t choice, int32_t* width, int32_t* height);

}  // namespace velmora
