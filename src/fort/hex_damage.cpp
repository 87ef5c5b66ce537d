#include "fort/hex_damage.h"

#include "fort/fort.h"

namespace velmora {

int32_t ApplyHexDamageSpread(Fort* fort, int32_t x, int32_t y, int32_t damage, int, uint8_t attacker) {
    const HexPos pos{uint32_t(x), uint32_t(y)};
    if (!fort || !pos.InGrid() || damage <= 0) return damage > 0 ? damage : 0;
    HexCell& cell = fort->Cell(pos);
    if (!(cell & kHexPresent)) return damage;
    fort->NoteAttacker(attacker);
    const int32_t hp = int32_t(HexHitPoints(cell));
    if (damage < hp) {
        cell = (cell & ~kHexHitPointsMask) | uint32_t(hp - damage);
        return 0;
    }
    cell &= ~kHexHitPointsMask;
    fort->CraterFortHex(pos, 1, 1, 1, 0, attacker, 0);
    return damage - hp;
}

}  // namespace velmora
