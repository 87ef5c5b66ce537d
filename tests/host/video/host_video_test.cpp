/*
 * Plays small videos through the host decoder and the video player on a hand-moved clock and
 * compares pixels, palettes, due times and sound with values worked out here. Two functions define
 * the source frames and the ffmpeg tool packs them into files, so tests that need it skip without
 * it. A frame is played by calling Wait until it answers 0, then DoFrame, which fills the buffer
 * named to ToBuffer, then NextFrame. Sound goes to a shared device that a test sets before opening
 * the video and unsets before releasing it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/sound/sound_device.h"
#include "host/video/changed_rects.h"
#include "host/video/host_video.h"
#include "platform/base/clock.h"
#include "platform/file/file_system.h"
#include "platform/video/memory_video_display.h"
#include "platform/video/video_fakes.h"
#include "platform/video/video_player.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

bool SameRect(const VideoRect& a, const VideoRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

TEST(FindChangedRectsTest, OneBoxPerBandWithDifferences) {
    // The pitch exceeds the width by two bytes a row, so a search that took padding for pixels
    // would show up.
    const int w = 10, h = 8, pitch = 12;
    std::vector<uint8_t> a(size_t(pitch) * h, 1), b = a;
    b[size_t(1) * pitch + 2] = 9;  // band 0 (rows 0..3)
    b[size_t(3) * pitch + 7] = 9;
    b[size_t(6) * pitch + 0] = 9;  // band 1 (rows 4..7)
    b[size_t(0) * pitch + 11] = 9; // beyond the width: not a pixel
    auto rects = FindChangedRects(a.data(), b.data(), w, h, pitch, 4);
    ASSERT_EQ(rects.size(), 2u);
    // Band 0 differs at (2, 1) and (7, 3): columns 2 to 7 give width 6 and rows 1 to 3 give height
    // 3. The changed byte at column 11 of row 0 would have stretched the box to the top row had it
    // counted.
    EXPECT_TRUE(SameRect(rects[0], {2, 1, 6, 3}));
    EXPECT_TRUE(SameRect(rects[1], {0, 6, 1, 1}));
    EXPECT_TRUE(FindChangedRects(a.data(), a.data(), w, h, pitch, 4).empty());
    // A width of zero leaves nothing to compare, even though the buffers differ.
    EXPECT_TRUE(FindChangedRects(a.data(), b.data(), 0, h, pitch, 4).empty());
}

// Puts a manual clock in place of the real one for the length of a scope. Tests declare it ahead
// of the video or player, so that it is destroyed after them and they never outlive the clock they
// read.
class ClockScope {
public:
    ClockScope() { SetClock(&clock); }
    ~ClockScope() { SetClock(nullptr); }
    ManualClock clock{5000};
};

using velmora::test::TempDir;

bool HaveFfmpeg() { return std::system("command -v ffmpeg >/dev/null 2>&1") == 0; }

// The ffmpeg commands below spell this size out as 32x24, so a change here must be made there as
// well.
constexpr int kW = 32, kH = 24, kFrames = 4;

// Frame f: pixel values and a palette that changes on frames 0, 1 and 3.
std::vector<uint8_t> FramePixels(int f) {
    std::vector<uint8_t> p(size_t(kW) * kH);
    // The bar covers rows 0 to 5 and grows by four columns a frame, with its value rising too; the
    // background stays within 0 to 6. In frame 1 the pixel (11, 5) is 201, while (12, 5) lies
    // outside the bar and is (12 + 15) % 7 = 6.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) p[size_t(y) * kW + x] = uint8_t(x < 8 + f * 4 && y < 6 ? 200 + f : (x + y * 3) % 7);
    return p;
}

// Frame 2 takes the seed of frame 1, so their palettes are equal and the decoder must not announce
// a new one there.
int PaletteSeed(int f) { return f == 2 ? 1 : f; }

std::vector<uint8_t> FramePalette(int f) {
    std::vector<uint8_t> rgb(768);
    // The seed shifts the red values alone, wrapping at 256: entry 100 of frame 3 has red 900 + 3
    // = 903, stored as 135. Blue differs for every entry, so no two entries share a colour and a
    // wrong index always shows.
    for (int i = 0; i < 256; ++i) {
        rgb[size_t(i) * 3] = uint8_t(i * 9 + PaletteSeed(f));
        rgb[size_t(i) * 3 + 1] = uint8_t(i * 3);
        rgb[size_t(i) * 3 + 2] = uint8_t(255 - i);
    }
    return rgb;
}

// A palettised AVI (raw 8-bit frames, 10 per second) with a tone, made by
// the ffmpeg tool from raw frames written here.
std::string MakeVideo(const TempDir& dir, bool withSound) {
    std::vector<uint8_t> raw;
    for (int f = 0; f < kFrames; ++f) {
        std::vector<uint8_t> px = FramePixels(f), rgb = FramePalette(f);
        // Each raw frame is its 768 pixel indices followed at once by its 1024 byte palette, 1792
        // bytes in all, which is how ffmpeg reads raw pal8 input.
        raw.insert(raw.end(), px.begin(), px.end());
        for (int i = 0; i < 256; ++i) {  // 0xAARRGGBB, little-endian
            raw.push_back(rgb[size_t(i) * 3 + 2]);
            raw.push_back(rgb[size_t(i) * 3 + 1]);
            raw.push_back(rgb[size_t(i) * 3]);
            raw.push_back(255);
        }
    }
    // This file stays in the directory after the call; several tests feed it to ffmpeg again to
    // make other formats from the same frames.
    const std::string in = dir.File("frames.raw");
    std::FILE* f = std::fopen(in.c_str(), "wb");
    // An empty path stands for any failure, here or in the ffmpeg run, and callers assert on it
    // before they open the video.
    if (!f) return {};
    std::fwrite(raw.data(), 1, raw.size(), f);
    std::fclose(f);
    const std::string out = dir.File("movie.avi");
    std::string cmd = "ffmpeg -v error -nostdin -f rawvideo -pix_fmt pal8 -s 32x24 -r 10 -i '" + in + "' ";
    // The tone lasts 0.4 seconds, as long as four frames at ten a second. This part is a second
    // input, so it has to come before the options for the output.
    if (withSound) cmd += "-f lavfi -i 'sine=frequency=440:sample_rate=22050:duration=0.4' -c:a pcm_s16le ";
    cmd += "-c:v rawvideo -pix_fmt pal8 -y '" + out + "' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return {};
    return out;
}

TEST(HostVideoTest, DecodesPalettisedFramesWithTheirPalettesAndTiming) {
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg tool not installed";
    ClockScope clock;
    TempDir dir;
    const std::string path = MakeVideo(dir, false);
    ASSERT_FALSE(path.empty());
    std::string error;
    std::unique_ptr<HostVideo> video = OpenHostVideo(path.c_str(), &error);
    ASSERT_NE(video, nullptr) << error;
    EXPECT_EQ(video->Width(), kW);
    EXPECT_EQ(video->Height(), kH);
    EXPECT_EQ(video->FrameCount(), kFrames);

    // Eight bytes wider than a frame row; the 0xAB filling lets the check below notice a write
    // past column 31.
    const int pitch = 40;
    std::vector<uint8_t> target(size_t(pitch) * kH, 0xAB);
    for (int f = 0; f < kFrames; ++f) {
        EXPECT_EQ(video->CurrentFrame(), f);
        // Frames are due every 100 ms from the first wait.
        if (f > 0) {
            // One millisecond short of the interval the frame must still be refused, and one more
            // makes it due, so both sides of the 100 ms limit are tested.
            clock.clock.Advance(99);
            EXPECT_NE(video->Wait(), 0) << f;
            clock.clock.Advance(1);
        }
        EXPECT_EQ(video->Wait(), 0) << f;
        EXPECT_EQ(video->NewPalette(), f != 2) << f;
        EXPECT_EQ(std::vector<uint8_t>(video->Palette(), video->Palette() + 768), FramePalette(f)) << f;
        video->ToBuffer(target.data(), pitch, kH);
        video->DoFrame();
        const std::vector<uint8_t> expected = FramePixels(f);
        for (int y = 0; y < kH; ++y) {
            ASSERT_EQ(std::vector<uint8_t>(&target[size_t(y) * pitch], &target[size_t(y) * pitch] + kW),
                      std::vector<uint8_t>(&expected[size_t(y) * kW], &expected[size_t(y) * kW] + kW))
                << "frame " << f << " row " << y;
            EXPECT_EQ(target[size_t(y) * pitch + kW], 0xAB);  // beyond the frame: untouched
        }
        // ToBufferRect steps through the changed areas of the frame just drawn and answers false
        // when none is left.
        std::vector<VideoRect> rects;
        while (video->ToBufferRect()) rects.push_back(video->LastRect());
        if (f == 0) {
            ASSERT_EQ(rects.size(), 1u);
            EXPECT_TRUE(SameRect(rects[0], {0, 0, kW, kH}));
        } else {
            // Only the growing bar changed: columns up to 8 + 4f, rows 0..5.
            ASSERT_EQ(rects.size(), 1u) << f;
            // Either the newly covered strip or the whole bar is accepted. For frame 1 these are
            // {8, 0, 4, 6} and {0, 0, 12, 6}.
            EXPECT_TRUE(SameRect(rects[0], {4 + 4 * f, 0, 4, 6}) || SameRect(rects[0], {0, 0, 8 + 4 * f, 6}))
                << f << ": " << rects[0].x << "," << rects[0].y << " " << rects[0].width << "x" << rects[0].height;
        }
        // Not called after the last frame, so CurrentFrame never has to go past the final index.
        if (f + 1 < kFrames) video->NextFrame();
    }
}

TEST(HostVideoTest, SoundTrackPlaysThroughTheGivenDevice) {
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg tool not installed";
    ClockScope clock;
    TempDir dir;
    const std::string path = MakeVideo(dir, true);
    ASSERT_FALSE(path.empty());
    // With this drive mode the test draws the samples itself through Mix, so what it hears depends
    // on its own calls.
    host::SoundDevice* device = nullptr;
    ASSERT_EQ(host::SoundDevice::Create(&device, host::SoundDriveMode::kManual), host::kDsOk);
    UseVideoSoundDevice(device);
    {
        std::unique_ptr<HostVideo> video = OpenHostVideo(path.c_str());
        ASSERT_NE(video, nullptr);
        EXPECT_TRUE(video->HasSound());
        std::vector<uint8_t> target(size_t(kW) * kH);
        video->ToBuffer(target.data(), kW, kH);
        ASSERT_EQ(video->Wait(), 0);
        video->DoFrame();
        // Two values per sample step, left and right interleaved: 2205 steps make 4410 numbers.
        std::vector<int16_t> mix(2 * 2205);
        device->Mix(mix.data(), 2205);  // 100 ms
        int loud = 0;
        // A sine passes through zero again and again, so the test counts loud values and does not
        // ask that all of them be loud.
        for (int16_t s : mix) loud += (s > 1000 || s < -1000);
        EXPECT_GT(loud, 100);
    }
    // Closing the video stops its sound.
    std::vector<int16_t> after(2 * 2205);
    device->Mix(after.data(), 2205);
    for (int16_t s : after) ASSERT_EQ(s, 0);
    // The shared pointer is cleared before the release, so no later video can pick up a device
    // that is gone.
    UseVideoSoundDevice(nullptr);
    device->Release();
}

// Sound track headers claiming rates no sound has (a damaged field; the
// fuzzer's file claimed 524288048 a second, for which the resampler's
// set-up took the better part of a minute): the track is not played, and
// the video shows its frames in silence.
TEST(HostVideoTest, ASoundTrackAtAnAbsurdRatePlaysTheVideoSilently) {
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg tool not installed";
    ClockScope clock;
    TempDir dir;
    const std::string path = MakeVideo(dir, true);
    ASSERT_FALSE(path.empty());
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<uint8_t> sound;
    // The character is kept as an int, because a byte of 255 would otherwise be mistaken for the
    // end of the file.
    for (int c; (c = std::fgetc(f)) != EOF;) sound.push_back(uint8_t(c));
    std::fclose(f);
    // The second stream format is the sound's: its rate follows the format
    // tag and the channel count.
    const std::string text(sound.begin(), sound.end());
    const size_t first = text.find("strf");
    // The search resumes after the four letters just found; from the same place it would find the
    // first format again.
    const size_t format = text.find("strf", first + 4);
    ASSERT_NE(format, std::string::npos);

    host::SoundDevice* device = nullptr;
    ASSERT_EQ(host::SoundDevice::Create(&device, host::SoundDriveMode::kManual), host::kDsOk);
    UseVideoSoundDevice(device);
    // The rates lie on both sides of what is accepted: two far too high and one too low.
    for (const uint32_t rate : {524288048u, 1000000u, 500u}) {
        SCOPED_TRACE(rate);
        std::vector<uint8_t> bytes = sound;
        // The rate starts 12 bytes after the tag's first letter: four for "strf", four for the
        // chunk size, two for the format tag and two for the channel count. It is stored lowest
        // byte first, so 500 becomes F4 01 00 00.
        for (int i = 0; i < 4; ++i) bytes[format + 12 + size_t(i)] = uint8_t(rate >> (8 * i));
        const std::string damaged = dir.File("damaged.avi");
        f = std::fopen(damaged.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        std::unique_ptr<HostVideo> video = OpenHostVideo(damaged.c_str());
        ASSERT_NE(video, nullptr);
        EXPECT_FALSE(video->HasSound());
        std::vector<uint8_t> target(size_t(kW) * kH);
        // One call serves the whole playback: later frames land in the same buffer.
        video->ToBuffer(target.data(), kW, kH);
        for (int frame = 0; frame < kFrames; ++frame) {
            if (frame > 0) clock.clock.Advance(100);
            ASSERT_EQ(video->Wait(), 0) << frame;
            video->DoFrame();
            EXPECT_EQ(target, FramePixels(frame)) << frame;
            if (frame + 1 < kFrames) video->NextFrame();
        }
        std::vector<int16_t> mix(2 * 2205);
        device->Mix(mix.data(), 2205);
        for (int16_t s : mix) ASSERT_EQ(s, 0);
    }
    UseVideoSoundDevice(nullptr);
    device->Release();
}

TEST(HostVideoTest, RefusesFilesWithoutVideo) {
    std::string error;
    EXPECT_EQ(OpenHostVideo("/nonexistent/velmora/intro.fmv", &error), nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(OpenHostVideo(nullptr, &error), nullptr);
    // The missing file and the null path need no tool, so they are checked before the test may
    // skip.
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg tool not installed";
    TempDir dir;
    // Not a video at all.
    const std::string junk = dir.File("junk.fmv");
    std::FILE* f = std::fopen(junk.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("this is not a video file at all, just text", f);
    std::fclose(f);
    EXPECT_EQ(OpenHostVideo(junk.c_str()), nullptr);
}

TEST(HostVideoTest, TruncatedVideoEndsEarlyWithoutHarm) {
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg tool not installed";
    ClockScope clock;
    TempDir dir;
    const std::string path = MakeVideo(dir, false);
    ASSERT_FALSE(path.empty());
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<uint8_t> bytes;
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back(uint8_t(c));
    std::fclose(f);
    // Cut in the middle of the third frame.
    const std::string cut = dir.File("cut.avi");
    f = std::fopen(cut.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // Takes 1792 * 3 / 2 + 200 = 2888 bytes off the end; the 200 allows for what the container
    // stores besides the frames.
    const size_t keep = bytes.size() - (kW * kH + 1024) * 3 / 2 - 200;
    std::fwrite(bytes.data(), 1, keep, f);
    std::fclose(f);
    std::unique_ptr<HostVideo> video = OpenHostVideo(cut.c_str());
    ASSERT_NE(video, nullptr);
    std::vector<uint8_t> target(size_t(kW) * kH);
    video->ToBuffer(target.data(), kW, kH);
    int shown = 0;
    // The frame count is read anew each round because it may turn out smaller than the header
    // claims, and the guard ends the loop if no further frame ever becomes due.
    for (int guard = 0; guard < 100 && video->CurrentFrame() < video->FrameCount(); ++guard) {
        clock.clock.Advance(100);
        if (video->Wait() != 0) continue;
        video->DoFrame();
        ++shown;
        if (video->CurrentFrame() >= video->FrameCount() - 1) break;
        video->NextFrame();
    }
    EXPECT_GE(shown, 1);
    EXPECT_LT(video->FrameCount(), kFrames);
}

// The third frame stamped ten hours late (the fourth, kept in order by the
// muxer, with it): each is shown one frame interval after the frame before
// it, so the video plays through at its rate instead of waiting hours.
TEST(HostVideoTest, AFrameStampedHoursLateIsDueOneIntervalAfterThePrevious) {
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg tool not installed";
    ClockScope clock;
    TempDir dir;
    ASSERT_FALSE(MakeVideo(dir, false).empty());
    const std::string late = dir.File("late.nut");
    // The filter counts frames from 0, so N equal to 2 is the third, and 36000/TB is ten hours in
    // time base units. Passthrough keeps ffmpeg from filling the gap with repeated frames.
    const std::string cmd = "ffmpeg -v error -nostdin -f rawvideo -pix_fmt pal8 -s 32x24 -r 10 -i '" +
                            dir.File("frames.raw") +
                            "' -vf \"setpts='PTS+if(eq(N,2),36000/TB,0)'\" -fps_mode passthrough "
                            "-c:v rawvideo -pix_fmt pal8 -y '" + late + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::unique_ptr<HostVideo> video = OpenHostVideo(late.c_str());
    ASSERT_NE(video, nullptr);
    std::vector<uint8_t> target(size_t(kW) * kH);
    video->ToBuffer(target.data(), kW, kH);
    for (int f = 0; f < kFrames; ++f) {
        ASSERT_EQ(video->CurrentFrame(), f);
        if (f > 0) {
            // The same 100 ms step holds for every frame, the late ones included: a player that
            // trusted the stamps would still be waiting at frame 2.
            clock.clock.Advance(99);
            EXPECT_NE(video->Wait(), 0) << f;
            clock.clock.Advance(1);
        }
        ASSERT_EQ(video->Wait(), 0) << "frame " << f << " not due at " << f * 100 << " ms";
        video->DoFrame();
        EXPECT_EQ(target, FramePixels(f)) << f;
        if (f + 1 < kFrames) video->NextFrame();
    }
}

TEST(HostVideoTest, PlayerShowsARealVideoHeadless) {
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg tool not installed";
    ClockScope clock;
    TempDir dir;
    const std::string path = MakeVideo(dir, false);
    ASSERT_FALSE(path.empty());
    testing::FakeWindow window;
    MemoryVideoDisplay display;
    VideoPlayer player;
    ASSERT_EQ(player.Attach(&window, &display, 40, 30), 1);
    std::vector<std::vector<uint8_t>> shown;
    // The 32x24 picture sits centred on the 40x30 display, at (40 - 32) / 2 = 4 and (30 - 24) / 2
    // = 3. Each flip copies that area out, since the display goes on to change.
    display.onFlip = [&](const MemoryVideoDisplay& d) {
        std::vector<uint8_t> area;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) area.push_back(d.front[size_t(y + 3) * 40 + x + 4]);
        shown.push_back(area);
    };
    const uint32_t start = NowMs();
    ASSERT_EQ(player.PlayMovie(path.c_str(), 1), 1);
    EXPECT_TRUE(player.finished());
    // Four frames 100 ms apart, then the one-second hold.
    EXPECT_GE(NowMs() - start, 300u + 1000u);
    // More flips than frames are allowed; the first four must be the frames in order.
    ASSERT_GE(shown.size(), size_t(kFrames));
    for (int f = 0; f < kFrames; ++f) EXPECT_EQ(shown[size_t(f)], FramePixels(f)) << f;
    // The palette is flat with three bytes an entry, so byte 300 is the red of entry 100. Frame 3
    // was shown last, so its palette must be the one left on the display.
    EXPECT_EQ(display.palette[100].red, FramePalette(3)[300]);
    EXPECT_EQ(player.Detach(1), 1);
}

TEST(HostVideoTest, WindowsStylePathFindsTheLooseFileOnDisk) {
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg tool not installed";
    ClockScope clock;
    TempDir dir;
    ASSERT_FALSE(MakeVideo(dir, false).empty());
    ASSERT_EQ(std::system(("mkdir '" + dir.File("fmv") + "' && mv '" + dir.File("movie.avi") + "' '" +
                           dir.File("fmv/Intro.avi") + "'").c_str()), 0);
    // The file system is shared state rooted at the temporary directory; it has to exist before
    // PlayMovie looks up a relative path and is destroyed at the end for the tests that follow.
    ASSERT_NE(FileSystem::Create(dir.Path()), nullptr);
    testing::FakeWindow window;
    MemoryVideoDisplay display;
    VideoPlayer player;
    ASSERT_EQ(player.Attach(&window, &display, 40, 30), 1);
    // The path differs from the one on disk in its backslashes and in the case of both the folder
    // and the file name, and must still be found.
    EXPECT_EQ(player.PlayMovie(".\\FMV\\intro.AVI", 0), 1);
    EXPECT_TRUE(player.finished());
    EXPECT_EQ(player.PlayMovie(".\\fmv\\absent.avi", 0), 0);
    player.Detach(1);
    FileSystem::Destroy();
}

// The video stream of this file is palettised but the decoder gives true
// colour (animated GIF): every pixel must still show its colour.
TEST(HostVideoTest, AnimatedGifPlaysWithItsColours) {
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg tool not installed";
    ClockScope clock;
    TempDir dir;
    ASSERT_FALSE(MakeVideo(dir, false).empty());
    const std::string gif = dir.File("anim.gif");
    const std::string cmd = "ffmpeg -v error -nostdin -f rawvideo -pix_fmt pal8 -s 32x24 -r 10 -i '" +
                            dir.File("frames.raw") + "' -y '" + gif + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::string error;
    std::unique_ptr<HostVideo> video = OpenHostVideo(gif.c_str(), &error);
    ASSERT_NE(video, nullptr) << error;
    ASSERT_EQ(video->Width(), kW);
    std::vector<uint8_t> target(size_t(kW) * kH);
    video->ToBuffer(target.data(), kW, kH);
    int frames = 0;
    for (int guard = 0; guard < 50; ++guard) {
        clock.clock.Advance(100);
        if (video->Wait() != 0) continue;
        const int f = video->CurrentFrame();
        video->DoFrame();
        const std::vector<uint8_t> px = FramePixels(f), pal = FramePalette(f);
        for (int i = 0; i < kW * kH; ++i) {
            // Colours are compared, not indices: a palette built from true colour may number its
            // entries differently, so each side looks its index up in its own palette, at index
            // times three.
            const uint8_t* got = video->Palette() + target[size_t(i)] * 3;
            const uint8_t* want = &pal[size_t(px[size_t(i)]) * 3];
            ASSERT_EQ(std::vector<uint8_t>(got, got + 3), std::vector<uint8_t>(want, want + 3))
                << "frame " << f << " pixel " << i;
        }
        ++frames;
        // Leaves the loop on the last frame before NextFrame is called; the guard of 50 rounds
        // bounds it if a frame never falls due.
        if (video->CurrentFrame() >= video->FrameCount() - 1) break;
        video->NextFrame();
    }
    EXPECT_EQ(frames, kFrames);
}

TEST(HostVideoTest, TrueColourVideoIsReducedToAPalette) {
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg tool not installed";
    ClockScope clock;
    TempDir dir;
    const std::string rgb = dir.File("rgb.avi");
    // The test picture runs 0.3 seconds at ten frames a second, which gives the three frames
    // expected below.
    const std::string cmd = "ffmpeg -v error -nostdin -f lavfi -i testsrc=size=64x48:rate=10:duration=0.3 "
                            "-c:v rawvideo -pix_fmt rgb24 -y '" + rgb + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::string error;
    std::unique_ptr<HostVideo> video = OpenHostVideo(rgb.c_str(), &error);
    ASSERT_NE(video, nullptr) << error;
    EXPECT_EQ(video->FrameCount(), 3);
    std::vector<uint8_t> target(64 * 48, 0);
    video->ToBuffer(target.data(), 64, 48);
    ASSERT_EQ(video->Wait(), 0);
    video->DoFrame();
    int distinct = 0;
    std::vector<bool> seen(256, false);
    for (uint8_t v : target) {
        // Adds one the first time an index appears. The buffer began as all zeros, so an untouched
        // or single-coloured picture would count just 1.
        distinct += !seen[v];
        seen[v] = true;
    }
    EXPECT_GT(distinct, 4);
}

}  // namespace
}  // namespace velmora
