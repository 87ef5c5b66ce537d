/*
 * Holds the single table of shadow routines that fortress code calls through, filled at first with
 * do-nothing routines so that a call through any slot is valid before others are installed.
 */
#include "fort/fort_ground_shadow.h"

#include "platform/base/link_registry.h"

namespace velmora {

namespace {
GroundQuad* CreateNone(Fort*) { return nullptr; }
int32_t RebuildNone(GroundQuad*) { return 0; }
int32_t DrawNone(GroundQuad*, HostD3DDevice*, const float*) { return 0; }
// Nulls the caller's pointer although there is nothing to delete, keeping the promise of the
// destroy slot.
void DestroyNone(GroundQuad*& quad) { quad = nullptr; }
void InputsNone(const GroundQuad*, const float*, DrawingInputs&) {}
constexpr FortShadowCalls kNoShadow = {&CreateNone, &RebuildNone, &DrawNone, &DestroyNone, &InputsNone};
// Constant-initialised: the game frame installs its routines while the
// program's globals are built.
FortShadowCalls g_calls = kNoShadow;

// Pairs each slot with its kNoShadow default; a slot added to the table needs its own entry here.
const LinkTableRegistration kFortShadowLinkTable("FortShadowCalls", [] {
    return LinkSlotList{VELMORA_LINK_SLOT(g_calls, kNoShadow, create), VELMORA_LINK_SLOT(g_calls, kNoShadow, rebuild),
                        VELMORA_LINK_SLOT(g_calls, kNoShadow, draw), VELMORA_LINK_SLOT(g_calls, kNoShadow, destroy),
                        VELMORA_LINK_SLOT(g_calls, kNoShadow, inputs)};
});
}  // namespace

// The reference is mutable: assigning a slot through it changes what later callers run.
FortShadowCalls& TheFortShadowCalls() { return g_calls; }

}  // namespace velmora
