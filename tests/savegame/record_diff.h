// Where two records differ, for failure messages.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace velmora::test {

// Lists at most 12 differing bytes within the shared length, e.g. "@3: 7 vs 9; ". The int casts
// print bytes as numbers, not characters. Equal records give an empty string.
inline std::string RecordDiff(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    std::ostringstream s;
    if (a.size() != b.size()) s << "sizes " << a.size() << " and " << b.size() << "; ";
    int shown = 0;
    for (size_t i = 0; i < a.size() && i < b.size() && shown < 12; ++i)
        if (a[i] != b[i]) {
            s << "@" << i << ": " << int(a[i]) << " vs " << int(b[i]) << "; ";
            ++shown;
        }
    return s.str();
}

}  // namespace velmora::test
