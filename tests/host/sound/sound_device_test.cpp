/*
 * Checks the sound device by its output samples and its buffers' byte positions. Most tests use
 * the manual mode, where time passes only when a test calls Mix, which renders, or Advance, which
 * moves the positions without rendering. The last two use the clocked mode, where positions follow
 * the program's clock. Output is 16-bit stereo at 22050 frames a second, so a buffer of that rate
 * advances one frame for each frame mixed. Buffers come from a device and are released before it.
 */
#include "host/sound/sound_device.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/base/clock.h"

namespace velmora::host {
namespace {

// The volume, pan and frequency setters work only on buffers made with the matching flag.
constexpr uint32_t kAllCtrl = kDsbCapsCtrlFrequency | kDsbCapsCtrlPan | kDsbCapsCtrlVolume | kDsbCapsStatic;

class SoundDeviceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SoundDevice::Create(&device_, SoundDriveMode::kManual), kDsOk); }
    void TearDown() override {
        // Buffers a test gets without MakeBuffer must be added to this list or released by the
        // test itself.
        for (SoundBuffer* b : buffers_) b->Release();
        device_->Release();
    }

    // A buffer filled with the given 16-bit samples.
    SoundBuffer* MakeBuffer(uint16_t channels, uint32_t rate, const std::vector<int16_t>& samples,
                            uint32_t flags = kAllCtrl) {
        // The byte rate and frame size follow from 16-bit samples: stereo at 22050 has 4 bytes a
        // frame and 88200 bytes a second.
        WaveFormat f{kWaveFormatPcm, channels, rate, rate * 2u * channels, uint16_t(2 * channels), 16, 0};
        SoundBufferDesc desc{20, flags, uint32_t(samples.size() * 2), &f};
        SoundBuffer* b = nullptr;
        EXPECT_EQ(device_->CreateSoundBuffer(desc, &b), kDsOk);
        if (!b) return nullptr;
        void* p1;
        uint32_t n1;
        // The flag asks for the whole buffer, so the offset and length of 0 do not count, and `n1`
        // comes back as the full size.
        EXPECT_EQ(b->Lock(0, 0, &p1, &n1, nullptr, nullptr, kDsbLockEntireBuffer), kDsOk);
        std::memcpy(p1, samples.data(), n1);
        EXPECT_EQ(b->Unlock(p1, n1, nullptr, 0), kDsOk);
        buffers_.push_back(b);
        return b;
    }

    // Left and right alternate: frame i is at out[2 * i] and out[2 * i + 1].
    std::vector<int16_t> Mix(uint32_t frames) {
        std::vector<int16_t> out(frames * 2);
        device_->Mix(out.data(), frames);
        return out;
    }

    SoundDevice* device_ = nullptr;
    std::vector<SoundBuffer*> buffers_;
};

TEST_F(SoundDeviceTest, MixesAtFullVolumeUnchanged) {
    SoundBuffer* b = MakeBuffer(2, 22050, {100, -200, 300, -400, 500, -600});
    ASSERT_EQ(b->Play(0, 0, 0), kDsOk);
    // Three frames are stored and four are asked for, so the last is silence.
    EXPECT_EQ(Mix(4), (std::vector<int16_t>{100, -200, 300, -400, 500, -600, 0, 0}));
    // Starts at a value that is not expected, so that the check proves the call wrote it.
    uint32_t status = 99;
    b->GetStatus(&status);
    EXPECT_EQ(status, 0u) << "a buffer played once stops at its end";
}

