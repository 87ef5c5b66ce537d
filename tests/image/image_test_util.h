// Temporary folders and files for the image reader tests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "image/image_file.h"
#include "support/temp_dir.h"

namespace velmora::testing {

using velmora::test::TempDir;

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    if (!bytes.empty()) {
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    }
    std::fclose(f);
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::vector<uint8_t> out;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    int c;
    while ((c = std::fgetc(f)) != EOF) out.push_back(uint8_t(c));
    std::fclose(f);
    return out;
}

inline bool HaveTool(const char* name) {
    std::string cmd = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

// A deterministic palette: entry i = {i, 255 - i, i * 7}.
inline std::vector<uint8_t> TestPalette() {
    std::vector<uint8_t> p(768);
    for (int i = 0; i < 256; ++i) {
        p[i * 3] = uint8_t(i);
        p[i * 3 + 1] = uint8_t(255 - i);
        p[i * 3 + 2] = uint8_t(i * 7);
    }
    return p;
}

inline std::vector<uint8_t> Pixels(const ImageFile& image) {
    return std::vector<uint8_t>(image.pixels, image.pixels + size_t(image.width) * image.height);
}

// An image read into a caller's record, its buffers freed with it.
struct OwnedImage : ImageFile {
    ~OwnedImage() { FreeImageBuffers(*this); }
};

// A malformed file and the code its reader must refuse it with.
struct FailCase {
    const char* name;
    std::vector<uint8_t> file;
    int code;
};

struct ImageDeleter {
    void operator()(ImageFile* image) const { DestroyImageFile(image); }
};
using ImagePtr = std::unique_ptr<ImageFile, ImageDeleter>;

// Writes a binary PPM of width x height RGB pixels.
inline void WritePpm(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb) {
    std::vector<uint8_t> bytes;
    std::string head = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    bytes.insert(bytes.end(), head.begin(), head.end());
    bytes.insert(bytes.end(), rgb.begin(), rgb.end());
    WriteBytes(path, bytes);
}

// Reads a binary PPM written by netpbm (P6, maxval 255).
inline bool ReadPpm(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgb) {
    std::vector<uint8_t> b = ReadBytes(path);
    size_t pos = 0;
    auto token = [&]() {
        std::string t;
        while (pos < b.size()) {
            if (b[pos] == '#') {
                while (pos < b.size() && b[pos] != '\n') ++pos;
            } else if (std::isspace(b[pos])) {
                if (!t.empty()) break;
                ++pos;
            } else {
                t.push_back(char(b[pos++]));
            }
        }
        return t;
    };
    if (token() != "P6") return false;
    width = std::atoi(token().c_str());
    height = std::atoi(token().c_str());
    if (token() != "255") return false;
    ++pos;
    size_t n = size_t(width) * height * 3;
    if (b.size() < pos + n) return false;
    rgb.assign(b.begin() + long(pos), b.begin() + long(pos + n));
    return true;
}

}  // namespace velmora::testing
