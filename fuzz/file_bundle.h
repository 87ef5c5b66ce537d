// A bundle of named files in one fuzz input, so that a target can feed a
// loader that reads a whole folder (header only, shared by the targets and
// their seed writers).
//
// Entries one after another, little-endian: u8 name length, the name, u32
// data length, the data. Unpacking keeps a name to the characters a plain
// file name has (anything else becomes '_') and stops at the first entry
// cut short, so every input gives some set of files and none lands outside
// the folder.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_support.h"

namespace velmora::fuzz {

struct BundledFile {
    std::string name;
    std::vector<uint8_t> bytes;
};

inline std::vector<uint8_t> PackBundle(const std::vector<BundledFile>& files) {
    std::vector<uint8_t> out;
    for (const BundledFile& f : files) {
        const size_t n = f.name.size() < 255 ? f.name.size() : 255;
        out.push_back(uint8_t(n));
        out.insert(out.end(), f.name.begin(), f.name.begin() + ptrdiff_t(n));
        const uint32_t size = uint32_t(f.bytes.size());
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(size >> (8 * i)));
        out.insert(out.end(), f.bytes.begin(), f.bytes.end());
    }
    return out;
}

// Every regular file directly in a folder, by name order.
inline std::vector<BundledFile> FilesOfFolder(const std::string& folder) {
    std::vector<BundledFile> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        if (!e.is_regular_file()) continue;
        BundledFile f;
        f.name = e.path().filename().string();
        std::ifstream in(e.path(), std::ios::binary);
        f.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        files.push_back(std::move(f));
    }
    std::sort(files.begin(), files.end(), [](const BundledFile& a, const BundledFile& b) { return a.name < b.name; });
    return files;
}

inline std::vector<BundledFile> UnpackBundle(const uint8_t* data, size_t size) {
    std::vector<BundledFile> files;
    size_t at = 0;
    while (at < size) {
        const size_t n = data[at++];
        if (n == 0 || size - at < n + 4) break;
        BundledFile f;
        for (size_t i = 0; i < n; ++i) {
            const char c = char(data[at + i]);
            const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                               c == '_' || c == '-' || (c == '.' && i > 0);
            f.name.push_back(plain ? c : '_');
        }
        at += n;
        const uint32_t length = uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 |
                                uint32_t(data[at + 3]) << 24;
        at += 4;
        const size_t take = length < size - at ? length : size - at;
        f.bytes.assign(data + at, data + at + take);
        at += take;
        files.push_back(std::move(f));
    }
    return files;
}

// Empties the folder and writes the files into it (a later file of the
// same name replaces an earlier one).
inline void WriteBundleInto(const std::string& folder, const std::vector<BundledFile>& files) {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
    for (const BundledFile& f : files) WriteBytes(folder, f.name, f.bytes);
}

}  // namespace velmora::fuzz
