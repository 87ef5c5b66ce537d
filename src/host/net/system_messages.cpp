/*
 * Builds system messages as byte vectors and parses them back. Each message opens with its type
 * word, which decides in ReadSystemMessage which fields follow. The writers and the reader must
 * keep the same field order.
 */
#include "host/net/system_messages.h"

#include <cstring>

#include "platform/base/byte_io.h"

namespace velmora {

std::vector<uint8_t> WriteCreateMessage(uint32_t playerType, uint32_t id, uint32_t currentPlayers,
                                        const std::string& shortName, const std::string& longName) {
    ByteWriter w;
    w.U32(DPSYS_CREATEPLAYERORGROUP);
    w.U32(playerType);
    w.U32(id);
    w.U32(currentPlayers);
    // The extra byte is the terminator that ReadCString looks for: "ab" takes 3 bytes.
    w.Append(shortName.c_str(), shortName.size() + 1);
    w.Append(longName.c_str(), longName.size() + 1);
    return w.Take();
}

std::vector<uint8_t> WriteDestroyMessage(uint32_t playerType, uint32_t id) {
    ByteWriter w;
    w.U32(DPSYS_DESTROYPLAYERORGROUP);
    w.U32(playerType);
    w.U32(id);
    return w.Take();
}

std::vector<uint8_t> WriteSessionLostMessage() {
    ByteWriter w;
    w.U32(DPSYS_SESSIONLOST);
    return w.Take();
}

namespace {

// Scans for the terminator first, then goes back and reads the whole name with it: for "ab" the
// zero is at i = 2, so 3 bytes are read.
bool ReadCString(ByteReader& r, std::string* out) {
    const size_t start = r.Position();
    const size_t left = r.Remaining();
    for (size_t i = 0; i < left; ++i) {
        if (r.U8() == 0) {
            r.Seek(start);
            *out = r.FixedString(i + 1);
            return r.ok();
        }
    }
    return false;
}

}  // namespace

bool ReadSystemMessage(const uint8_t* data, size_t length, SystemMessage* out) {
    ByteReader r(data, length);
    SystemMessage m;
    m.type = r.U32();
    if (!r.ok()) return false;
    switch (m.type) {
    case DPSYS_CREATEPLAYERORGROUP:
        m.playerType = r.U32();
        m.id = r.U32();
        m.currentPlayers = r.U32();
        if (!r.ok() || !ReadCString(r, &m.shortName) || !ReadCString(r, &m.longName)) return false;
        break;
    case DPSYS_DESTROYPLAYERORGROUP:
        m.playerType = r.U32();
        m.id = r.U32();
        if (!r.ok()) return false;
        break;
    case DPSYS_SESSIONLOST:
        break;
    default:
        return false;
    }
    // Written only after a complete read, so a failure leaves the caller's message untouched.
    if (out) *out = m;
    return true;
}

}  // namespace velmora
