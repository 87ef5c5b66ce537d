// Save files for tests, chunk by chunk: any chunk header (version, type,
// count, size) with any body, the records whose size the format fixes
// filled with a byte pattern, embedded files and routes, another file's
// chunks as they stand, and truncation.
// The sizes are this writer's own table, kept apart from the game's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::test {

struct SaveRecordSizes {
    static constexpr uint32_t kHeader = 68;
    static constexpr uint32_t kFort = 14543;
    static constexpr uint32_t kUnit = 1146;
    static constexpr uint32_t kObject = 298;
    static constexpr uint32_t kWorldObject = 114;
    static constexpr uint32_t kTreeItem = 237;
    static constexpr uint32_t kView = 154;
    static constexpr uint32_t kScript = 4833;
    static constexpr uint32_t kStatistics = 1025;
    static constexpr uint32_t kInterface = 256;
    static constexpr uint32_t kStartBlock = 60;
    // The size the format fixes for a chunk type, 0 when none.
    static uint32_t ForType(uint32_t type);
};

inline constexpr float kSaveVersion = 1.04f;

// The fields of the 68-byte header record, in file order.
struct SaveHeaderFields {
    uint8_t identity[7] = {2, 5, 3, 3, 2, 0, 1};  // world, script, mission, setting, kind, net, set-up
    uint8_t forts = 0;
    uint16_t units = 0, objects = 0, worldObjects = 0, treeItems = 0;
    uint16_t roots[6] = {65535, 65535, 65535, 65535, 65535, 65535};
    uint16_t slots[8] = {65535, 65535, 65535, 65535, 65535, 65535, 65535, 65535};
    int16_t slotStates[8] = {};
    int16_t marked = 0;
    uint32_t time = 0;
    uint8_t view = 0;
    uint8_t fog = 1;
};
std::vector<uint8_t> SaveHeaderBytes(const SaveHeaderFields& fields);

// A chunk of a save file as the file holds it: its type and its bytes
// (the 16-byte header and the body).
struct SavedChunk {
    uint32_t type;
    std::string bytes;
};

class SaveFileWriter {
public:
    // Any chunk: header then body as given.
    SaveFileWriter& Chunk(uint32_t type, uint32_t count, uint32_t size, const std::vector<uint8_t>& body,
                          float version = kSaveVersion);
    // A version given by its bit pattern.
    SaveFileWriter& ChunkBits(uint32_t versionBits, uint32_t type, uint32_t count, uint32_t size,
                              const std::vector<uint8_t>& body);
    // count records of the table's size for the type, record i filled
    // with bytes (i + 1) and its first two bytes = first id + i.
    SaveFileWriter& Records(uint32_t type, uint32_t count, uint16_t firstId = 0);
    SaveFileWriter& Header(const SaveHeaderFields& fields);
    // The chunks every written game has after its objects: four views,
    // statistics (local slot), interface and start block.
    SaveFileWriter& Blocks(uint8_t statisticsSlot = 0);
    SaveFileWriter& Script();
    // An embedded file: name length counts the NUL.
    SaveFileWriter& Embedded(const std::string& name, const std::vector<uint8_t>& data);
    // A route: {a, b, n} then the pairs (n = pairs.size() / 2 unless given).
    SaveFileWriter& Route(uint32_t a, uint32_t b, const std::vector<float>& pairs, int64_t n = -1);
    SaveFileWriter& End();
    // A chunk of another file as that file holds it (SplitSaveChunks).
    SaveFileWriter& Saved(const SavedChunk& chunk);
    // Drops the last n bytes.
    SaveFileWriter& Truncate(size_t n);

    const std::vector<uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

// A minimal good file: header, script, views and blocks, route, end.
std::vector<uint8_t> MinimalSaveFile(const SaveHeaderFields& fields = {});

// The file's chunks in their order; a last chunk cut short keeps what is
// there.
std::vector<SavedChunk> SplitSaveChunks(const std::string& file);

}  // namespace velmora::test
