// The demo set's files as the set composes them, by their path below the
// set's folder, made once for a test program; and whether one of a check's
// faults mentions some words.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "demo_data_set.h"

namespace velmora::test {

inline const std::map<std::string, std::vector<uint8_t>>& DemoSetFiles() {
    static const std::map<std::string, std::vector<uint8_t>> files = [] {
        std::map<std::string, std::vector<uint8_t>> m;
        for (demo::DemoFile& f : demo::ComposeDemoFiles()) m[f.path] = std::move(f.bytes);
        return m;
    }();
    return files;
}

inline bool FaultsMention(const std::vector<std::string>& faults, const std::string& words) {
    for (const std::string& f : faults)
        if (f.find(words) != std::string::npos) return true;
    return false;
}

}  // namespace velmora::test
