/*
 * Turns a footprint number, a facing and an anchor into grid hexes. All footprints lie in one run
 * of pairs split by terminators; a start index finds each one, and precomputed rotation tables
 * turn its cells. These tables are shared by the whole module and built on first use, and
 * replacing a footprint splices the run and re-indexes it. The previews are filled separately, one
 * walked cell at a time.
 */
#include "unit/footprint.h"

#include <cctype>
#include <string>
#include <vector>

#include "game/game_clock.h"
#include "game/player_view.h"

namespace velmora {

FootprintPreview BodyFootprintPreview;
FootprintPreview AreaFootprintPreview;

namespace {

// The table in use: the built-in one, or a copy with injected footprints.
std::vector<FootprintPair> g_pairs;
int g_start[kFootprintCount + 1] = {};
float g_heights[64] = {};
// [facing][low nibble - 1][high nibble - 1]
int8_t g_rotatedDx[kFacingCount][16][16] = {};
int8_t g_rotatedDy[kFacingCount][16][16] = {};
bool g_built = false;

// Each start is one past the previous terminator: footprints of 2 and 3 pairs have terminators at
// 2 and 6, giving starts 0, 3 and 7. The extra last entry lets the final footprint be measured
// like the others.
void IndexPairs() {
    int k = 0;
    g_start[0] = 0;
    for (int i = 0; i < int(g_pairs.size()) && k < kFootprintCount; ++i)
        if (g_pairs[size_t(i)].flags == 0) g_start[++k] = i + 1;
    // A table short of terminators leaves the rest empty.
    for (; k < kFootprintCount; ++k) g_start[k + 1] = g_start[k];
}

void UseBuiltInTable() {
    g_pairs.assign(kFootprintTable, kFootprintTable + kFootprintPairCount);
    IndexPairs();
}

void EnsureBuilt() {
    if (!g_built) BuildFootprintTables();
}

}  // namespace

// Rows are staggered by half a hex, so the halves must round in fixed directions: up for turnedU,
// down for q, negative values included. Six turns come back to the start: (1,0), (0,1), (-1,1),
// (-1,0), (-1,-1), (0,-1), (1,0).
void TurnFootprintOffset(int* dx, int* dy) {
    const int u = *dy;
    const int v = *dx;
    const int turnedU = v + (u > 0 ? u + 1 : u) / 2;
    const int q = (u <= 0 ? u - 1 : u) / 2;
    const int w = v - u - q;
    const int turnedV = w >= 0 ? w / 2 : -((-w + 1) / 2);  // floor(w / 2)
    *dx = turnedV;
    *dy = turnedU;
}

void BuildFootprintTables() {
    // Pairs already in place, injected ones included, survive a rebuild; only ResetFootprintPairs
    // brings the built-in ones back.
    if (g_pairs.empty()) UseBuiltInTable();
    else IndexPairs();
    for (int h = 0; h < 64; ++h) g_heights[h] = h == 0 ? 0.0f : float((h - 1) * (h - 1)) / 128.0f;
    for (int l = 1; l <= 16; ++l) {
        for (int m = 1; m <= 16; ++m) {
            int dx = l - 8;
            int dy = m - 8;
            for (int f = 0; f < kFacingCount; ++f) {
                // Stored before turning, so facing 0 holds the offset as written and each later
                // facing one turn more.
                g_rotatedDx[f][l - 1][m - 1] = int8_t(dx);
                g_rotatedDy[f][l - 1][m - 1] = int8_t(dy);
                TurnFootprintOffset(&dx, &dy);
            }
        }
    }
    g_built = true;
}

float FootprintHeight(int code) {
    if (code <= 0 || code > 63) return 0.0f;
    EnsureBuilt();
    return g_heights[code];
}

// The pointer goes into the table's vector, so it must not be kept across SetFootprintPairs or
// ResetFootprintPairs, which may replace that storage.
const FootprintPair* FootprintPairs(int index) {
    if (index < 0 || index >= kFootprintCount) return nullptr;
    EnsureBuilt();
    return g_pairs.data() + g_start[index];
}

int FootprintCellCount(int index) {
    if (index < 0 || index >= kFootprintCount) return 0;
    EnsureBuilt();
    // The next start lies one past this footprint's terminator.
    return g_start[index + 1] - g_start[index] - 1 < 0 ? 0 : g_start[index + 1] - g_start[index] - 1;
}

// A refused call leaves the table untouched. The count limit keeps an injected footprint within a
// walk buffer of kFootprintMaxCells.
bool SetFootprintPairs(int index, const FootprintPair* pairs, int count) {
    if (index < 0 || index >= kFootprintCount || count < 0 || count > kFootprintMaxCells) return false;
    if (count > 0 && !pairs) return false;
    for (int k = 0; k < count; ++k)
        if (pairs[k].flags == 0) return false;  // a terminator inside would split the footprint
    // The splice below reads g_start, which is all zero until the tables are built.
    EnsureBuilt();
    // Built in a separate vector, so pairs may point into the current table. Every later footprint
    // shifts, hence the new index; heights and rotations do not depend on the pairs.
    std::vector<FootprintPair> next(g_pairs.begin(), g_pairs.begin() + g_start[index]);
    next.insert(next.end(), pairs, pairs + count);
    next.push_back(FootprintPair{0, 0});
    next.insert(next.end(), g_pairs.begin() + g_start[index + 1], g_pairs.end());
    g_pairs.swap(next);
    IndexPairs();
    return true;
}

void ResetFootprintPairs() {
    UseBuiltInTable();
    BuildFootprintTables();
}

void RotateFootprintOffset(uint8_t cell, int facing, int* dx, int* dy) {
    EnsureBuilt();
    // For example 0x79 has low nibble 9 and high nibble 7, the offset (1, -1).
    const int l = cell & 15;
    const int m = cell >> 4;
    if (facing < 0 || facing >= kFacingCount) facing = 0;
    if (l == 0 || m == 0) {  // outside the table's nibbles: turn step by step
        *dx = l - 8;
        *dy = m - 8;
        for (int k = 0; k < facing; ++k) TurnFootprintOffset(dx, dy);
        return;
    }
    *dx = g_rotatedDx[facing][l - 1][m - 1];
    *dy = g_rotatedDy[facing][l - 1][m - 1];
}

int WalkFootprint(int index, int facing, HexPos anchor, FootprintCell* out, int capacity) {
    if (index < 0 || index >= kFootprintCount || facing < 0 || facing >= kFacingCount || !out) return 0;
    const FootprintPair* pairs = FootprintPairs(index);
    const int count = FootprintCellCount(index);
    int n = 0;
    for (int k = 0; k < count && n < capacity; ++k) {
        int dx = 0;
        int dy = 0;
        RotateFootprintOffset(pairs[k].cell, facing, &dx, &dy);
        // Offsets are written for an even anchor row. From the odd-row anchor (5,3), the offset
        // (0,1) lands on (6,4).
        if ((anchor.y & 1u) && (dy & 1)) dx += 1;
        out[n].pos = HexPos{anchor.x + uint32_t(dx), anchor.y + uint32_t(dy)};
        out[n].flags = pairs[k].flags;
        ++n;
    }
    return n;
}

void RecordPreviewCell(FootprintPreview* preview, HexPos pos, uint8_t flags, int pairIndex, int32_t status) {
    if (!preview || preview->count >= kFootprintPreviewCapacity) return;
    const PlayerView* view = CurrentPlayerView;
    float height = 0.0f;
    // Without a view, or with its toggle off, the cell is still recorded, at height 0 and without
    // blinking.
    if (view && view->footprintCodes) {
        // The selected pair blinks: hidden for six frames of every eight.
        if (uint32_t(pairIndex) == view->footprintCell && (TheGameClock.frameCount & 7u) >= 2u) return;
        height = FootprintHeight(flags & kFootprintHeightMask);
    }
    // A hidden pair takes no entry, so an index into cells is not a pair number.
    FootprintPreviewCell& cell = preview->cells[preview->count++];
    cell.pos = pos;
    cell.height = height;
    cell.status = status;
}

}  // namespace velmora

namespace velmora {

// Only the first dot ends the stem, and a directory would stay in it, so a bare file name is
// expected. Trailing digits go until one character is left: "12.unt" gives "F_1".
int FootprintForModelFile(const char* fileName) {
    if (!fileName) return -1;
    std::string stem;
    for (const char* c = fileName; *c && *c != '.'; ++c)
        if (*c != '_') stem += char(std::toupper(static_cast<unsigned char>(*c)));
    while (stem.size() > 1 && std::isdigit(static_cast<unsigned char>(stem.back()))) stem.pop_back();
    const std::string name = "F_" + stem;
    for (int k = 0; k < kFootprintCount; ++k)
        if (name == kFootprintNames[k]) return k;
    return -1;
}

}  // namespace velmora
