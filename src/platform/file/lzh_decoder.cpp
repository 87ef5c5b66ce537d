#include "platform/file/lzh_decoder.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace velmora {

void ReportLzhError(const char* message) { std::fprintf(stderr, "\n%s\n", message); }

// The tables are built from each block's header before any use; only the
// lengths are cleared here, and the window by Start.
Lh5Decoder::Lh5Decoder() {
    std::memset(cLen_, 0, sizeof cLen_);
    std::memset(ptLen_, 0, sizeof ptLen_);
    std::memset(window_, 0, sizeof window_);
}

bool Lh5Decoder::Fail() {
    if (!failed_) ReportLzhError("Bad table");
    failed_ = true;
    return false;
}

bool Lh5Decoder::CheckRanOut() {
    // 16 bits wait in the bit buffer and bitCount_ more in the byte behind
    // it: zeros read past the end beyond those were used by the decode.
    if (zeroBytes_ * 8 <= size_t(16 + bitCount_)) return false;
    ranOut_ = true;
    failed_ = true;
    return true;
}

uint64_t Lh5Decoder::MaxDecodedSize(uint64_t packedSize) {
    constexpr uint64_t kBlockHeaderBits = 16 + 2 * 5 + 2 * 9 + 2 * 4;
    constexpr uint64_t kBlockBytes = uint64_t(65536) * kMaxMatch;
    return packedSize * 8 / kBlockHeaderBits * kBlockBytes;
}

void Lh5Decoder::Start(const uint8_t* input, size_t inputSize) {
    input_ = input;
    inputLeft_ = input ? inputSize : 0;
    zeroBytes_ = 0;
    ranOut_ = false;
    bitBuffer_ = 0;
    subBitBuffer_ = 0;
    bitCount_ = 0;
    blockLeft_ = 0;
    pendingLength_ = 0;
    pendingSource_ = 0;
    failed_ = false;
    // A fresh window per member: a damaged stream that reaches back before
    // the start reads zeros, never another member's bytes.
    std::memset(window_, 0, sizeof window_);
    FillBuffer(16);
}

// Shifts n (<= 16) bits out of the bit buffer and refills it byte by byte.
void Lh5Decoder::FillBuffer(int n) {
    unsigned buffer = unsigned(bitBuffer_) << n;
    while (n > bitCount_) {
        n -= bitCount_;
        buffer |= unsigned(subBitBuffer_) << n;
        if (inputLeft_ > 0) {
            subBitBuffer_ = *input_++;
            --inputLeft_;
        } else {
            subBitBuffer_ = 0;
            ++zeroBytes_;
        }
        bitCount_ = 8;
    }
    bitCount_ -= n;
    buffer |= unsigned(subBitBuffer_) >> bitCount_;
    bitBuffer_ = uint16_t(buffer);
}

unsigned Lh5Decoder::GetBits(int n) {
    if (n == 0) return 0;
    unsigned x = unsigned(bitBuffer_) >> (16 - n);
    FillBuffer(n);
    return x;
}