// The factor is 10^(value / 2000), so -600 gives 0.501187 and 20000 becomes about 10024. Pan
// lowers only the side it moves away from and adds to the volume: volume -1000 with pan 1000 is
// -2000 on the left, a factor of 0.1, and -1000 on the right, 0.316228.
TEST_F(SoundDeviceTest, VolumeAndPanAttenuateInHundredthsOfDecibel) {
    struct Case {
        int32_t volume, pan;
        double left, right;
    } cases[] = {
        {0, 0, 1.0, 1.0},
        {-600, 0, 0.501187, 0.501187},     // -6 dB
        {0, 2000, 0.1, 1.0},               // right pan quietens the left side
        {0, -2000, 1.0, 0.1},
        {-1000, 1000, 0.1, 0.316228},
        {-10000, 0, 0.0, 0.0},
        {0, 10000, 0.0, 1.0},
    };
    for (const Case& c : cases) {
        SoundBuffer* b = MakeBuffer(1, 22050, {20000, 20000});
        ASSERT_EQ(b->SetVolume(c.volume), kDsOk);
        ASSERT_EQ(b->SetPan(c.pan), kDsOk);
        b->Play(0, 0, 0);
        auto out = Mix(1);
        EXPECT_NEAR(out[0], 20000 * c.left, 1.5) << c.volume << "/" << c.pan;
        EXPECT_NEAR(out[1], 20000 * c.right, 1.5) << c.volume << "/" << c.pan;
        // Without the stop, this buffer's second frame would be added to the next case's output.
        b->Stop();
    }
}

TEST_F(SoundDeviceTest, ResamplesHalfRateByInterpolation) {
    SoundBuffer* b = MakeBuffer(1, 11025, {0, 1000, 2000, 3000});
    b->Play(0, 0, 0);
    auto out = Mix(8);
    // Each output frame moves half a source frame, so every second value is the mean of its
    // neighbours. The last falls at 3.5, where no next sample exists, and repeats 3000.
    const int16_t expected[] = {0, 500, 1000, 1500, 2000, 2500, 3000, 3000};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(out[2 * i], expected[i]) << i;
        EXPECT_EQ(out[2 * i + 1], expected[i]) << i;
    }
}

TEST_F(SoundDeviceTest, FrequencyChangeDoublesSpeed) {
    SoundBuffer* b = MakeBuffer(1, 22050, {1, 2, 3, 4, 5, 6, 7, 8});
    ASSERT_EQ(b->SetFrequency(44100), kDsOk);
    b->Play(0, 0, 0);
    auto out = Mix(3);
    // At 44100 each output frame moves two source frames, so frames 0, 2 and 4 are heard, with the
    // values 1, 3 and 5.
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[2], 3);
    EXPECT_EQ(out[4], 5);
    uint32_t play, write;
    b->GetCurrentPosition(&play, &write);
    EXPECT_EQ(play, 12u);  // 6 frames of 2 bytes consumed
}

TEST_F(SoundDeviceTest, SumsBuffersAndSaturates) {
    MakeBuffer(1, 22050, {30000, -30000})->Play(0, 0, 0);
    MakeBuffer(1, 22050, {30000, -30000})->Play(0, 0, 0);
    auto out = Mix(2);
    // The sums are 60000 and -60000. They must stop at the 16-bit limits, since wrapping would
    // turn a loud sound into noise of the opposite sign.
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(out[2], -32768);
}

TEST_F(SoundDeviceTest, CursorsMoveExactlyAsConsumedAndLoopWraps) {
    std::vector<int16_t> data(2 * 1000);  // 1000 stereo frames
    SoundBuffer* b = MakeBuffer(2, 22050, data);
    uint32_t play = 1, write = 1;
    b->GetCurrentPosition(&play, &write);
    EXPECT_EQ(play, 0u);
    // While the buffer is stopped, the write position equals the play position. The lead is added
    // once it plays.
    EXPECT_EQ(write, 0u);
    b->Play(0, 0, kDsbPlayLooping);
    device_->Advance(300);
    b->GetCurrentPosition(&play, &write);
    // 300 frames of 4 bytes each.
    EXPECT_EQ(play, 1200u);
    EXPECT_EQ(write, 1200u + SoundDevice::WriteLeadBytes(22050, 4));
    device_->Advance(800);  // past the end: wraps to frame 100
    b->GetCurrentPosition(&play, &write);
    EXPECT_EQ(play, 400u);
    uint32_t status = 0;
    b->GetStatus(&status);
    EXPECT_EQ(status, kDsbStatusPlaying | kDsbStatusLooping);
    // Dropping the loop flag lets it run to the end, where it stops at 0.
    b->Play(0, 0, 0);
    // The second Play did not rewind: from frame 100, 899 more reach frame 999, the last one, at
    // byte 3996. One further frame ends the buffer.
    device_->Advance(899);
    b->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 3996u);
    device_->Advance(1);
    b->GetCurrentPosition(&play, nullptr);
    b->GetStatus(&status);
    EXPECT_EQ(play, 0u);
    EXPECT_EQ(status, 0u);
}

