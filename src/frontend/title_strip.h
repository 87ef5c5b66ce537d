// The title's strip as the grid device moves it: while the panel grows in
// the front end the strip is revealed down to the panel's top edge, and
// it is put back when the panel closes.
#pragma once

#include <cstdint>

namespace velmora {

void SetTitleStripReveal(int32_t top);
void ResetTitleStrip();
// The title object's part of the device's finish in the front end.
void FinishTitleStrip();

}  // namespace velmora
