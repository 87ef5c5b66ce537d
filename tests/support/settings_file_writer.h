// Settings files (".str") for tests: the 340-byte record built from its
// own offset table, so that the program's reader is checked against an
// independent description of the layout.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::test {

class SettingsFileWriter {
public:
    // The built-in defaults: version 1.6, size 340, "Default Settings",
    // levels 7, 7, 5, identity keys, options 1 0 2 1 0 2 0 8 0 0 1.
    SettingsFileWriter();

    SettingsFileWriter& Version(float version);
    SettingsFileWriter& SizeField(uint32_t size);
    // Up to 20 bytes; a name of 20 characters has no NUL.
    SettingsFileWriter& Name(const std::string& name);
    SettingsFileWriter& Levels(uint32_t effects, uint32_t interface, uint32_t music);
    SettingsFileWriter& Key(int gameKey, uint8_t virtualKey);
    SettingsFileWriter& Option(int option, int32_t value);

    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    // The record cut to size bytes or padded with zeros to it.
    std::vector<uint8_t> BytesOfLength(size_t size) const;
    // Writes the record to path. False on failure.
    bool WriteTo(const std::string& path) const;
    bool WriteTo(const std::string& path, size_t length) const;

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace velmora::test
