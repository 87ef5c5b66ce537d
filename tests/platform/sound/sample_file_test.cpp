/*
 * Checks the path from sound files to playable samples: reading wave and web formats, filling
 * device buffers, reading sound banks and playing their keys. The tests write their input under
 * root_ or into an archive, then go through the environment env_ or the sound manager, and look at
 * buffers, voices and the messages gathered in env_->fatals. That list grows across loads, so
 * tests with several failing cases clear it before each one. Much of the file is about damaged
 * input: a bad wave or bank gives one message, while a bad sample or descriptor inside a good bank
 * only silences its own keys.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <limits>

#include "platform/base/byte_io.h"
#include "platform/file/game_file.h"
#include "platform/sound/sound_bank.h"
#include "platform/sound/sound_sample.h"
#include "platform/sound/sound_stream.h"
#include "sound_test_env.h"
#include "support/web_writer.h"

namespace velmora::test {
namespace {

class SampleFileTest : public SoundTest {};

TEST_F(SampleFileTest, PcmFormatFromSixteenAndEighteenByteChunks) {
    // An 18-byte format chunk adds a 2-byte extra size field to the 16 bytes of the plain one;
    // both must read the same for PCM.
    for (uint32_t chunk : {16u, 18u}) {
        WavSpec spec;
        spec.fmtChunkSize = chunk;
        spec.extraSize = 0;
        spec.rate = 11025;
        spec.channels = 1;
        // Puts another chunk between format and data, so the reader has to walk the chunks and
        // cannot expect the data at a fixed offset.
        spec.listChunkBeforeData = true;
        Put("sound/a.wav", MakeWav(spec, Pcm16({1, 2, 3})));
        SoundFormat f;
        ASSERT_TRUE(ReadSoundFormat(*env_, ".\\sound\\a.wav", f)) << chunk;
        EXPECT_EQ(f.wave.formatTag, 1);
        EXPECT_EQ(f.wave.channels, 1);
        EXPECT_EQ(f.wave.samplesPerSec, 11025u);
        // 11025 samples a second x 1 channel x 2 bytes. The three samples below make 6 bytes in
        // the same way.
        EXPECT_EQ(f.wave.avgBytesPerSec, 22050u);
        EXPECT_EQ(f.wave.blockAlign, 2);
        EXPECT_EQ(f.wave.bitsPerSample, 16);
        EXPECT_EQ(f.wave.extraSize, 0) << "PCM carries no extra bytes whatever its chunk size";
        EXPECT_EQ(GetWaveDataSize(*env_, ".\\sound\\a.wav"), 6u);
    }
    EXPECT_TRUE(env_->fatals.empty());
}

TEST_F(SampleFileTest, NonPcmFormatKeepsItsExtraBytes) {
    WavSpec spec;
    spec.formatTag = 2;
    // 18 bytes of fixed fields plus the 4 extra bytes.
    spec.fmtChunkSize = 22;
    spec.extraSize = 4;
    spec.extraBytes = {9, 8, 7, 6};
    Put("sound/b.wav", MakeWav(spec, {0, 0, 0, 0}));
    SoundFormat f;
    ASSERT_TRUE(ReadSoundFormat(*env_, "sound\\b.wav", f));
    EXPECT_EQ(f.wave.formatTag, 2);
    EXPECT_EQ(f.wave.extraSize, 4);
    EXPECT_EQ(f.extra, (std::vector<uint8_t>{9, 8, 7, 6}));
}

TEST_F(SampleFileTest, WaveErrorsAreReportedWithTheFileName) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string message;
    };
    WavSpec shortFmt;
    // Two bytes short of the 16 that even a plain PCM format needs.
    shortFmt.fmtChunkSize = 14;
    WavSpec badExtra;
    badExtra.formatTag = 2;
    badExtra.fmtChunkSize = 18;
    badExtra.extraSize = 40;  // more extra bytes than the chunk holds
    std::vector<uint8_t> notRiff = {'R', 'I', 'F', 'X', 4, 0, 0, 0, 'W', 'A', 'V', 'E'};
    const Case cases[] = {
        {"sound/c1.wav", notRiff, "sound\\c1.wav is not a wavefile"},
        {"sound/c2.wav", MakeWav(shortFmt, {0, 0}), "sound\\c2.wav is not a wavefile"},
        {"sound/c3.wav", MakeWav(badExtra, {0, 0}), "Error reading extra bytes from sound\\c3.wav"},
    };
    for (const Case& c : cases) {
        Put(c.name, c.bytes);
        std::string path = std::string(c.name);
        // The file is written with a forward slash but opened with a backslash, and the message
        // must quote the path as it was passed in.
        path.replace(path.find('/'), 1, "\\");
        env_->fatals.clear();
        SoundFormat f;
        EXPECT_FALSE(ReadSoundFormat(*env_, path, f));
        ASSERT_EQ(env_->fatals.size(), 1u) << c.name;
        EXPECT_EQ(env_->fatals[0], c.message);
    }
    env_->fatals.clear();
    SoundFormat f;
    EXPECT_FALSE(ReadSoundFormat(*env_, "sound\\missing.wav", f));
    ASSERT_EQ(env_->fatals.size(), 1u);
    EXPECT_EQ(env_->fatals[0], "Cannot open sound\\missing.wav");
}

TEST_F(SampleFileTest, DataChunkLongerThanTheFileIsCut) {
    WavSpec spec;
    spec.dataSizeField = 1000000;
    Put("sound/d.wav", MakeWav(spec, Pcm16({1, 2, 3, 4})));
    // Four samples of 2 bytes: the size comes from what the file holds, not from the million bytes
    // its chunk claims.
    EXPECT_EQ(GetWaveDataSize(*env_, "sound\\d.wav"), 8u);
}

// Loads a wave written by another program, so the reader is not tested against the fixture's own
// writer alone. Where the sox command fails, the test is skipped.
TEST_F(SampleFileTest, SoxMadeWaveLoadsIntoABuffer) {
    std::string path = root_ + "/sound/sox.wav";
    std::string cmd = "sox -n -r 22050 -c 2 -b 16 " + path + " synth 0.1 sine 440 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "sox not available";
    SoundSample sample;
    sample.info.path = ".\\sound\\sox.wav";
    ASSERT_TRUE(LoadSampleData(*env_, *Manager().Device(), sample));
    // 0.1 s at 22050 Hz is 2205 frames, each of two 16-bit channels.
    EXPECT_EQ(sample.dataLength, 2205u * 4);
    ASSERT_NE(sample.buffer, nullptr);
    host::WaveFormat f;
    sample.buffer->GetFormat(&f);
    EXPECT_EQ(f.channels, 2);
    EXPECT_EQ(f.samplesPerSec, 22050u);
    // A sine is not silence.
    void* p;
    uint32_t n;
    // The lock covers the whole buffer from offset 0, so there is no wrapped second part to ask
    // for. The size comes back in bytes, hence n / 2 samples in the loop.
    ASSERT_EQ(sample.buffer->Lock(0, 0, &p, &n, nullptr, nullptr, host::kDsbLockEntireBuffer), host::kDsOk);
    int peak = 0;
    for (uint32_t i = 0; i < n / 2; ++i) peak = std::max(peak, std::abs(int(static_cast<int16_t*>(p)[i])));
    sample.buffer->Unlock(p, n, nullptr, 0);
    EXPECT_GT(peak, 10000);
}

// Encodes a known ramp, loads it through the sample loader and compares the device buffer with the
// original. The ramp goes 0, 0, 50, 50, 100, 100 and so on up to 2950.
TEST_F(SampleFileTest, WebSampleDecodesIntoItsBuffer) {
    std::vector<int16_t> pcm;
    for (int i = 0; i < 120; ++i) pcm.push_back(int16_t((i / 2) * 50));  // a ramp, left = right
    WebSpec spec;
    spec.rate = 11025;
    std::vector<uint32_t> words = EncodeWeb(pcm, spec);
    Put("sound/w.web", MakeWeb(spec, words));

    SoundFormat f;
    ASSERT_TRUE(ReadSoundFormat(*env_, "sound\\w.web", f));
    EXPECT_EQ(f.wave.samplesPerSec, 11025u);
    EXPECT_EQ(f.wave.avgBytesPerSec, 44100u);

    SoundSample sample;
    sample.info.path = "sound\\w.web";
    ASSERT_TRUE(LoadSampleData(*env_, *Manager().Device(), sample));
    EXPECT_TRUE(sample.compressed);
    // 120 samples of 2 bytes; the length is that of the decoded sound, not of the packed words.
    EXPECT_EQ(sample.dataLength, 240u);
    void* p;
    uint32_t n;
    ASSERT_EQ(sample.buffer->Lock(0, 0, &p, &n, nullptr, nullptr, host::kDsbLockEntireBuffer), host::kDsOk);
    ASSERT_EQ(n, 240u);
    const int16_t* s = static_cast<const int16_t*>(p);
    // The coding loses detail, so each sample may be off by up to 120.
    for (int i = 0; i < 120; ++i) EXPECT_NEAR(s[i], pcm[size_t(i)], 120) << i;
    sample.buffer->Unlock(p, n, nullptr, 0);
}

// A web header that fails its checks makes the load return false without a fatal message, unlike
// the wave errors above.
TEST_F(SampleFileTest, WebSampleWithBadHeaderStaysUnloaded) {
    WebSpec spec{60, 22050, 4, 0, 4};  // zero samples per block
    Put("sound/bad.web", MakeWeb(spec, std::vector<uint32_t>(10, 0)));
    SoundSample sample;
    sample.info.path = "sound\\bad.web";
    EXPECT_FALSE(LoadSampleData(*env_, *Manager().Device(), sample));
    EXPECT_EQ(sample.buffer, nullptr);
    EXPECT_TRUE(env_->fatals.empty());
}

TEST_F(SampleFileTest, TruncatedWebSampleDecodesWhatIsThere) {
    // 600 samples announced, 10 words (60 samples) present: the rest is
    // silence, never bytes from outside the data.
    WebSpec spec{600, 22050, 4, 6, 4};
    std::vector<uint32_t> words(10, PackFirstWord(0, {15, 7, 7, 7, 7, 7}, 4));
    Put("sound/t.web", MakeWeb(spec, words));
    SoundSample sample;
    sample.info.path = "sound\\t.web";
    ASSERT_TRUE(LoadSampleData(*env_, *Manager().Device(), sample));
    // 600 announced samples x 2 bytes. The length follows the header; the 60 samples present would
    // give only 120.
    EXPECT_EQ(sample.dataLength, 1200u);
}

// The output size is the smaller of the blocks announced and the whole blocks in the data, times
// the samples one block decodes to. For 24 samples at 6 per block the header announces 4 blocks;
// two words give 12 samples, and nine words still give 24.
TEST_F(SampleFileTest, WebDecodeIsSizedByTheBlocksTheDataHolds) {
    struct Case {
        const char* label;
        WebSpec spec;
        size_t words;
        size_t samples;
    } cases[] = {
        // The header's 2^31 - 1 samples, one word of data: one block.
        {"one word of a huge count", {0x7fffffffu, 22050, 4, 6, 4}, 1, 6},
        // Blocks of 32767 words announced, none whole in the data.
        {"no whole block", {0x7fffffffu, 22050, 4, 1, 4 * 32767}, 100, 0},
        {"two of four blocks", {24, 22050, 4, 6, 4}, 2, 12},
        {"all blocks", {24, 22050, 4, 6, 4}, 4, 24},
        {"more data than blocks", {24, 22050, 4, 6, 4}, 9, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        WebHeader header;
        std::string why;
        ASSERT_TRUE(ParseWebHeader(MakeWebHeader(c.spec), header, why)) << why;
        std::vector<uint8_t> data;
        // Each word is four bytes of arbitrary content, since only the size of the output is
        // checked.
        for (size_t i = 0; i < c.words; ++i)
            for (uint8_t b : {uint8_t(1), uint8_t(2), uint8_t(3), uint8_t(4)}) data.push_back(b);
        // Starts with three old samples: the decode must replace them, or the sizes below would be
        // 3 too large.
        std::vector<int16_t> out{1, 2, 3};
        ASSERT_TRUE(DecodeWebSound(header, data, out));
        EXPECT_EQ(out.size(), c.samples);
    }
}

TEST_F(SampleFileTest, WebSampleLongerThanADeviceBufferIsRefusedBeforeItIsRead) {
    // 85 bytes announcing 2^28 samples: 512 MiB of sound, more than a buffer.
    WebSpec spec{0x10000000u, 22050, 4, 6, 4};
    std::vector<uint8_t> file = MakeWebHeader(spec);
    file.push_back(0);
    // The 84-byte header and a single byte of data.
    ASSERT_EQ(file.size(), 85u);
    Put("sound/huge.web", file);
    SoundSample sample;
    sample.info.path = "sound\\huge.web";
    EXPECT_FALSE(LoadSampleData(*env_, *Manager().Device(), sample));
    EXPECT_EQ(sample.buffer, nullptr);
    // The flag outlives the failed load; the next test relies on it to keep later plays away from
    // the file.
    EXPECT_TRUE(sample.loadFailed);
    EXPECT_TRUE(env_->fatals.empty());
}

// The first play of a sample that cannot be loaded marks it as failed. Later plays must see the
// mark and not open the file again, which would cost a file access on every trigger of the key.
TEST_F(SampleFileTest, RefusedSampleIsNotReadAgainOnEveryPlay) {
    WebSpec spec{0x10000000u, 22050, 4, 6, 4};
    Put("sound/huge.web", MakeWeb(spec, {0}));
    PutTone("sound/fine.wav", 100);
    BankSpec bank;
    bank.samples = {{"huge.web"}, {"fine"}};
    bank.descriptors = {MakeDescriptor(0, 0, 0), MakeDescriptor(1, 0, 0)};
    ASSERT_EQ(LoadBank(bank), 0);
    ASSERT_NE(Manager().Sample(0), nullptr);
    Manager().PlaySoundKey(0);
    EXPECT_TRUE(Manager().Sample(0)->loadFailed);
    // Taken after the first play, whose own open is allowed.
    const int opens = env_->opens;
    for (int i = 0; i < 5; ++i) Manager().PlaySoundKey(0);
    EXPECT_EQ(env_->opens, opens);
    EXPECT_EQ(Manager().ActiveVoiceCount(), 0);
    // The other keys of the bank play.
    Manager().PlaySoundKey(1);
    EXPECT_EQ(Manager().ActiveVoiceCount(), 1);
}

// ---------------------------------------------------------------- banks

TEST_F(SampleFileTest, BankReadsEntriesDescriptorsAndNames) {
    // Writes a bank with distinct values in its fields, checks the raw bytes, then reads it back
    // and checks the fields again. A swapped or shifted field would therefore show up as a wrong
    // value.
    BankSpec spec;
    spec.samples = {{"boom", 3, 2, 1.5f}, {"click", 0, 0, 1.0f}};
    SoundDescriptor d = MakeDescriptor(1, 2, -3, true);
    d.earlyThreshold = 4;
    d.lateThreshold = 5;
    d.baseVolume = -700;
    d.innerRadius = 10;
    d.range = 500;
    d.exponent = 2;
    d.lifetime = 1234;
    d.interval = 99;
    spec.descriptors = {MakeDescriptor(0, 0, 1), d};
    const std::vector<uint8_t> bytes = MakeSoundBank(spec);
    // The fixture itself is pinned to the file layout, byte by byte, so the
    // reader is not only checked against a writer of the same shape: 24-byte
    // header, 10-byte entries, 28-byte descriptors, then the names.
    ASSERT_EQ(bytes.size(), 24u + 2 * 10 + 2 * 28 + 11);
    // Floats are checked by their bit patterns. Entries are 10 bytes without padding, so the
    // factor at offset 6 of an entry is not aligned and has to be read byte by byte.
    const uint8_t* b = bytes.data();
    EXPECT_EQ(LoadU32LE(b + 0), 0x3F800000u) << "f32 version 1.0";
    EXPECT_EQ(LoadU32LE(b + 4), 2u);
    EXPECT_EQ(LoadU32LE(b + 8), 2u);
    EXPECT_EQ(LoadU32LE(b + 12), 10u);
    EXPECT_EQ(LoadU32LE(b + 20), 11u);
    const uint8_t* e1 = b + 24 + 10;  // "click": name offset 5, flags 0, order 0, factor 1.0
    EXPECT_EQ(LoadU32LE(b + 24), 0u);
    EXPECT_EQ(b[24 + 4], 3);
    EXPECT_EQ(b[24 + 5], 2);
    EXPECT_EQ(LoadU32LE(b + 24 + 6), 0x3FC00000u) << "f32 1.5";
    EXPECT_EQ(LoadU32LE(e1), 5u);
    // Skips the header, both entries and the first descriptor, so d1 is at offset 72.
    const uint8_t* d1 = b + 24 + 20 + 28;
    EXPECT_EQ(LoadI16LE(d1 + 0), 1);
    EXPECT_EQ(d1[2], 0x12) << "mode 2, positional bit 4";
    EXPECT_EQ(int8_t(d1[3]), -3);
    EXPECT_EQ(d1[4], 4);
    EXPECT_EQ(d1[5], 5);
    EXPECT_EQ(LoadI16LE(d1 + 6), -700);
    EXPECT_EQ(LoadU32LE(d1 + 8), 0x41200000u) << "inner radius 10.0";
    EXPECT_EQ(LoadU32LE(d1 + 12), 0x43FA0000u) << "range 500.0 at offset 12";
    EXPECT_EQ(LoadU32LE(d1 + 16), 0x40000000u) << "exponent 2.0";
    EXPECT_EQ(LoadU32LE(d1 + 20), 1234u);
    EXPECT_EQ(LoadU32LE(d1 + 24), 99u);
    // The explicit length keeps the terminators in the comparison; without it the string would end
    // after "boom".
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 100), 11), std::string("boom\0click\0", 11));
    Put("sound/bank.bin", bytes);
    GameFile* f = env_->OpenFile("sound\\bank.bin");
    ASSERT_NE(f, nullptr);
    SoundBankData bank;
    EXPECT_EQ(ReadSoundBank(*f, bank), SoundBankError::kNone);
    env_->CloseFile(f);
    ASSERT_EQ(bank.entries.size(), 2u);
    EXPECT_EQ(bank.entries[0].name, "boom");
    EXPECT_EQ(bank.entries[0].flags, 3);
    EXPECT_EQ(bank.entries[0].loadOrder, 2);
    EXPECT_EQ(bank.entries[0].lengthFactor, 1.5f);
    EXPECT_EQ(bank.entries[1].name, "click");
    ASSERT_EQ(bank.descriptors.size(), 2u);
    const SoundDescriptor& r = bank.descriptors[1];
    EXPECT_EQ(r.sampleIndex, 1);
    EXPECT_EQ(r.Mode(), 2);
    EXPECT_TRUE(r.Positional());
    EXPECT_EQ(r.priority, -3);
    EXPECT_EQ(r.earlyThreshold, 4);
    EXPECT_EQ(r.lateThreshold, 5);
    EXPECT_EQ(r.baseVolume, -700);
    // These floats are exact in binary, so a plain equality check is enough.
    EXPECT_EQ(r.innerRadius, 10.0f);
    EXPECT_EQ(r.range, 500.0f);
    EXPECT_EQ(r.exponent, 2.0f);
    EXPECT_EQ(r.lifetime, 1234u);
    EXPECT_EQ(r.interval, 99u);
}

// Each damaged bank differs from the good one in a single header field. A wrong entry size or
// version is reported as a version error, and counts that reach past the end of the file as a read
// error.
TEST_F(SampleFileTest, DamagedBanksAreRefusedWithTheirMessages) {
    struct Case {
        const char* name;
        BankSpec spec;
        const char* message;  // empty: loads
    };
    BankSpec good;
    good.samples = {{"a"}};
    good.descriptors = {MakeDescriptor(0, 0, 0)};
    BankSpec entry11 = good;
    entry11.entrySize = 11;
    BankSpec version2 = good;
    version2.version = 2.0f;
    BankSpec hugeEntries = good;
    // 0x20000000 entries of 10 bytes are 5 GiB, more than a 32-bit size can hold.
    hugeEntries.entryCountOverride = 0x20000000;
    BankSpec hugeDescriptors = good;
    hugeDescriptors.descriptorCountOverride = 0xffffffff;
    BankSpec hugeStrings = good;
    hugeStrings.stringBytesOverride = 0x7fffffff;
    const Case cases[] = {
        {"good", good, ""},
        {"entry size 11", entry11, "%s is incorrect version"},
        {"version 2", version2, "%s is incorrect version"},
        {"entry count past the file", hugeEntries, "Can't Read File %s"},
        {"descriptor count past the file", hugeDescriptors, "Can't Read File %s"},
        {"string bytes past the file", hugeStrings, "Can't Read File %s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env_->fatals.clear();
        int result = LoadBank(c.spec);
        if (*c.message == 0) {
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(env_->fatals.empty());
        } else {
            // A refused bank returns 255, gives exactly one message with its path filled in, and
            // leaves no descriptors to play.
            EXPECT_EQ(result, 255);
            char expected[256];
            std::snprintf(expected, sizeof expected, c.message, ".\\sound\\bank.bin");
            ASSERT_EQ(env_->fatals.size(), 1u);
            EXPECT_EQ(env_->fatals[0], expected);
            EXPECT_EQ(Manager().DescriptorCount(), 0);
        }
    }
    env_->fatals.clear();
    // A bank that does not exist has its own message, apart from the one for a bank that cannot be
    // read.
    EXPECT_EQ(Manager().LoadSoundBank(".\\sound\\none.bin"), 255);
    ASSERT_EQ(env_->fatals.size(), 1u);
    EXPECT_EQ(env_->fatals[0], "Cannot find .\\sound\\none.bin");
    // A header cut short.
    Put("sound/short.bin", {0, 0, 0x80, 0x3f, 1, 0});
    env_->fatals.clear();
    // The first four of the six bytes are a valid version 1.0, so the refusal comes from the
    // missing rest of the header and not from the version.
    EXPECT_EQ(Manager().LoadSoundBank("sound\\short.bin"), 255);
    ASSERT_EQ(env_->fatals.size(), 1u);
    EXPECT_EQ(env_->fatals[0], "Can't Read File sound\\short.bin");
}

// The bank as a whole still loads. A name offset outside the strings leaves a null sample, and a
// descriptor whose sample index is outside the table has it set to -1.
TEST_F(SampleFileTest, BadNameOffsetsAndSampleIndexesSilenceOnlyTheirKeys) {
    PutTone("sound/good.wav", 100);
    PutTone("sound/other.wav", 100);
    BankSpec spec;
    spec.samples = {{"good"}, {"other", 0, 0, 1.0f, 1000}};  // offset past the strings
    spec.descriptors = {MakeDescriptor(0, 0, 0), MakeDescriptor(1, 0, 0), MakeDescriptor(7, 0, 0),
                        MakeDescriptor(-5, 0, 0)};
    ASSERT_EQ(LoadBank(spec), 0);
    EXPECT_NE(Manager().Sample(0), nullptr);
    EXPECT_EQ(Manager().Sample(1), nullptr);
    EXPECT_EQ(Manager().Descriptor(2)->sampleIndex, -1);
    EXPECT_EQ(Manager().Descriptor(3)->sampleIndex, -1);
    // Key 1 has the null sample, keys 2 and 3 the index -1, and 4, -1 and 1000 lie outside the
    // four descriptors. None of them may start a voice.
    for (int key : {1, 2, 3, 4, -1, 1000}) Manager().PlaySoundKey(key);
    EXPECT_EQ(Manager().ActiveVoiceCount(), 0);
    Manager().PlaySoundKey(0);
    EXPECT_EQ(Manager().ActiveVoiceCount(), 1);
}

// A descriptor is kept when its values are finite, the exponent lies from 0 to
// kMaxFalloffExponent, and the inner radius is neither negative nor above the range. The cases
// include both exponent limits and a radius equal to the range. The others get sample index -1 at
// load, so the falloff is not worked out from them.
TEST_F(SampleFileTest, DescriptorsWithoutASaneFalloffSilenceOnlyTheirKeys) {
    PutTone("sound/tone.wav", 100);
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* label;
        float innerRadius, range, exponent;
        bool sane;
    } cases[] = {
        {"linear", 10, 200, 1, true},
        {"no falloff span", 100, 100, 2, true},
        {"flat", 0, 200, 0, true},
        {"steepest", 0, 200, kMaxFalloffExponent, true},
        {"huge negative exponent", 10, 200, -1.0e30f, false},
        {"negative exponent", 10, 200, -0.5f, false},
        {"exponent past the limit", 10, 200, kMaxFalloffExponent * 2, false},
        {"NaN exponent", 10, 200, nan, false},
        {"infinite exponent", 10, 200, inf, false},
        {"NaN radius", nan, 200, 1, false},
        {"infinite range", 10, inf, 1, false},
        {"NaN range", 10, nan, 1, false},
        {"radius beyond the range", 300, 200, 1, false},
        {"negative radius", -5, 200, 1, false},
    };
    BankSpec spec;
    spec.samples = {{"tone"}};
    // Descriptors are added in the order of the cases, so the index of a case is also its key
    // below.
    for (const Case& c : cases) {
        SoundDescriptor d = MakeDescriptor(0, 0, 0);
        d.innerRadius = c.innerRadius;
        d.range = c.range;
        d.exponent = c.exponent;
        d.baseVolume = 0;
        spec.descriptors.push_back(d);
    }
    ASSERT_EQ(LoadBank(spec), 0);
    env_->hasListener = true;
    for (size_t key = 0; key < std::size(cases); ++key) {
        const Case& c = cases[key];
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Manager().Descriptor(int(key))->sampleIndex, c.sane ? 0 : -1);
        // In range of every sane case, beyond most inner radii.
        Manager().PlaySoundAt(int(key), 50, 0, 0, false);
        auto voices = Manager().ActiveVoices();
        ASSERT_EQ(voices.size(), c.sane ? 1u : 0u);
        if (c.sane) {
            // Starts above the highest volume, 0, so that a GetVolume call that wrote nothing
            // would fail the next check.
            int32_t volume = 1;
            voices[0].node->buffer->GetVolume(&volume);
            EXPECT_LE(volume, host::kDsbVolumeMax);
            EXPECT_GE(volume, -2000 + SoundLevelVolume(env_->effects));
            // The voice has to be off the active list before the next case, which expects exactly
            // one voice or none.
            Manager().StopSound(voices[0]);
            Manager().Service();
        }
    }
    // A listener position that is not finite is out of every range.
    env_->listener.position[0] = nan;
    // Key 0 is a sane descriptor that played above, so only the listener's position can stop it
    // here. A NaN distance makes every ordered comparison false, so a check of the form "distance
    // > range" alone would let the sound through.
    Manager().PlaySoundAt(0, 50, 0, 0, false);
    env_->listener.position[0] = -inf;
    Manager().PlaySoundAt(0, 50, 0, 0, false);
    EXPECT_EQ(Manager().ActiveVoiceCount(), 0);
}

// A bank entry whose file is not there leaves a null sample and no fatal message. Its key stays
// silent while the next one plays.
TEST_F(SampleFileTest, MissingSampleFilesLeaveTheRestOfTheBankUsable) {
    PutTone("sound/here.wav", 100);
    std::filesystem::create_directories(root_ + "/../sound_elsewhere");
    BankSpec spec;
    spec.samples = {{"gone"}, {"here"}};
    spec.descriptors = {MakeDescriptor(0, 0, 0), MakeDescriptor(1, 0, 0)};
    ASSERT_EQ(LoadBank(spec), 0);
    EXPECT_TRUE(env_->fatals.empty());
    EXPECT_EQ(Manager().Sample(0), nullptr);
    ASSERT_NE(Manager().Sample(1), nullptr);
    Manager().PlaySoundKey(0);
    EXPECT_EQ(Manager().ActiveVoiceCount(), 0);
    Manager().PlaySoundKey(1);
    EXPECT_EQ(Manager().ActiveVoiceCount(), 1);
}

// Bank names carry no extension here; the loader finds the .wav file and keeps the full name in
// info.path. With kSamplePreload the buffer is there as soon as the bank is loaded, without it the
// first play creates it.
TEST_F(SampleFileTest, SamplesAreFoundByExtensionAndPreloadedByFlag) {
    PutTone("sound/pre.wav", 100);
    PutTone("sound/lazy.wav", 100);
    BankSpec spec;
    spec.samples = {{"pre", kSamplePreload}, {"lazy", 0}};
    spec.descriptors = {MakeDescriptor(0, 0, 0), MakeDescriptor(1, 0, 0)};
    ASSERT_EQ(LoadBank(spec), 0);
    ASSERT_NE(Manager().Sample(0), nullptr);
    ASSERT_NE(Manager().Sample(1), nullptr);
    EXPECT_NE(Manager().Sample(0)->buffer, nullptr) << "preloaded with the bank";
    EXPECT_EQ(Manager().Sample(1)->buffer, nullptr) << "loaded on first play";
    EXPECT_NE(Manager().Sample(1)->info.path.find("lazy.wav"), std::string::npos);
    Manager().PlaySoundKey(1);
    EXPECT_NE(Manager().Sample(1)->buffer, nullptr);
}

TEST(SoundBankOrderTest, HardwarePreloadFirstThenPreloadThenTableOrder) {
    std::vector<SampleEntry> entries(7);
    // The bit of value 2 marks a preload. Samples 3 and 1 have both bits and come first, by load
    // order -2 and 5. Samples 2 and 5 have the preload bit alone and tie at order 1, so the table
    // order decides.
    const uint8_t flags[7] = {0, 3, 2, 3, 1, 2, 0};
    const int8_t orders[7] = {0, 5, 1, -2, 0, 1, -9};
    for (int i = 0; i < 7; ++i) {
        entries[size_t(i)].flags = flags[i];
        entries[size_t(i)].loadOrder = orders[i];
    }
    // Samples 0, 4 and 6 are not preloaded and keep their table order: the load order -9 of sample
    // 6 does not move it forward.
    EXPECT_EQ(SampleCreationOrder(entries), (std::vector<size_t>{3, 1, 2, 5, 0, 4, 6}));
}

}  // namespace
}  // namespace velmora::test

#include "support/zpr_writer.h"

namespace velmora::test {
namespace {

// Runs the bank, a preloaded sample and streamed music from an archive instead of loose files. The
// sample and the music are stored compressed and the bank as it is, so both kinds of archive entry
// are read.
TEST_F(SampleFileTest, BankSamplesAndMusicAreServedFromArchives) {
    WavSpec mono;
    mono.channels = 1;
    BankSpec spec;
    spec.samples = {{"packed", kSamplePreload}};
    spec.descriptors = {MakeDescriptor(0, 0, 0)};
    velmora::test::ZprWriter zpr;
    zpr.AddLh5(".\\sound\\packed.wav", MakeWav(mono, Pcm16(std::vector<int16_t>(500, 321))));
    zpr.AddStored(".\\sound\\bank.bin", MakeSoundBank(spec));
    zpr.AddLh5(".\\music\\theme.wav", MakeWav(WavSpec{}, RampPcm16(200000)));
    std::filesystem::create_directories(root_ + "/DATA");
    ASSERT_TRUE(zpr.WriteFile(root_ + "/DATA/DATA0000.ZPR"));
    // Remount with the archive in place.
    env_.reset();
    // The environment is built on the file system, so it is dropped first and made again after the
    // new file system exists.
    fs_ = std::make_unique<FileSystem>(root_);
    env_ = std::make_unique<TestSoundEnvironment>(*fs_);
    // With no loose file of that name on disk, the sample can only come from the archive.
    ASSERT_FALSE(std::filesystem::exists(root_ + "/sound/packed.wav"));

    ASSERT_EQ(Manager().LoadSoundBank(".\\sound\\bank.bin"), 0);
    ASSERT_NE(Manager().Sample(0), nullptr);
    EXPECT_EQ(Manager().Sample(0)->info.path, ".\\sound\\packed.wav");
    // 500 mono samples of 2 bytes.
    EXPECT_EQ(Manager().Sample(0)->dataLength, 1000u);
    Manager().PlaySoundKey(0);
    std::vector<int16_t> out(8);
    // Four stereo frames fill the eight values of out.
    Manager().Device()->Mix(out.data(), 4);
    // -2000 hundredths of a decibel are -20 dB, a factor of 0.1: 321 becomes 32.1, and adding 0.5
    // before the cut gives 32.
    EXPECT_EQ(out[0], int16_t(321 * 0.1 + 0.5)) << "played at the effects level's -2000";

    SoundHandle music;
    ASSERT_EQ(Manager().CreateStreamSound(".\\music\\theme.wav", &music), 1);
    EXPECT_EQ(Manager().StreamOf(music)->dataLength, 200000u);
    EXPECT_TRUE(env_->fatals.empty());
}

}  // namespace
}  // namespace velmora::test
