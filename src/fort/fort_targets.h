// References between fortresses. Least version until alerts, attackers and
// script targets are built.
#pragma once

namespace velmora {

struct Fort;

// Drops every reference `fort` holds to `other` (another fortress is reset).
void ForgetFort(Fort* fort, Fort* other);

}  // namespace velmora