// The canonical table of a code given by its lengths: direct entries for
// codes up to tableBits, tree nodes (numbered from `symbols` up) for longer
// ones. The lengths must fill the code space exactly.
bool Lh5Decoder::MakeTable(int symbols, const uint8_t* lengths, int tableBits, uint16_t* table) {
    unsigned count[17] = {};
    unsigned weight[17];
    uint32_t start[18];
    for (int i = 0; i < symbols; ++i) {
        if (lengths[i] > 16) return Fail();
        ++count[lengths[i]];
    }
    start[1] = 0;
    for (int i = 1; i <= 16; ++i) start[i + 1] = start[i] + (count[i] << (16 - i));
    // Counted in full width: an over-full code whose sum wraps to a multiple
    // of 65536 would otherwise fill entries past the table.
    if (start[17] != (1u << 16)) return Fail();

    const int jutBits = 16 - tableBits;
    for (int i = 1; i <= tableBits; ++i) {
        start[i] >>= jutBits;
        weight[i] = 1u << (tableBits - i);
    }
    for (int i = tableBits + 1; i <= 16; ++i) weight[i] = 1u << (16 - i);

    const unsigned tableSize = 1u << tableBits;
    unsigned i = start[tableBits + 1] >> jutBits;
    while (i < tableSize) table[i++] = 0;

    unsigned available = unsigned(symbols);
    const unsigned mask = 1u << (15 - tableBits);
    const unsigned maxNodes = 2 * kNC - 1;
    for (int ch = 0; ch < symbols; ++ch) {
        unsigned len = lengths[ch];
        if (len == 0) continue;
        uint32_t nextCode = start[len] + weight[len];
        if (len <= unsigned(tableBits)) {
            if (nextCode > tableSize) return Fail();
            for (uint32_t k = start[len]; k < nextCode; ++k) table[k] = uint16_t(ch);
        } else {
            uint32_t k = start[len];
            if ((k >> jutBits) >= tableSize) return Fail();
            uint16_t* p = &table[k >> jutBits];
            for (unsigned n = len - unsigned(tableBits); n != 0; --n) {
                if (*p == 0) {
                    if (available >= maxNodes) return Fail();
                    right_[available] = left_[available] = 0;
                    *p = uint16_t(available++);
                }
                if (*p >= maxNodes) return Fail();
                p = (k & mask) ? &right_[*p] : &left_[*p];
                k <<= 1;
            }
            *p = uint16_t(ch);
        }
        start[len] = nextCode;
    }
    return true;
}

// Lengths of the code-length code (count = kNT, with a 2-bit run of zero
// lengths after index `special`) or of the position code (count = kNP).
bool Lh5Decoder::ReadPtLen(int count, int bits, int special) {
    unsigned n = GetBits(bits);
    if (n == 0) {
        unsigned c = GetBits(bits);
        if (c >= unsigned(count)) return Fail();
        for (int i = 0; i < count; ++i) ptLen_[i] = 0;
        for (int i = 0; i < 256; ++i) ptTable_[i] = uint16_t(c);
        return true;
    }
    if (n > unsigned(count)) return Fail();
    unsigned i = 0;
    while (i < n) {
        unsigned c = bitBuffer_ >> 13;
        if (c == 7) {
            unsigned mask = 1u << 12;
            while (mask & bitBuffer_) {
                mask >>= 1;
                ++c;
            }
            if (c > 16) return Fail();
        }
        FillBuffer(c < 7 ? 3 : int(c) - 3);
        ptLen_[i++] = uint8_t(c);
        if (int(i) == special) {
            unsigned zeros = GetBits(2);
            if (i + zeros > unsigned(count)) return Fail();
            while (zeros-- > 0) ptLen_[i++] = 0;
        }
    }
    while (i < unsigned(count)) ptLen_[i++] = 0;
    return MakeTable(count, ptLen_, 8, ptTable_);
}

bool Lh5Decoder::ReadCLen() {
    unsigned n = GetBits(kCBits);
    if (n == 0) {
        unsigned c = GetBits(kCBits);
        if (c >= unsigned(kNC)) return Fail();
        for (int i = 0; i < kNC; ++i) cLen_[i] = 0;
        for (int i = 0; i < 4096; ++i) cTable_[i] = uint16_t(c);
        return true;
    }
    if (n > unsigned(kNC)) return Fail();
    unsigned i = 0;
    while (i < n) {
        unsigned c = ptTable_[bitBuffer_ >> 8];
        if (c >= unsigned(kNT)) {
            unsigned mask = 1u << 7;
            do {
                if (mask == 0 || c >= unsigned(2 * kNC - 1)) return Fail();
                c = (bitBuffer_ & mask) ? right_[c] : left_[c];
                mask >>= 1;
            } while (c >= unsigned(kNT));
        }
        FillBuffer(ptLen_[c]);
        if (c <= 2) {
            unsigned zeros;
            if (c == 0) zeros = 1;
            else if (c == 1) zeros = GetBits(4) + 3;
            else zeros = GetBits(kCBits) + 20;
            if (i + zeros > unsigned(kNC)) return Fail();
            while (zeros-- > 0) cLen_[i++] = 0;
        } else {
            cLen_[i++] = uint8_t(c - 2);
        }
    }
    while (i < unsigned(kNC)) cLen_[i++] = 0;
    return MakeTable(kNC, cLen_, 12, cTable_);
}