TEST_F(SoundDeviceTest, AdvanceMatchesMixForResampledBuffers) {
    // The same looping buffer on a second device, stepped without rendering
    // in one go, lands on the same frame as rendering in pieces.
    std::vector<int16_t> data(2 * 777);
    SoundBuffer* a = MakeBuffer(2, 11025, data);
    // This rate is no simple fraction of the output rate, so the position between frames must be
    // carried from one call to the next for both devices to agree.
    a->SetFrequency(17000);
    a->Play(0, 0, kDsbPlayLooping);
    for (int i = 0; i < 7; ++i) Mix(333);

    SoundDevice* other = nullptr;
    ASSERT_EQ(SoundDevice::Create(&other, SoundDriveMode::kManual), kDsOk);
    WaveFormat f{kWaveFormatPcm, 2, 11025, 44100, 4, 16, 0};
    SoundBuffer* b = nullptr;
    ASSERT_EQ(other->CreateSoundBuffer(SoundBufferDesc{20, kAllCtrl, 777 * 4, &f}, &b), kDsOk);
    b->SetFrequency(17000);
    b->Play(0, 0, kDsbPlayLooping);
    other->Advance(7 * 333);
    uint32_t pa, pb;
    a->GetCurrentPosition(&pa, nullptr);
    b->GetCurrentPosition(&pb, nullptr);
    // 2331 frames at 17000/22050 = 1797.14 source frames, wrapped at 777.
    EXPECT_EQ(pa, (1797u % 777u) * 4);
    EXPECT_EQ(pb, pa);
    b->Release();
    other->Release();
}

TEST_F(SoundDeviceTest, LockSplitsAtTheEndIntoTwoRegions) {
    SoundBuffer* b = MakeBuffer(2, 22050, std::vector<int16_t>(200));  // 400 bytes
    void *p1, *p2;
    uint32_t n1, n2;
    // Bytes 300 to 500 of a 400-byte buffer: 100 up to the end and 100 from the start. The second
    // region is the start of the buffer, so the pointers lie 300 bytes apart.
    ASSERT_EQ(b->Lock(300, 200, &p1, &n1, &p2, &n2, 0), kDsOk);
    EXPECT_EQ(n1, 100u);
    EXPECT_EQ(n2, 100u);
    EXPECT_EQ(static_cast<uint8_t*>(p1) - static_cast<uint8_t*>(p2), 300);
    EXPECT_EQ(b->Unlock(p1, n1, p2, n2), kDsOk);
    // A range that wraps needs somewhere to return its second region, so it is refused without
    // one. The next two calls start at the end of the buffer and ask for more than it holds.
    EXPECT_EQ(b->Lock(300, 200, &p1, &n1, nullptr, nullptr, 0), kDsErrInvalidParam);
    EXPECT_EQ(b->Lock(400, 4, &p1, &n1, &p2, &n2, 0), kDsErrInvalidParam);
    EXPECT_EQ(b->Lock(0, 401, &p1, &n1, &p2, &n2, 0), kDsErrInvalidParam);
}

