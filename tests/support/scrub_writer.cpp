#include "support/scrub_writer.h"

namespace velmora::test {
namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void Set32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + size_t(i)] = uint8_t(v >> (8 * i));
}

}  // namespace

std::vector<uint8_t> StringListPage(const std::vector<std::vector<std::string>>& lists,
                                    std::optional<uint32_t> declaredCount, bool ended, uint8_t skipByte) {
    std::vector<uint8_t> out;
    const uint32_t n = declaredCount.value_or(uint32_t(lists.size()));
    Put32(out, n);
    for (uint32_t i = 0; i < n; ++i) Put32(out, 0xA5A5A5A5u);
    for (const auto& list : lists) {
        out.push_back(5);
        for (const std::string& s : list) {
            out.insert(out.end(), s.begin(), s.end());
            out.push_back(0);
        }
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

std::vector<uint8_t> ScrubWriter::Bytes() const {
    const uint32_t c = uint32_t(pages_.size());
    std::vector<uint8_t> out;
    Put32(out, count_.value_or(c));
    out.resize(4 + 4 * size_t(c), 0);
    // Records are stored in table order: the table's first entry (page
    // C - 1) first.
    for (uint32_t pos = 1; pos <= c; ++pos) {
        const uint32_t page = c - pos;
        Set32(out, 4 * size_t(pos), uint32_t(out.size()));
        const auto& r = pages_[page];
        out.insert(out.end(), r.begin(), r.end());
    }
    for (const auto& [page, offset] : offsets_)
        if (page >= 0 && uint32_t(page) < c) Set32(out, 4 * size_t(c - uint32_t(page)), offset);
    return out;
}

}  // namespace velmora::test
