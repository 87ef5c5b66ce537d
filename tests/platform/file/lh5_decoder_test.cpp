#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/byte_io.h"
#include "platform/file/file_test_util.h"
#include "platform/file/lzh_decoder.h"
#include "support/lh5_encoder.h"

namespace velmora {
namespace {

using test::Lh5Encode;
using test::Lh5EncodeOptions;
using test::MixedData;

std::vector<uint8_t> Decode(const std::vector<uint8_t>& packed, size_t size, bool* ok = nullptr) {
    std::vector<uint8_t> out(size);
    auto decoder = std::make_unique<Lh5Decoder>();
    decoder->Start(packed.data(), packed.size());
    bool good = decoder->DecodeTo(out.data(), out.size());
    if (ok) *ok = good;
    return out;
}

// MSB-first bit packer for hand-made streams.
class Bits {
public:
    Bits& Put(int n, unsigned v) {
        for (int i = n - 1; i >= 0; --i) {
            acc_ = uint8_t((acc_ << 1) | ((v >> i) & 1));
            if (++count_ == 8) {
                bytes_.push_back(acc_);
                acc_ = 0;
                count_ = 0;
            }
        }
        return *this;
    }
    std::vector<uint8_t> Done() {
        if (count_) bytes_.push_back(uint8_t(acc_ << (8 - count_)));
        for (int i = 0; i < 8; ++i) bytes_.push_back(0);
        return bytes_;
    }

private:
    std::vector<uint8_t> bytes_;
    uint8_t acc_ = 0;
    int count_ = 0;
};

struct RoundTripCase {
    const char* label;
    std::vector<uint8_t> data;
    Lh5EncodeOptions options;
};

std::vector<uint8_t> Repeat(const std::string& s, size_t size) {
    std::vector<uint8_t> out;
    while (out.size() < size) out.insert(out.end(), s.begin(), s.end());
    out.resize(size);
    return out;
}

TEST(Lh5DecoderTest, DecodesEncoderOutputByteExactly) {
    Lh5EncodeOptions smallBlocks;
    smallBlocks.maxBlockCodes = 300;
    Lh5EncodeOptions literalsOnly;
    literalsOnly.useMatches = false;
    std::mt19937 rng(7);
    std::vector<uint8_t> noise(50000);
    for (auto& b : noise) b = uint8_t(rng());

    const RoundTripCase cases[] = {
        {"one byte", {42}, {}},
        {"short text", Repeat("hello hex world ", 100), {}},
        {"mixed, one piece short of a multiple", MixedData(3 * 8192 - 1, 1), {}},
        {"mixed, several blocks", MixedData(200000, 2), smallBlocks},
        {"zeros: one-symbol blocks", std::vector<uint8_t>(70000, 0), {}},
        {"noise: literals", noise, {}},
        {"literals only", MixedData(20000, 3), literalsOnly},
        {"exactly one piece", MixedData(8192, 4), {}},
    };
    for (const RoundTripCase& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<uint8_t> packed = Lh5Encode(c.data, c.options);
        bool ok = false;
        EXPECT_EQ(Decode(packed, c.data.size(), &ok), c.data);
        EXPECT_TRUE(ok);
    }
}

TEST(Lh5DecoderTest, MatchesCrossingPiecesAndBlocksContinue) {
    // A 1000-byte phrase repeated: matches run straight across every 8 KB
    // piece boundary, and small blocks change the tables often.
    std::vector<uint8_t> data = MixedData(1000, 9);
    std::vector<uint8_t> repeated;
    for (int i = 0; i < 60; ++i) repeated.insert(repeated.end(), data.begin(), data.end());
    Lh5EncodeOptions options;
    options.maxBlockCodes = 100;
    std::vector<uint8_t> packed = Lh5Encode(repeated, options);
    const auto& stats = test::LastLh5EncodeStats();
    ASSERT_GT(stats.matchesAcrossPiece, 3u);
    ASSERT_GT(stats.blocks, 3u);
    ASSERT_EQ(stats.longestMatch, 256u);

    // Piece by piece through the window, as the archive layer calls it.
    auto decoder = std::make_unique<Lh5Decoder>();
    decoder->Start(packed.data(), packed.size());
    std::vector<uint8_t> out;
    while (out.size() < repeated.size()) {
        size_t piece = std::min<size_t>(Lh5Decoder::kWindowSize, repeated.size() - out.size());
        ASSERT_TRUE(decoder->Decode(piece));
        out.insert(out.end(), decoder->Window(), decoder->Window() + piece);
    }
    EXPECT_EQ(out, repeated);
}

TEST(Lh5DecoderTest, DecoderStateIsPerObject) {
    std::vector<uint8_t> a = MixedData(40000, 11), b = MixedData(40000, 12);
    std::vector<uint8_t> pa = Lh5Encode(a), pb = Lh5Encode(b);
    // Interleaved pieces on two decoders.
    auto da = std::make_unique<Lh5Decoder>(), db = std::make_unique<Lh5Decoder>();
    da->Start(pa.data(), pa.size());
    db->Start(pb.data(), pb.size());
    std::vector<uint8_t> oa, ob;
    while (oa.size() < a.size()) {
        size_t n = std::min<size_t>(8192, a.size() - oa.size());
        ASSERT_TRUE(da->Decode(n));
        oa.insert(oa.end(), da->Window(), da->Window() + n);
        ASSERT_TRUE(db->Decode(n));
        ob.insert(ob.end(), db->Window(), db->Window() + n);
    }
    EXPECT_EQ(oa, a);
    EXPECT_EQ(ob, b);

    // And on threads at once.
    std::vector<std::vector<uint8_t>> results(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] { results[size_t(t)] = Decode(t % 2 ? pb : pa, a.size()); });
    }
    for (auto& t : threads) t.join();
    for (int t = 0; t < 4; ++t) EXPECT_EQ(results[size_t(t)], t % 2 ? b : a);
}

