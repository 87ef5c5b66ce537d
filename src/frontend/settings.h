// The player's settings: one 340-byte record kept whole in "Current.str"
// (the user's settings) and "Default.str" (the defaults), loaded and applied
// at start-up, edited as a copy by the options pages and saved back.
//
// On disk (little-endian): f32 version 1.6, u32 size 340, char name[20],
// u32 effects, interface and music volume levels (0..10), u8 key remap[256],
// u32 options 0..10. The record is read and written field by field.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora {

inline constexpr size_t kSettingsRecordSize = 340;
inline constexpr float kSettingsVersion = 1.6f;
inline constexpr int kSettingsNameSize = 20;
inline constexpr int kSettingsOptionCount = 11;
inline constexpr int kSettingsKeyCount = 256;
// A volume level indexes the 11-entry volume table (0 = silent or off).
inline constexpr uint32_t kSettingsTopLevel = 10;

// The options, by number.
enum SettingsOption : int {
    kOptionModelDetail = 0,     // 0..2
    kOptionSwitch1 = 1,         // display switch 1
    kOptionGroundQuality = 2,   // ground and fog quality 0..2; 2 also the weather
    kOptionColourDepth = 3,     // 0: 8 bits, 1: 16 bits
    kOptionSwitch4 = 4,         // display switch 4
    kOptionResolution = 5,      // 0..4
    kOptionDevice = 6,          // 3D device choice 0..2
    kOptionVoiceLimit = 7,      // shown on the options page as value - 4
    kOption8 = 8,
    kOption9 = 9,
    kOptionInput = 10,          // the input flag (joystick)
};

struct SettingsRecord {
    float version = kSettingsVersion;
    uint32_t size = uint32_t(kSettingsRecordSize);
    char name[kSettingsNameSize] = {};
    uint32_t effectsLevel = 7;
    uint32_t interfaceLevel = 7;
    uint32_t musicLevel = 5;  // 0: music off
    // Entry c: the virtual key bound to the game key whose default key is
    // c; 0 unbound.
    uint8_t keyRemap[kSettingsKeyCount] = {};
    int32_t options[kSettingsOptionCount] = {};
};

// The record's bytes and back. DecodeSettings answers false (and leaves
// the record alone) unless size is 340, the version exactly 1.6 and the
// size field 340; an accepted record has its levels clamped to 0..10 and
// its name ended by a NUL.
void EncodeSettings(const SettingsRecord& record, uint8_t out[kSettingsRecordSize]);
bool DecodeSettings(const uint8_t* data, size_t size, SettingsRecord* record);

// Version, size, name "Default Settings", levels 7, 7, 5, identity keys and
// the default options; options 8 and 9 are cleared only when option 9 is 0.
void SetBuiltInDefaults(SettingsRecord* record);
// The default options alone (the same rule for 8 and 9).
void SetDefaultOptions(SettingsRecord* record);
void SetDefaultKeyMap(uint8_t remap[kSettingsKeyCount]);
void SetCurrentName(SettingsRecord* record);
// The name, cut to the 19 characters its field holds with the NUL.
void SetSettingsName(SettingsRecord* record, const char* name);
// A record of the built-in defaults.
SettingsRecord DefaultSettings();

// "Current.str", else "Default.str", else the built-in defaults.
void LoadSettings(SettingsRecord* record);
// "Default.str", else the built-in defaults.
void LoadDefaultSettingsFile(SettingsRecord* record);
// 1 and the record replaced when the file holds a valid record; 0 and the
// record unchanged otherwise.
int LoadSettingsFile(SettingsRecord* record, const char* path);
// Writes the record to a temporary file beside path and renames it over
// path, so that a failed write leaves the old file whole; then writes
// "Default.str" (named "Default Settings") when it does not exist. 1 when
// every file was written; 0 otherwise, with *unwritten (when given) the
// name of the file that could not be: path, or "Default.str".
int SaveSettings(const SettingsRecord& record, const char* path, const char** unwritten = nullptr);

// Pushes the record into the display request, the scene's detail, the key
// map and the input flag, in that order of the options 0, 2, 1, 3, 5, 4, 6.
// An option 0 outside 0..2 is written back as 1.
void ApplySettings(SettingsRecord& record);

// The applied record, the front end's copy and the defaults record.
extern SettingsRecord CurrentSettings;
extern SettingsRecord FrontEndSettings;
extern SettingsRecord DefaultSettingsRecord;
// The low-resolution switch: on for the two smallest resolutions, where the
// 3D view is rendered small and stretched.
extern int32_t LowResolutionFlag;

}  // namespace velmora
