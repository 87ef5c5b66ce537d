/*
 * Tests music streams end to end through the sound manager: a generated sound is written to the
 * temporary game folder, opened as a stream that prefills a playback buffer, started with a loop
 * count, and then driven by hand. The manager has no thread here, so refills, fades and deletions
 * happen when a test calls Service, normally after moving playback on. A sound that fits the
 * buffer stays there whole, while a longer one uses the buffer as a ring that is refilled behind
 * the play cursor. The checks compare buffer bytes, cursors, stream states, open files and the
 * bytes read from disk. The later tests repeat this for the packed ".web" format, whose data can
 * be cut only at whole words.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/file/file_observer.h"
#include "platform/file/game_file.h"
#include "platform/sound/sound_stream.h"
#include "sound_test_env.h"
#include "support/web_writer.h"

namespace velmora::test {
namespace {

// Counts the bytes read from files whose name contains a text.
class ReadCounter : public FileObserver {
public:
    // The object registers its own address, so it hears of file data from here until its
    // destructor takes it off the list. Declare it before the stream is created, or the header and
    // prefill reads are not counted.
    explicit ReadCounter(std::string match) : match_(std::move(match)) { AddFileObserver(this); }
    ~ReadCounter() override { RemoveFileObserver(this); }
    void OnFileData(int direction, const char* name, long bytes) override {
        // The match is a plain substring test on the file's name, so the text has to be one that
        // no other file in the same test contains.
        if (direction == 1 && std::string(name).find(match_) != std::string::npos) total += bytes;
    }
    long total = 0;

private:
    std::string match_;
};

// One service pass of the streaming thread: 200 ms of playback first.
constexpr uint32_t kPassFrames = 4410;
// A frame is two 16-bit channels, 4 bytes, so a pass plays 17,640 bytes. Mono or 8-bit sounds move
// fewer bytes in the same pass.
constexpr uint32_t kPassBytes = kPassFrames * 4;

class SoundStreamTest : public SoundTest {
protected:
    // The base set-up has to come first, because Manager() builds the manager on first use from
    // the environment created there.
    void SetUp() override {
        SoundTest::SetUp();
        Manager();  // bank-less manager
    }
    // A stereo 16-bit wave of `bytes` bytes of a ramp.
    void PutMusic(const std::string& relative, uint32_t bytes) {
        Put(relative, MakeWav(WavSpec{}, RampPcm16(bytes)));
    }
    // The order matters: Service sees the play cursor already moved on, so the cursor values the
    // tests expect count the pass that was just played.
    void Pass() {
        Play(kPassFrames);
        Manager().Service();
    }
    SoundStream* Stream(const SoundHandle& h) { return Manager().StreamOf(h); }
    // v starts at 1, which matches none of the fixed volumes expected below, so a call that writes
    // nothing cannot pass for a correct volume.
    static int32_t VolumeOf(const SoundHandle& h) {
        int32_t v = 1;
        h.node->buffer->GetVolume(&v);
        return v;
    }
    static uint32_t PlayCursor(const SoundHandle& h) {
        uint32_t p = 0;
        h.node->buffer->GetCurrentPosition(&p, nullptr);
        return p;
    }
    // The buffer bytes [offset, offset + n).
    static std::vector<uint8_t> BufferBytes(const SoundHandle& h, uint32_t offset, uint32_t n) {
        void *p1, *p2;
        uint32_t n1, n2;
        EXPECT_EQ(h.node->buffer->Lock(offset, n, &p1, &n1, &p2, &n2, 0), host::kDsOk);
        std::vector<uint8_t> out(static_cast<uint8_t*>(p1), static_cast<uint8_t*>(p1) + n1);
        // A range running past the buffer's end is locked in two parts, the second at the buffer's
        // start. Joining them in this order gives the bytes as they would be played.
        if (p2) out.insert(out.end(), static_cast<uint8_t*>(p2), static_cast<uint8_t*>(p2) + n2);
        h.node->buffer->Unlock(p1, n1, p2, n2);
        return out;
    }
};

TEST_F(SoundStreamTest, MissingFileGivesAStaleHandleQuietly) {
    // The handle starts with a made-up node, so the null check below proves that the failed call
    // cleared it and did not merely leave it alone.
    SoundHandle h{reinterpret_cast<SoundNode*>(8), 5};
    EXPECT_EQ(Manager().CreateStreamSound(".\\music\\none.wav", &h), 255);
    EXPECT_EQ(h.node, nullptr);
    EXPECT_TRUE(env_->fatals.empty());
}

// 100,000 bytes are less than a full stream buffer, so the buffer takes the sound's own length and
// the threshold is an eighth of it. Looping is then left to the buffer, and the service pass only
// has to move its cursor along.
TEST_F(SoundStreamTest, ShortStreamLoopsInItsOwnBuffer) {
    PutMusic("music/short.wav", 100000);
    ReadCounter reads("short.wav");
    SoundHandle h;
    ASSERT_EQ(Manager().CreateStreamSound(".\\music\\short.wav", &h), 1);
    SoundStream* s = Stream(h);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->bufferLength, 100000u);
    EXPECT_EQ(s->threshold, 12500u);
    EXPECT_EQ(s->state, kStreamStopped);
    EXPECT_EQ(BufferBytes(h, 0, 100000), RampPcm16(100000)) << "prefilled with the whole sound";
    // Taken after creation, so the header and the prefill are already in the count and any later
    // growth means the file was read again.
    long afterPrefill = reads.total;
    ASSERT_EQ(Manager().StartStream(h, -1), 1);
    uint32_t before = h.node->cursor;
    int wraps = 0;
    for (int pass = 0; pass < 20; ++pass) {  // 352,800 bytes: over three loops
        uint32_t p0 = h.node->cursor;
        Pass();
        ASSERT_EQ(Manager().IsSoundPlaying(h), 1) << pass;
        uint32_t p = PlayCursor(h);
        uint32_t c = h.node->cursor;
        // One threshold per pass while the play cursor runs ahead; back to 0
        // once it has wrapped; never a jump to the play cursor.
        uint32_t expected = p > p0 + 12500 ? p0 + 12500 : p < p0 ? 0 : p0;
        EXPECT_EQ(c, expected) << "pass " << pass << ": play " << p << ", cursor " << p0 << " -> " << c;
        // The test on p0 counts a return to 0 once, not each pass in which the cursor merely rests
        // there.
        if (c == 0 && p0 != 0) ++wraps;
    }
    EXPECT_GE(wraps, 3) << "352,800 bytes of a 100,000-byte sound wrap three times";
    // By these rules the twentieth pass leaves the cursor at 25,000, so a cursor that never moved
    // would show up here.
    EXPECT_NE(h.node->cursor, before);
    EXPECT_EQ(reads.total, afterPrefill) << "the file is not read again";
    EXPECT_EQ(Stream(h)->state, kStreamPlaying);
}

TEST_F(SoundStreamTest, ShortStreamPlayedOnceEndsAndIsDeleted) {
    PutMusic("music/once.wav", 40000);  // 10000 frames
    SoundHandle h;
    ASSERT_EQ(Manager().CreateStreamSound("music\\once.wav", &h), 1);
    ASSERT_EQ(Manager().StartStream(h, 0), 1);
    uint32_t status = 0;
    h.node->buffer->GetStatus(&status);
    EXPECT_EQ(status, host::kDsbStatusPlaying) << "a short stream played once does not loop";
    int passes = 0;
    // The bound turns a stream that never ends into a failed check instead of an endless loop. The
    // other loops that wait for an end use the same guard.
    while (Manager().IsSoundPlaying(h) && passes < 20) {
        Pass();
        ++passes;
    }
    EXPECT_EQ(Manager().IsSoundPlaying(h), 0);
    // 10,000 frames run out during the third pass of 4,410, which leaves one more pass for the
    // manager to notice the end.
    EXPECT_LE(passes, 4);
    EXPECT_EQ(Manager().ActiveVoiceCount(), 0);
    EXPECT_EQ(fs_->OpenFileCount(), 0u) << "the stream's file is closed";
}

TEST_F(SoundStreamTest, ShortStreamEndingBetweenTwoPassesIsStillDeleted) {
    // 2000 frames (91 ms): over before the first service pass looks.
    PutMusic("music/blip.wav", 8000);
    SoundHandle h;
    ASSERT_EQ(Manager().CreateStreamSound("music\\blip.wav", &h), 1);
    ASSERT_EQ(Manager().StartStream(h, 0), 1);
    Pass();
    Pass();
    EXPECT_EQ(Manager().IsSoundPlaying(h), 0) << "the ended stream keeps its voice for ever";
    EXPECT_EQ(Manager().ActiveVoiceCount(), 0);
    EXPECT_EQ(fs_->OpenFileCount(), 0u);

    // Stopped by its owner (state 3), a short stream is not taken for ended.
    SoundHandle kept;
    ASSERT_EQ(Manager().CreateStreamSound("music\\blip.wav", &kept), 1);
    ASSERT_EQ(Manager().StartStream(kept, 0), 1);
    ASSERT_EQ(Manager().StopStream(kept), 1);
    // With the buffer silent and its cursor back at 0, the buffer looks like one that has run out,
    // so the stream's state has to tell the two cases apart.
    kept.node->buffer->SetCurrentPosition(0);
    Pass();
    Pass();
    EXPECT_NE(Manager().StreamOf(kept), nullptr);
    // The answer is 1 although the buffer was stopped, so it is no proof that anything can be
    // heard. A stream that was created but never started gives 0, as the fade test below expects.
    EXPECT_EQ(Manager().IsSoundPlaying(kept), 1);
}

// A loop count of 2 means two repeats after the first playing, three in all. The sound is longer
// than the buffer, so each return to its start shows up as a data position that went down.
TEST_F(SoundStreamTest, LongStreamWithTwoLoopsPlaysThreeTimesThenEndsInSilence) {
    const uint32_t kData = 200000;
    PutMusic("music/long.wav", kData);
    ReadCounter reads("long.wav");
    SoundHandle h;
    ASSERT_EQ(Manager().CreateStreamSound(".\\music\\long.wav", &h), 1);
    SoundStream* s = Stream(h);
    EXPECT_EQ(s->bufferLength, kStreamBufferBytes);
    EXPECT_EQ(s->threshold, 22056u);
    // Creation reads the header and one full buffer. Taking the buffer off leaves the header
    // bytes, so the later difference is sound data alone, prefill included.
    long headerReads = reads.total - long(kStreamBufferBytes);
    ASSERT_EQ(Manager().StartStream(h, 2), 1);
    int rewinds = 0;
    uint32_t lastPosition = s->dataPosition;
    bool sawSilence = false;
    int passes = 0;
    while (Manager().IsSoundPlaying(h) && passes < 200) {
        Pass();
        ++passes;
        SoundStream* now = Stream(h);
        // Service may have deleted the stream during this very pass, so the pointer is fetched
        // anew each time and tested before use.
        if (!now) break;
        if (now->dataPosition < lastPosition) ++rewinds;
        lastPosition = now->dataPosition;
        // The end position stays -1 until the last of the data has been put into the buffer. From
        // then on it is the offset where silence begins: 600,000 bytes laid round a ring of
        // 176,448 end at 70,656.
        if (now->endPosition != -1 && !sawSilence) {
            // Everything written behind the data's end is silence.
            uint32_t end = uint32_t(now->endPosition);
            // When the cursor is beyond the end, silence has been written up to the cursor.
            // Otherwise the fill has gone round the ring, and the stretch from the end to the
            // buffer's last byte is checked.
            uint32_t upTo = h.node->cursor > end ? h.node->cursor : kStreamBufferBytes;
            if (upTo > end) {
                auto tail = BufferBytes(h, end, upTo - end);
                sawSilence = std::all_of(tail.begin(), tail.end(), [](uint8_t b) { return b == 0; });
                EXPECT_TRUE(sawSilence);
            }
        }
    }
    EXPECT_EQ(rewinds, 2);
    EXPECT_EQ(reads.total - headerReads, long(3 * kData)) << "three whole passes of the data";
    EXPECT_TRUE(sawSilence);
    EXPECT_EQ(Manager().IsSoundPlaying(h), 0);
    EXPECT_EQ(Manager().ActiveVoiceCount(), 0);
    EXPECT_EQ(fs_->OpenFileCount(), 0u);
    // 600,000 bytes of sound at 17,640 bytes a pass: it ran its length.
    EXPECT_GE(passes, 34);
    // The sound itself takes just over 34 passes. The other twelve allow for about one buffer of
    // silence, ten passes, and two passes in which the end is noticed.
    EXPECT_LE(passes, 46);
}

TEST_F(SoundStreamTest, EightBitStreamEndsInItsOwnSilence) {
    // Unsigned 8-bit PCM is silent at 0x80; zeros behind the data would play
    // as a full-scale step.
    const uint32_t kData = 200000;
    WavSpec spec;
    spec.channels = 1;
    spec.bits = 8;
    // 0x90 differs from both 0x80 and 0, so sound, proper 8-bit silence and zero fill can be told
    // apart in the buffer.
    Put("music/byte.wav", MakeWav(spec, std::vector<uint8_t>(kData, 0x90)));
    SoundHandle h;
    ASSERT_EQ(Manager().CreateStreamSound("music\\byte.wav", &h), 1);
    ASSERT_EQ(Manager().StartStream(h, 0), 1);
    bool checked = false;
    for (int passes = 0; Manager().IsSoundPlaying(h) && passes < 200 && !checked; ++passes) {
        // 200 ms of 22050 Hz mono 8-bit is 4410 bytes.
        Pass();
        SoundStream* s = Stream(h);
        // The check waits until the cursor has passed the end, because the range read below is
        // cursor minus end and would wrap round to a huge unsigned count if the cursor were
        // behind.
        if (!s || s->endPosition == -1 || h.node->cursor <= uint32_t(s->endPosition)) continue;
        uint32_t end = uint32_t(s->endPosition);
        // The last sixteen bytes of sound are checked too, so silence that starts too early fails
        // as well as silence of the wrong value.
        auto data = BufferBytes(h, end - 16, 16);
        EXPECT_TRUE(std::all_of(data.begin(), data.end(), [](uint8_t b) { return b == 0x90; }));
        auto tail = BufferBytes(h, end, h.node->cursor - end);
        EXPECT_TRUE(std::all_of(tail.begin(), tail.end(), [](uint8_t b) { return b == 0x80; }))
            << "first byte behind the data: " << int(tail[0]);
        checked = true;
    }
    EXPECT_TRUE(checked) << "the data's end was never written";
}

TEST_F(SoundStreamTest, EveryLongStreamLengthPlaysItsLoopsWhole) {
    // Wherever the data ends (inside a refill, at the buffer's end, exactly
    // two buffers), one loop delivers the data twice and then ends.
    for (uint32_t length : {176452u, 180000u, 211680u, 250000u, 352896u, 400004u}) {
        SCOPED_TRACE(length);
        // Each round overwrites the same file, which relies on the round before having closed its
        // stream. The open-file check at the end of the loop proves that it did.
        PutMusic("music/len.wav", length);
        ReadCounter reads("len.wav");
        SoundHandle h;
        ASSERT_EQ(Manager().CreateStreamSound("music\\len.wav", &h), 1);
        long headerReads = reads.total - long(kStreamBufferBytes);
        ASSERT_EQ(Manager().StartStream(h, 1), 1);
        int passes = 0;
        while (Manager().IsSoundPlaying(h) && passes < 200) {
            Pass();
            ++passes;
        }
        EXPECT_EQ(reads.total - headerReads, long(2 * length));
        EXPECT_EQ(Manager().IsSoundPlaying(h), 0);
        // It played for its whole length: 2 x length bytes at a pass's bytes.
        EXPECT_GE(passes * kPassBytes, 2 * length);
        // For 176,452 bytes the two bounds allow 21 to 32 passes: 352,904 bytes of sound, then up
        // to one buffer of silence and two passes of delay.
        EXPECT_LE(passes * kPassBytes, 2 * length + kStreamBufferBytes + 2 * kPassBytes);
        // Servicing once more after the end must find nothing left to do and leave no voice or
        // file behind.
        Manager().Service();
        EXPECT_EQ(Manager().ActiveVoiceCount(), 0);
        EXPECT_EQ(fs_->OpenFileCount(), 0u);
    }
}

// The threshold here is 22,056 bytes, so one pass of 17,640 is too short to cause a refill and two
// are enough. The refill then takes in everything played so far, unlike the short stream's fixed
// steps. With 400,000 bytes the source range lies well inside the sound and no rewind mixes in.
TEST_F(SoundStreamTest, LongStreamRefillsBehindThePlayCursorWithTheRightData) {
    const uint32_t kData = 400000;
    PutMusic("music/data.wav", kData);
    SoundHandle h;
    ASSERT_EQ(Manager().CreateStreamSound("music\\data.wav", &h), 1);
    ASSERT_EQ(Manager().StartStream(h, -1), 1);
    std::vector<uint8_t> ramp = RampPcm16(kData);
    Pass();  // p = 17640: not past the threshold yet
    EXPECT_EQ(h.node->cursor, 0u);
    Pass();  // p = 35280: refill [0, 35280) with data from 176448 on
    EXPECT_EQ(h.node->cursor, 2 * kPassBytes);
    EXPECT_EQ(BufferBytes(h, 0, 2 * kPassBytes),
              std::vector<uint8_t>(ramp.begin() + kStreamBufferBytes,
                                   ramp.begin() + kStreamBufferBytes + 2 * kPassBytes));
    EXPECT_EQ(Stream(h)->dataPosition, kStreamBufferBytes + 2 * kPassBytes);
}

// Each pass lowers the volume by 300. The next stream is started once the volume has dropped far
// enough, after -2400 and by -2600 as this test and the music-off one show, and the old stream
// fades on beneath it until -5000.
TEST_F(SoundStreamTest, FadeHandsOverOnTheNinthPassAndStopsAtMinus5000) {
    PutMusic("music/a.wav", 300000);
    PutMusic("music/b.wav", 300000);
    SoundHandle a, b;
    ASSERT_EQ(Manager().CreateStreamSound("music\\a.wav", &a), 1);
    ASSERT_EQ(Manager().CreateStreamSound("music\\b.wav", &b), 1);
    ASSERT_EQ(Manager().StartStream(a, -1), 1);
    // Starting from 0 makes the volume after each pass a plain multiple of -300. This call answers
    // 0 on success, where the stream calls answer 1.
    ASSERT_EQ(Manager().SetSoundVolume(a, 0), 0);
    // Let b's prefill go stale, to see the hand-over refill it.
    Stream(b)->dataPosition = 12345;
    ASSERT_EQ(Manager().FadeOutStream(a, &b), 1);
    EXPECT_EQ(Stream(a)->state, kStreamFading);
    for (int pass = 1; pass <= 8; ++pass) {
        Pass();
        EXPECT_EQ(VolumeOf(a), -300 * pass);
        EXPECT_EQ(Manager().IsSoundPlaying(b), 0) << pass;
    }
    Pass();  // ninth: -2700
    EXPECT_EQ(VolumeOf(a), -2700);
    EXPECT_EQ(Manager().IsSoundPlaying(b), 1);
    EXPECT_EQ(Stream(b)->state, kStreamPlaying);
    // The handed-over stream repeats without end, although the fade call was given no loop count.
    EXPECT_EQ(b.node->loopsLeft, -1);
    EXPECT_EQ(VolumeOf(b), SoundLevelVolume(3));
    EXPECT_EQ(Stream(b)->dataPosition, kStreamBufferBytes) << "b starts from its beginning";
    EXPECT_EQ(Stream(a)->next, nullptr);
    uint32_t status = 0;
    b.node->buffer->GetStatus(&status);
    // The looping flag belongs to the ring buffer, which has to go round for any long stream, and
    // says nothing about how often the sound itself repeats.
    EXPECT_EQ(status, host::kDsbStatusPlaying | host::kDsbStatusLooping);
    for (int pass = 10; pass <= 16; ++pass) {
        Pass();
        EXPECT_EQ(Stream(a)->state, kStreamFading) << pass;
    }
    Pass();  // -5100 -> clamped to -5000: the fade ends
    EXPECT_EQ(VolumeOf(a), -5000);
    // The end of the fade stops the stream but does not delete it: it can still be looked up
    // through its handle.
    EXPECT_EQ(Stream(a)->state, kStreamStopped);
    a.node->buffer->GetStatus(&status);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(Stream(b)->state, kStreamPlaying);
}

// Both streams fade together, so b has itself sunk to about -2700 when a hands over to it.
// Starting b must clear its fade as well as set its volume, or it would go on sinking.
TEST_F(SoundStreamTest, HandOverToAStreamStillFadingStartsItAfresh) {
    PutMusic("music/a.wav", 300000);
    PutMusic("music/b.wav", 300000);
    SoundHandle a, b;
    ASSERT_EQ(Manager().CreateStreamSound("music\\a.wav", &a), 1);
    ASSERT_EQ(Manager().CreateStreamSound("music\\b.wav", &b), 1);
    ASSERT_EQ(Manager().StartStream(a, -1), 1);
    ASSERT_EQ(Manager().StartStream(b, -1), 1);
    ASSERT_EQ(Manager().SetSoundVolume(a, 0), 0);
    ASSERT_EQ(Manager().SetSoundVolume(b, 0), 0);
    // b is on its way out when a is asked to hand over to it.
    ASSERT_EQ(Manager().FadeOutStream(b, nullptr), 1);
    ASSERT_EQ(Manager().FadeOutStream(a, &b), 1);
    for (int pass = 1; pass <= 9; ++pass) Pass();
    ASSERT_EQ(Stream(b)->state, kStreamPlaying) << "handed over on the ninth pass";
    // Thirty-one further passes would take a leftover fade down by 9,300, well past the -5000 at
    // which it stops the stream, so an uncleared fade could not go unnoticed.
    for (int pass = 10; pass <= 40; ++pass) Pass();
    EXPECT_EQ(VolumeOf(b), SoundLevelVolume(3)) << "the new music keeps the music volume";
    EXPECT_EQ(b.node->fadeDirection, 0);
    EXPECT_EQ(Stream(b)->state, kStreamPlaying);
    EXPECT_EQ(Manager().IsSoundPlaying(b), 1);
}

TEST_F(SoundStreamTest, HandOverWithMusicOffLeavesTheNextStopped) {
    PutMusic("music/a.wav", 300000);
    PutMusic("music/b.wav", 300000);
    env_->music = 0;
    SoundHandle a, b;
    ASSERT_EQ(Manager().CreateStreamSound("music\\a.wav", &a), 1);
    ASSERT_EQ(Manager().CreateStreamSound("music\\b.wav", &b), 1);
    Manager().StartStream(a, -1);
    // Starting at -2000 brings the hand-over forward: the first pass gives -2300 and the second
    // -2600.
    Manager().SetSoundVolume(a, -2000);
    Manager().FadeOutStream(a, &b);
    Pass();
    Pass();  // -2600: hand-over
    // The link to b is dropped even though b was not started, so the hand-over is used up and not
    // tried again on later passes.
    EXPECT_EQ(Stream(a)->next, nullptr);
    EXPECT_EQ(Stream(b)->state, kStreamStopped);
    uint32_t status = 0;
    b.node->buffer->GetStatus(&status);
    EXPECT_EQ(status, 0u);
}

// A stream that has not been started has nothing to fade, so the call leaves it stopped at once,
// with no fade direction set. The stream keeps its voice until the second call, which deletes it
// and clears the caller's handle.
TEST_F(SoundStreamTest, FadeOutStreamOnAStoppedStreamJustStops) {
    PutMusic("music/a.wav", 300000);
    SoundHandle a;
    ASSERT_EQ(Manager().CreateStreamSound("music\\a.wav", &a), 1);
    EXPECT_EQ(Manager().FadeOutStream(a, nullptr), 1);
    EXPECT_EQ(Stream(a)->state, kStreamStopped);
    EXPECT_EQ(a.node->fadeDirection, 0);
    // FadeOutSound on a stopped stream deletes it.
    EXPECT_EQ(Manager().FadeOutSound(a), 1);
    EXPECT_EQ(a.node, nullptr);
    Manager().Service();
    EXPECT_EQ(Manager().ActiveVoiceCount(), 0);
    EXPECT_EQ(fs_->OpenFileCount(), 0u);
}

TEST_F(SoundStreamTest, FailedLockDeletesTheStream) {
    PutMusic("music/lost.wav", 300000);
    SoundHandle h;
    ASSERT_EQ(Manager().CreateStreamSound("music\\lost.wav", &h), 1);
    // Service is given no handle and cannot clear the owner's copy, so later calls have to
    // recognise the old handle as stale by themselves.
    SoundHandle kept = h;
    Manager().StartStream(h, -1);
    Play(6000);  // p = 24000 > threshold
    // The buffers are lost after playback has moved and before the service pass. With 24,000 bytes
    // played the pass has to refill, and so meets the failing lock; below the threshold it would
    // have no need to lock.
    Manager().Device()->LoseBuffers();
    Manager().Service();
    EXPECT_EQ(Manager().IsSoundPlaying(kept), 0);
    EXPECT_EQ(Manager().StopStream(kept), 255) << "the owner's handle is stale";
    EXPECT_EQ(Manager().ActiveVoiceCount(), 0);
    EXPECT_EQ(fs_->OpenFileCount(), 0u);
}

TEST_F(SoundStreamTest, ChangingTheBankDeletesStreamsCompletely) {
    PutMusic("music/m.wav", 300000);
    PutTone("sound/s0.wav", 100);
    BankSpec spec;
    spec.samples = {{"s0"}};
    spec.descriptors = {MakeDescriptor(0, 0, 0)};
    SoundHandle h;
    ASSERT_EQ(Manager().CreateStreamSound("music\\m.wav", &h), 1);
    Manager().StartStream(h, -1);
    // This confirms that the stream holds its file open during play, so the zero after the bank
    // change is a real drop. It also shows that loading the bank leaves no file of its own open.
    EXPECT_EQ(fs_->OpenFileCount(), 1u);
    ASSERT_EQ(LoadBank(spec), 0);
    EXPECT_EQ(fs_->OpenFileCount(), 0u) << "the stream's file is closed";
    EXPECT_EQ(Manager().IsSoundPlaying(h), 0);
    EXPECT_EQ(Manager().StartStream(h, 0), 255);
    EXPECT_EQ(Manager().ActiveVoiceCount(), 0);
}

TEST_F(SoundStreamTest, StreamsGiveWayOnlyToMoreImportantSoundsAndCloseTheirFile) {
    PutMusic("music/m.wav", 300000);
    PutTone("sound/s0.wav", 22050);
    PutTone("sound/s1.wav", 22050);
    BankSpec spec;
    spec.samples = {{"s0"}, {"s1"}};
    // A lower number is more important: the second sound's -5 outranks the stream's 0, while the
    // first sound only equals it.
    spec.descriptors = {MakeDescriptor(0, 0, 0), MakeDescriptor(1, 0, -5)};
    ASSERT_EQ(LoadBank(spec), 0);
    SoundHandle h;
    ASSERT_EQ(Manager().CreateStreamSound("music\\m.wav", &h), 1);
    // The stream and fifteen sounds fill the sixteen voices. The other five calls find no less
    // important voice to replace, so the count stays at sixteen.
    for (int i = 0; i < 20; ++i) Manager().PlaySoundKey(0);  // priority 0, as the stream
    EXPECT_EQ(Manager().ActiveVoiceCount(), 16);
    EXPECT_NE(Manager().StreamOf(h), nullptr) << "an equal priority never evicts";
    ASSERT_EQ(LoadBank(spec), 0);  // (this also ends the stream)
    ASSERT_EQ(Manager().CreateStreamSound("music\\m.wav", &h), 1);
    // Playback is never advanced in this test, so no sound runs out and a voice can be freed only
    // by eviction. Fifteen sounds and the stream fill all the voices, and the next call has to
    // push one out.
    for (int i = 0; i < 15; ++i) Manager().PlaySoundKey(1);  // priority -5
    EXPECT_EQ(Manager().ActiveVoices().front().node, h.node) << "the stream is the least important";
    Manager().PlaySoundKey(1);
    EXPECT_EQ(Manager().StreamOf(h), nullptr);
    EXPECT_EQ(Manager().ActiveVoiceCount(), 16);
    EXPECT_EQ(fs_->OpenFileCount(), 0u) << "evicted through the full delete";
}

// ---------------------------------------------------------------- ".web"

class WebStreamTest : public SoundStreamTest {
protected:
    // A 4-bit one-word-block ".web" of `samples` samples; returns the
    // reference decoding of the whole sound.
    std::vector<uint8_t> PutWeb(const std::string& relative, uint32_t samples) {
        std::vector<int16_t> pcm(samples);
        // The subtraction is unsigned and wraps for small remainders, and the cast brings the
        // value back into the range -2000 to 1999: i = 0 gives -2000.
        for (uint32_t i = 0; i < samples; ++i) pcm[i] = int16_t((i * 37) % 4000 - 2000);
        WebSpec spec;
        std::vector<uint32_t> words = EncodeWeb(pcm, spec);
        Put(relative, MakeWeb(spec, words));
        // Each word decodes to six samples, so the last word may give more than were asked for,
        // and the space is sized by words.
        std::vector<int16_t> out(words.size() * 6);
        SampleDecoderState s;
        s.input = words.data();
        s.output = out.data();
        for (size_t done = 0; done < words.size();) {
            // The decoder takes its word count in 16 bits, so long sounds are decoded in pieces of
            // at most 60,000 words. The same state object serves all the pieces, so each goes on
            // where the last ended.
            uint16_t n = uint16_t(std::min<size_t>(words.size() - done, 60000));
            DecodeSamples(s, n);
            done += n;
        }
        // Cuts off the filler samples of the last word: 1001 samples need 167 words, which decode
        // to 1002.
        std::vector<uint8_t> bytes(size_t(samples) * 2);
        std::memcpy(bytes.data(), out.data(), bytes.size());
        return bytes;
    }
};

TEST_F(WebStreamTest, FillsInWholeWordsAndReportsWhatItDecoded) {
    std::vector<uint8_t> ref = PutWeb("music/w.web", 150000);  // 300,000 bytes
    SoundHandle h;
    ASSERT_EQ(Manager().CreateStreamSound("music\\w.web", &h), 1);
    SoundStream* s = Stream(h);
    ASSERT_TRUE(s->web);
    EXPECT_EQ(s->dataLength, 300000u);
    EXPECT_EQ(BufferBytes(h, 0, kStreamBufferBytes),
              std::vector<uint8_t>(ref.begin(), ref.begin() + kStreamBufferBytes));
    Manager().StartStream(h, -1);
    // A word holds 12 bytes of sound, so 22,212 of the 22,220 bytes played can be refilled. The
    // cursor must advance by that amount and not by the bytes played, or a gap of old sound would
    // be left behind it.
    Play(5555);  // p = 22220 bytes: 1851 whole words and 8 bytes over
    Manager().Service();
    EXPECT_EQ(h.node->cursor, 22212u);
    EXPECT_EQ(h.node->cursor % 4, 0u) << "the cursor stays on a frame";
    EXPECT_EQ(s->dataPosition, kStreamBufferBytes + 22212u) << "only what was decoded counts";
    EXPECT_EQ(BufferBytes(h, 0, 22212),
              std::vector<uint8_t>(ref.begin() + kStreamBufferBytes, ref.begin() + kStreamBufferBytes + 22212));
    // The next fill goes on from there without a gap.
    Play(5555);
    Manager().Service();
    uint32_t c = h.node->cursor;
    EXPECT_EQ(c % 12, 0u);
    EXPECT_EQ(BufferBytes(h, 22212, c - 22212),
              std::vector<uint8_t>(ref.begin() + kStreamBufferBytes + 22212, ref.begin() + kStreamBufferBytes + c));
}

TEST_F(WebStreamTest, LoopingLongWebStreamStaysOnWholeWords) {
    PutWeb("music/odd.web", 100001);  // 200,002 bytes: not whole words, not whole frames
    SoundHandle h;
    ASSERT_EQ(Manager().CreateStreamSound("music\\odd.web", &h), 1);
    // 200,002 bytes hold 16,666 whole words. Dropping the 10 bytes over lets every repeat start on
    // a word boundary.
    EXPECT_EQ(Stream(h)->dataLength, 199992u) << "cut to whole words";
    Manager().StartStream(h, -1);
    int rewinds = 0;
    uint32_t last = Stream(h)->dataPosition;
    for (int pass = 0; pass < 60; ++pass) {
        // The changing step keeps the play cursor off word boundaries, so the rounding down is put
        // to the test at many different remainders.
        Play(4410 + uint32_t(pass % 7));  // uneven steps
        Manager().Service();
        ASSERT_NE(Stream(h), nullptr);
        EXPECT_EQ(h.node->cursor % kWebStreamBytesPerWord, 0u) << pass;
        if (Stream(h)->dataPosition < last) ++rewinds;
        last = Stream(h)->dataPosition;
    }
    // The sixty steps play about 1,059,000 bytes, more than five lengths of the sound, so the data
    // has to start over several times.
    EXPECT_GE(rewinds, 4);
}

// A sound that fits the buffer is decoded in one go and never refilled, so its length is not cut
// to whole words: 166 words give 1992 bytes and the last 10 come from part of another.
TEST_F(WebStreamTest, ShortWebStreamEndsWithAPartWord) {
    std::vector<uint8_t> ref = PutWeb("music/tail.web", 1001);  // 2002 bytes, not whole words
    SoundHandle h;
    ASSERT_EQ(Manager().CreateStreamSound("music\\tail.web", &h), 1);
    EXPECT_EQ(Stream(h)->dataLength, 2002u);
    EXPECT_EQ(Stream(h)->dataPosition, 2002u);
    EXPECT_EQ(BufferBytes(h, 0, 2002), ref);
}

TEST_F(WebStreamTest, WebStreamsMustBeFourBitOneWordBlocks) {
    WebSpec spec{600, 22050, 3, 28, 12};
    Put("music/wide.web", MakeWeb(spec, std::vector<uint32_t>(100, 0)));
    SoundHandle h;
    EXPECT_EQ(Manager().CreateStreamSound("music\\wide.web", &h), 255);
    EXPECT_EQ(h.node, nullptr);
    // The file has to be opened before its format can be judged, so refusing it must also close it
    // again.
    EXPECT_EQ(fs_->OpenFileCount(), 0u);
}

TEST_F(WebStreamTest, AnnouncedLengthIsCutToTheWordsInTheFile) {
    WebSpec spec{6000, 22050, 4, 6, 4};  // 12,000 bytes announced, 10 words present
    Put("music/cut.web", MakeWeb(spec, std::vector<uint32_t>(10, PackFirstWord(0, {8, 8, 8, 8, 8, 8}, 4))));
    SoundHandle h;
    ASSERT_EQ(Manager().CreateStreamSound("music\\cut.web", &h), 1);
    EXPECT_EQ(Stream(h)->dataLength, 120u);
    // Ten words give 120 bytes, and the buffer follows this cut length. The 12,000 bytes announced
    // would leave most of the buffer without data to fill it.
    EXPECT_EQ(Stream(h)->bufferLength, 120u);
}

}  // namespace
}  // namespace velmora::test
