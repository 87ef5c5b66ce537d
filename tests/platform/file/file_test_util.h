// Temporary game directories for file-layer tests.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace velmora::test {

// Text lines and binary runs with repeats near and far, like game data.
inline std::vector<uint8_t> MixedData(size_t size, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> out;
    out.reserve(size);
    const char* words[] = {"fortress ", "hex ", "tile ", "crystal ", "ore ", "rock ", "unit\n",
                           "\tweapon=", "0.250000 ", "velocity ", "\r\n"};
    while (out.size() < size) {
        switch (rng() % 4) {
        case 0:  // text
            for (int i = 0; i < 40; ++i) {
                const char* w = words[rng() % 11];
                while (*w) out.push_back(uint8_t(*w++));
            }
            break;
        case 1:  // noise
            for (int i = 0; i < 300; ++i) out.push_back(uint8_t(rng()));
            break;
        case 2:  // records: little-endian counters with small fields
            for (uint32_t i = 0; i < 100; ++i) {
                uint32_t v = i * 3 + (rng() % 4);
                for (int b = 0; b < 4; ++b) out.push_back(uint8_t(v >> (8 * b)));
            }
            break;
        default:  // copy of an earlier stretch, up to 9000 bytes back
            if (out.size() > 600) {
                size_t back = 1 + rng() % std::min<size_t>(out.size() - 1, 9000);
                size_t len = 3 + rng() % 500;
                size_t from = out.size() - back;
                for (size_t i = 0; i < len; ++i) {
                    uint8_t byte = out[from + i];
                    out.push_back(byte);
                }
            }
            break;
        }
    }
    out.resize(size);
    return out;
}

}  // namespace velmora::test
