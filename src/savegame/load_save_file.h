// Reading a saved game into a started session.
//
// Least version: nothing is restored; the record's saved time is 0.
#pragma once

#include <cstdint>

namespace velmora {

// The 116-byte record a load fills; the saved game time among it.
struct SaveLoadRecord {
    uint32_t savedTime = 0;
    uint8_t rest[112] = {};
};

// Reads the saved game at path into the game. 1 on success.
int LoadSaveFile(SaveLoadRecord* record, const char* path);

}  // namespace velmora
