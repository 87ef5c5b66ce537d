// An lh5 encoder for test fixtures: greedy LZ77 over the 8 KB window with
// hash chains, and per block static Huffman codes built from the block's own
// frequencies, written in the bit stream of the LHA archiver.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace velmora::test {

struct Lh5EncodeOptions {
    // Codes (literals and matches) per block; more input means more blocks.
    int maxBlockCodes = 16384;
    // Off: literals only.
    bool useMatches = true;
    // How many earlier positions the match search tries per byte.
    int maxChain = 48;
};

std::vector<uint8_t> Lh5Encode(std::span<const uint8_t> input, const Lh5EncodeOptions& options = {});

// Statistics of the last Lh5Encode call on this thread, for tests that must
// prove what the stream contains.
struct Lh5EncodeStats {
    size_t blocks = 0;
    size_t literals = 0;
    size_t matches = 0;
    // Matches whose bytes straddle a multiple of 8192 in the output.
    size_t matchesAcrossPiece = 0;
    size_t longestMatch = 0;
    size_t farthestDistance = 0;
};
const Lh5EncodeStats& LastLh5EncodeStats();

}  // namespace velmora::test
