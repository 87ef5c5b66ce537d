/*
 * Builds test "scrub.bin" images in memory, from the inside out. PageProgram and StringListPage
 * produce the bytes of single pages, CareerRecordBytes joins programs behind a small offset table,
 * and ScrubWriter joins finished records behind the file's table. Both tables are first laid out
 * as zeros and then patched, because a record's offset is known only once the records before it
 * are in place. Integers are written low byte first.
 */
#include "support/scrub_writer.h"

namespace velmora::test {
namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
// Overwrites four bytes that must already exist, so the table has to be sized before this is
// called.
void Set32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + size_t(i)] = uint8_t(v >> (8 * i));
}

}  // namespace

std::vector<uint8_t> StringListPage(const std::vector<std::vector<std::string>>& lists,
                                    std::optional<uint32_t> declaredCount, bool ended, uint8_t skipByte) {
    std::vector<uint8_t> out;
    // The override changes both the written count and the number of filler words, but not the
    // lists: two lists with a declared count of 3 give three words and still two lists.
    const uint32_t n = declaredCount.value_or(uint32_t(lists.size()));
    Put32(out, n);
    for (uint32_t i = 0; i < n; ++i) Put32(out, 0xA5A5A5A5u);
    for (const auto& list : lists) {
        out.push_back(5);
        for (const std::string& s : list) {
            out.insert(out.end(), s.begin(), s.end());
            out.push_back(0);
        }
        // An empty string closes the list, so {"a"} becomes 5, 'a', 0, 0, skipByte. An empty
        // string inside a list would look like its end.
        out.push_back(0);
        out.push_back(skipByte);
    }
    if (ended) out.push_back(0);
    return out;
}

int ScrubWriter::AddPage(const std::vector<uint8_t>& record) {
    pages_.push_back(record);
    return int(pages_.size()) - 1;
}

int ScrubWriter::AddFrontRecord(const std::vector<uint8_t>& record) {
    front_.push_back(record);
    return int(front_.size()) - 1;
}

std::vector<uint8_t> ScrubWriter::Bytes() const {
    const uint32_t f = uint32_t(front_.size());
    const uint32_t c = f + uint32_t(pages_.size());
    std::vector<uint8_t> out;
    Put32(out, count_.value_or(c));
    // Sized by the real record count even when count_ overrides the header, so the records stay
    // where they are.
    out.resize(4 + 4 * size_t(c), 0);
    // Records are stored in table order: the front records, then the
    // table's next entry (page C - f - 1) on to page 0.
    for (uint32_t pos = 1; pos <= c; ++pos) {
        // Positions start at 1 because the count fills the first four bytes. With one front record
        // and two pages, c is 3 and the order is front_[0], pages_[1], pages_[0], the first at
        // offset 16.
        Set32(out, 4 * size_t(pos), uint32_t(out.size()));
        const auto& r = pos <= f ? front_[pos - 1] : pages_[c - pos];
        out.insert(out.end(), r.begin(), r.end());
    }
    // Runs after the real offsets are set so that the overrides win. For a repeated page the last
    // one counts, and page numbers out of range are ignored.
    for (const auto& [page, offset] : offsets_)
        if (page >= 0 && uint32_t(page) < c - f) Set32(out, 4 * size_t(c - uint32_t(page)), offset);
    return out;
}

PageProgram& PageProgram::Picture(int32_t id, int32_t x, int32_t y) {
    bytes_.push_back(1);
    for (int32_t v : {id, x, y}) Put32(bytes_, uint32_t(v));
    return *this;
}

PageProgram& PageProgram::Text(int32_t left, int32_t top, int32_t width, int32_t height, const std::string& text) {
    bytes_.push_back(2);
    for (int32_t v : {left, top, width, height}) Put32(bytes_, uint32_t(v));
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    bytes_.push_back(0);
    return *this;
}

PageProgram& PageProgram::Narration(const std::string& name) {
    bytes_.push_back(3);
    bytes_.insert(bytes_.end(), name.begin(), name.end());
    bytes_.push_back(0);
    return *this;
}

PageProgram& PageProgram::End() {
    bytes_.push_back(0);
    return *this;
}

PageProgram& PageProgram::Raw(const std::vector<uint8_t>& bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}

std::vector<uint8_t> CareerRecordBytes(const std::vector<std::vector<uint8_t>>& programs,
                                       std::optional<uint32_t> declaredPages) {
    std::vector<uint8_t> out;
    Put32(out, declaredPages.value_or(uint32_t(programs.size())));
    // Offsets count from the start of this record, so with two programs the first is 12.
    // declaredPages alters only the count, not the table's size.
    out.resize(4 + 4 * programs.size(), 0);
    for (size_t p = 0; p < programs.size(); ++p) {
        Set32(out, 4 + 4 * p, uint32_t(out.size()));
        out.insert(out.end(), programs[p].begin(), programs[p].end());
    }
    return out;
}

}  // namespace velmora::test