// A block header whose code-length code is given by `lengths` (3-bit
// lengths, count first), the rest zero.
std::vector<uint8_t> StreamWithTLengths(const std::vector<unsigned>& lengths) {
    Bits bits;
    bits.Put(16, 10).Put(5, unsigned(lengths.size()));
    for (size_t i = 0; i < lengths.size(); ++i) {
        bits.Put(3, lengths[i]);
        if (i == 2) bits.Put(2, 0);  // the run of zeros after the third length
    }
    return bits.Done();
}

TEST(Lh5DecoderTest, DamagedTablesReportBadTableAndStop) {
    struct Case {
        const char* label;
        std::vector<uint8_t> stream;
    };
    const Case cases[] = {
        // Three codes of one bit: more than the code space.
        {"over-full code", StreamWithTLengths({1, 1, 1})},
        // Four one-bit codes sum to exactly twice the code space: a 16-bit
        // check wraps to 0 and the table fill would run past its end.
        {"over-full code wrapping to zero", StreamWithTLengths({1, 1, 1, 1})},
        {"incomplete code", StreamWithTLengths({2, 2, 2})},
        // 20 code-length codes announced where there are 19.
        {"code-length count too large", Bits().Put(16, 1).Put(5, 20).Done()},
        // A code length of 17 spelled with the unary extension.
        {"code length above 16", Bits().Put(16, 1).Put(5, 1).Put(14, 0x3FFE).Done()},
        // One-symbol code-length code naming symbol 25 of 19.
        {"constant code-length symbol out of range", Bits().Put(16, 1).Put(5, 0).Put(5, 25).Done()},
        // 511 literal/length lengths for 510 codes (code-length code: symbol 3
        // constant, so every length reads as 1).
        {"literal count 511",
         Bits().Put(16, 1).Put(5, 0).Put(5, 3).Put(9, 511).Done()},
        // Constant literal/length symbol 510 of 510.
        {"constant literal symbol out of range",
         Bits().Put(16, 1).Put(5, 0).Put(5, 0).Put(9, 0).Put(9, 510).Done()},
        // A zero run (symbol 2, 9-bit count + 20) running past 510 lengths.
        {"zero run past the table",
         Bits().Put(16, 1).Put(5, 0).Put(5, 2).Put(9, 5).Put(9, 500).Done()},
        // 15 position lengths for 14 codes.
        {"position count 15",
         Bits().Put(16, 1).Put(5, 0).Put(5, 0).Put(9, 0).Put(9, 65).Put(4, 15).Done()},
        // Constant position symbol 14 of 14.
        {"constant position symbol out of range",
         Bits().Put(16, 1).Put(5, 0).Put(5, 0).Put(9, 0).Put(9, 300).Put(4, 0).Put(4, 14).Done()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        testing::internal::CaptureStderr();
        bool ok = true;
        Decode(c.stream, 5000, &ok);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(ok);
        EXPECT_EQ(err, "\nBad table\n");
    }
}

TEST(Lh5DecoderTest, ConstantCodesDecodeWithoutBits) {
    // One-symbol literal code 'A' and one-symbol position code: every code
    // costs no bits at all.
    std::vector<uint8_t> stream = Bits().Put(16, 5).Put(5, 0).Put(5, 0).Put(9, 0).Put(9, 'A')
                                      .Put(4, 0).Put(4, 0).Done();
    bool ok = false;
    EXPECT_EQ(Decode(stream, 5, &ok), std::vector<uint8_t>(5, 'A'));
    EXPECT_TRUE(ok);
}

TEST(Lh5DecoderTest, GarbageAndFlippedStreamsStayInBounds) {
    // Under the sanitizers: random bytes and single-bit damage of a valid
    // stream either decode to something or stop with "Bad table"; neither
    // reads nor writes outside the decoder.
    std::mt19937 rng(1234);
    std::vector<uint8_t> good = Lh5Encode(MixedData(30000, 5));
    int failures = 0;
    testing::internal::CaptureStderr();
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> stream;
        if (round % 2) {
            stream.resize(1 + rng() % 400);
            for (auto& b : stream) b = uint8_t(rng());
        } else {
            stream = good;
            stream[rng() % 40] ^= uint8_t(1u << (rng() % 8));
        }
        bool ok = true;
        Decode(stream, 30000, &ok);
        if (!ok) ++failures;
    }
    // Truncated stream: the missing bytes read as zero bits.
    std::vector<uint8_t> cut(good.begin(), good.begin() + good.size() / 2);
    Decode(cut, 30000);
    testing::internal::GetCapturedStderr();
    EXPECT_GT(failures, 50);
}

