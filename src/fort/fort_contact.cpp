// Marking the hexes along a fortress-against-fortress contact, and handing
// out the contact damage over them.
#include <algorithm>
#include <cmath>

#include "fort/fort.h"
#include "fort/hex_damage.h"
#include "game/unit_type.h"
#include "platform/base/trunc_to_int.h"
#include "unit/fort_unit.h"

namespace velmora {

namespace {

constexpr uint32_t kContactAlert = 120;

// The segment is in the fortress's own frame. The order of its ends matters: swapping them changes
// which side of the line is accepted.
struct Segment {
    float x0, z0, x1, z1;
};

// Whether a cell centre lies on the inner side of the contact segment
// (all three half-plane values not negative).
bool PassesContactTests(HexCentre c, const Segment& s) {
    const float dx = s.x1 - s.x0;
    const float dz = s.z1 - s.z0;
    const float t1 = (c.z - s.z1) * dx - (c.x - s.x1) * dz;
    const float t2 = (c.z - s.z0 - dx) * dz - (c.x - s.x0 + dz) * dx;
    const float t3 = (c.z - s.z1 - dx) * (s.z0 - s.z1) - (c.x - s.x1 + dz) * (s.x0 - s.x1);
    return t1 >= 0.0f && t2 >= 0.0f && t3 >= 0.0f;
}

// Marks a hex, adds it to the contact sums and spreads to its neighbours by recursion. The hex
// must be present and unmarked; setting the mark before recursing is what ends the spread and
// keeps a hex from being counted twice.
void MarkContactCell(Fort* fort, HexPos pos, const Segment& s) {
    HexCell& cell = fort->Cell(pos);
    cell |= kHexContactMark;
    FortContactState& c = fort->contact;
    const int32_t hp = int32_t(HexHitPoints(cell));
    if (FortUnit* unit = fort->UnitAt(pos)) {
        // A unit may cover several marked hexes, but its hit points and mass count once, while the
        // hit points of each hex are added every time. A unit on three marked hexes ends with a
        // counter of 3.
        if (unit->contactCounter == 0) {
            c.unitHitPoints += TruncToInt(unit->hitPoints);
            if (unit->type) c.unitMassSum += unit->type->mass;
        }
        ++unit->contactCounter;
        c.unitHexHitPoints += hp;
        ++c.unitHexCount;
    } else {
        c.plainHexHitPoints += hp;
        ++c.plainHexCount;
    }
    for (int k = 0; k < kHexDirectionCount; ++k) {
        const HexPos n = StepHexDirection(pos, k);
        if (!fort->IsHexPresent(n) || (fort->Cell(n) & kHexContactMark)) continue;
        if (PassesContactTests(HexCellCentre(n), s)) MarkContactCell(fort, n, s);
    }
}

// Entry point for hexes found by walking the segment. These are marked without the half-plane
// tests, which apply only to the spread from them.
void MarkIfOpen(Fort* fort, HexPos pos, const Segment& s) {
    if (fort->IsHexPresent(pos) && !(fort->Cell(pos) & kHexContactMark)) MarkContactCell(fort, pos, s);
}

void ClearContactMarks(Fort* fort) {
    for (HexCell& cell : fort->hexGrid) cell &= ~kHexContactMark;
}

}  // namespace

// contact.segment must be set first. Besides the marks, this rebuilds the hit point sums, hex
// counts and unit mass sum that the collision response uses.
void Fort::MarkContactHexes(int32_t, int keepMarks) {
    // 1.
    ClearContactMarks(this);
    // The counters must be zero before the walk, or units from an earlier contact would be left
    // out of the sums.
    if (units)
        for (int i = 0; i < units->count; ++i) static_cast<FortUnit*>(units->data[i])->contactCounter = 0;
    FortContactState& c = contact;
    c.unitHitPoints = c.plainHexHitPoints = c.unitHexHitPoints = 0;
    c.plainHexCount = c.unitHexCount = 0;
    c.total = 0;
    // Starting at 1 leaves a contact that touches no unit with some mass in the damage formula.
    c.unitMassSum = 1.0f;
    const Segment s{c.segment[0][0], c.segment[0][1], c.segment[1][0], c.segment[1][1]};
    // 2. Grid steps: rows, and half-hex columns.
    const float y0 = float(TruncToInt((33.0f * HexHalfRowPitch - s.z0) / HexRowPitch));
    const float y1 = float(TruncToInt((33.0f * HexHalfRowPitch - s.z1) / HexRowPitch));
    const float h0 = float(TruncToInt((33.0f * HexHalfSize + s.x0) / HexHalfSize));
    const float h1 = float(TruncToInt((33.0f * HexHalfSize + s.x1) / HexHalfSize));
    // 3. Walk the segment.
    const int n = int(std::max(std::fabs(h1 - h0), std::fabs(y1 - y0)));
    const float stepH = n ? (h1 - h0) / float(n) : 0.0f;
    const float stepY = n ? (y1 - y0) / float(n) : 0.0f;
    const int points = n ? n : 1;
    float h = h0, y = y0;
    for (int i = 0; i < points; ++i, h += stepH, y += stepY) {
        const int32_t row = TruncToInt(y);
        const int32_t column = TruncToInt((h - ((row & 1) ? 1.0f : 0.0f)) * 0.5f);
        // The segment may run outside the 32 by 32 grid; such points are skipped and the walk goes
        // on.
        if (row < 0 || row > 31 || column < 0 || column > 31) continue;
        const HexPos pos{uint32_t(column), uint32_t(row)};
        MarkIfOpen(this, pos, s);
        for (int k = 0; k < kHexDirectionCount; ++k) {
            const HexPos nb = StepHexDirection(pos, k);
            if (nb.InGrid()) MarkIfOpen(this, nb, s);
        }
    }
    // 4.
    c.total = c.unitHitPoints + c.unitHexHitPoints + c.plainHexHitPoints;
    // 5.
    if (!keepMarks) ClearContactMarks(this);
}

// Spreads contact.contactDamage over the hexes still marked, so MarkContactHexes must have run
// with keepMarks set. A paused fortress still notes the attacker and raises the alert.
void Fort::ApplyContactDamage(int kind, uint8_t attacker) {
    NoteAttacker(attacker);
    RaiseAlert(kContactAlert);
    FortContactState& c = contact;
    if (kindFlags & kFortKindContactPaused) {
        c.contactTimer = 0;
        return;
    }
    // Prevents a division by zero when no hex was marked.
    if (c.unitHexCount + c.plainHexCount == 0) c.plainHexCount = 1;
    // Whole-number division: 100 over 7 hexes gives 14 each, and the remaining 2 are dropped.
    const int32_t share = c.contactDamage / (c.unitHexCount + c.plainHexCount);
    int32_t carry = 0;
    for (uint32_t y = 0; y < 32; ++y)
        for (uint32_t x = 0; x < 32; ++x) {
            const HexCell cell = Cell(HexPos{x, y});
            // What one call returns is added to the share of the next marked hex, row by row;
            // whatever is left after the last one is discarded.
            if ((cell & kHexContactMark) && (cell & kHexPresent))
                carry = ApplyHexDamageSpread(this, int32_t(x), int32_t(y), carry + share, kind, attacker);
        }
    c.contactTimer = 0;
}

}  // namespace velmora
