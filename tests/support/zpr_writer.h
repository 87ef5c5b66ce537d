// Builds ZPR archives for tests: stored and lh5 members with any keys and
// versions, plus raw entries for damaged fixtures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/lh5_encoder.h"

namespace velmora::test {

// A key equal for names equal without regard to case (FNV-1a of the
// lower-cased name); any scheme that gives equal names equal keys fits.
uint32_t ZprKeyForName(const std::string& name);

struct ZprWriterEntry {
    std::string name;  // written into the 128-byte field (cut at 128, no terminator then)
    uint8_t method = 0;
    uint32_t key = 0;
    uint32_t compressedSize = 0;
    uint32_t originalSize = 0;
    int32_t version = 0;
    std::vector<uint8_t> payload;  // bytes stored for the member
    // When set, the entry's offset field is written as given instead of
    // pointing at its payload.
    bool overrideOffset = false;
    uint32_t offset = 0;
};

class ZprWriter {
public:
    // Entry offsets of the written file.
    static constexpr size_t kHeaderSize = 4;
    static constexpr size_t kEntrySize = 149;

    ZprWriterEntry& AddStored(const std::string& name, const std::vector<uint8_t>& data,
                              int32_t version = 1);
    ZprWriterEntry& AddLh5(const std::string& name, const std::vector<uint8_t>& data,
                           int32_t version = 1, const Lh5EncodeOptions& options = {});
    // Key defaults to ZprKeyForName(name); change it on the returned entry.
    ZprWriterEntry& AddRaw(ZprWriterEntry entry);

    std::vector<uint8_t> Build(uint16_t headerWord = 0x5A50) const;
    bool WriteFile(const std::string& path, uint16_t headerWord = 0x5A50) const;

    std::vector<ZprWriterEntry>& Entries() { return entries_; }

private:
    std::vector<ZprWriterEntry> entries_;
};

// Writes bytes to a host file; false on failure.
bool WriteBytesToFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace velmora::test
