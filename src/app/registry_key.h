// The registry key wrapper of the game: open (creating) a key, read and
// write typed values, close (flushing).
//
// All keys of the game live under one root; the root argument is kept for
// the callers' sake and only the local-machine root is used.
#pragma once

#include <cstdint>

#include "host/system/registry_store.h"

namespace velmora {

inline constexpr uint32_t kRegistryLocalMachine = 0x80000002u;
inline constexpr uint32_t kRegString = 1;
inline constexpr uint32_t kRegBinary = 3;
inline constexpr uint32_t kRegDword = 4;

// The key of the game's values.
inline constexpr const char* kGameRegistryKey = "Software\\Tarnwell\\Velmora\\1.00.000";

class RegistryKey {
public:
    RegistryKey() = default;
    ~RegistryKey() { Close(); }
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    // 1 when the key is open (created when missing).
    int Open(const char* subKey, uint32_t root = kRegistryLocalMachine);
    // Flushes and closes an open key.
    void Close();
    // 1 when the value was written.
    int SetValue(const char* name, uint32_t type, const void* data, uint32_t size);
    // 1 when the value exists and fits the buffer (it is then copied),
    // whatever type it was stored with. A value larger than the buffer is
    // not read: 0, buffer untouched.
    int GetValue(const char* name, uint32_t type, void* buffer, uint32_t size);

    bool IsOpen() const { return key_.IsOpen(); }
    // -1 before opening, else 1 (created) or 2 (existed).
    int32_t disposition() const { return disposition_; }

private:
    HostRegistryKey key_;
    int32_t disposition_ = -1;
};

}  // namespace velmora
