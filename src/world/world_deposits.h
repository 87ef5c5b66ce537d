// The world's deposits: the ore objects that carry a health controller.
// A deposit counts while its hit points and its salvage are both non-zero;
// taking from it is damage to its controller, which sheds the resources.
#pragma once

namespace velmora {

struct StructureHealth;

inline constexpr float kNoDepositDistance = 1000000.0f;

// The live deposit nearest to (x, z) in the plane, with its distance;
// null (distance kNoDepositDistance) when there is none.
StructureHealth* NearestDeposit(float x, float z, float* distance);

// Every live deposit gives up `amount` at the point, in full within
// `inner` of it (planar) and falling off linearly to nothing at `outer`.
void TakeFromDeposits(const float point[3], float amount, float inner, float outer);

}  // namespace velmora
