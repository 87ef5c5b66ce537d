/*
 * Turns a byte buffer into an lh5 bit stream in two passes. Lh5Encode first walks the whole input
 * and lists literals and back-references as tokens, then cuts that list into blocks and hands each
 * to WriteBlock. A block counts its own symbols, derives code lengths and canonical codes, and
 * writes the tables ahead of the tokens, since a reader needs them first. All blocks share one
 * BitWriter, so a block may begin in the middle of a byte. The statistics are reset on entry and
 * filled along the way.
 */
#include "support/lh5_encoder.h"

#include <algorithm>
#include <queue>

namespace velmora::test {
namespace {

constexpr int kDictBits = 13;
constexpr int kWindow = 1 << kDictBits;
constexpr int kMaxMatch = 256;
constexpr int kThreshold = 3;
constexpr int kNC = 255 + kMaxMatch + 2 - kThreshold;  // 510
constexpr int kCBits = 9;
constexpr int kNP = kDictBits + 1;  // 14
constexpr int kPBits = 4;
constexpr int kNT = 19;
constexpr int kTBits = 5;
constexpr int kMaxCodeLength = 16;

// One copy per thread, so encoders running in parallel do not mix their counts.
thread_local Lh5EncodeStats g_stats;

class BitWriter {
public:
    // The highest of the n bits goes first: Put(3, 5) appends 1, 0, 1. With n = 0 nothing is
    // written, which WriteBlock relies on for alphabets of one symbol.
    void Put(int n, unsigned value) {
        for (int i = n - 1; i >= 0; --i) {
            acc_ = uint8_t((acc_ << 1) | ((value >> i) & 1));
            if (++bits_ == 8) {
                out_.push_back(acc_);
                acc_ = 0;
                bits_ = 0;
            }
        }
    }
    // Pads the last byte with zero bits on the right and moves the buffer out, leaving the writer
    // empty.
    std::vector<uint8_t> Finish() {
        if (bits_ > 0) out_.push_back(uint8_t(acc_ << (8 - bits_)));
        acc_ = 0;
        bits_ = 0;
        return std::move(out_);
    }

private:
    std::vector<uint8_t> out_;
    uint8_t acc_ = 0;
    int bits_ = 0;
};

// Huffman code lengths for the frequencies, at most 16 bits: when the tree
// gets deeper, frequencies are halved (kept non-zero) and the tree rebuilt.
std::vector<uint8_t> CodeLengths(std::vector<uint32_t> freq) {
    const size_t n = freq.size();
    std::vector<uint8_t> lengths(n, 0);
    for (;;) {
        struct Node { uint64_t weight; int index; };
        // Equal weights are ordered by index, so the same input gives the same tree with any
        // standard library.
        auto cmp = [](const Node& a, const Node& b) {
            return a.weight != b.weight ? a.weight > b.weight : a.index > b.index;
        };
        std::priority_queue<Node, std::vector<Node>, decltype(cmp)> heap(cmp);
        // Slots 0 to n - 1 are the symbols and merged nodes follow, so a node's id is the size
        // before it is added. The root keeps -1.
        std::vector<int> parent;
        parent.reserve(2 * n);
        for (size_t i = 0; i < n; ++i) {
            parent.push_back(-1);
            if (freq[i]) heap.push({freq[i], int(i)});
        }
        if (heap.size() < 2) return lengths;  // callers handle 0 or 1 symbol
        while (heap.size() > 1) {
            Node a = heap.top(); heap.pop();
            Node b = heap.top(); heap.pop();
            int id = int(parent.size());
            parent.push_back(-1);
            parent[size_t(a.index)] = id;
            parent[size_t(b.index)] = id;
            heap.push({a.weight + b.weight, id});
        }
        int deepest = 0;
        for (size_t i = 0; i < n; ++i) {
            if (!freq[i]) { lengths[i] = 0; continue; }
            int depth = 0;
            for (int p = parent[i]; p != -1; p = parent[size_t(p)]) ++depth;
            // The cap only makes the value fit a byte; deepest takes the real depth, so such a
            // tree is still rejected below.
            lengths[i] = uint8_t(std::min(depth, 255));
            deepest = std::max(deepest, depth);
        }
        if (deepest <= kMaxCodeLength) return lengths;
        // Halving flattens the differences: 100 and 1 become 50 and 1. Repeated, it ends with
        // every used weight at 1 and a balanced tree, at most 9 deep for 510 symbols, so the loop
        // ends.
        for (auto& f : freq) if (f) f = (f + 1) / 2;
    }
}

// Canonical codes as the decoder assigns them: by length, then by symbol.
std::vector<uint16_t> CanonicalCodes(const std::vector<uint8_t>& lengths) {
    unsigned count[17] = {};
    for (uint8_t l : lengths) if (l) ++count[l];
    unsigned start[18] = {};
    // Codes are laid out left-aligned in a 16-bit space, a code of length l taking 2^(16 - l) of
    // it. Lengths 1, 2, 2 start at 0, 0x8000 and 0xC000, giving codes 0, 10 and 11 in binary.
    for (int i = 1; i <= 16; ++i) start[i + 1] = start[i] + (count[i] << (16 - i));
    std::vector<uint16_t> codes(lengths.size(), 0);
    for (size_t s = 0; s < lengths.size(); ++s) {
        unsigned l = lengths[s];
        if (!l) continue;
        codes[s] = uint16_t(start[l] >> (16 - l));
        start[l] += 1u << (16 - l);
    }
    return codes;
}

// The symbol stored in only is the last one used, so it identifies the alphabet only when the
// result is 1. With no symbol used it keeps the caller's value.
int UsedSymbols(const std::vector<uint32_t>& freq, int* only) {
    int used = 0;
    for (size_t i = 0; i < freq.size(); ++i) {
        if (freq[i]) { ++used; *only = int(i); }
    }
    return used;
}

void WritePtLen(BitWriter& w, const std::vector<uint8_t>& len, int nbit, int special) {
    int n = int(len.size());
    while (n > 0 && len[size_t(n - 1)] == 0) --n;
    w.Put(nbit, unsigned(n));
    int i = 0;
    while (i < n) {
        int k = len[size_t(i++)];
        // Lengths up to 6 take three bits. Longer ones are a row of ones closed by a zero: 7 is
        // 1110, 8 is 11110.
        if (k <= 6) w.Put(3, unsigned(k));
        else w.Put(k - 3, (1u << (k - 3)) - 2);
        // After the first special entries, two bits say how many of the next three lengths are
        // zero and skipped. Passing -1 turns this off, because i is at least 1 here.
        if (i == special) {
            while (i < 6 && len[size_t(i)] == 0) ++i;
            w.Put(2, unsigned(i - 3) & 3);
        }
    }
}

struct Token {
    int c;                      // 0..255 literal, 256..509 match of c - 253 bytes
    unsigned distanceMinusOne;  // for matches: 0..8191
};

// The code is the bit count of the value, and the bits below its leading one are sent separately.
// A value of 5 gives code 3 and extra 1 in two bits; 8191 gives code 13, the last of the kNP
// codes.
int PositionCode(unsigned distanceMinusOne, unsigned& extra, int& extraBits) {
    if (distanceMinusOne == 0) {
        extra = 0;
        extraBits = 0;
        return 0;
    }
    int bits = 0;
    for (unsigned v = distanceMinusOne; v; v >>= 1) ++bits;
    extraBits = bits - 1;
    extra = distanceMinusOne - (1u << (bits - 1));
    return bits;
}

// Runs of zero lengths in the literal/length code, as the code-length code
// spells them; calls emit(symbol, extraBits, extraValue).
template <typename Emit>
void WalkCLen(const std::vector<uint8_t>& cLen, Emit emit) {
    int n = kNC;
    while (n > 0 && cLen[size_t(n - 1)] == 0) --n;
    int i = 0;
    while (i < n) {
        int k = cLen[size_t(i++)];
        if (k == 0) {
            int count = 1;
            // Symbol 1 covers runs of 3 to 18 and symbol 2 starts at 20, so a run of 19 is split
            // into a single zero and a run of 18.
            while (i < n && cLen[size_t(i)] == 0) { ++i; ++count; }
            if (count <= 2) {
                for (int j = 0; j < count; ++j) emit(0, 0, 0u);
            } else if (count <= 18) {
                emit(1, 4, unsigned(count - 3));
            } else if (count == 19) {
                emit(0, 0, 0u);
                emit(1, 4, 15u);
            } else {
                emit(2, kCBits, unsigned(count - 20));
            }
        } else {
            // Symbols 0 to 2 are taken by the runs, so length 16 becomes 18, the last of the kNT
            // symbols.
            emit(k + 2, 0, 0u);
        }
    }
}

void WriteBlock(BitWriter& w, std::span<const Token> tokens) {
    std::vector<uint32_t> cFreq(kNC, 0), pFreq(kNP, 0);
    for (const Token& t : tokens) {
        ++cFreq[size_t(t.c)];
        if (t.c > 255) {
            unsigned extra;
            int bits;
            ++pFreq[size_t(PositionCode(t.distanceMinusOne, extra, bits))];
        }
    }
    w.Put(16, unsigned(tokens.size()));

    int onlyC = 0;
    std::vector<uint8_t> cLen(kNC, 0);
    std::vector<uint16_t> cCode(kNC, 0);
    // The lengths stay zero here, so the token loop spends no bits on this symbol.
    if (UsedSymbols(cFreq, &onlyC) <= 1) {
        // One literal/length symbol: no code-length code, a constant symbol.
        w.Put(kTBits, 0);
        w.Put(kTBits, 0);
        w.Put(kCBits, 0);
        w.Put(kCBits, unsigned(onlyC));
    } else {
        cLen = CodeLengths(cFreq);
        cCode = CanonicalCodes(cLen);
        std::vector<uint32_t> tFreq(kNT, 0);
        // Both walks over cLen must emit the same symbols: this one counts them for the code that
        // the second one writes with.
        WalkCLen(cLen, [&](int sym, int, unsigned) { ++tFreq[size_t(sym)]; });
        int onlyT = 0;
        std::vector<uint8_t> tLen(kNT, 0);
        std::vector<uint16_t> tCode(kNT, 0);
        if (UsedSymbols(tFreq, &onlyT) <= 1) {
            w.Put(kTBits, 0);
            w.Put(kTBits, unsigned(onlyT));
        } else {
            tLen = CodeLengths(tFreq);
            tCode = CanonicalCodes(tLen);
            WritePtLen(w, tLen, kTBits, 3);
        }
        int n = kNC;
        while (n > 0 && cLen[size_t(n - 1)] == 0) --n;
        w.Put(kCBits, unsigned(n));
        WalkCLen(cLen, [&](int sym, int extraBits, unsigned extra) {
            w.Put(tLen[size_t(sym)], tCode[size_t(sym)]);
            if (extraBits) w.Put(extraBits, extra);
        });
    }

    int onlyP = 0;
    std::vector<uint8_t> pLen(kNP, 0);
    std::vector<uint16_t> pCode(kNP, 0);
    // Also taken by a block without matches, where onlyP is still 0.
    if (UsedSymbols(pFreq, &onlyP) <= 1) {
        w.Put(kPBits, 0);
        w.Put(kPBits, unsigned(onlyP));
    } else {
        pLen = CodeLengths(pFreq);
        pCode = CanonicalCodes(pLen);
        WritePtLen(w, pLen, kPBits, -1);
    }

    for (const Token& t : tokens) {
        w.Put(cLen[size_t(t.c)], cCode[size_t(t.c)]);
        if (t.c > 255) {
            unsigned extra;
            int bits;
            int p = PositionCode(t.distanceMinusOne, extra, bits);
            w.Put(pLen[size_t(p)], pCode[size_t(p)]);
            if (bits) w.Put(bits, extra);
        }
    }
}

}  // namespace

const Lh5EncodeStats& LastLh5EncodeStats() { return g_stats; }

// Empty input gives no tokens, hence no block and an empty result.
std::vector<uint8_t> Lh5Encode(std::span<const uint8_t> input, const Lh5EncodeOptions& options) {
    g_stats = Lh5EncodeStats{};
    std::vector<Token> tokens;
    tokens.reserve(input.size() / 2 + 16);

    const size_t n = input.size();
    constexpr int kHashBits = 15;
    // head holds the newest position for a hash and prev links each position to the one before it,
    // with -1 ending the chain.
    std::vector<int32_t> head(size_t(1) << kHashBits, -1);
    std::vector<int32_t> prev(n ? n : 1, -1);
    // Reads three bytes, so i + 2 must be inside the input. Different triples can share a hash;
    // the byte comparison in the search sorts them out.
    auto hashAt = [&](size_t i) {
        return ((unsigned(input[i]) << 10) ^ (unsigned(input[i + 1]) << 5) ^ input[i + 2]) &
               ((1u << kHashBits) - 1);
    };
    auto insert = [&](size_t i) {
        if (i + 2 >= n) return;
        unsigned h = hashAt(i);
        prev[i] = head[h];
        head[h] = int32_t(i);
    };

    size_t i = 0;
    while (i < n) {
        size_t bestLength = 0, bestDistance = 0;
        if (options.useMatches && i + kThreshold <= n) {
            unsigned h = hashAt(i);
            int32_t candidate = head[h];
            int chain = options.maxChain;
            const size_t limit = std::min<size_t>(kMaxMatch, n - i);
            while (candidate >= 0 && chain-- > 0) {
                size_t distance = i - size_t(candidate);
                // The chain runs from new to old, so all later candidates are farther still.
                if (distance > size_t(kWindow)) break;
                // The comparison may run past i into the bytes being matched. For "aaaa" the
                // result is one literal and a match of length 3 at distance 1, which a bytewise
                // copy rebuilds.
                size_t length = 0;
                while (length < limit && input[size_t(candidate) + length] == input[i + length]) ++length;
                // Only a longer match replaces the best, so among equal lengths the nearest stays.
                if (length > bestLength) {
                    bestLength = length;
                    bestDistance = distance;
                    if (length == limit) break;
                }
                candidate = prev[size_t(candidate)];
            }
        }
        if (bestLength >= size_t(kThreshold)) {
            tokens.push_back({int(bestLength + 253), unsigned(bestDistance - 1)});
            ++g_stats.matches;
            if (i / kWindow != (i + bestLength - 1) / kWindow) ++g_stats.matchesAcrossPiece;
            g_stats.longestMatch = std::max(g_stats.longestMatch, bestLength);
            g_stats.farthestDistance = std::max(g_stats.farthestDistance, bestDistance);
            // Positions inside the match are entered too, so later matches can begin there.
            for (size_t k = 0; k < bestLength; ++k) insert(i + k);
            i += bestLength;
        } else {
            tokens.push_back({input[i], 0});
            ++g_stats.literals;
            insert(i);
            ++i;
        }
    }

    BitWriter w;
    // The block's code count is a 16-bit field, hence the upper bound; the lower one keeps the
    // loop advancing.
    const size_t perBlock = size_t(std::clamp(options.maxBlockCodes, 1, 65535));
    for (size_t start = 0; start < tokens.size(); start += perBlock) {
        size_t end = std::min(tokens.size(), start + perBlock);
        WriteBlock(w, std::span<const Token>(tokens.data() + start, end - start));
        ++g_stats.blocks;
    }
    return w.Finish();
}

}  // namespace velmora::test
