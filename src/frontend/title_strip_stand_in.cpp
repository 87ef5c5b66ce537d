// Least version until the title is built: the strip is not drawn, so
// there is nothing to reveal or put back.
#include "frontend/title_strip.h"

namespace velmora {

void SetTitleStripReveal(int32_t) {}
void ResetTitleStrip() {}
void FinishTitleStrip() {}

}  // namespace velmora
