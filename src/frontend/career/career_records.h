// The career records of "rdata\scrub.bin": the file starts with a count C
// and C u32 offsets; mission m's record starts at offset[m] (counted from
// the front of the table; the string lists count from its back). A record
// is a page count P and P u32 offsets of page programs, relative to the
// record's start. Every count and offset is checked against the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

// Page-language command bytes.
enum : uint8_t {
    kPageEnd = 0,
    kPagePicture = 1,
    kPageText = 2,
    kPageNarration = 3,
};
inline constexpr int kMaxNarrationName = 12;
inline constexpr int kMaxPageWord = 19;

struct PageCommand {
    uint8_t code = 0;
    int32_t values[4] = {};  // picture: id, x, y; text: left, top, width, height
    std::string text;        // text block or narration name
};

struct CareerRecord {
    uint32_t pageCount = 0;
    std::vector<uint32_t> pageStarts;  // file offsets of the page programs
};

// The record of mission m; false with error set when the table, the
// record or its page offsets do not lie in the file.
bool ReadCareerRecord(const uint8_t* data, size_t size, int32_t mission, CareerRecord* out, std::string* error);

// Decodes the page program starting at start up to its end command. False
// with error set on a command that leaves the file, a text without its
// NUL, or an unknown command byte ("Bad scrub command code : %d").
bool ReadPageProgram(const uint8_t* data, size_t size, uint32_t start, std::vector<PageCommand>* out,
                     std::string* error);

}  // namespace velmora
