/*
 * Drives a VideoSoundStream by hand on a device created in manual mode, where the tests call Mix
 * and Pump themselves. Sound goes in through Push, is moved on by Pump and is heard through Mix. A
 * second case runs the stream with no device at all.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host/sound/sound_device.h"
#include "host/video/video_sound_stream.h"

namespace velmora {
namespace {

std::vector<int16_t> Tone(uint32_t frames) {
    std::vector<int16_t> out(size_t(frames) * 2);
    for (uint32_t i = 0; i < frames; ++i) {
        const int16_t v = int16_t(12000 * std::sin(i * 0.12));
        out[size_t(i) * 2] = v;
        out[size_t(i) * 2 + 1] = v;
    }
    return out;
}

// Counts single samples, so a stereo frame can add two. The bound of 2000 is a sixth of the tone's
// peak of 12000.
int LoudSamples(host::SoundDevice* device, uint32_t frames) {
    std::vector<int16_t> mix(size_t(frames) * 2);
    device->Mix(mix.data(), frames);
    int loud = 0;
    for (int16_t s : mix) loud += (s > 2000 || s < -2000);
    return loud;
}

// A sound track that runs dry goes quiet: the looping buffer must not play
// its old contents again.
TEST(VideoSoundStreamTest, PlaysQueuedSoundThenSilenceWhenStarved) {
    host::SoundDevice* device = nullptr;
    ASSERT_EQ(host::SoundDevice::Create(&device, host::SoundDriveMode::kManual), host::kDsOk);
    {
        // The inner scope destroys the stream before the device is released.
        VideoSoundStream stream(device);
        ASSERT_TRUE(stream.Active());
        const std::vector<int16_t> tone = Tone(4410);  // 200 ms
        stream.Push(tone.data(), 4410);
        stream.Pump();
        int early = 0, late = 0;
        for (int step = 0; step < 75; ++step) {  // 1.5 s in 20 ms steps
            // Ten steps of 441 frames take up exactly the 4410 frames pushed, so nothing loud may
            // be left for step 10 and later.
            const int loud = LoudSamples(device, 441);
            (step < 10 ? early : late) += loud;
            stream.Pump();
        }
        EXPECT_GT(early, 4000);
        EXPECT_EQ(late, 0);
        EXPECT_EQ(stream.QueuedBytes(), 0u);
    }
    device->Release();
}

TEST(VideoSoundStreamTest, WithoutDeviceSoundIsDropped) {
    VideoSoundStream stream(nullptr);
    EXPECT_FALSE(stream.Active());
    const std::vector<int16_t> tone = Tone(100);
    stream.Push(tone.data(), 100);
    stream.Pump();
    EXPECT_EQ(stream.QueuedBytes(), 0u);
}

}  // namespace
}  // namespace velmora
