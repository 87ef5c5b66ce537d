#include "fort/fort_balance.h"

#include <algorithm>

#include "fort/fort.h"

namespace velmora {

void UpdateFortBalance(Fort* fort) { UpdateFortMass(fort); }

void UpdateFortMass(Fort* fort) {
    if (!fort) return;
    // A massless fortress (none has been applied a design yet) keeps an
    // inverse of 0 rather than an infinity.
    fort->inverseMass = fort->mass != 0.0f ? 1.0f / fort->mass : 0.0f;
    fort->massFactor = std::max(std::min(fort->mass - 20.0f, 100.0f), 0.0f) * 0.01f;
}

}  // namespace velmora
