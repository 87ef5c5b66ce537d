/*
 * Turns the settings record into its 340 bytes and back, finds a starting record by falling from
 * the user's file to the default file to built-in values, and pushes a record into the running
 * program. Loading fills only the record it is given; the display, detail, key and sound state
 * change in ApplySettings, which also replaces CurrentSettings. Saving goes through a temporary
 * file and creates the default file when none is readable. The file helpers need GameFileSystem()
 * and report failure while it is null.
 */
#include "frontend/settings.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/render_detail.h"
#include "game/app_state.h"
#include "platform/base/byte_io.h"
#include "platform/base/trace.h"
#include "platform/file/file_system.h"
#include "platform/file/game_file.h"
#include "platform/input/game_keys.h"
#include "platform/input/joystick.h"
#include "platform/sound/sound_environment.h"
#include "render/framework/display_flags.h"
#include "render/framework/scene_values.h"

namespace velmora {

// The three records of the running program and the switches the settings
// write: globals, as the start-up, every screen and the game start read them.
SettingsRecord CurrentSettings = DefaultSettings();
// Like its neighbours it is filled during static initialisation. DefaultSettings opens no file and
// uses constants alone, so the three records are valid before anything is loaded.
SettingsRecord FrontEndSettings = DefaultSettings();
SettingsRecord DefaultSettingsRecord = DefaultSettings();
int32_t LowResolutionFlag = 0;

namespace {

constexpr char kCurrentFile[] = "Current.str";
constexpr char kDefaultFile[] = "Default.str";
constexpr char kDefaultName[] = "Default Settings";
constexpr char kCurrentName[] = "Current Settings";

// Field offsets of the record on disk.
constexpr size_t kVersionAt = 0;
constexpr size_t kSizeAt = 4;
constexpr size_t kNameAt = 8;
constexpr size_t kLevelsAt = 28;
constexpr size_t kKeysAt = 40;
// The last field: 296 plus 11 options of 4 bytes ends at 340, the record size. Another option
// would change the size that DecodeSettings accepts and so refuse the files already saved.
constexpr size_t kOptionsAt = 296;

// In the order of SettingsOption. Model detail 1 gives the finest set, ground quality 2 the full
// one, colour depth 1 asks for 16 bits, and resolution 2 is 640 by 480 without the low-resolution
// switch.
constexpr int32_t kDefaultOptions[kSettingsOptionCount] = {1, 0, 2, 1, 0, 2, 0, 8, 0, 0, 1};

// The copy stops one byte short of the field. The memset before it supplies the NUL and clears the
// tail, so no remains of a longer earlier name reach the disk.
void SetName(SettingsRecord* record, const char* name) {
    std::memset(record->name, 0, sizeof record->name);
    std::strncpy(record->name, name, sizeof record->name - 1);
}

// True once OpenFile has given a file object, even if nothing could be read. A short or unopened
// file leaves a shorter vector, which DecodeSettings then refuses by its size.
bool ReadFile(const char* path, std::vector<uint8_t>* out) {
    FileSystem* files = GameFileSystem();
    if (!files) return false;
    GameFile* file = files->OpenFile(path, "rb", "Settings", __LINE__);
    if (!file) return false;
    // One more byte than a record: a longer file is not a record.
    out->assign(kSettingsRecordSize + 1, 0);
    size_t got = file->IsOpen() ? file->Read(out->data(), 1, out->size()) : 0;
    files->CloseFile(&file);
    out->resize(got);
    return true;
}

bool WriteFile(const char* path, const SettingsRecord& record) {
    FileSystem* files = GameFileSystem();
    if (!files) return false;
    uint8_t bytes[kSettingsRecordSize];
    EncodeSettings(record, bytes);
    GameFile* file = files->OpenFile(path, "wb", "Settings", __LINE__);
    if (!file) return false;
    // With an element size of 1 the result counts bytes, so 200 of 340 written is a failure. The
    // file is closed in either case, because SaveSettings renames or removes it next.
    bool ok = file->IsOpen() && file->Write(bytes, 1, sizeof bytes) == sizeof bytes;
    files->CloseFile(&file);
    return ok;
}

}  // namespace

void EncodeSettings(const SettingsRecord& r, uint8_t out[kSettingsRecordSize]) {
    std::memset(out, 0, kSettingsRecordSize);
    StoreF32LE(out + kVersionAt, r.version);
    StoreU32LE(out + kSizeAt, r.size);
    std::memcpy(out + kNameAt, r.name, kSettingsNameSize);
    StoreU32LE(out + kLevelsAt, r.effectsLevel);
    StoreU32LE(out + kLevelsAt + 4, r.interfaceLevel);
    StoreU32LE(out + kLevelsAt + 8, r.musicLevel);
    std::memcpy(out + kKeysAt, r.keyRemap, kSettingsKeyCount);
    for (int i = 0; i < kSettingsOptionCount; ++i) StoreI32LE(out + kOptionsAt + 4 * size_t(i), r.options[i]);
}

bool DecodeSettings(const uint8_t* data, size_t size, SettingsRecord* record) {
    if (!data || size != kSettingsRecordSize) return false;
    // Exactly 1.6 as a float: a record of another version is foreign.
    if (LoadU32LE(data + kVersionAt) != std::bit_cast<uint32_t>(kSettingsVersion)) return false;
    if (LoadU32LE(data + kSizeAt) != kSettingsRecordSize) return false;
    SettingsRecord r;
    r.version = LoadF32LE(data + kVersionAt);
    r.size = LoadU32LE(data + kSizeAt);
    std::memcpy(r.name, data + kNameAt, kSettingsNameSize);
    // The name on disk may fill all 20 bytes without a NUL; giving up its last byte keeps later
    // readers of the name inside the field.
    r.name[kSettingsNameSize - 1] = '\0';
    // The levels index the volume table: never past its end.
    r.effectsLevel = std::min(LoadU32LE(data + kLevelsAt), kSettingsTopLevel);
    r.interfaceLevel = std::min(LoadU32LE(data + kLevelsAt + 4), kSettingsTopLevel);
    r.musicLevel = std::min(LoadU32LE(data + kLevelsAt + 8), kSettingsTopLevel);
    std::memcpy(r.keyRemap, data + kKeysAt, kSettingsKeyCount);
    // Options are taken as stored, without a clamp. ApplySettings tests the display ranges itself,
    // so that a resolution of 9, for instance, leaves the requested size as it was.
    for (int i = 0; i < kSettingsOptionCount; ++i) r.options[i] = LoadI32LE(data + kOptionsAt + 4 * size_t(i));
    *record = r;
    return true;
}

void SetDefaultKeyMap(uint8_t remap[kSettingsKeyCount]) {
    for (int i = 0; i < kSettingsKeyCount; ++i) remap[i] = uint8_t(i);
}

void SetDefaultOptions(SettingsRecord* record) {
    // Read before the copy below overwrites all eleven options. With option 8 at 3 and option 9 at
    // 1 both survive; with option 8 at 3 and option 9 at 0 both become 0.
    const bool keep89 = record->options[kOption9] != 0;
    const int32_t kept8 = record->options[kOption8];
    const int32_t kept9 = record->options[kOption9];
    std::copy(std::begin(kDefaultOptions), std::end(kDefaultOptions), record->options);
    if (keep89) {
        record->options[kOption8] = kept8;
        record->options[kOption9] = kept9;
    }
}

// The record's options must already hold values, since SetDefaultOptions looks at options 8 and 9
// before replacing them. DefaultSettings passes a fresh record, whose zeros yield the plain
// defaults.
void SetBuiltInDefaults(SettingsRecord* record) {
    record->version = kSettingsVersion;
    record->size = uint32_t(kSettingsRecordSize);
    SetName(record, kDefaultName);
    record->effectsLevel = 7;
    record->interfaceLevel = 7;
    record->musicLevel = 5;
    SetDefaultKeyMap(record->keyRemap);
    SetDefaultOptions(record);
}

void SetCurrentName(SettingsRecord* record) { SetName(record, kCurrentName); }

void SetSettingsName(SettingsRecord* record, const char* name) { SetName(record, name ? name : ""); }

SettingsRecord DefaultSettings() {
    SettingsRecord r;
    SetBuiltInDefaults(&r);
    return r;
}

int LoadSettingsFile(SettingsRecord* record, const char* path) {
    std::vector<uint8_t> bytes;
    if (!path || !ReadFile(path, &bytes)) return 0;
    return DecodeSettings(bytes.data(), bytes.size(), record) ? 1 : 0;
}

void LoadDefaultSettingsFile(SettingsRecord* record) {
    if (LoadSettingsFile(record, kDefaultFile)) return;
    // A failed load has left the record unchanged, so its own options 8 and 9 can still outlive
    // this call.
    SetBuiltInDefaults(record);
}

void LoadSettings(SettingsRecord* record) {
    if (LoadSettingsFile(record, kCurrentFile)) return;
    LoadDefaultSettingsFile(record);
}

int SaveSettings(const SettingsRecord& record, const char* path, const char** unwritten) {
    FileSystem* files = GameFileSystem();
    const char* failed = nullptr;
    if (!files || !path) {
        // A null path is reported under the current file's name, so the trace and the caller still
        // get a string.
        failed = path ? path : kCurrentFile;
    } else {
        // Written beside the file, then put in its place in one step: a
        // write that fails half-way leaves the old settings whole.
        const std::string temporary = std::string(path) + ".tmp";
        if (!WriteFile(temporary.c_str(), record) || !files->RenameLooseFile(temporary.c_str(), path)) {
            files->RemoveLooseFile(temporary.c_str());
            failed = path;
        } else if (!files->IsLooseFileReadable(kDefaultFile)) {
            // The new default file takes the settings just saved, not the built-in ones; only the
            // name differs.
            SettingsRecord defaults = record;
            SetName(&defaults, kDefaultName);
            const std::string defaultTemporary = std::string(kDefaultFile) + ".tmp";
            if (!WriteFile(defaultTemporary.c_str(), defaults) ||
                !files->RenameLooseFile(defaultTemporary.c_str(), kDefaultFile)) {
                files->RemoveLooseFile(defaultTemporary.c_str());
                // The player's settings are already in place at this point, yet the result is 0;
                // the name in *unwritten tells this case from a failure of path itself.
                failed = kDefaultFile;
            }
        }
    }
    if (failed) Trace("SaveSettings: %s could not be written\n", failed);
    // Set on success too, to null, so the caller need not clear it first.
    if (unwritten) *unwritten = failed;
    return failed ? 0 : 1;
}

void ApplySettings(SettingsRecord& record) {
    int32_t* o = record.options;
    // 1. Model detail: the level-of-detail set (0 the finest, with every
    // fortress mesh rebuilt).
    int32_t lod = 0;
    // Settings 0, 1 and 2 give sets 2, 0 and 1, so the middle value is the finest. Any other value
    // becomes 1 and keeps set 0, the one that 1 stands for; this comes before the copy below, so
    // CurrentSettings receives the corrected option as well.
    switch (o[kOptionModelDetail]) {
        case 0: lod = 2; break;
        case 1: lod = 0; break;
        case 2: lod = 1; break;
        default: o[kOptionModelDetail] = 1; break;
    }
    // The record applied is the one the running program reads.
    if (&record != &CurrentSettings) CurrentSettings = record;
    AppliedLodLevel = lod;
    TheRenderDetailService().ApplyModelDetail(lod, lod == 2);
    // 2. Ground and fog quality.
    GroundAndFogDetail ground;
    // DriverFlag raises settings 0 and 1 to two passes and moves setting 1 from mode 1 to mode 0,
    // where it differs from the highest setting in full alone. Values outside 0 and 1 take the
    // highest.
    switch (o[kOptionGroundQuality]) {
        case 0:
            ground.groundMode = 2;
            ground.renderPasses = DriverFlag ? 2 : 1;
            ground.full = 0;
            break;
        case 1:
            ground.groundMode = DriverFlag ? 0 : 1;
            ground.renderPasses = DriverFlag ? 2 : 1;
            ground.full = 0;
            break;
        default:
            ground.groundMode = 0;
            ground.renderPasses = 2;
            ground.full = 1;
            break;
    }
    AppliedGroundAndFog = ground;
    TheRenderDetailService().ApplyGroundAndFog(ground);
    // 3. Display switch 1.
    if (o[kOptionSwitch1] == 0 || o[kOptionSwitch1] == 1) DisplaySwitch1 = o[kOptionSwitch1];
    // 4. Colour depth.
    if (o[kOptionColourDepth] == 0) App.requestedBitsPerPixel = 8;
    // A value other than 0 or 1 leaves the earlier request standing.
    if (o[kOptionColourDepth] == 1) App.requestedBitsPerPixel = 16;
    // 5. Resolution, with the low-resolution switch and the 3D scales.
    static const int32_t kSizes[5][2] = {{640, 480}, {640, 480}, {640, 480}, {800, 600}, {1024, 768}};
    // Settings 0, 1 and 2 all ask for 640 by 480 and differ in the divisors: 2 and 2, then 2 and
    // 1, then 1 and 1.
    const int32_t resolution = o[kOptionResolution];
    if (resolution >= 0 && resolution <= 4) {
        App.requestedWidth = kSizes[resolution][0];
        App.requestedHeight = kSizes[resolution][1];
        LowResolutionFlag = resolution <= 1 ? 1 : 0;
        // The two low settings draw the 3D view into a surface of its own
        // at a fraction of its size, stretched onto the back buffer.
        SeparateRenderTarget = resolution <= 1 ? 1 : 0;
        TheRenderTarget.divisor[0] = resolution <= 1 ? 2 : 1;
        TheRenderTarget.divisor[1] = resolution == 0 ? 2 : 1;
    }
    // 6. Display switch 4.
    if (o[kOptionSwitch4] == 0 || o[kOptionSwitch4] == 1) DisplaySwitch4 = o[kOptionSwitch4];
    // 7. The 3D device: a second device runs at 16 bits at full size.
    if (o[kOptionDevice] == 0) DisplaySwitch6 = 1;
    // Has to follow steps 4 to 6, whose results it overrides. With resolution 0 and device 1 the
    // request stays 640 by 480, but the depth becomes 16 bits and both divisors return to 1.
    if (o[kOptionDevice] == 1 || o[kOptionDevice] == 2) {
        App.requestedBitsPerPixel = 16;
        DisplaySwitch4 = 0;
        DisplaySwitch6 = 0;
        LowResolutionFlag = 0;
        TheRenderTarget.divisor[0] = 1;
        TheRenderTarget.divisor[1] = 1;
    }
    TheRenderTarget.separate = uint8_t(SeparateRenderTarget != 0);
    // Nothing the keys asked for earlier outlives the settings.
    for (int i = 0; i < 2; ++i) TheRenderTarget.requested[i] = TheRenderTarget.divisor[i];
    // 8. The key map.
    for (int i = 0; i < kSettingsKeyCount; ++i) GameKeyMap[size_t(i)] = record.keyRemap[i];
    // 9. The input flag.
    GameJoystick().enabled = o[kOptionInput] != 0 ? 1 : 0;
    AppliedSoundLevels levels;
    levels.effects = int(record.effectsLevel);
    levels.interface = int(record.interfaceLevel);
    levels.music = int(record.musicLevel);
    // Passed on as stored: 8 goes over as 8, without the 4 that the options page takes off.
    levels.voices = o[kOptionVoiceLimit];
    SetAppliedSoundLevels(levels);
}

}  // namespace velmora
