/*
 * Holds the constant table of worlds and turns a world number into one of its rows. The rows point
 * at the folder lists defined above them, which have static storage, so a row and its pointers
 * stay valid for the whole run. The lookups fall back to the first row for a number out of range
 * and leave WorldIndex itself unchanged.
 */
#include "render/palette/world_table.h"

namespace velmora {

int32_t WorldIndex = 0;

namespace {

// The closing null is needed because a row carries only a pointer to its list, with no length.
constexpr const char* kGreyvale[] = {".\\models\\greyvale", ".\\models\\terrain", nullptr};
constexpr const char* kCharcoal[] = {".\\models\\charcoal", ".\\models\\terrain", nullptr};
constexpr const char* kTwilight[] = {".\\models\\twilight", ".\\models\\terrain", nullptr};
constexpr const char* kLizard[] = {".\\models\\lizard", ".\\models\\terrain", nullptr};
constexpr const char* kSawtooth[] = {".\\models\\sawtooth", ".\\models\\terrain", nullptr};
constexpr const char* kQueens[] = {".\\models\\Queens", ".\\models\\terrain", nullptr};
constexpr const char* kGlacier[] = {".\\models\\Glacier", ".\\models\\terrain", nullptr};
constexpr const char* kSwallowd[] = {".\\models\\Swallowd", ".\\models\\terrain", nullptr};
constexpr const char* kLavaLake[] = {".\\models\\LavaLake", ".\\models\\terrain", nullptr};
constexpr const char* kMirror[] = {".\\models\\Mirror", ".\\models\\terrain", nullptr};
constexpr const char* kMeadow[] = {".\\models\\Meadow", ".\\models\\terrain", nullptr};
constexpr const char* kCrystal[] = {".\\models\\Crystal", ".\\models\\terrain", nullptr};
constexpr const char* kFort[] = {".\\models\\Fort", ".\\models\\terrain", nullptr};

}  // namespace

// A row's position is its world number (queens is 5, fort is 12), so reordering rows changes what
// an already stored index selects. Raising kWorldCount without adding a row still compiles and
// leaves a row of null pointers.
const WorldTableRow WorldTable[kWorldCount] = {
    {".\\worlds\\greyvale", ".\\aiscript\\greyvale", kGreyvale, "greypal.col"},
    {".\\worlds\\charcoal", ".\\aiscript\\charcoal", kCharcoal, "cbpal.col"},
    {".\\worlds\\twilight", ".\\aiscript\\twilight", kTwilight, "tgpal.col"},
    {".\\worlds\\lizard", ".\\aiscript\\lizard", kLizard, "lbpal.col"},
    {".\\worlds\\sawtooth", ".\\aiscript\\sawtooth", kSawtooth, "srpal.col"},
    {".\\worlds\\queens", ".\\aiscript\\queens", kQueens, "qvpal.col"},
    {".\\worlds\\glacier", ".\\aiscript\\glacier", kGlacier, "gbpal.col"},
    {".\\worlds\\swallowd", ".\\aiscript\\swallowd", kSwallowd, "sdpal.col"},
    {".\\worlds\\lavalake", ".\\aiscript\\lavalake", kLavaLake, "llpal.col"},
    {".\\worlds\\mirror", ".\\aiscript\\mirror", kMirror, "mlpal.col"},
    {".\\worlds\\meadow", ".\\aiscript\\meadow", kMeadow, "mvpal.col"},
    {".\\worlds\\crystal", ".\\aiscript\\crystal", kCrystal, "cppal.col"},
    // The fort world shares the queens' palette.
    {".\\worlds\\fort", ".\\aiscript\\fort", kFort, "qvpal.col"},
};

// Both -1 and 13 give 0, while 12 is kept.
int32_t CurrentWorldIndex() { return WorldIndex >= 0 && WorldIndex < kWorldCount ? WorldIndex : 0; }

const WorldTableRow& CurrentWorldRow() { return WorldTable[CurrentWorldIndex()]; }

// Depends on the argument alone, so a caller can look up another world without switching the
// current one.
const WorldTableRow& WorldRowOf(int32_t world) { return WorldTable[world >= 0 && world < kWorldCount ? world : 0]; }

}  // namespace velmora
