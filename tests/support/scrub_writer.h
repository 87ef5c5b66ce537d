// "scrub.bin" files for tests, fuzz seeds and the end-to-end fixtures: a
// count of page records, their offsets (page p is named by the offset at
// position C - p of the table, so page 0 is the table's last) and the
// records. A record is any bytes; StringListPage makes the string-list
// reader's kind. Counts and offsets can be overridden to make damage.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora::test {

// A page of string lists: n (the list count unless given), n skipped
// words, then per list command 5, its strings, the empty string and one
// skipped byte (skipByte), then command 0 (unless ended is false).
std::vector<uint8_t> StringListPage(const std::vector<std::vector<std::string>>& lists,
                                    std::optional<uint32_t> declaredCount = std::nullopt, bool ended = true,
                                    uint8_t skipByte = 0xEE);

class ScrubWriter {
public:
    // Adds the record of page number `page` order: the first added is page
    // 0. Returns its page number.
    int AddPage(const std::vector<uint8_t>& record);
    // Damage.
    void SetCount(uint32_t count) { count_ = count; }
    void SetPageOffset(int page, uint32_t offset) { offsets_.emplace_back(page, offset); }

    std::vector<uint8_t> Bytes() const;

private:
    std::vector<std::vector<uint8_t>> pages_;
    std::optional<uint32_t> count_;
    std::vector<std::pair<int, uint32_t>> offsets_;
};

}  // namespace velmora::test
