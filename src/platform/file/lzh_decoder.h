// Decoder of the LZH method lh5: LZ77 over an 8 KB window with static
// Huffman codes that change per block, the bit stream of the LHA archiver.
//
// Each decoder object holds its own state, so members can be decoded on
// several threads at once. Damaged input never reads or writes outside the
// decoder's tables: bad code lengths or counts stop the decode with a
// "Bad table" report. The bit reader looks up to 24 bits ahead and reads
// zeros past the end of the stream for that; a decode that uses any bit
// beyond the stream's end is of a damaged (cut) stream and stops too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace velmora {

class Lh5Decoder {
public:
    static constexpr int kDictionaryBits = 13;
    static constexpr size_t kWindowSize = size_t(1) << kDictionaryBits;  // 8192

    Lh5Decoder();
    Lh5Decoder(const Lh5Decoder&) = delete;
    Lh5Decoder& operator=(const Lh5Decoder&) = delete;

    // Points the decoder at a whole compressed stream (kept by the caller
    // while decoding) and reads its first 16 bits.
    void Start(const uint8_t* input, size_t inputSize);
    // Produces the next count (<= kWindowSize) bytes at the start of the
    // window, which is also the dictionary: the caller copies them out before
    // the next call. A match that runs past count continues next call. False
    // when the stream's tables are damaged (reported once).
    bool Decode(size_t count);
    const uint8_t* Window() const { return window_; }
    // Decodes size bytes into out, in window-sized pieces.
    bool DecodeTo(uint8_t* out, size_t size);
    bool Failed() const { return failed_; }
    // The decode stopped because it needed bits past the end of the stream.
    bool RanOut() const { return ranOut_; }

    // The most bytes a stream of packedSize bytes can decode to: every block
    // spends at least 52 bits on its header and yields at most 65536 codes of
    // at most 256 bytes, even when its codes take no bits at all.
    static uint64_t MaxDecodedSize(uint64_t packedSize);

private:
    static constexpr int kMaxMatch = 256;
    static constexpr int kThreshold = 3;
    static constexpr int kNC = 255 + kMaxMatch + 2 - kThreshold;  // 510 literal/length codes
    static constexpr int kCBits = 9;
    static constexpr int kNP = kDictionaryBits + 1;  // 14 position codes
    static constexpr int kPBits = 4;
    static constexpr int kNT = 16 + 3;  // 19 code-length codes
    static constexpr int kTBits = 5;
    static constexpr int kNPT = kNT;  // the larger of kNT and kNP

    void FillBuffer(int n);
    unsigned GetBits(int n);
    bool MakeTable(int symbols, const uint8_t* lengths, int tableBits, uint16_t* table);
    bool ReadPtLen(int count, int bits, int special);
    bool ReadCLen();
    bool DecodeC(int& code);
    bool DecodePosition(unsigned& position);
    bool Fail();
    // True (and the decode stopped) once bits past the stream's end were used.
    bool CheckRanOut();

    const uint8_t* input_ = nullptr;
    size_t inputLeft_ = 0;
    size_t zeroBytes_ = 0;  // bytes read as zeros past the end of the stream
    uint16_t bitBuffer_ = 0;
    uint8_t subBitBuffer_ = 0;
    int bitCount_ = 0;
    unsigned blockLeft_ = 0;
    int pendingLength_ = 0;  // bytes of a match still to copy
    unsigned pendingSource_ = 0;  // window position they come from
    bool failed_ = false;
    bool ranOut_ = false;

    uint8_t cLen_[kNC];
    uint8_t ptLen_[kNPT];
    uint16_t cTable_[4096];
    uint16_t ptTable_[256];
    uint16_t left_[2 * kNC - 1];
    uint16_t right_[2 * kNC - 1];
    uint8_t window_[kWindowSize];
};

// Decodes a whole lh5 member of `size` bytes from its packed bytes into out,
// which grows only as decoded bytes arrive. False (out empty) when the size
// is more than the packed bytes can hold, the tables are damaged, the decode
// needs bits past the packed bytes, or memory runs out.
bool DecodeLh5Member(std::span<const uint8_t> packed, size_t size, std::vector<uint8_t>& out);

// The decoder's failure report: a newline, the message and a newline on the
// standard error stream. The decode then stops; the caller treats the member
// as unreadable.
void ReportLzhError(const char* message);

}  // namespace velmora
