/*
 * Drives SoundManager through a fixture that loads a small bank of generated tones, starts sounds
 * by key and reads volume, pan and position back from the voices' own buffers. Playback and the
 * clock are moved by hand: Play() carries the buffers forward by a number of sample frames, while
 * env_->now is stepped for intervals and lifetimes. A voice that has reached its end leaves the
 * active list when Service() runs, queued sounds start in Update(), and positional ones start in
 * ApplyVolumes(), so a test makes the matching call before it looks at the voices. The last two
 * tests build their own manager with its service thread running, to check locking and shutdown.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "platform/sound/game_sound.h"
#include "sound_test_env.h"

namespace velmora::test {
namespace {

class SoundManagerTest : public SoundTest {
protected:
    // A bank of one sample per descriptor given, each a mono tone.
    void Bank(const std::vector<SoundDescriptor>& descriptors, uint32_t frames = 22050) {
        // Sample i is named "s" plus i, but a descriptor picks its sample by its own index, so two
        // descriptors may share sample 0 while the bank still holds two samples.
        BankSpec spec;
        for (size_t i = 0; i < descriptors.size(); ++i) {
            const std::string name = std::string("s").append(std::to_string(i));
            PutTone("sound/" + name + ".wav", frames);
            spec.samples.push_back({name});
        }
        spec.descriptors = descriptors;
        // ASSERT_EQ returns from the enclosing function on failure, so Bank() has to return void.
        ASSERT_EQ(LoadBank(spec), 0);
    }
    // Goes straight to PlaySample, because the tests need the handle and the result code: 1 when
    // the request is accepted, 255 when it is refused, in which case the handle's node stays null.
    // The key must exist in the loaded bank, since its descriptor is used unchecked.
    SoundHandle PlayKey(int key, int volume = 0, int pan = 0, int* result = nullptr) {
        SoundHandle h;
        const SoundDescriptor* d = Manager().Descriptor(key);
        int r = Manager().PlaySample(Manager().Sample(d->sampleIndex), d, &h, volume, pan);
        if (result) *result = r;
        return h;
    }
    // Reads the buffer rather than the manager's own record, so it shows what is really applied.
    // Volumes run from -10000 to 0, so the initial 1 can't pass for a real one if the read fails.
    // The handle's node must not be null.
    static int32_t VolumeOf(const SoundHandle& h) {
        int32_t v = 1;
        h.node->buffer->GetVolume(&v);
        return v;
    }
    static int32_t PanOf(const SoundHandle& h) {
        int32_t p = 1;
        h.node->buffer->GetPan(&p);
        return p;
    }
    // The position is in bytes, not frames: the tones are 16-bit mono, so 500 frames played give
    // 1000.
    static uint32_t PlayCursor(const SoundHandle& h) {
        uint32_t p = 0;
        h.node->buffer->GetCurrentPosition(&p, nullptr);
        return p;
    }
};

TEST_F(SoundManagerTest, SeventeenthSoundEvictsOnlyALessImportantOne) {
    // Keys: 0 priority 5; 1 priority 6 (less important); 2 priority 4.
    Bank({MakeDescriptor(0, 0, 5), MakeDescriptor(1, 0, 6), MakeDescriptor(2, 0, 4)});
    std::vector<SoundHandle> handles;
    // Sixteen equal voices fill the limit. From here a start must beat the head of the list, the
    // least important voice, with a strictly lower number: 6 against 5 and 5 against 5 are
    // refused, 4 against 5 evicts.
    for (int i = 0; i < 16; ++i) handles.push_back(PlayKey(0));
    EXPECT_EQ(Manager().ActiveVoiceCount(), 16);
    int result = 0;
    SoundHandle refused = PlayKey(1, 0, 0, &result);
    EXPECT_EQ(result, 255);
    EXPECT_EQ(refused.node, nullptr);
    PlayKey(0, 0, 0, &result);
    EXPECT_EQ(result, 255) << "an equal priority does not evict";
    SoundHandle important = PlayKey(2, 0, 0, &result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Manager().ActiveVoiceCount(), 16);
    // The newest of the equals went: it stood at the head.
    EXPECT_EQ(Manager().IsSoundPlaying(handles.back()), 0);
    // The evicted voice's handle is now stale, so stopping it reports 255 and leaves the other
    // voices alone.
    EXPECT_EQ(Manager().StopSound(handles.back()), 255);
    // The bound i + 1 leaves out the last handle, the one that was evicted.
    for (size_t i = 0; i + 1 < handles.size(); ++i) EXPECT_EQ(Manager().IsSoundPlaying(handles[i]), 1) << i;
    EXPECT_EQ(Manager().IsSoundPlaying(important), 1);
    // The list runs from the least important down.
    auto active = Manager().ActiveVoices();
    for (size_t i = 1; i < active.size(); ++i)
        EXPECT_GE(active[i - 1].node->descriptor->priority, active[i].node->descriptor->priority);
    EXPECT_EQ(active.back().node, important.node);
}

TEST_F(SoundManagerTest, VoiceLimitFromSettingsLimitsTheSameWay) {
    Bank({MakeDescriptor(0, 0, 5), MakeDescriptor(1, 0, 2)});
    // Set after the bank is loaded, so the limit has to be looked up when a sound starts rather
    // than kept from loading.
    env_->voiceLimit = 4;
    // Four start; the fifth and sixth are refused because they only equal the voices already
    // there.
    for (int i = 0; i < 6; ++i) PlayKey(0);
    EXPECT_EQ(Manager().ActiveVoiceCount(), 4);
    int result = 0;
    PlayKey(1, 0, 0, &result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Manager().ActiveVoiceCount(), 4);
    // A limit of 0 is taken as 1 rather than as "no voice can be evicted".
    env_->voiceLimit = 0;
    PlayKey(0, 0, 0, &result);
    EXPECT_EQ(result, 255) << "the least important voice is as important: refused";
    PlayKey(1, 0, 0, &result);
    EXPECT_EQ(result, 1) << "a more important one evicts";
    EXPECT_EQ(Manager().ActiveVoiceCount(), 4);
}

TEST_F(SoundManagerTest, IdsAreNeverReusedAndStaleHandlesAreHarmless) {
    Bank({MakeDescriptor(0, 0, 0)}, 100);
    SoundHandle old = PlayKey(0);
    ASSERT_NE(old.node, nullptr);
    Play(200);  // the 100-frame sound ends
    Manager().Service();
    EXPECT_EQ(Manager().ActiveVoiceCount(), 0);
    // A handle is a voice pointer plus an id. The pointer is the same for both sounds here, so the
    // id alone tells the old handle from the new one.
    SoundHandle fresh = PlayKey(0);
    ASSERT_EQ(fresh.node, old.node) << "the freed voice is reused";
    EXPECT_GT(fresh.id, old.id);
    Manager().SetSoundVolume(fresh, -1234);
    EXPECT_EQ(Manager().IsSoundPlaying(old), 0);
    EXPECT_EQ(Manager().StopSound(old), 255);
    // SetSoundVolume reports a stale handle with -1, where the other calls below use 255.
    EXPECT_EQ(Manager().SetSoundVolume(old, -5000), -1);
    EXPECT_EQ(Manager().FadeOutSound(old), 255);
    EXPECT_EQ(Manager().StartStream(old, 0), 255);
    EXPECT_EQ(Manager().StopStream(old), 255);
    EXPECT_EQ(Manager().FadeOutStream(old, nullptr), 255);
    // DeleteSound clears the handle it is given when it succeeds, so it gets a copy and the old
    // handle stays as it was.
    SoundHandle copy = old;
    EXPECT_EQ(Manager().DeleteSound(copy), 255);
    // The stale calls asked for a stop, another volume and fades; the new voice in the same node
    // must show none of them.
    EXPECT_EQ(Manager().IsSoundPlaying(fresh), 1);
    EXPECT_EQ(VolumeOf(fresh), -1234);
    EXPECT_EQ(fresh.node->fadeDirection, 0);
}

// The game's sound seam over the manager: a kept sound names its voice, and
// stopping it takes the voice away before its end; a number stopped once,
// or never handed out, stops nothing.
TEST_F(SoundManagerTest, AKeptSoundOfTheGamesSinkStopsWhenAsked) {
    Bank({MakeDescriptor(0, kModeNewVoice, 0), MakeDescriptor(1, kModeNewVoice, 0)});
    // GameSound() reaches the manager through this setting, which lives outside the fixture. It is
    // set back to null at the end so that no later test is left with a pointer to this test's
    // manager.
    SetGameSoundManager(&Manager());
    const uint32_t kept = GameSound().PlaySoundKeyKept(0);
    GameSound().PlaySoundKey(1);
    ASSERT_NE(kept, 0u);
    ASSERT_EQ(Manager().ActiveVoiceCount(), 2);
    GameSound().StopKeptSound(kept);
    Manager().Service();
    const auto voices = Manager().ActiveVoices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].node->sample, Manager().Sample(1)) << "the other sound plays on";
    GameSound().StopKeptSound(kept);
    // Key 1 was played without being kept, so no number was handed out for it, and a neighbouring
    // number must not stop its voice.
    GameSound().StopKeptSound(kept + 1);
    Manager().Service();
    EXPECT_EQ(Manager().ActiveVoiceCount(), 1);
    SetGameSoundManager(nullptr);
    EXPECT_EQ(GameSound().PlaySoundKeyKept(0), 0u) << "no manager, no voice";
}

TEST_F(SoundManagerTest, ModeOneKeepsLoopingWhileRequestedThenFinishesItsPass) {
    Bank({MakeDescriptor(0, kModeSustain, 0)}, 1000);
    Manager().PlaySoundKey(0);
    // PlaySoundKey is called without a handle here, so the voice is picked up from the active
    // list.
    auto voices = Manager().ActiveVoices();
    ASSERT_EQ(voices.size(), 1u);
    SoundHandle h = voices[0];
    // Requested every frame for 4000 frames: four passes of the sound.
    for (int frame = 0; frame < 10; ++frame) {
        // A repeated request keeps the existing voice going instead of starting another. Ten
        // rounds of 400 frames make 4000, well past the sound's 1000, so the voice survives only
        // by looping.
        Manager().PlaySoundKey(0);
        Play(400);
        Manager().Service();
        ASSERT_EQ(Manager().IsSoundPlaying(h), 1) << frame;
    }
    EXPECT_EQ(Manager().ActiveVoiceCount(), 1) << "one voice, however often requested";
    // Requests stop: the current pass ends the sound (at most two more
    // frames: one to see the wrap, one to reach the end).
    int frames = 0;
    // The limit of 10 rounds ends the loop if the voice never stops, so that the checks below fail
    // instead of the test hanging.
    while (Manager().IsSoundPlaying(h) && frames < 10) {
        Play(400);
        Manager().Service();
        ++frames;
    }
    EXPECT_EQ(Manager().IsSoundPlaying(h), 0);
    EXPECT_GE(frames, 2);
    EXPECT_LE(frames, 4);
    EXPECT_EQ(Manager().ActiveVoiceCount(), 0);
}

TEST_F(SoundManagerTest, ModeTwoRestartsPastTheFirstSixteenthWithinItsThreshold) {
    // Priority 3 lies between the early threshold 1 and the late threshold 5, so the same request
    // is treated differently early and late in the sound.
    SoundDescriptor d = MakeDescriptor(0, kModeRestart, 3);
    d.earlyThreshold = 1;
    d.lateThreshold = 5;
    // Uses sample 0 as well, so its request meets the voice already playing that sample.
    SoundDescriptor lesser = MakeDescriptor(0, kModeRestart, 6);
    Bank({d, lesser}, 16000);  // 32000 bytes; a sixteenth is 2000
    SoundHandle h = PlayKey(0);
    Play(500);  // 1000 bytes in
    int result = 0;
    // A request that doesn't restart the sound is still accepted: it returns 1 and the handle of
    // the voice already playing.
    SoundHandle again = PlayKey(0, 0, 0, &result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(again.node, h.node);
    EXPECT_EQ(PlayCursor(h), 1000u) << "still in its first sixteenth: no restart";
    // 1000 more frames bring the cursor to 3000 bytes, past the 2000 of the first sixteenth, so
    // the next request restarts it.
    Play(1000);
    PlayKey(0, 0, 0, &result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(PlayCursor(h), 0u) << "restarted";
    Play(2000);
    SoundHandle refused = PlayKey(1, 0, 0, &result);
    EXPECT_EQ(result, 255) << "priority 6 is above the playing voice's threshold 5";
    EXPECT_EQ(refused.node, nullptr);
    EXPECT_EQ(PlayCursor(h), 4000u);
    EXPECT_EQ(Manager().ActiveVoiceCount(), 1);
}

TEST_F(SoundManagerTest, MinimumIntervalBetweenStarts) {
    SoundDescriptor d = MakeDescriptor(0, 0, 0);
    // The bound is inclusive: 499 after the first start is still too early, exactly 500 is enough.
    d.interval = 500;
    Bank({d});
    Manager().PlaySoundKey(0);
    env_->now += 499;
    Manager().PlaySoundKey(0);
    EXPECT_EQ(Manager().ActiveVoiceCount(), 1);
    env_->now += 1;
    Manager().PlaySoundKey(0);
    EXPECT_EQ(Manager().ActiveVoiceCount(), 2);
}

TEST_F(SoundManagerTest, EffectsLevelSetsVolumeAndZeroSilences) {
    Bank({MakeDescriptor(0, 0, 0)});
    env_->effects = 1;
    Manager().PlaySoundKey(0);
    auto voices = Manager().ActiveVoices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(VolumeOf(voices[0]), -3000);
    env_->effects = 0;
    Manager().PlaySoundKey(0);
    // Still the one voice from level 1: at level 0 the request starts nothing, and the voice
    // already playing is not removed.
    EXPECT_EQ(Manager().ActiveVoiceCount(), 1);
}

TEST_F(SoundManagerTest, QueuedClassPlaysTheMostImportantThenTheNextUnlessExpired) {
    SoundDescriptor low = MakeDescriptor(0, kModeQueuedClass0, 2);
    SoundDescriptor high = MakeDescriptor(1, kModeQueuedClass0, 1);
    SoundDescriptor other = MakeDescriptor(2, kModeQueuedClass1, 9);
    low.lifetime = 1000;
    Bank({low, high, other}, 2205);  // 100 ms sounds
    // The three volumes differ so that the checks can tell which request a voice came from.
    Manager().PlaySoundClass(0, -100, 0);
    Manager().PlaySoundClass(1, -200, 0);
    Manager().PlaySoundClass(2, -300, 0);
    Manager().Update();
    auto voices = Manager().ActiveVoices();
    ASSERT_EQ(voices.size(), 2u) << "one per class";
    bool sawHigh = false;
    for (auto& v : voices) {
        EXPECT_NE(v.node->descriptor, Manager().Descriptor(0)) << "the less important waits";
        if (v.node->descriptor == Manager().Descriptor(1)) {
            sawHigh = true;
            EXPECT_EQ(VolumeOf(v), -200);
        }
    }
    EXPECT_TRUE(sawHigh);
    // Both classes have a voice playing, so this pass starts nothing and key 0 stays queued.
    Manager().Update();
    EXPECT_EQ(Manager().ActiveVoiceCount(), 2) << "class busy while its voice plays";
    Play(2205);
    Manager().Service();
    EXPECT_EQ(Manager().ActiveVoiceCount(), 0);
    // 500 is within key 0's lifetime of 1000, so its request is still good once the class is free.
    env_->now += 500;
    Manager().Update();
    voices = Manager().ActiveVoices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].node->descriptor, Manager().Descriptor(0));
    EXPECT_EQ(VolumeOf(voices[0]), -100);

    // Expired: queued, but its lifetime passes while another plays.
    Play(2205);
    Manager().Service();
    Manager().PlaySoundClass(1, 0, 0);
    Manager().PlaySoundClass(0, 0, 0);
    Manager().Update();  // plays key 1
    Play(2205);
    Manager().Service();
    env_->now += 1001;
    Manager().Update();
    EXPECT_EQ(Manager().ActiveVoiceCount(), 0) << "key 0's request outlived its lifetime";
    // A second pass shows that the expired request was dropped and not merely put off.
    Manager().Update();
    EXPECT_EQ(Manager().ActiveVoiceCount(), 0);
}

TEST_F(SoundManagerTest, QueuedRequestWithinIntervalOnlyRefreshesItsTime) {
    SoundDescriptor d = MakeDescriptor(0, kModeQueuedClass1, 0);
    d.interval = 300;
    d.lifetime = 400;
    SoundDescriptor blocker = MakeDescriptor(1, kModeQueuedClass1, 0);
    Bank({d, blocker}, 22050);
    Manager().PlaySoundClass(1, 0, 0);
    Manager().Update();  // class 1 now busy for a second
    Manager().PlaySoundClass(0, 0, 0);
    // Each request comes 200 after the last, inside the interval of 300. Together they cover 800,
    // twice the lifetime of 400, so the request survives only if its time is renewed.
    for (int i = 0; i < 4; ++i) {
        env_->now += 200;
        Manager().PlaySoundClass(0, 0, 0);  // refreshes, never a second record
    }
    Play(22050);
    Manager().Service();
    Manager().Update();
    auto voices = Manager().ActiveVoices();
    ASSERT_EQ(voices.size(), 1u) << "refreshed request still alive, and only one";
    // Ending this voice and updating again would start a second queued record, had the repeats
    // made one.
    Play(22050);
    Manager().Service();
    Manager().Update();
    EXPECT_EQ(Manager().ActiveVoiceCount(), 0);
}

TEST_F(SoundManagerTest, ThreePositionalCopiesMakeOneVoice477Louder) {
    Bank({MakeDescriptor(0, 0, 0, true), MakeDescriptor(1, 0, 0, true)});
    // For a positional descriptor this only adds to the sum kept for its key; ApplyVolumes()
    // starts one voice per sum and then empties the sums.
    Manager().PlaySoundVolPan(0, -3000, 0);
    Manager().ApplyVolumes();
    auto voices = Manager().ActiveVoices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(VolumeOf(voices[0]), -3000);
    EXPECT_EQ(Manager().PositionalSumCount(), 0);

    for (int i = 0; i < 3; ++i) Manager().PlaySoundVolPan(1, -3000, 0);
    EXPECT_EQ(Manager().ActiveVoiceCount(), 1) << "nothing plays before the frame's sums";
    Manager().ApplyVolumes();
    voices = Manager().ActiveVoices();
    ASSERT_EQ(voices.size(), 2u);
    // Both keys have equal priority, so the voice is picked by its descriptor rather than by its
    // place in the list.
    SoundHandle three = voices[0].node->descriptor == Manager().Descriptor(1) ? voices[0] : voices[1];
    // The copies add up as powers: 1000 * log10(3) is about 477. Both sides gain the same, so the
    // pan stays 0.
    EXPECT_EQ(VolumeOf(three), -3000 + 477);
    EXPECT_EQ(PanOf(three), 0);

    // Never louder than full volume.
    for (int i = 0; i < 3; ++i) Manager().PlaySoundVolPan(0, 0, 0);
    Manager().ApplyVolumes();
    voices = Manager().ActiveVoices();
    // The newest of equal voices stands at the head, so voices[0] is the one just started. Its sum
    // would be +477 and is cut to 0.
    EXPECT_EQ(VolumeOf(voices[0]), 0);
}

TEST_F(SoundManagerTest, PositionalPanSplitsTheGains) {
    Bank({MakeDescriptor(0, 0, 0, true)});
    // A positive pan lowers the left side: right -3000, left -4000. The louder side becomes the
    // volume, and right minus left gives back the pan of 1000.
    Manager().PlaySoundVolPan(0, -3000, 1000);
    Manager().ApplyVolumes();
    auto voices = Manager().ActiveVoices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(VolumeOf(voices[0]), -3000);
    EXPECT_EQ(PanOf(voices[0]), 1000);
}

TEST_F(SoundManagerTest, ApplyVolumesClampsQuietSidesToSilence) {
    Bank({MakeDescriptor(0, 0, 0, true)});
    // Right side: g(-14000), below silence.
    Manager().PlaySoundVolPan(0, -9000, -5000);
    Manager().ApplyVolumes();
    auto voices = Manager().ActiveVoices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(VolumeOf(voices[0]), -9000);
    EXPECT_EQ(PanOf(voices[0]), -1000) << "right clamped to -10000, so the pan is R - L = -1000";
}

TEST_F(SoundManagerTest, NinthPositionalKeyOfAFrameIsDropped) {
    std::vector<SoundDescriptor> ds;
    for (int i = 0; i < 9; ++i) ds.push_back(MakeDescriptor(int16_t(i), 0, 0, true));
    Bank(ds, 100);
    // A frame has room for eight keys, so key 8 finds no place. Key 3 already has a sum and is
    // accepted even when all eight are taken.
    for (int i = 0; i < 9; ++i) Manager().PlaySoundVolPan(i, -1000, 0);
    Manager().PlaySoundVolPan(3, -1000, 0);  // a known key still adds up
    EXPECT_EQ(Manager().PositionalSumCount(), 8);
    Manager().ApplyVolumes();
    EXPECT_EQ(Manager().ActiveVoiceCount(), 8);
}

TEST_F(SoundManagerTest, PlaySoundAtVolumeAndPanFromTheListener) {
    SoundDescriptor linear = MakeDescriptor(0, 0, 0);
    linear.innerRadius = 0;
    linear.range = 200;
    linear.exponent = 1;
    SoundDescriptor square = linear;
    square.exponent = 2;
    SoundDescriptor flat = linear;  // range equal to the inner radius
    flat.innerRadius = 100;
    flat.range = 100;
    flat.baseVolume = -500;
    SoundDescriptor positional = linear;
    // This flag makes key 3 positional, so it is summed instead of started at once.
    positional.flags |= 0x10;
    Bank({linear, square, flat, positional});
    env_->hasListener = true;
    env_->effects = 3;  // -2000

    // The expected volumes fit -2000 * (1 - (1 - t)^exponent), with t the share of the range
    // covered, plus the base volume and the effects level's -2000. Half way, t = 0.5 gives -1000
    // for exponent 1 and -1500 for exponent 2. The pan follows the horizontal direction alone,
    // with y as height: at (30, 40, 0) the sound is fully to the right, hence 2000.
    struct Case {
        int key;
        float x, y, z;
        int volume, pan;
    } cases[] = {
        {0, 100, 0, 0, -1000 - 2000, 2000},    // half way, to the right
        {0, -100, 0, 0, -1000 - 2000, -2000},  // to the left
        {0, 0, 0, 100, -1000 - 2000, 0},       // straight ahead
        {1, 100, 0, 0, -1500 - 2000, 2000},    // squared falloff
        {0, 0, 50, 0, -500 - 2000, 0},         // straight above: no direction
        {0, 0, 0, 0, 0 - 2000, 0},             // at the listener
        {2, 30, 40, 0, -500 - 2000, 2000},     // range = inner: base volume, no division
        {2, 0, 100, 0, -500 - 2000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "key " << c.key << " at " << c.x << "," << c.y << "," << c.z);
        Manager().PlaySoundAt(c.key, c.x, c.y, c.z, false);
        auto voices = Manager().ActiveVoices();
        ASSERT_EQ(voices.size(), 1u);
        EXPECT_EQ(VolumeOf(voices[0]), c.volume);
        EXPECT_EQ(PanOf(voices[0]), c.pan);
        SoundHandle h = voices[0];
        // The voice is removed before the next case, which expects to find exactly one.
        Manager().StopSound(h);
        Manager().Service();
    }
    // Out of range, no view, or effects off: nothing.
    Manager().PlaySoundAt(0, 201, 0, 0, false);
    env_->hasListener = false;
    Manager().PlaySoundAt(0, 10, 0, 0, false);
    env_->hasListener = true;
    env_->effects = 0;
    Manager().PlaySoundAt(0, 10, 0, 0, false);
    EXPECT_EQ(Manager().ActiveVoiceCount(), 0);
    env_->effects = 3;
    // A positional descriptor goes through the frame's sums.
    Manager().PlaySoundAt(3, 100, 0, 0, false);
    EXPECT_EQ(Manager().PositionalSumCount(), 1);
    Manager().ApplyVolumes();
    auto voices = Manager().ActiveVoices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(VolumeOf(voices[0]), -3000);
    EXPECT_EQ(PanOf(voices[0]), 2000);
}

TEST_F(SoundManagerTest, PlaySoundAtSendsToThePeersOnlyWhenLocal) {
    Bank({MakeDescriptor(0, 0, 0)});
    env_->hasListener = true;
    env_->network = true;
    Manager().PlaySoundAt(0, 1, 0, 0, false);
    // The two calls differ only in the last argument. Both play here, but the key is sent to the
    // peers once.
    Manager().PlaySoundAt(0, 1, 0, 0, true);
    EXPECT_EQ(env_->sent, (std::vector<int>{0}));
    EXPECT_EQ(Manager().ActiveVoiceCount(), 2);
}

TEST_F(SoundManagerTest, DeleteSoundOnABankVoiceKeepsTheBankSample) {
    Bank({MakeDescriptor(0, 0, 0)});
    SoundHandle h = PlayKey(0);
    SoundSample* sample = Manager().Sample(0);
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(Manager().DeleteSound(h), 1);
    // On success the caller's handle is cleared, while the sample and its buffer belong to the
    // bank and must stay usable for the next play.
    EXPECT_EQ(h.node, nullptr);
    EXPECT_EQ(h.id, 0u);
    Manager().Service();
    EXPECT_EQ(Manager().ActiveVoiceCount(), 0);
    EXPECT_EQ(Manager().Sample(0), sample);
    EXPECT_NE(sample->buffer, nullptr);
    Manager().PlaySoundKey(0);
    EXPECT_EQ(Manager().ActiveVoiceCount(), 1);
}

TEST_F(SoundManagerTest, FadeOutSoundLowersByHundredsAndStops) {
    Bank({MakeDescriptor(0, 0, 0)}, 22050 * 10);
    SoundHandle h = PlayKey(0, -9700);
    // The fade is set up by hand to fix its step. One Service() pass lowers the volume by one
    // step: -9700, -9800, -9900, and the third pass reaches the target of -10000, where the voice
    // is stopped and leaves the list at once.
    h.node->fadeDirection = -1;
    h.node->fadeStep = 100;
    h.node->fadeTarget = -10000;
    Manager().Service();
    EXPECT_EQ(VolumeOf(h), -9800);
    Manager().Service();
    EXPECT_EQ(VolumeOf(h), -9900);
    Manager().Service();
    EXPECT_EQ(Manager().IsSoundPlaying(h), 0);
    EXPECT_EQ(Manager().ActiveVoiceCount(), 0);
}

TEST_F(SoundManagerTest, HandleOperationsAreSafeAgainstTheStreamingThread) {
    // With the real thread running, the main thread's handle calls and the
    // thread's service passes take the same lock: hammer both.
    Bank({MakeDescriptor(0, 0, 0)}, 50);
    SoundManager::Options options;
    options.driveMode = host::SoundDriveMode::kManual;
    options.startThread = true;
    // A second manager beside the fixture's, sharing its environment; it loads the bank file that
    // Bank() left behind.
    SoundManager threaded(nullptr, *env_, options);
    ASSERT_EQ(threaded.LoadSoundBank(".\\sound\\bank.bin"), 0);
    EXPECT_TRUE(threaded.ThreadRunning());
    for (int i = 0; i < 2000; ++i) {
        SoundHandle h;
        threaded.PlaySample(threaded.Sample(0), threaded.Descriptor(0), &h, 0, 0);
        // 60 frames run past the end of the 50-frame sound, so the thread may already have retired
        // the voice when the calls below use its handle. Their results depend on which side came
        // first and are not checked.
        threaded.Device()->Advance(60);
        threaded.SetSoundVolume(h, -100);
        threaded.IsSoundPlaying(h);
        threaded.StopSound(h);
        threaded.Service();
    }
    EXPECT_EQ(threaded.ActiveVoiceCount(), 0);
}

}  // namespace
}  // namespace velmora::test

namespace velmora::test {
namespace {

// The program's fatal report shuts everything down, which deletes the manager
// and waits for its service thread. A bank that cannot be found must not be
// reported while the manager's lock is held: the service thread, woken in the
// meantime, would wait for that lock and the shutdown would wait for it.
class ShutdownOnFatal : public TestSoundEnvironment {
public:
    using TestSoundEnvironment::TestSoundEnvironment;
    void Fatal(const std::string& message) override {
        // The message is recorded first, so the test can still read it after the manager is gone.
        TestSoundEnvironment::Fatal(message);
        // Long enough for the service thread to come round and ask for the lock.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Deletes the manager while its LoadSoundBank() is still on the call stack. Once this
        // report returns, that call must not touch the manager's members or its lock.
        manager.reset();
    }
    // As a member of the derived class it is destroyed before the base part of the environment
    // that the manager was given.
    std::unique_ptr<SoundManager> manager;
};

TEST_F(SoundManagerTest, AFatalBankFailureCanShutTheManagerDownFromItsReport) {
    ShutdownOnFatal env(*fs_);
    SoundManager::Options options;
    options.driveMode = host::SoundDriveMode::kManual;
    options.startThread = true;
    env.manager = std::make_unique<SoundManager>(nullptr, env, options);
    ASSERT_TRUE(env.manager->ThreadRunning());
    // The owning pointer is emptied during the call below, so the call is made through a plain
    // one, which must not be used again afterwards.
    SoundManager* manager = env.manager.get();
    EXPECT_EQ(manager->LoadSoundBank(".\\sound\\none.bin"), 255);
    EXPECT_EQ(env.manager, nullptr) << "the report deleted the manager";
    ASSERT_EQ(env.fatals.size(), 1u);
    EXPECT_EQ(env.fatals[0], "Cannot find .\\sound\\none.bin");
}

}  // namespace
}  // namespace velmora::test