TEST_F(SoundDeviceTest, DuplicatesShareDataButNotState) {
    SoundBuffer* a = MakeBuffer(1, 22050, {7, 7, 7, 7});
    SoundBuffer* d = nullptr;
    ASSERT_EQ(device_->DuplicateSoundBuffer(a, &d), kDsOk);
    buffers_.push_back(d);
    void* p;
    uint32_t n;
    a->Lock(0, 2, &p, &n, nullptr, nullptr, 0);
    // Written through the original only. The duplicate's own copy of the samples would miss this
    // change, and shared volume or position would upset the checks below.
    static_cast<int16_t*>(p)[0] = 1234;
    a->Unlock(p, n, nullptr, 0);
    d->SetVolume(-10000);
    a->Play(0, 0, 0);
    d->Play(0, 0, 0);
    auto out = Mix(1);
    EXPECT_EQ(out[0], 1234) << "the duplicate is silent, the original plays the shared new data";
    d->SetVolume(0);
    a->Stop();
    // The duplicate moved on while silent, so it now plays its second frame, which still holds 7.
    out = Mix(1);
    EXPECT_EQ(out[0], 7);
    uint32_t pa, pd;
    a->GetCurrentPosition(&pa, nullptr);
    d->GetCurrentPosition(&pd, nullptr);
    // The original stopped after one frame of 2 bytes, while the duplicate has played two.
    EXPECT_EQ(pa, 2u);
    EXPECT_EQ(pd, 4u);
}

TEST_F(SoundDeviceTest, ControlsAndRangesAreChecked) {
    SoundBuffer* plain = MakeBuffer(1, 22050, {0, 0}, kDsbCapsStatic);
    EXPECT_EQ(plain->SetVolume(-100), kDsErrControlUnavail);
    // Even the value the buffer already has is refused when the control was not asked for at
    // creation.
    EXPECT_EQ(plain->SetPan(0), kDsErrControlUnavail);
    EXPECT_EQ(plain->SetFrequency(11025), kDsErrControlUnavail);
    SoundBuffer* b = MakeBuffer(1, 22050, {0, 0});
    EXPECT_EQ(b->SetVolume(-10001), kDsErrInvalidParam);
    EXPECT_EQ(b->SetVolume(1), kDsErrInvalidParam);
    EXPECT_EQ(b->SetPan(10001), kDsErrInvalidParam);
    EXPECT_EQ(b->SetFrequency(99), kDsErrInvalidParam);
    // The buffer holds two 2-byte samples, so 4 is already its end. A position must lie before it.
    EXPECT_EQ(b->SetCurrentPosition(4), kDsErrInvalidParam);
    // 0 is accepted although 99 is too low: it selects the rate of the buffer's own format.
    EXPECT_EQ(b->SetFrequency(0), kDsOk);
    uint32_t f = 0;
    b->GetFrequency(&f);
    EXPECT_EQ(f, 22050u);

    WaveFormat adpcm{2, 1, 22050, 11025, 256, 4, 32};
    SoundBufferDesc desc{20, kAllCtrl, 1024, &adpcm};
    SoundBuffer* bad = nullptr;
    EXPECT_EQ(device_->CreateSoundBuffer(desc, &bad), kDsErrBadFormat);
    // A refused creation must leave the caller's pointer null.
    EXPECT_EQ(bad, nullptr);
    // A primary buffer is described with size 0 and no format. The format is set later through
    // SetFormat.
    SoundBufferDesc primaryWithSize{20, kDsbCapsPrimaryBuffer, 100, nullptr};
    EXPECT_EQ(device_->CreateSoundBuffer(primaryWithSize, &bad), kDsErrInvalidParam);
}