// A hand-made stream without the padding Bits::Done adds: the decoder must
// not need anything past its last byte.
std::vector<uint8_t> Unpadded(Bits bits) {
    const std::vector<uint8_t> bytes = bits.Done();
    return std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(bytes.size()) - 8);
}

TEST(Lh5DecoderTest, MembersDecodeOnlyFromTheirPackedBytes) {
    const std::vector<uint8_t> data = MixedData(50000, 9);
    const std::vector<uint8_t> packed = Lh5Encode(data);
    // One block of 65536 codes that take no bits: each a match of 256 bytes
    // at distance 1 (constant literal/length symbol 509, constant position
    // symbol 0), 52 bits in all. The best an lh5 block can do.
    const std::vector<uint8_t> best =
        Unpadded(Bits().Put(16, 0).Put(5, 0).Put(5, 0).Put(9, 0).Put(9, 509).Put(4, 0).Put(4, 0));
    ASSERT_EQ(best.size(), 7u);
    ASSERT_EQ(Lh5Decoder::MaxDecodedSize(best.size()), 65536u * 256u);
    struct Case {
        const char* label;
        std::vector<uint8_t> packed;
        size_t size;
        bool ok;
    } cases[] = {
        {"whole stream", packed, data.size(), true},
        {"fewer bytes asked", packed, 1000, true},
        {"empty member of no bytes", {}, 0, true},
        {"256 MiB from no bytes", {}, 256u << 20, false},
        {"more than the stream codes", packed, data.size() + 5000, false},
        {"stream cut short", std::vector<uint8_t>(packed.begin(), packed.end() - 40), data.size(), false},
        {"best block, all of it", best, 65536u * 256u, true},
        {"best block and one byte more", best, 65536u * 256u + 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<uint8_t> out{1, 2, 3};
        EXPECT_EQ(DecodeLh5Member(c.packed, c.size, out), c.ok);
        if (c.ok) {
            ASSERT_EQ(out.size(), c.size);
            if (c.packed == packed) {
                EXPECT_TRUE(std::equal(out.begin(), out.end(), data.begin()));
            }
        } else {
            EXPECT_TRUE(out.empty());
        }
    }
    // The cut stream stops where its bytes end, without a table report.
    auto decoder = std::make_unique<Lh5Decoder>();
    std::vector<uint8_t> cut(packed.begin(), packed.begin() + long(packed.size() / 2));
    decoder->Start(cut.data(), cut.size());
    std::vector<uint8_t> out(data.size());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(decoder->DecodeTo(out.data(), out.size()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(decoder->RanOut());
}

// The raw lh5 stream of the first member of an .lzh archive (header levels
// 0, 1 and 2).
bool ExtractLh5Member(const std::vector<uint8_t>& lzh, std::vector<uint8_t>& packed,
                      uint32_t& originalSize) {
    if (lzh.size() < 24 || std::string(lzh.begin() + 2, lzh.begin() + 7) != "-lh5-") return false;
    uint32_t packedSize = LoadU32LE(&lzh[7]);
    originalSize = LoadU32LE(&lzh[11]);
    size_t data;
    int level = lzh[20];
    if (level == 2) {
        data = LoadU16LE(&lzh[0]);
    } else if (level == 0 || level == 1) {
        data = size_t(lzh[0]) + 2;
        if (level == 1) {
            // Extended headers follow the base header and count in the size.
            size_t next = LoadU16LE(&lzh[data - 2]);
            while (next) {
                if (data + next > lzh.size() || packedSize < next) return false;
                data += next;
                packedSize -= uint32_t(next);
                next = LoadU16LE(&lzh[data - 2]);
            }
        }
    } else {
        return false;
    }
    if (data + packedSize > lzh.size()) return false;
    packed.assign(lzh.begin() + long(data), lzh.begin() + long(data + packedSize));
    return true;
}

TEST(Lh5DecoderTest, DecodesMembersWrittenByTheLhaArchiver) {
    if (std::system("command -v lha > /dev/null 2>&1") != 0) GTEST_SKIP() << "lha not installed";
    test::TempDir dir;
    struct Case {
        const char* file;
        std::vector<uint8_t> data;
    };
    std::vector<uint8_t> textAndBinary = MixedData(300000, 21);
    std::vector<uint8_t> zeros(100000, 0);
    std::vector<uint8_t> odd = MixedData(12345, 22);
    const Case cases[] = {{"mixed.bin", textAndBinary}, {"zeros.bin", zeros}, {"odd.bin", odd}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        dir.Write(c.file, c.data);
        std::string archive = std::string(c.file) + ".lzh";
        std::string command = "cd '" + dir.Path() + "' && lha co5q '" + archive + "' '" +
                              c.file + "' > /dev/null 2>&1";
        if (std::system(command.c_str()) != 0 || !dir.Exists(archive)) {
            GTEST_SKIP() << "lha could not create an archive";
        }
        std::string raw = dir.Read(archive);
        std::vector<uint8_t> lzh(raw.begin(), raw.end());
        std::vector<uint8_t> packed;
        uint32_t originalSize = 0;
        ASSERT_TRUE(ExtractLh5Member(lzh, packed, originalSize));
        ASSERT_EQ(originalSize, c.data.size());
        EXPECT_LT(packed.size(), c.data.size());  // really compressed
        bool ok = false;
        EXPECT_EQ(Decode(packed, originalSize, &ok), c.data);
        EXPECT_TRUE(ok);
    }
}

// CRC-16 of LHA archives (polynomial 0xA001, reflected, initial 0).
uint16_t LhaCrc16(const std::vector<uint8_t>& data) {
    uint16_t crc = 0;
    for (uint8_t b : data) {
        crc ^= b;
        for (int i = 0; i < 8; ++i) crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0xA001) : uint16_t(crc >> 1);
    }
    return crc;
}

// A one-member .lzh archive (header level 0) around a raw lh5 stream.
std::vector<uint8_t> WrapInLzh(const std::string& name, const std::vector<uint8_t>& packed,
                               const std::vector<uint8_t>& original) {
    ByteWriter h;
    h.Append("-lh5-", 5);
    h.U32(uint32_t(packed.size()));
    h.U32(uint32_t(original.size()));
    h.U32(0x00210000u);  // 1980-01-01 00:00 in DOS time
    h.U8(0x20);          // archive attribute
    h.U8(0);             // header level 0
    h.U8(uint8_t(name.size()));
    h.Append(name.data(), name.size());
    h.U16(LhaCrc16(original));
    std::vector<uint8_t> body = h.Take();
    uint8_t sum = 0;
    for (uint8_t b : body) sum = uint8_t(sum + b);
    std::vector<uint8_t> out = {uint8_t(body.size()), sum};
    out.insert(out.end(), body.begin(), body.end());
    out.insert(out.end(), packed.begin(), packed.end());
    out.push_back(0);  // end of archive
    return out;
}

// The fixture encoder writes the archiver's own format: the archiver
// extracts what it wrote.
TEST(Lh5DecoderTest, TheLhaArchiverExtractsTheTestEncodersStreams) {
    if (std::system("command -v lha > /dev/null 2>&1") != 0) GTEST_SKIP() << "lha not installed";
    test::TempDir dir;
    std::vector<uint8_t> data = MixedData(100000, 41);
    Lh5EncodeOptions options;
    options.maxBlockCodes = 2000;
    std::vector<uint8_t> packed = Lh5Encode(data, options);
    ASSERT_GT(test::LastLh5EncodeStats().blocks, 2u);
    dir.Write("enc.lzh", WrapInLzh("enc.bin", packed, data));
    std::string command = "cd '" + dir.Path() + "' && mkdir out && cd out && lha xq ../enc.lzh > /dev/null 2>&1";
    if (std::system(command.c_str()) != 0 && !dir.Exists("out/enc.bin")) {
        GTEST_SKIP() << "lha could not run";
    }
    std::string extracted = dir.Read("out/enc.bin");
    EXPECT_EQ(extracted, std::string(data.begin(), data.end()));
}

}  // namespace
}  // namespace velmora
