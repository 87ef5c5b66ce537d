// Which unit types a player is offered to build, and from which tech
// level: one rule for the building lists, the view's build selection, the
// placement in the view, the information panel and the builder's tech
// steps.
#pragma once

#include <cstdint>

namespace velmora {

struct UnitType;

// A type a player may pick and place: marked buildable, not a command
// unit (kinds 8..12: a fortress has exactly one, at its core, chosen by
// its command level), not one of the kinds 120..125 (structures that no
// list offers) and of a build class a list shows (6 and 7 are none).
bool IsOfferedUnitType(const UnitType& type);

// Whether a fortress of this tech level builds the type: the level must
// exceed the type's own tech value.
bool TechLevelBuilds(float fortTechLevel, const UnitType& type);

// The lowest whole tech level of a fortress that builds the type, shown to
// the player as the type's tech level (a value of 2 is placed from level
// 3; 2.5 also from 3).
int32_t UnitTypeBuildLevel(const UnitType& type);

}  // namespace velmora
