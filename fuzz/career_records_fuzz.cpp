// Hostile career records: the first byte chooses the mission, the rest is
// read as "scrub.bin". Every page of a record that reads is decoded to its
// end; no command may claim more text than the file holds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/career/career_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora;
    if (size < 1) return 0;
    const int32_t mission = data[0] % 32;
    const uint8_t* file = data + 1;
    const size_t bytes = size - 1;
    CareerRecord record;
    std::string error;
    if (!ReadCareerRecord(file, bytes, mission, &record, &error)) return 0;
    // A record's page table lies in the file: never more pages than words.
    if (record.pageCount > bytes / 4) __builtin_trap();
    std::vector<PageCommand> program;
    for (uint32_t start : record.pageStarts) {
        if (start >= bytes) __builtin_trap();
        if (!ReadPageProgram(file, bytes, start, &program, &error)) continue;
        size_t text = 0;
        for (const PageCommand& c : program) text += c.text.size();
        if (text > bytes || program.empty() || program.back().code != kPageEnd) __builtin_trap();
    }
    return 0;
}