bool Lh5Decoder::DecodeC(int& code) {
    if (blockLeft_ == 0) {
        blockLeft_ = GetBits(16);
        // A count of 0 stands for 65536 codes, as a 16-bit counter wraps.
        if (blockLeft_ == 0) blockLeft_ = 65536;
        if (!ReadPtLen(kNT, kTBits, 3) || !ReadCLen() || !ReadPtLen(kNP, kPBits, -1)) return false;
    }
    --blockLeft_;
    unsigned j = cTable_[bitBuffer_ >> 4];
    if (j >= unsigned(kNC)) {
        unsigned mask = 1u << 3;
        do {
            if (mask == 0 || j >= unsigned(2 * kNC - 1)) return Fail();
            j = (bitBuffer_ & mask) ? right_[j] : left_[j];
            mask >>= 1;
        } while (j >= unsigned(kNC));
    }
    FillBuffer(cLen_[j]);
    code = int(j);
    return true;
}

bool Lh5Decoder::DecodePosition(unsigned& position) {
    unsigned j = ptTable_[bitBuffer_ >> 8];
    if (j >= unsigned(kNP)) {
        unsigned mask = 1u << 7;
        do {
            if (mask == 0 || j >= unsigned(2 * kNC - 1)) return Fail();
            j = (bitBuffer_ & mask) ? right_[j] : left_[j];
            mask >>= 1;
        } while (j >= unsigned(kNP));
    }
    FillBuffer(ptLen_[j]);
    if (j != 0) j = (1u << (j - 1)) + GetBits(int(j) - 1);
    position = j;
    return true;
}

bool Lh5Decoder::Decode(size_t count) {
    if (failed_) return false;
    if (count > kWindowSize) count = kWindowSize;
    const unsigned windowMask = unsigned(kWindowSize - 1);
    size_t r = 0;
    if (count == 0) return true;
    while (pendingLength_ > 0) {
        --pendingLength_;
        window_[r] = window_[pendingSource_];
        pendingSource_ = (pendingSource_ + 1) & windowMask;
        if (++r == count) return true;
    }
    for (;;) {
        int c;
        if (!DecodeC(c) || CheckRanOut()) return false;
        if (c <= 255) {
            window_[r] = uint8_t(c);
            if (++r == count) return true;
            continue;
        }
        unsigned position;
        if (!DecodePosition(position) || CheckRanOut()) return false;
        pendingLength_ = c - (256 - kThreshold);
        pendingSource_ = unsigned(r - position - 1) & windowMask;
        while (pendingLength_ > 0) {
            --pendingLength_;
            window_[r] = window_[pendingSource_];
            pendingSource_ = (pendingSource_ + 1) & windowMask;
            if (++r == count) return true;
        }
    }
}

bool Lh5Decoder::DecodeTo(uint8_t* out, size_t size) {
    size_t done = 0;
    while (done < size) {
        size_t piece = size - done < kWindowSize ? size - done : kWindowSize;
        if (!Decode(piece)) return false;
        std::memcpy(out + done, window_, piece);
        done += piece;
    }
    return true;
}

bool DecodeLh5Member(std::span<const uint8_t> packed, size_t size, std::vector<uint8_t>& out) {
    out.clear();
    if (size > Lh5Decoder::MaxDecodedSize(packed.size())) return false;
    try {
        auto decoder = std::make_unique<Lh5Decoder>();
        decoder->Start(packed.data(), packed.size());
        // No more room than the packed bytes have proved so far: a damaged
        // member stops before its claimed size was ever allocated.
        size_t done = 0;
        while (done < size) {
            const size_t piece = size - done < Lh5Decoder::kWindowSize ? size - done : Lh5Decoder::kWindowSize;
            if (!decoder->Decode(piece)) {
                out.clear();
                out.shrink_to_fit();
                return false;
            }
            out.insert(out.end(), decoder->Window(), decoder->Window() + piece);
            done += piece;
        }
    } catch (const std::bad_alloc&) {
        out.clear();
        out.shrink_to_fit();
        return false;
    }
    return true;
}

}  // namespace velmora
