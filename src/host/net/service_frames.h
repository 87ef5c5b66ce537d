// The datagrams the session service exchanges between its machines: the
// join handshake, the host's roster updates, messages and relays, and the
// session search. Little-endian, read field by field and checked whole: a
// frame that does not parse is dropped with a trace line.
//
// Every frame starts with a kind byte. The handshake and the search carry
// the service's magic and version, so a stray datagram of another program
// on the same port is never taken for one of ours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/display/guid.h"
#include "host/net/direct_play_result.h"

namespace velmora {

inline constexpr uint32_t kServiceMagic = 0x4E534D56;  // "VMSN"
inline constexpr uint16_t kServiceVersion = 1;
// The bytes a delivered message carries before its payload (kind, from, to).
inline constexpr uint32_t kDeliverFrameHeader = 9;
// The bytes a client's message to the host carries before its payload
// (kind, to).
inline constexpr uint32_t kDataFrameHeader = 5;
inline constexpr size_t kMaxNameLength = 255;
// A name as the service keeps it: cut to kMaxNameLength (null: empty).
std::string ServiceName(const char* s);
inline constexpr uint32_t kMaxMembers = 64;
// The fastest link a hello or a welcome may name, in hundreds of baud
// (100,000,000 baud, as VELMORA_NET_BAUD takes).
inline constexpr uint32_t kMostLinkHundredBaud = 1000000;
// The slowest link the game offers, in hundreds of baud (a 14,400-baud
// modem; a slower VELMORA_NET_BAUD is taken as this): a hello or a welcome
// that names a slower one is read as naming this. What a host sends a player stays
// within the speed his hello names: a hello naming 100 baud held the
// host to ten bytes a second for that player.
inline constexpr uint32_t kLeastLinkHundredBaud = 144;

// A hello and a welcome end with the sender's link speed (u32, hundreds
// of baud), so that each end can keep what it sends within what the other
// end's link carries; a machine that does not send it (an earlier version)
// is read as not telling it.
enum class FrameKind : uint8_t {
    kHello = 0x10,         // client -> host: magic, version, application, link speed
    kWelcome = 0x11,       // host -> client: the session and its roster, link speed
    kRefuse = 0x12,        // host -> client: result code
    kCreate = 0x13,        // client -> host: create my player (names)
    kCreated = 0x14,       // host -> client: result code, id
    kRosterAdd = 0x15,     // host -> client: a member joined
    kRosterRemove = 0x16,  // host -> client: a member left
    kData = 0x17,          // client -> host: to, payload
    kDeliver = 0x18,       // host -> client: from, to, payload
    kRemoved = 0x19,       // host -> client: the host removed your player
    kDestroyOwn = 0x1A,    // client -> host: my player leaves
    kProbe = 0x30,         // searcher -> host: magic, version, application
    kAnswer = 0x31,        // host -> searcher: magic, version, the session
};

struct RosterEntry {
    uint32_t id = 0;
    bool group = false;
    std::string shortName;
    std::string longName;
};

struct SessionInfo {
    Guid instance;
    Guid application;
    uint32_t maxPlayers = 0;
    uint32_t currentPlayers = 0;
    uint32_t flags = 0;
    uint32_t hostPlayer = 0;
    uint16_t port = 0;
    std::string name;
    std::vector<RosterEntry> members;
};

struct ServiceFrame {
    FrameKind kind = FrameKind::kHello;
    Guid application;
    HRESULT result = 0;
    uint32_t id = 0;
    uint32_t from = 0;
    uint32_t to = 0;
    RosterEntry member;
    SessionInfo session;
    // The sender's link speed in hundreds of baud (hello and welcome; 0:
    // not told, or beyond kMostLinkHundredBaud; at least
    // kLeastLinkHundredBaud when told).
    uint32_t hundredBaud = 0;
    const uint8_t* payload = nullptr;
    size_t payloadLength = 0;
};

std::vector<uint8_t> WriteHelloFrame(const Guid& application, uint32_t hundredBaud);
std::vector<uint8_t> WriteWelcomeFrame(const SessionInfo& session, uint32_t hundredBaud);
std::vector<uint8_t> WriteRefuseFrame(HRESULT result);
std::vector<uint8_t> WriteCreateFrame(const std::string& shortName, const std::string& longName);
std::vector<uint8_t> WriteCreatedFrame(HRESULT result, uint32_t id);
std::vector<uint8_t> WriteRosterAddFrame(const RosterEntry& member);
std::vector<uint8_t> WriteRosterRemoveFrame(uint32_t id);
std::vector<uint8_t> WriteDataFrame(uint32_t to, const uint8_t* payload, size_t length);
std::vector<uint8_t> WriteDeliverFrame(uint32_t from, uint32_t to, const uint8_t* payload, size_t length);
std::vector<uint8_t> WriteRemovedFrame();
std::vector<uint8_t> WriteDestroyOwnFrame(uint32_t id);
std::vector<uint8_t> WriteProbeFrame(const Guid& application);
std::vector<uint8_t> WriteAnswerFrame(const SessionInfo& session);

// Parses a frame; the payload of data and deliver frames points into `data`.
// false (with a trace line) for anything malformed: unknown kind, wrong
// magic or version, short fields, over-long names, member counts the bytes
// cannot hold, a payload over maxPayload.
bool ReadServiceFrame(const uint8_t* data, size_t length, size_t maxPayload, ServiceFrame* out);

}  // namespace velmora
