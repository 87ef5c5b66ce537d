/*
 * Builds messages by appending little-endian fields to a fresh byte vector. Some functions return
 * only a payload, which NetMessage or NetSequencedMessage then prefixes with its type byte;
 * bundles and acks already include theirs. Finished messages can in turn be packed as the items of
 * NetBundle. Nothing is validated, so the caller decides whether counts and lengths agree with the
 * data.
 */
#include "support/net_message_writer.h"

#include <cstring>

namespace velmora::testing {
namespace {

// Keeps the low 16 bits only, so a count of -1 is written as FF FF.
void Put16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

void Put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

void PutF(Bytes& b, float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    Put32(b, u);
}

}  // namespace

Bytes NetObjectState(const NetObjectStateFields& f, const Bytes& data, int32_t lengthByte) {
    Bytes b;
    Put32(b, f.time);
    Put32(b, f.receiveTime);
    Put32(b, f.netId);
    b.push_back(f.kind);
    b.push_back(f.subKind);
    Put16(b, f.typeWord);
    // The field is one byte: 300 bytes of data would be recorded as 44, though all 300 are
    // appended. Any negative lengthByte asks for the data's size.
    b.push_back(uint8_t(lengthByte < 0 ? int32_t(data.size()) : lengthByte));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

Bytes NetFortStateData(float x, float z, float heading, const float motion[8], uint8_t packed) {
    Bytes b;
    PutF(b, x);
    PutF(b, z);
    PutF(b, heading);
    for (int i = 0; i < 8; ++i) PutF(b, motion[i]);
    b.push_back(packed);
    return b;
}

Bytes NetMovingObjectStateData(const float position[3], const uint32_t motion[3], uint32_t stateWord,
                               uint32_t targetFort, uint8_t owner, const Bytes& extra) {
    Bytes b;
    for (int k = 0; k < 3; ++k) PutF(b, position[k]);
    for (int k = 0; k < 3; ++k) Put32(b, motion[k]);
    Put32(b, stateWord);
    Put32(b, targetFort);
    b.push_back(owner);
    b.insert(b.end(), extra.begin(), extra.end());
    return b;
}

Bytes NetFileStart(uint32_t id, const std::string& name, uint32_t size, uint16_t chunkSize, uint16_t checksum) {
    Bytes b;
    Put32(b, id);
    // The field is always 64 bytes, which makes the payload 76. A name of 64 or more characters
    // fills it with no NUL.
    for (size_t i = 0; i < 64; ++i) b.push_back(i < name.size() ? uint8_t(name[i]) : 0);
    Put32(b, size);
    Put16(b, chunkSize);
    Put16(b, checksum);
    return b;
}

Bytes NetChat(uint8_t kind, const std::string& text) {
    Bytes b;
    b.push_back(kind);
    b.insert(b.end(), text.begin(), text.end());
    b.push_back(0);
    return b;
}

Bytes NetFileReply(uint32_t id, uint8_t ok) {
    Bytes b;
    Put32(b, id);
    b.push_back(ok);
    return b;
}

// No byte count is written, so the chunk's size shows only in the length of the payload.
Bytes NetFileChunk(uint32_t id, uint16_t index, const Bytes& bytes) {
    Bytes b;
    Put32(b, id);
    Put16(b, index);
    b.insert(b.end(), bytes.begin(), bytes.end());
    return b;
}

Bytes NetMessage(uint8_t wireType, const Bytes& payload) {
    // Clearing bit 7 keeps the type from looking sequenced: 0x8D goes out as 0x0D.
    Bytes b{uint8_t(wireType & 0x7F)};
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

Bytes NetSequencedMessage(uint8_t wireType, uint32_t sequence, const Bytes& payload) {
    Bytes b{uint8_t(wireType | 0x80)};
    Put32(b, sequence);
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

Bytes NetBundle(const std::vector<NetBundleItem>& items, int32_t count) {
    Bytes b{kNetBundleType};
    // Only kTrueCount stands for the real number; other negative counts are written, cut to 16
    // bits.
    Put16(b, uint32_t(count == kTrueCount ? int32_t(items.size()) : count));
    for (const NetBundleItem& item : items) {
        // The length word includes its own two bytes: a five-byte ack is entered as 7. Here any
        // negative value asks for the true length.
        Put16(b, uint32_t(item.lengthWord < 0 ? int32_t(item.message.size() + 2) : item.lengthWord));
        b.insert(b.end(), item.message.begin(), item.message.end());
    }
    return b;
}

Bytes NetAck(uint32_t sequence) {
    Bytes b{kNetAckType};
    Put32(b, sequence);
    return b;
}

Bytes NetMultiAck(const std::vector<uint32_t>& sequences, int32_t count) {
    Bytes b{kNetMultiAckType};
    Put16(b, uint32_t(count == kTrueCount ? int32_t(sequences.size()) : count));
    for (uint32_t s : sequences) Put32(b, s);
    return b;
}

Bytes NetPlayerRowBytes(const NetPlayerRow& row) {
    Bytes b;
    Put32(b, row.id);
    // The fixed 20-byte name keeps each row at 32 bytes.
    for (size_t i = 0; i < 20; ++i) b.push_back(i < row.name.size() ? uint8_t(row.name[i]) : 0);
    Put32(b, row.data0);
    Put32(b, row.data1);
    return b;
}

Bytes NetPlayerData(uint32_t version, uint8_t row, uint32_t data0, uint32_t data1) {
    Bytes b;
    Put32(b, version);
    b.push_back(row);
    Put32(b, data0);
    Put32(b, data1);
    return b;
}

Bytes NetPlayerName(uint32_t version, uint8_t row, const std::string& name) {
    Bytes b;
    Put32(b, version);
    b.push_back(row);
    for (size_t i = 0; i < 20; ++i) b.push_back(i < name.size() ? uint8_t(name[i]) : 0);
    return b;
}

// rowCount and used are independent of rows.size(), so a table can announce more rows than it
// carries.
Bytes NetPlayerTable(uint32_t version, uint16_t rowCount, uint16_t used, const std::vector<NetPlayerRow>& rows) {
    Bytes b;
    Put32(b, version);
    Put16(b, rowCount);
    Put16(b, used);
    for (const NetPlayerRow& r : rows) {
        const Bytes row = NetPlayerRowBytes(r);
        b.insert(b.end(), row.begin(), row.end());
    }
    return b;
}

SessionInfo SampleSessionInfo() {
    SessionInfo s;
    s.instance = {9, 8, 7, {6}};
    s.application = {1, 2, 3, {4}};
    s.maxPlayers = 4;
    // Matches the two members listed below; change them together.
    s.currentPlayers = 2;
    s.port = 4321;
    s.name = "Battle";
    s.members = {{0x101, false, "Host", "Host"}, {0x102, true, "locked", "locked"}};
    return s;
}

}  // namespace velmora::testing
