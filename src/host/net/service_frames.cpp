/*
 * Turns the service's messages into bytes and back. Each Write function appends its fields in a
 * fixed order and hands the buffer over; ReadServiceFrame picks the fields to expect by the
 * leading kind byte and takes them in that same order. The Put and Get helpers pair up for parts
 * several frames share, so a change of order or width on one side needs the same on the other.
 * Reads run on past a short field and ok() is asked later, before a frame is handed out.
 */
#include "host/net/service_frames.h"

#include "platform/base/byte_io.h"
#include "platform/base/trace.h"

namespace velmora {

std::string ServiceName(const char* s) {
    if (!s) return {};
    std::string n(s);
    return n.size() > kMaxNameLength ? n.substr(0, kMaxNameLength) : n;
}

namespace {

void PutGuid(ByteWriter& w, const Guid& g) {
    w.U32(g.data1);
    w.U16(g.data2);
    w.U16(g.data3);
    w.Append(g.data4, sizeof g.data4);
}

Guid GetGuid(ByteReader& r) {
    Guid g;
    g.data1 = r.U32();
    g.data2 = r.U16();
    g.data3 = r.U16();
    r.Read(g.data4, sizeof g.data4);
    return g;
}

// Cuts to kMaxNameLength so that the length fits its one byte: a name of 300 characters goes out
// as the count 255 and its first 255 characters.
void PutName(ByteWriter& w, const std::string& s) {
    const size_t n = s.size() < kMaxNameLength ? s.size() : kMaxNameLength;
    w.U8(uint8_t(n));
    w.Append(s.data(), n);
}

// The bytes are checked to be there before they are copied. A zero byte inside is refused, as the
// name would end early for code that takes it as a C string.
bool GetName(ByteReader& r, std::string* out) {
    const uint8_t n = r.U8();
    auto bytes = r.Bytes(n);
    if (!r.ok()) return false;
    out->assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return out->find('\0') == std::string::npos;
}

// The kind goes before the magic because the reader decides by it whether a header follows at all.
void PutHeader(ByteWriter& w, FrameKind kind) {
    w.U8(uint8_t(kind));
    w.U32(kServiceMagic);
    w.U16(kServiceVersion);
}

void PutSession(ByteWriter& w, const SessionInfo& s) {
    PutGuid(w, s.instance);
    PutGuid(w, s.application);
    w.U32(s.maxPlayers);
    w.U32(s.currentPlayers);
    w.U32(s.flags);
    w.U32(s.hostPlayer);
    w.U16(s.port);
    PutName(w, s.name);
    // The count sent is the cut one, so that it matches the entries that follow; GetSession
    // refuses a count above kMaxMembers.
    const size_t n = s.members.size() < kMaxMembers ? s.members.size() : kMaxMembers;
    w.U16(uint16_t(n));
    for (size_t i = 0; i < n; ++i) {
        const RosterEntry& m = s.members[i];
        w.U32(m.id);
        w.U8(m.group ? 1 : 0);
        PutName(w, m.shortName);
        PutName(w, m.longName);
    }
}

bool GetSession(ByteReader& r, SessionInfo* s) {
    s->instance = GetGuid(r);
    s->application = GetGuid(r);
    s->maxPlayers = r.U32();
    s->currentPlayers = r.U32();
    s->flags = r.U32();
    s->hostPlayer = r.U32();
    s->port = r.U16();
    if (!GetName(r, &s->name)) return false;
    const uint16_t n = r.U16();
    // Each member takes at least 7 bytes (id, kind, two empty names).
    if (!r.ok() || n > kMaxMembers || n > r.Remaining() / 7) return false;
    // Sized only after the count was held against the bytes left: with 20 bytes remaining a count
    // of 3 is refused, since 20 / 7 gives 2.
    s->members.resize(n);
    for (RosterEntry& m : s->members) {
        m.id = r.U32();
        const uint8_t kind = r.U8();
        if (kind > 1) return false;
        m.group = kind == 1;
        if (!GetName(r, &m.shortName) || !GetName(r, &m.longName)) return false;
    }
    return r.ok();
}

}  // namespace

std::vector<uint8_t> WriteHelloFrame(const Guid& application, uint32_t hundredBaud) {
    ByteWriter w;
    PutHeader(w, FrameKind::kHello);
    PutGuid(w, application);
    w.U32(hundredBaud);
    return w.Take();
}

std::vector<uint8_t> WriteWelcomeFrame(const SessionInfo& session, uint32_t hundredBaud) {
    ByteWriter w;
    // The kind alone, without magic or version: the reader asks for those in hello, probe and
    // answer frames only.
    w.U8(uint8_t(FrameKind::kWelcome));
    PutSession(w, session);
    w.U32(hundredBaud);
    return w.Take();
}

std::vector<uint8_t> WriteRefuseFrame(HRESULT result) {
    ByteWriter w;
    w.U8(uint8_t(FrameKind::kRefuse));
    w.I32(result);
    return w.Take();
}

std::vector<uint8_t> WriteCreateFrame(const std::string& shortName, const std::string& longName) {
    ByteWriter w;
    w.U8(uint8_t(FrameKind::kCreate));
    PutName(w, shortName);
    PutName(w, longName);
    return w.Take();
}

std::vector<uint8_t> WriteCreatedFrame(HRESULT result, uint32_t id) {
    ByteWriter w;
    w.U8(uint8_t(FrameKind::kCreated));
    w.I32(result);
    w.U32(id);
    return w.Take();
}

std::vector<uint8_t> WriteRosterAddFrame(const RosterEntry& member) {
    ByteWriter w;
    w.U8(uint8_t(FrameKind::kRosterAdd));
    w.U32(member.id);
    w.U8(member.group ? 1 : 0);
    PutName(w, member.shortName);
    PutName(w, member.longName);
    return w.Take();
}

std::vector<uint8_t> WriteRosterRemoveFrame(uint32_t id) {
    ByteWriter w;
    w.U8(uint8_t(FrameKind::kRosterRemove));
    w.U32(id);
    return w.Take();
}

std::vector<uint8_t> WriteDataFrame(uint32_t to, const uint8_t* payload, size_t length) {
    ByteWriter w;
    w.U8(uint8_t(FrameKind::kData));
    w.U32(to);
    w.Append(payload, length);
    return w.Take();
}

// Kind, from and to take 1 + 4 + 4 bytes, the 9 that kDeliverFrameHeader states and the reported
// capabilities count: a field added here must be added there.
std::vector<uint8_t> WriteDeliverFrame(uint32_t from, uint32_t to, const uint8_t* payload, size_t length) {
    ByteWriter w;
    w.U8(uint8_t(FrameKind::kDeliver));
    w.U32(from);
    w.U32(to);
    w.Append(payload, length);
    return w.Take();
}

std::vector<uint8_t> WriteRemovedFrame() { return {uint8_t(FrameKind::kRemoved)}; }

std::vector<uint8_t> WriteDestroyOwnFrame(uint32_t id) {
    ByteWriter w;
    w.U8(uint8_t(FrameKind::kDestroyOwn));
    w.U32(id);
    return w.Take();
}

std::vector<uint8_t> WriteProbeFrame(const Guid& application) {
    ByteWriter w;
    PutHeader(w, FrameKind::kProbe);
    PutGuid(w, application);
    return w.Take();
}

std::vector<uint8_t> WriteAnswerFrame(const SessionInfo& session) {
    ByteWriter w;
    PutHeader(w, FrameKind::kAnswer);
    PutSession(w, session);
    return w.Take();
}

// Parses into a local frame and copies it out only on success, so `out` is untouched on failure
// and may be null for a check alone. The payload is not copied: `data` must outlive its use.
bool ReadServiceFrame(const uint8_t* data, size_t length, size_t maxPayload, ServiceFrame* out) {
    ByteReader r(data, length);
    ServiceFrame f;
    f.kind = FrameKind(r.U8());
    // An empty datagram leaves here, ahead of the trace below, which reads data[0].
    if (!r.ok()) return false;
    bool good = true;
    auto header = [&] {
        const uint32_t magic = r.U32();
        const uint16_t version = r.U16();
        return r.ok() && magic == kServiceMagic && version == kServiceVersion;
    };
    // The link speed that ends a hello or a welcome, when there is one.
    auto speed = [&] {
        // Too few bytes for a speed is no error: it stays 0, as not told. A speed of 100 is raised
        // to 144, and 1000001 becomes 0.
        if (!r.ok() || r.Remaining() < 4) return;
        const uint32_t hundredBaud = r.U32();
        f.hundredBaud = hundredBaud == 0 || hundredBaud > kMostLinkHundredBaud ? 0
                        : hundredBaud < kLeastLinkHundredBaud           ? kLeastLinkHundredBaud
                                                                         : hundredBaud;
    };
    auto rest = [&] {
        // The payload has no length field: it is whatever the datagram has left, and an empty one
        // is refused like one over maxPayload.
        f.payloadLength = r.Remaining();
        f.payload = data + r.Position();
        return f.payloadLength > 0 && f.payloadLength <= maxPayload;
    };
    switch (f.kind) {
    case FrameKind::kHello:
    case FrameKind::kProbe:
        good = header();
        f.application = GetGuid(r);
        if (f.kind == FrameKind::kHello) speed();
        break;
    case FrameKind::kWelcome:
        good = GetSession(r, &f.session);
        speed();
        break;
    case FrameKind::kAnswer:
        good = header() && GetSession(r, &f.session);
        break;
    case FrameKind::kRefuse:
        f.result = r.I32();
        break;
    case FrameKind::kCreate:
        good = GetName(r, &f.member.shortName) && GetName(r, &f.member.longName);
        break;
    case FrameKind::kCreated:
        f.result = r.I32();
        f.id = r.U32();
        break;
    case FrameKind::kRosterAdd: {
        f.member.id = r.U32();
        const uint8_t kind = r.U8();
        good = kind <= 1 && GetName(r, &f.member.shortName) && GetName(r, &f.member.longName);
        f.member.group = kind == 1;
        break;
    }
    case FrameKind::kRosterRemove:
    case FrameKind::kDestroyOwn:
        f.id = r.U32();
        break;
    case FrameKind::kData:
        f.to = r.U32();
        good = r.ok() && rest();
        break;
    case FrameKind::kDeliver:
        f.from = r.U32();
        f.to = r.U32();
        good = r.ok() && rest();
        break;
    case FrameKind::kRemoved:
        break;
    default:
        good = false;
        break;
    }
    // Cases that only read numbers leave `good` true, so a refuse or roster remove frame cut short
    // is caught by ok() here.
    if (!good || !r.ok()) {
        Trace("Service frame of kind 0x%02X and %zu bytes dropped.\n", unsigned(data[0]), length);
        return false;
    }
    if (out) *out = f;
    return true;
}

}  // namespace velmora
