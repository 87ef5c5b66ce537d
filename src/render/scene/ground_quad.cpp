/*
 * Stores a height and scale on a quad and counts its draws; the static calls that take a quad
 * ignore a null one.
 */
#include "render/scene/ground_quad.h"

namespace velmora {

GroundQuad::GroundQuad(void*, Fort* ownerFort, void*, void*) : owner(ownerFort) {}

GroundQuad::~GroundQuad() = default;

void GroundQuad::SetHeightAndScale(GroundQuad* quad, float h, float s) {
    if (!quad) return;
    quad->height = h;
    quad->scale = s;
}

void GroundQuad::Draw(GroundQuad* quad, void*, void*, const void*, float, float, float) {
    if (quad) ++quad->drawCount;
}

void GroundQuad::DeleteSharedMatrix(void*) {}

}  // namespace velmora
