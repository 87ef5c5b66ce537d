/*
 * Builds a complete unit data file in memory and can write it to disk. The setters poke
 * little-endian values into zero-filled tables, AddString and AddWorld grow the variable parts,
 * and Build joins a header and the tables in a fixed order. The header fields are public and
 * independent of the tables, so a test can declare a size that the content does not have.
 */
#include "support/gamedata_writer.h"

#include <filesystem>
#include <fstream>

#include "platform/base/byte_io.h"

namespace velmora::test {

namespace {
constexpr size_t kUnitSize = 616, kTuningSize = 544, kProjSize = 156, kWorldSize = 80;
constexpr int kUnits = 126, kProjs = 114;
}  // namespace

GameDataWriter::GameDataWriter()
    : units_(kUnitSize * kUnits, 0), tuning_(kTuningSize, 0), projs_(kProjSize * kProjs, 0) {}

// The bound is that of the whole table, not of one record: offset 616 in row 0 lands on the first
// byte of row 1.
void GameDataWriter::SetUnitU8(int row, size_t offset, uint8_t v) { units_.at(size_t(row) * kUnitSize + offset) = v; }
void GameDataWriter::SetUnitI16(int row, size_t offset, int16_t v) {
    // Checking the value's last byte and stepping back to its first makes at() throw before a
    // partial write. In row 125, offset 615 asks for byte 77616 of a 77616-byte table and throws.
    StoreI16LE(&units_.at(size_t(row) * kUnitSize + offset + 1) - 1, v);
}
void GameDataWriter::SetUnitU32(int row, size_t offset, uint32_t v) {
    StoreU32LE(&units_.at(size_t(row) * kUnitSize + offset + 3) - 3, v);
}
void GameDataWriter::SetUnitF32(int row, size_t offset, float v) {
    StoreF32LE(&units_.at(size_t(row) * kUnitSize + offset + 3) - 3, v);
}
void GameDataWriter::SetTuningF32(size_t offset, float v) { StoreF32LE(&tuning_.at(offset + 3) - 3, v); }
void GameDataWriter::SetProjU8(int row, size_t offset, uint8_t v) { projs_.at(size_t(row) * kProjSize + offset) = v; }
void GameDataWriter::SetProjU32(int row, size_t offset, uint32_t v) {
    StoreU32LE(&projs_.at(size_t(row) * kProjSize + offset + 3) - 3, v);
}
void GameDataWriter::SetProjI16(int row, size_t offset, int16_t v) {
    StoreI16LE(&projs_.at(size_t(row) * kProjSize + offset + 1) - 1, v);
}
void GameDataWriter::SetProjF32(int row, size_t offset, float v) {
    StoreF32LE(&projs_.at(size_t(row) * kProjSize + offset + 3) - 3, v);
}

uint32_t GameDataWriter::AddString(const std::string& text) {
    uint32_t offset = uint32_t(strings_.size());
    strings_ += text;
    strings_.push_back('\0');
    return offset;
}

void GameDataWriter::AddStringBytes(const std::string& bytes) { strings_ += bytes; }

int GameDataWriter::AddWorld(uint32_t nameOffset) {
    worlds_.emplace_back(kWorldSize, 0);
    StoreU32LE(worlds_.back().data(), nameOffset);
    return int(worlds_.size() - 1);
}

void GameDataWriter::SetWorldF32(int row, size_t offset, float v) {
    // Each world is a vector of its own, so the check is per record: offset 76 is the last that
    // fits a float.
    StoreF32LE(&worlds_.at(size_t(row)).at(offset + 3) - 3, v);
}
void GameDataWriter::SetWorldU8(int row, size_t offset, uint8_t v) { worlds_.at(size_t(row)).at(offset) = v; }

std::vector<uint8_t> GameDataWriter::Build() const {
    ByteWriter w;
    w.F32(version);
    w.I32(unitCount);
    w.I32(projCount);
    // The separate flag lets a test declare any count, zero included, while worlds are present.
    w.I32(worldCountSet ? worldCount : int32_t(worlds_.size()));
    w.I32(unitLength);
    w.I32(fortLength);
    w.I32(projLength);
    w.I32(0);
    w.I32(stringLengthSet ? stringLength : int32_t(strings_.size()));
    w.Append(units_.data(), units_.size());
    w.Append(tuning_.data(), tuning_.size());
    w.Append(projs_.data(), projs_.size());
    for (const auto& world : worlds_) w.Append(world.data(), world.size());
    w.Append(strings_.data(), strings_.size());
    return w.Take();
}

std::string GameDataWriter::WriteTo(const std::string& root, size_t keepBytes, size_t trailing) const {
    std::vector<uint8_t> bytes = Build();
    // The cut comes before the extension: keepBytes 100 with trailing 4 gives 104 bytes, the last
    // four zero.
    if (keepBytes < bytes.size()) bytes.resize(keepBytes);
    bytes.insert(bytes.end(), trailing, 0);
    std::filesystem::path dir = std::filesystem::path(root) / "gamedata";
    std::filesystem::create_directories(dir);
    std::filesystem::path file = dir / "gamedata.bin";
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return file.string();
}

}  // namespace velmora::test
