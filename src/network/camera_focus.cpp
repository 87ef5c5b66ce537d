/*
 * Keeps the last reported ground point of each player's camera, in four rows, and uses these
 * points to decide who is sent a sound. SendCameraFocusPoint sends this machine's point, and the
 * focus handler on the receiving machine stores it in the focus rows of its game. SendSound reads
 * those rows and sends to the active ones in range, and the sound handler plays what arrives. A
 * row counts for sounds only while SetPlayerCameraActive has it switched on.
 */
#include "network/camera_focus.h"

#include <cmath>

#include "network/game_message_handlers.h"
#include "network/net_game_links.h"
#include "network/net_game_object.h"
#include "network/net_session.h"
#include "platform/base/byte_io.h"
#include "platform/base/trace.h"
#include "platform/sound/game_sound.h"

namespace velmora {

namespace {

class SoundHandler final : public NetMessageHandler {
public:
    int Handle(NetSession*, const uint32_t*, const uint32_t*, uint32_t, const uint8_t* data, size_t length) override {
        // The payload is a u16 sound id and three floats, 2 + 3 * 4 = 14 bytes, laid out as
        // SendSound builds it.
        if (length != 14) {
            Trace("Sound message of %zu bytes refused.\n", length);
            return 0;
        }
        const float x = LoadF32LE(data + 2), y = LoadF32LE(data + 6), z = LoadF32LE(data + 10);
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return 0;
        // Played here only: a sound from the network is not sent on.
        GameSound().PlaySoundAt(int(LoadU16LE(data)), x, y, z, true);
        return 1;
    }
};

// The sender's point goes into the focus rows of the game this session
// belongs to, whether or not the row is switched on yet.
class CameraFocusHandler final : public NetMessageHandler {
public:
    int Handle(NetSession* session, const uint32_t*, const uint32_t*, uint32_t, const uint8_t* data,
               size_t length) override {
        // The length is tested before data[0] is read; the 9 bytes are the row, 0 to 3, and two
        // floats.
        if (!data || length != 9 || data[0] >= 4) {
            Trace("Camera focus of %zu bytes refused.\n", length);
            return 0;
        }
        const float x = LoadF32LE(data + 1), z = LoadF32LE(data + 5);
        if (!std::isfinite(x) || !std::isfinite(z)) return 0;
        NetGame* game = NetGameOfSession(session);
        if (!game) return 0;
        CameraFocusSlot& row = NetGameFocus(game)[data[0]];
        // Only the point is written: active belongs to SetPlayerCameraActive, so a message does
        // not switch a row on.
        row.x = x;
        row.z = z;
        return 1;
    }
};

}  // namespace

NetMessageHandler* MakeCameraFocusHandler() { return new CameraFocusHandler; }
NetMessageHandler* MakeSoundHandler() { return new SoundHandler; }

void SetPlayerCameraActive(NetGame* game, int32_t row, bool active) {
    if (!game || row < 0 || row >= 4) return;
    NetGameFocus(game)[row] = CameraFocusSlot{uint8_t(active ? 1 : 0), 0.0f, 0.0f};
}

int SendCameraFocusPoint(NetGame* game, PlayerMask mask, float x, float z) {
    NetSession* session = NetGameSession(game);
    if (!session) return 0;
    const int32_t row = session->Players().GetLocalPlayerIndex();
    if (row < 0 || row >= 4) return 0;
    uint8_t p[9];
    p[0] = uint8_t(row);
    StoreF32LE(p + 1, x);
    StoreF32LE(p + 5, z);
    return NetSend(session, mask, GetWireType(kCameraFocusIndex), p, sizeof p, false, nullptr);
}

int SendSound(NetGame* game, uint16_t soundId, float x, float y, float z, float range, bool reliable) {
    NetSession* session = NetGameSession(game);
    if (!session) return 0;
    const CameraFocusSlot* focus = NetGameFocus(game);
    const int32_t own = session->Players().GetLocalPlayerIndex();
    PlayerMask mask = 0;
    for (int32_t row = 0; row < 4; ++row) {
        const CameraFocusSlot& e = focus[row];
        if (row == own || !e.active) continue;
        const float dx = x - e.x, dz = z - e.z;
        // Squares are compared, so no root is needed, and height plays no part: with range 10, a
        // focus 6 and 8 away gives 36 + 64 = 100 and still counts.
        if (dx * dx + dz * dz <= range * range) mask |= RowLevelMask(row, 1);
    }
    if (mask == 0) return 1;
    uint8_t p[14];
    StoreU16LE(p, soundId);
    StoreF32LE(p + 2, x);
    StoreF32LE(p + 6, y);
    StoreF32LE(p + 10, z);
    return NetSend(session, mask, GetWireType(kSoundIndex), p, sizeof p, reliable, nullptr);
}

}  // namespace velmora
