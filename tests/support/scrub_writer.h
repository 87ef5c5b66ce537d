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

// Career page programs: each call appends one command of the page
// language (1 picture, 2 text block, 3 narration, 0 end); Raw appends any
// bytes (damage).
class PageProgram {
public:
    PageProgram& Picture(int32_t id, int32_t x, int32_t y);
    PageProgram& Text(int32_t left, int32_t top, int32_t width, int32_t height, const std::string& text);
    PageProgram& Narration(const std::string& name);
    PageProgram& End();
    PageProgram& Raw(const std::vector<uint8_t>& bytes);
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

// A career record: the page count (unless given), the page offsets
// relative to the record, then the programs in order.
std::vector<uint8_t> CareerRecordBytes(const std::vector<std::vector<uint8_t>>& programs,
                                       std::optional<uint32_t> declaredPages = std::nullopt);

class ScrubWriter {
public:
    // Adds a record named from the front of the table: the first added is
    // at offset[0] (career mission 0). Returns its index. Front records and
    // pages share the table (C = both counts).
    int AddFrontRecord(const std::vector<uint8_t>& record);
    // Adds the record of page number `page` order: the first added is page
    // 0. Returns its page number.
    int AddPage(const std::vector<uint8_t>& record);
    // Damage.
    void SetCount(uint32_t count) { count_ = count; }
    void SetPageOffset(int page, uint32_t offset) { offsets_.emplace_back(page, offset); }

    std::vector<uint8_t> Bytes() const;

private:
    std::vector<std::vector<uint8_t>> pages_;
    std::vector<std::vector<uint8_t>> front_;
    std::optional<uint32_t> count_;
    std::vector<std::pair<int, uint32_t>> offsets_;
};

}  // namespace velmora::test
