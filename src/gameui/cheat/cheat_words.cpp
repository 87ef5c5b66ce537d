/*
 * Builds the scrambled word table at compile time and reads single words back from it. Words have
 * no index: UnscrambleCheatWord walks the table from its start, counting terminators.
 */
#include "gameui/cheat/cheat_words.h"

#include <array>

namespace velmora {
namespace {

// The plain words exist only while the table below is built at compile
// time; the program's data holds the scrambled bytes.
constexpr const char* kPlainWords[kCheatWordCount] = {
    "stillwater",   "motherlode", "bedrock",     "deepvein",  "glassheart", "crownforge",
    "scholarly",    "clearsight", "wideeye",     "narroweye", "laurels",    "ashes",
    "stonehide",    "bulletskin", "ironwalls",   "sharpshot", "wallbreaker", "bottomless",
    "triggerhappy", "fleetfoot",  "mendingway",  "quickhands", "aegisplate", "fadeaway",
    "silkwrap",     "mercurial",  "hawkstation", "longreach", "stargazer",  "moocow",
};

// Counts each word's letters plus one byte for its terminator.
constexpr size_t TableSize() {
    size_t n = 0;
    for (const char* w : kPlainWords) {
        while (*w++) ++n;
        ++n;
    }
    return n;
}

constexpr std::array<uint8_t, TableSize()> Scramble() {
    std::array<uint8_t, TableSize()> table{};
    size_t k = 0;
    for (const char* w : kPlainWords) {
        for (; *w; ++w) table[k++] = uint8_t(uint8_t(*w) ^ kCheatWordKey);
        // A zero exclusive-or'ed with the key is the key itself, and no non-zero letter can give
        // that value.
        table[k++] = kCheatWordKey;
    }
    return table;
}

constexpr std::array<uint8_t, TableSize()> kScrambledWords = Scramble();

}  // namespace

const uint8_t* ScrambledCheatWords(size_t* size) {
    if (size) *size = kScrambledWords.size();
    return kScrambledWords.data();
}

bool UnscrambleCheatWord(int n, char* out) {
    // Emptied first, so that a refused number leaves a valid empty string.
    out[0] = '\0';
    if (n < 0 || n >= kCheatWordCount) return false;
    size_t k = 0;
    // Steps over n terminators: for word 2 it passes two words of ten letters and stops at offset
    // 22.
    for (int skip = 0; skip < n; ++skip) {
        while (k < kScrambledWords.size() && kScrambledWords[k] != kCheatWordKey) ++k;
        ++k;
    }
    size_t length = 0;
    // Stops one short of the buffer size to leave room for the terminator.
    while (k < kScrambledWords.size() && length + 1 < kCheatWordBufferSize) {
        const uint8_t c = uint8_t(kScrambledWords[k++] ^ kCheatWordKey);
        if (c == 0) break;
        out[length++] = char(c);
    }
    out[length] = '\0';
    return true;
}

}  // namespace velmora