TEST_F(SoundDeviceTest, PrimaryBufferTakesTheGameFormatAndIsNotMixed) {
    SoundBuffer* primary = nullptr;
    ASSERT_EQ(device_->CreateSoundBuffer(SoundBufferDesc{20, kDsbCapsPrimaryBuffer, 0, nullptr}, &primary), kDsOk);
    buffers_.push_back(primary);
    WaveFormat f{kWaveFormatPcm, 2, 22050, 88200, 4, 16, 0};
    EXPECT_EQ(primary->SetFormat(&f), kDsOk);
    EXPECT_EQ(primary->Play(0, 0, kDsbPlayLooping), kDsOk);
    auto out = Mix(16);
    // The primary buffer is playing, yet adds nothing to the mix. It also gives no access to its
    // memory, as the refused lock shows.
    for (int16_t s : out) EXPECT_EQ(s, 0);
    void* p;
    uint32_t n;
    EXPECT_NE(primary->Lock(0, 4, &p, &n, nullptr, nullptr, 0), kDsOk);
}

TEST_F(SoundDeviceTest, LostBuffersStopAndRefuseLockUntilRestored) {
    SoundBuffer* b = MakeBuffer(1, 22050, {5, 5, 5, 5});
    b->Play(0, 0, kDsbPlayLooping);
    device_->LoseBuffers();
    uint32_t status = 0;
    b->GetStatus(&status);
    // The lost flag stands alone: the playing and looping flags are gone.
    EXPECT_EQ(status, kDsbStatusBufferLost);
    void* p;
    uint32_t n;
    EXPECT_EQ(b->Lock(0, 2, &p, &n, nullptr, nullptr, 0), kDsErrBufferLost);
    EXPECT_EQ(b->Play(0, 0, 0), kDsErrBufferLost);
    EXPECT_EQ(b->Restore(), kDsOk);
    EXPECT_EQ(b->Lock(0, 2, &p, &n, nullptr, nullptr, 0), kDsOk);
    b->Unlock(p, n, nullptr, 0);
}

TEST(SoundDeviceClockedTest, HeadlessCursorsFollowTheClock) {
    ManualClock clock(5000);
    // Set before the device is created, so that the device sees only this clock's time.
    SetClock(&clock);
    SoundDevice* device = nullptr;
    ASSERT_EQ(SoundDevice::Create(&device, SoundDriveMode::kClocked), kDsOk);
    EXPECT_EQ(device->DriveMode(), SoundDriveMode::kClocked);
    WaveFormat f{kWaveFormatPcm, 2, 22050, 88200, 4, 16, 0};
    SoundBuffer* b = nullptr;
    // 88200 bytes are 22050 frames, exactly one second of sound.
    ASSERT_EQ(device->CreateSoundBuffer(SoundBufferDesc{20, kAllCtrl, 88200, &f}, &b), kDsOk);
    b->Play(0, 0, kDsbPlayLooping);
    clock.Advance(100);  // 2205 frames
    uint32_t play = 0;
    b->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 2205u * 4);
    // Fractions of a frame are carried: 3 x 1 ms = 66.15 frames -> 66.
    for (int i = 0; i < 3; ++i) {
        clock.Advance(1);
        b->GetCurrentPosition(&play, nullptr);
    }
    EXPECT_EQ(play, (2205u + 66u) * 4);
    clock.Advance(1000);  // one whole buffer: back to the same place
    b->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, (2205u + 66u) * 4);
    b->Release();
    device->Release();
    // The clock is a local variable, so it must be taken out of use before the test returns, once
    // the device that reads it is gone.
    SetClock(nullptr);
}

TEST(SoundDeviceClockedTest, DummyDriverFallsBackToClock) {
    // The test environment sets SDL_AUDIODRIVER=dummy.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SoundDevice* device = nullptr;
    // No mode is given here, so Create picks one itself. The variable must be set first for the
    // choice to depend on it.
    ASSERT_EQ(SoundDevice::Create(&device), kDsOk);
    EXPECT_EQ(device->DriveMode(), SoundDriveMode::kClocked);
    device->Release();
}

}  // namespace
}  // namespace velmora::host
