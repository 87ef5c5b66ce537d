/*
 * Moves three fixed-size blocks between global game state and a save: the score statistics, the
 * interface block and the parked fortress. When the score or interface object is absent, packing
 * writes zeros of the full size and restoring still consumes the block, so the stream stays
 * aligned. The checks take their reader by value, which lets a caller test a block and then
 * restore it from the same position.
 */
#include "savegame/save_blocks.h"

#include <cmath>
#include <cstring>

#include "frontend/front_end_state.h"
#include "game/fort_parking.h"
#include "gameui/hud/game_screen_gui.h"
#include "savegame/save_chunk.h"

namespace velmora {

namespace {
constexpr uint8_t kMaxStatisticsSlot = kScorePlayerCount - 1;
constexpr size_t kPlayerBlock = size_t(kScorePlayerCount) * kScoreRecordSize;
constexpr size_t kTeamBlock = size_t(kScoreTeamCount) * kScoreTeamRecordSize;
// Ties the slot byte and both record arrays to the declared size, so a change to either array
// fails to build instead of shifting the file.
static_assert(1 + kPlayerBlock + kTeamBlock == kStatisticsRecordSize);

// Goes through bytes because a cast would convert the number: 1.0 has to become 0x3F800000, not 1.
uint32_t Bits(float f) {
    uint8_t b[4];
    StoreF32LE(b, f);
    return LoadU32LE(b);
}
float FromBits(uint32_t v) {
    uint8_t b[4];
    StoreU32LE(b, v);
    return LoadF32LE(b);
}
}  // namespace

// The zero block stays valid on load, because slot 0 passes the check.
void PackStatisticsBlock(ByteWriter& out) {
    if (!Score) {
        out.Zeros(kStatisticsRecordSize);
        return;
    }
    out.U8(Score->localPlayer);
    out.Append(Score->records, kPlayerBlock);
    out.Append(Score->teamRecords, kTeamBlock);
}

bool CheckStatisticsBlock(ByteReader in) {
    uint8_t slot = in.U8();
    return in.ok() && slot <= kMaxStatisticsSlot && in.Remaining() >= kPlayerBlock + kTeamBlock;
}

// The check runs on a copy of the reader, so a refused block leaves both the reader and the score
// as they were.
bool RestoreStatisticsBlock(ByteReader& in) {
    if (!CheckStatisticsBlock(in)) return false;
    uint8_t slot = in.U8();
    auto players = in.Bytes(kPlayerBlock);
    auto teams = in.Bytes(kTeamBlock);
    if (!Score) return true;
    Score->localPlayer = slot;
    std::memcpy(Score->records, players.data(), kPlayerBlock);
    std::memcpy(Score->teamRecords, teams.data(), kTeamBlock);
    return true;
}

void PackInterfaceBlock(ByteWriter& out) {
    if (!TheGameScreenGui) {
        out.Zeros(kInterfaceRecordSize);
        return;
    }
    TheGameScreenGui->SaveBlock(out);
}

bool RestoreInterfaceBlock(ByteReader& in) {
    // Skips the block, and succeeds only if its full 256 bytes were there.
    if (!TheGameScreenGui) return in.Bytes(kInterfaceRecordSize).size() == kInterfaceRecordSize;
    return TheGameScreenGui->LoadBlock(in);
}

// One flag byte, three bytes of padding and fourteen 32-bit values make 4 + 56 = 60 bytes.
// ReadStartBlock has to follow the same order.
void PackStartBlock(ByteWriter& out) {
    const ParkedFortRecord& p = ParkedFort;
    out.U8(p.pending);
    out.Zeros(3);
    out.F32(p.x);
    out.F32(p.z);
    out.F32(p.heading);
    out.U32(p.requestedFlags);
    out.U32(Bits(p.velocity[0]));
    out.U32(Bits(p.velocity[1]));
    out.U32(Bits(p.turnRate));
    out.U32(Bits(p.appearScale));
    out.U32(p.fortWord);
    out.F32(p.viewDistance);
    out.F32(p.viewPitch);
    out.F32(p.viewAngle);
    out.U32(p.interfaceValues[0]);
    out.U32(p.interfaceValues[1]);
}

namespace {

bool ReadStartBlock(ByteReader& in, ParkedFortRecord* out) {
    // A short block is refused before anything is written to the output record.
    if (in.Remaining() < kStartBlockRecordSize) return false;
    ParkedFortRecord& p = *out;
    p.pending = in.U8();
    (void)in.Bytes(3);
    p.x = in.F32();
    p.z = in.F32();
    p.heading = in.F32();
    p.requestedFlags = in.U32();
    p.velocity[0] = FromBits(in.U32());
    p.velocity[1] = FromBits(in.U32());
    p.turnRate = FromBits(in.U32());
    p.appearScale = FromBits(in.U32());
    p.fortWord = in.U32();
    p.viewDistance = in.F32();
    p.viewPitch = in.F32();
    p.viewAngle = in.F32();
    p.interfaceValues[0] = in.U32();
    p.interfaceValues[1] = in.U32();
    return in.ok();
}

}  // namespace

bool CheckStartBlock(ByteReader in) {
    ParkedFortRecord p;
    if (!ReadStartBlock(in, &p)) return false;
    // Includes the floats stored as raw words, whose bits could just as well spell a NaN. The
    // flags, the fortress word and the interface values are plain integers and are left out.
    for (const float f : {p.x, p.z, p.heading, p.velocity[0], p.velocity[1], p.turnRate, p.appearScale,
                          p.viewDistance, p.viewPitch, p.viewAngle})
        if (!std::isfinite(f)) return false;
    return true;
}

// Reads into a local record first, so a failed read cannot leave ParkedFort half replaced. It does
// not look for NaN or infinity; CheckStartBlock does that.
bool RestoreStartBlock(ByteReader& in) {
    ParkedFortRecord p;
    if (!ReadStartBlock(in, &p)) return false;
    ParkedFort = p;
    return true;
}

}  // namespace velmora
