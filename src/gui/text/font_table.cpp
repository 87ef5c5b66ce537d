/*
 * Turns a font id into the place of its art and its spacing, and an id into a smaller one for
 * narrow screens. Both lookups accept every int: an id outside the table gets the undefined kNone
 * or comes back unchanged.
 */
#include "gui/text/font_table.h"

namespace velmora {
namespace {

constexpr FontDefinition A(int32_t entry, uint8_t gap, int8_t extra, uint8_t space) {
    return FontDefinition{true, 0, entry, gap, extra, space};
}
constexpr FontDefinition B(int32_t entry, uint8_t gap, int8_t extra, uint8_t space) {
    return FontDefinition{true, 1, entry, gap, extra, space};
}
constexpr FontDefinition kNone{};

// The position in the array is the font id, so the kNone places must stay to keep later ids in
// step.
constexpr FontDefinition kFonts[MAX_FONT_COUNT] = {
    A(95, 1, 0, 12),   A(191, 1, 0, 12),  kNone,            kNone,
    A(287, 1, 0, 12),  A(383, 1, 0, 8),   A(479, 1, 0, 8),  A(575, 1, 0, 6),
    B(607, 1, 0, 6),   kNone,             A(967, 2, 1, 7),  A(1065, 2, 1, 7),
    A(1163, 2, 1, 7),  A(673, 2, 1, 6),   A(771, 2, 1, 6),  A(869, 2, 1, 6),
    B(97, 1, 1, 5),    B(195, 1, 1, 5),   B(293, 1, 1, 5),  B(317, 1, 1, 6),
    B(415, 0, 0, 10),  B(511, 1, 0, 6),   B(703, 1, 0, 8),  B(799, 1, 0, 6),
};

}  // namespace

const FontDefinition& FontDefinitionOf(int id) {
    if (id < 0 || id >= MAX_FONT_COUNT) return kNone;
    return kFonts[id];
}

// One step, not a chain: 0 gives 5, while 5 itself gives 10, so a second call can shrink the font
// again.
int NarrowScreenFont(int id) {
    switch (id) {
        case 0:
        case 2:
        case 3: return 5;
        case 1: return 6;
        case 4: return 22;
        case 5:
        case 7:
        case 22: return 10;
        case 6:
        case 8: return 11;
        case 10:
        case 12: return 13;
        case 11: return 14;
        case 13:
        case 15: return 16;
        case 14: return 17;
        default: return id;
    }
}

}  // namespace velmora
