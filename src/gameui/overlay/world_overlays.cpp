#include "gameui/overlay/world_overlays.h"

namespace velmora {

void CreateHexQuadMatrix() {}
void BuildHexQuads() {}
void SelectDrawPolarLine(int) {}
void CreateOverlayLineBatch() {}

}  // namespace velmora
