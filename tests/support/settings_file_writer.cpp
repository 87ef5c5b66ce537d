/*
 * Keeps a complete settings record in one byte buffer and lets tests alter it field by field. The
 * constructor sizes the buffer and fills in the defaults through the same setters that tests call,
 * so each setter patches bytes in place and the order of calls matters only when a field is set
 * twice. Cutting or padding works on a copy, which leaves the record itself whole.
 */
#include "support/settings_file_writer.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace velmora::test {

namespace {

// The record's layout, kept here on its own.
struct Field {
    size_t offset;
    size_t size;
};
// The fields lie back to back: each offset is the previous offset plus its size, so a change to
// one size moves all that follow.
constexpr Field kVersion{0, 4};
constexpr Field kSize{4, 4};
constexpr Field kName{8, 20};
constexpr Field kLevels{28, 12};
constexpr Field kKeys{40, 256};
// Eleven 32-bit options, 11 * 4 = 44 bytes.
constexpr Field kOptions{296, 44};
constexpr size_t kRecordBytes = kOptions.offset + kOptions.size;
static_assert(kRecordBytes == 340);

void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

}  // namespace

SettingsFileWriter::SettingsFileWriter() : bytes_(kRecordBytes, 0) {
    Version(1.6f);
    SizeField(340);
    Name("Default Settings");
    Levels(7, 7, 5);
    for (int k = 0; k < 256; ++k) Key(k, uint8_t(k));
    const int32_t options[11] = {1, 0, 2, 1, 0, 2, 0, 8, 0, 0, 1};
    for (int i = 0; i < 11; ++i) Option(i, options[i]);
}

SettingsFileWriter& SettingsFileWriter::Version(float version) {
    uint32_t bits = 0;
    std::memcpy(&bits, &version, 4);
    PutU32(bytes_, kVersion.offset, bits);
    return *this;
}

SettingsFileWriter& SettingsFileWriter::SizeField(uint32_t size) {
    PutU32(bytes_, kSize.offset, size);
    return *this;
}

SettingsFileWriter& SettingsFileWriter::Name(const std::string& name) {
    // Cleared first so that a shorter name leaves no tail of a longer one.
    std::memset(bytes_.data() + kName.offset, 0, kName.size);
    std::memcpy(bytes_.data() + kName.offset, name.data(), std::min(name.size(), kName.size));
    return *this;
}

SettingsFileWriter& SettingsFileWriter::Levels(uint32_t effects, uint32_t interface, uint32_t music) {
    PutU32(bytes_, kLevels.offset, effects);
    PutU32(bytes_, kLevels.offset + 4, interface);
    PutU32(bytes_, kLevels.offset + 8, music);
    return *this;
}

SettingsFileWriter& SettingsFileWriter::Key(int gameKey, uint8_t virtualKey) {
    // The mask keeps the write inside the 256-byte table: 256 wraps to 0 and -1 to 255.
    bytes_[kKeys.offset + size_t(gameKey & 255)] = virtualKey;
    return *this;
}

SettingsFileWriter& SettingsFileWriter::Option(int option, int32_t value) {
    // The option must be 0 to 10; option 7 lands at 296 + 28 = 324.
    PutU32(bytes_, kOptions.offset + 4 * size_t(option), uint32_t(value));
    return *this;
}

std::vector<uint8_t> SettingsFileWriter::BytesOfLength(size_t size) const {
    std::vector<uint8_t> out = bytes_;
    // The stored size field is not adjusted to the new length.
    out.resize(size, 0);
    return out;
}

bool SettingsFileWriter::WriteTo(const std::string& path) const { return WriteTo(path, bytes_.size()); }

bool SettingsFileWriter::WriteTo(const std::string& path, size_t length) const {
    std::vector<uint8_t> out = BytesOfLength(length);
    // Binary mode keeps bytes equal to a newline from being translated on Windows.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    return bool(file);
}

}  // namespace velmora::test
