/*
 * Decodes career data already in memory, in two stages. ReadCareerRecord turns a mission number
 * into absolute offsets of page programs, and ReadPageProgram turns one such offset into a list of
 * commands. Both report failure by returning false with a message in error.
 */
#include "frontend/career/career_records.h"

#include <cstdio>
#include <cstring>

#include "platform/base/byte_io.h"

namespace velmora {

namespace {

// The offset is 64-bit so that adding 4 to a large 32-bit value from the file cannot wrap past the
// check.
bool U32At(const uint8_t* data, size_t size, uint64_t at, uint32_t* out) {
    if (at + 4 > size) return false;
    *out = LoadU32LE(data + at);
    return true;
}

}  // namespace

bool ReadCareerRecord(const uint8_t* data, size_t size, int32_t mission, CareerRecord* out, std::string* error) {
    uint32_t count = 0;
    // The product is widened first: a count of 0x40000000 times 4 would be 0 in 32 bits and pass.
    if (!U32At(data, size, 0, &count) || 4 + uint64_t(count) * 4 > size) {
        *error = "record table leaves the file";
        return false;
    }
    if (mission < 0 || uint32_t(mission) >= count) {
        *error = "no record for the mission";
        return false;
    }
    uint32_t record = 0, pages = 0;
    // The result needs no test, as the whole offset table was checked above.
    U32At(data, size, 4 + uint64_t(mission) * 4, &record);
    if (!U32At(data, size, record, &pages) || uint64_t(record) + 4 + uint64_t(pages) * 4 > size) {
        *error = "record leaves the file";
        return false;
    }
    out->pageCount = pages;
    out->pageStarts.assign(pages, 0);
    for (uint32_t p = 0; p < pages; ++p) {
        uint32_t rel = 0;
        U32At(data, size, uint64_t(record) + 4 + uint64_t(p) * 4, &rel);
        // Page offsets count from the record: record 100 with rel 40 gives 140, which must leave
        // at least one byte to read.
        if (uint64_t(record) + rel >= size) {
            *error = "page " + std::to_string(p) + " leaves the file";
            return false;
        }
        out->pageStarts[p] = record + rel;
    }
    return true;
}

bool ReadPageProgram(const uint8_t* data, size_t size, uint32_t start, std::vector<PageCommand>* out,
                     std::string* error) {
    out->clear();
    uint64_t at = start;
    // Reads up to the NUL and moves past it: "abc" at offset 10 leaves at at 14. Without a NUL
    // before the end of the data, at stays put.
    auto text = [&](std::string* s) {
        const void* nul = at < size ? std::memchr(data + at, 0, size_t(size - at)) : nullptr;
        if (!nul) return false;
        const size_t n = size_t(static_cast<const uint8_t*>(nul) - (data + at));
        s->assign(reinterpret_cast<const char*>(data + at), n);
        at += n + 1;
        return true;
    };
    for (;;) {
        if (at >= size) {
            *error = "page program leaves the file";
            return false;
        }
        PageCommand c;
        c.code = data[at++];
        switch (c.code) {
            case kPageEnd:
                // The end command is stored too, so a successful list closes with kPageEnd.
                out->push_back(c);
                return true;
            case kPagePicture:
            case kPageText: {
                const int n = c.code == kPagePicture ? 3 : 4;
                if (at + uint64_t(n) * 4 > size) {
                    *error = "command operands leave the file";
                    return false;
                }
                // The cast keeps the sign, so positions may be negative.
                for (int i = 0; i < n; ++i, at += 4) c.values[i] = int32_t(LoadU32LE(data + at));
                if (c.code == kPageText && !text(&c.text)) {
                    *error = "text without its end";
                    return false;
                }
                break;
            }
            case kPageNarration:
                if (!text(&c.text)) {
                    *error = "narration name without its end";
                    return false;
                }
                break;
            // An unknown command has no known length, so decoding cannot skip it and go on.
            default: {
                char buf[48];
                std::snprintf(buf, sizeof buf, "Bad scrub command code : %d", int(c.code));
                *error = buf;
                return false;
            }
        }
        out->push_back(std::move(c));
    }
}

}  // namespace velmora
