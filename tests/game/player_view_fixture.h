// A small unit data file loaded into the tables, a few fortresses in play
// and a recording sound sink: what the player view tests share.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/app_state.h"
#include "fort/fort.h"
#include "game/game_clock.h"
#include "game/player_view.h"
#include "gameui/view_size_state.h"
#include "game/unit_data.h"
#include "platform/file/file_system.h"
#include "platform/input/game_keys.h"
#include "platform/sound/game_sound.h"
#include "support/gamedata_writer.h"
#include "support/temp_dir.h"

namespace velmora::test {

class RecordingSound : public GameSoundSink {
public:
    void PlaySoundAt(int id, float, float, float, int) override { placed.push_back(id); }
    void PlaySoundClassDefault(int id) override { classDefault.push_back(id); }
    void PlaySoundKey(int key) override { keys.push_back(key); }
    std::vector<int> placed;
    std::vector<int> classDefault;
    std::vector<int> keys;
};

// Camera tuning of the test data file.
namespace camera {
inline constexpr float kPreset0Distance = 200.0f, kPreset0Pitch = 0.5f, kBuilderDistance = 90.0f,
                       kBuilderPitch = 0.3f, kPreset1Distance = 400.0f, kPreset1Pitch = 0.9f;
inline constexpr float kDistanceStep = 10.0f, kMaxDistance = 600.0f, kPitchStep = 0.05f, kMinPitch = 0.1f,
                       kMaxPitch = 1.4f, kMinDistanceFactor = 2.0f, kTurnStep = 1.28f;
// Strength 100 gives attack ranges 105 (enter) and 110 (leave).
inline constexpr float kStrength = 100.0f;
}  // namespace camera

class PlayerViewFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(FileSystem::Create(dir_.Path()), nullptr);
        GameDataWriter w;
        namespace gd = gamedata;
        // Unit types: row, category, buildable, tech, side bits, facing class.
        struct Row {
            int row, category, buildable;
            float tech;
            int side, facing;
        };
        const Row rows[] = {
            {5, 0, 1, 0.0f, 0, 0},  {3, 0, 1, 0.0f, 0, 1},  {7, 2, 1, 0.5f, 0, 2},  {2, 1, 0, 0.0f, 0, 0},
            {9, 1, 1, 2.0f, 0, 0},  {11, 1, 1, 0.0f, 0, 0}, {10, 3, 1, 0.0f, 4, 0}, {40, 3, 1, 0.0f, 0, 0},
            {60, 4, 1, 0.0f, 0, 12},
        };
        for (int i = 0; i < kUnitTypeCount; ++i) w.SetUnitU8(i, gd::kUnitCategory, 7);  // no category
        for (const Row& r : rows) {
            w.SetUnitU8(r.row, gd::kUnitCategory, uint8_t(r.category | 0x08));
            w.SetUnitU8(r.row, gd::kUnitBuildable, uint8_t(r.buildable));
            w.SetUnitF32(r.row, gd::kUnitTech, r.tech);
            w.SetUnitU8(r.row, gd::kUnitFacing + 1, uint8_t(r.side));
            w.SetUnitU8(r.row, gd::kUnitFacing, uint8_t(r.facing));
        }
        w.SetUnitF32(0, gd::kUnitStrength, camera::kStrength);
        const std::pair<size_t, float> tuning[] = {
            {280, 3.0f},  {284, 20.0f}, {292, 1.0f},  {296, 0.1f},  {300, 1.5f},  {304, 25.0f},
            {308, 20.0f}, {316, 0.7f},  {320, 0.05f}, {332, camera::kMinDistanceFactor},
            {336, camera::kMaxDistance}, {340, camera::kDistanceStep}, {344, camera::kMinPitch},
            {348, camera::kMaxPitch}, {352, camera::kPitchStep}, {356, camera::kTurnStep},
            {360, camera::kPreset0Distance}, {364, camera::kPreset0Pitch}, {368, camera::kBuilderDistance},
            {372, camera::kBuilderPitch}, {376, camera::kPreset1Distance}, {380, camera::kPreset1Pitch},
            {384, 1.0f},  {388, 1.0f},  {392, 0.0f},  {396, 0.0f},  {400, 1.0f},  {404, 1.0f},
            {408, 4000.0f}, {412, 50.0f},
        };
        for (const auto& [offset, value] : tuning) w.SetTuningF32(offset, value);
        w.WriteTo(dir_.Path());
        ASSERT_EQ(LoadUnitDataFile(), 0);
        SetGameSoundSink(&sound_);
        BuilderFlag = 0;
        TickIndex = 0;
        TheGameClock.ticks = 1;
        WheelCount = 0;
        ScriptedInput.enabled = 1;
        ClearKeys();
        // The view over the whole 640 x 480 screen, as before any layout
        // framed it (an earlier game of the run may have).
        TheView3DRect = View3DRect{};
    }
    void TearDown() override {
        ScriptedInput.enabled = 0;
        ClearKeys();
        SetGameSoundSink(nullptr);
        CurrentPlayerView = nullptr;
        TheFortList = FortList{};
        TheFortFreeList = FortList{};
        FreeUnitDataWorldEntries();
        FreeUnitDataStrings();
        FileSystem::Destroy();
    }
    // A fortress in play at (x, z), local, with the view keys on.
    Fort* AddFort(float x = 0.0f, float z = 0.0f, uint32_t team = 0) {
        forts_.push_back(std::make_unique<Fort>(&TheFortList, &TheFortFreeList));
        Fort* f = TakeFreeFort();
        f->x = x;
        f->z = z;
        f->team = team;
        f->techLevel = 1.0f;
        f->boundingRadius = 20.0f;
        f->effectiveFlags |= 0x4000;
        return f;
    }
    // Scripted keys: held now, and the ones pressed in this frame.
    static void ClearKeys() {
        ScriptedInput.keys = {};
        ScriptedInput.keysThisFrame = {};
        ScriptedInput.keysPrevFrame = {};
    }
    static void Hold(std::initializer_list<uint8_t> keys) {
        ClearKeys();
        int i = 0;
        for (uint8_t k : keys) ScriptedInput.keys[i++] = k;
    }
    static void Press(std::initializer_list<uint8_t> keys) {
        ClearKeys();
        int i = 0;
        for (uint8_t k : keys) ScriptedInput.keys[i] = k, ScriptedInput.keysThisFrame[i++] = k;
    }

    TempDir dir_;
    RecordingSound sound_;
    std::vector<std::unique_ptr<Fort>> forts_;
};

}  // namespace velmora::test
