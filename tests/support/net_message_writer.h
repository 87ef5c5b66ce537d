// Writes the session layer's messages byte by byte, independently of the
// code under test: wire messages, bundles (with any count or entry length,
// to make malformed ones), acks and multi-acks. Shared by the tests and the
// fuzz seeds.
#pragma once

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "host/net/service_frames.h"

namespace velmora::testing {

using Bytes = std::vector<uint8_t>;

// The wire bytes of the session's own messages.
inline constexpr uint8_t kNetBundleType = 0x06;
inline constexpr uint8_t kNetAckType = 0x08;
inline constexpr uint8_t kNetMultiAckType = 0x09;
// A count argument that asks for the true count.
inline constexpr int32_t kTrueCount = INT32_MIN;

Bytes NetMessage(uint8_t wireType, const Bytes& payload);
// Bit 7 set, then the sequence number.
Bytes NetSequencedMessage(uint8_t wireType, uint32_t sequence, const Bytes& payload);

struct NetBundleItem {
    Bytes message;
    // The entry length word; -1: the true length (message + 2).
    int32_t lengthWord = -1;
};
// A bundle of the items; count: the count word (kTrueCount: the number of
// items).
Bytes NetBundle(const std::vector<NetBundleItem>& items, int32_t count = kTrueCount);

Bytes NetAck(uint32_t sequence);
// count: the count word (kTrueCount: the number of sequences).
Bytes NetMultiAck(const std::vector<uint32_t>& sequences, int32_t count = kTrueCount);

// The player table's messages: a row's data words, a row's name, the whole
// table. Lengths and counts are written as given, so malformed ones can be
// made.
inline constexpr uint8_t kNetPlayerDataType = 0x0A;
inline constexpr uint8_t kNetPlayerNameType = 0x0B;
inline constexpr uint8_t kNetPlayerTableType = 0x0C;

struct NetPlayerRow {
    uint32_t id = 0;
    std::string name;  // written into 20 bytes, cut or padded with NUL
    uint32_t data0 = 0xFFFFFFFFu;
    uint32_t data1 = 0xFFFFFFFFu;
};
Bytes NetPlayerRowBytes(const NetPlayerRow& row);
// Payloads (after the type byte).
Bytes NetPlayerData(uint32_t version, uint8_t row, uint32_t data0, uint32_t data1);
// name: the 20 name bytes as given (no NUL is added when 20 long).
Bytes NetPlayerName(uint32_t version, uint8_t row, const std::string& name);
// rowCount and used as written; the rows' bytes follow.
Bytes NetPlayerTable(uint32_t version, uint16_t rowCount, uint16_t used, const std::vector<NetPlayerRow>& rows);

// Message 8, an object state update (payload): the 17-byte header, then
// the data. lengthByte: the length field as written (-1: the data's size).
inline constexpr uint8_t kNetObjectStateType = 0x0D;
struct NetObjectStateFields {
    uint32_t time = 0;
    uint32_t receiveTime = 0;
    uint32_t netId = 0;
    uint8_t kind = 0;     // 0 fortress, 1 fortress unit, 2 moving object
    uint8_t subKind = 0;  // 0 state, 1 removal notice
    uint16_t typeWord = 0;
};
Bytes NetObjectState(const NetObjectStateFields& fields, const Bytes& data, int32_t lengthByte = -1);
// The 45 data bytes of a fortress: x, z, heading, eight motion fields, the
// packed flags and mode byte.
Bytes NetFortStateData(float x, float z, float heading, const float motion[8], uint8_t packed);
// The data of a moving object: x, y, z, three motion words, the state word,
// the target fortress id and the owner byte (33 bytes), then `extra` (the
// state byte of the 34-byte form, or the 20 bytes of the 53-byte form).
Bytes NetMovingObjectStateData(const float position[3], const uint32_t motion[3], uint32_t stateWord,
                               uint32_t targetFort, uint8_t owner, const Bytes& extra = {});

// File transfer payloads: 50 start (the name written into 64 bytes, cut or
// padded with NUL), 51 and 53 replies, 52 chunks.
inline constexpr uint8_t kNetFileStartType = 0x3A;
Bytes NetFileStart(uint32_t id, const std::string& name, uint32_t size, uint16_t chunkSize, uint16_t checksum);
Bytes NetFileReply(uint32_t id, uint8_t ok);
Bytes NetFileChunk(uint32_t id, uint16_t index, const Bytes& bytes);

// Message 9, a chat line: the kind byte, the text and its NUL.
Bytes NetChat(uint8_t kind, const std::string& text);

// A session as the service's search answer describes it: a host and its
// "locked" group.
SessionInfo SampleSessionInfo();

}  // namespace velmora::testing
