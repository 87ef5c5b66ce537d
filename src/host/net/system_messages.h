// The layouts of the session service's system messages (sender id 0), as
// Receive hands them out. Little-endian:
//   create  {u32 0x0003, u32 player type, u32 id, u32 current players,
//            short name NUL, long name NUL}
//   destroy {u32 0x0005, u32 player type, u32 id}
//   lost    {u32 0x0031}
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

inline constexpr uint32_t DPSYS_CREATEPLAYERORGROUP = 0x0003;
inline constexpr uint32_t DPSYS_DESTROYPLAYERORGROUP = 0x0005;
inline constexpr uint32_t DPSYS_SESSIONLOST = 0x0031;

struct SystemMessage {
    uint32_t type = 0;
    uint32_t playerType = 0;
    uint32_t id = 0;
    uint32_t currentPlayers = 0;
    std::string shortName;
    std::string longName;
};

std::vector<uint8_t> WriteCreateMessage(uint32_t playerType, uint32_t id, uint32_t currentPlayers,
                                        const std::string& shortName, const std::string& longName);
std::vector<uint8_t> WriteDestroyMessage(uint32_t playerType, uint32_t id);
std::vector<uint8_t> WriteSessionLostMessage();
// Checked read: false for an unknown type, a short message or a name without
// its terminator.
bool ReadSystemMessage(const uint8_t* data, size_t length, SystemMessage* out);

}  // namespace velmora
