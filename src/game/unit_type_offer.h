// Which unit types a player is offered to build, and from which tech
// level. Which types: one rule for the building lists, the view's build
// selection and the placement in the view. From which level: two
// comparisons, not one.
//  - The building lists of the selection tree (TechLevelLists) list a type
//    once the fortress's level reaches the type's tech value.
//  - The view's build selection, the placement in the view, the level the
//    information panel shows and the builder's tech step down
//    (TechLevelBuilds, UnitTypeBuildLevel) need the level above it.
// So a type whose value equals the fortress's level (3 on a level-3
// fortress) is listed, and picking it in the list selects it, but the
// view's category keys step past it, placing it is refused, and the panel
// shows it at level 4. (The check of a fortress design as it is loaded
// keeps a unit whose value does not exceed the design's level, as the
// lists do: fort/fort_design_check.cpp.)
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

// Whether a building list whose tech limit is this (the fortress's level;
// in the builder a limit above every level) lists the type: the type's
// value must not exceed it, one level earlier than TechLevelBuilds.
bool TechLevelLists(float listTechLimit, const UnitType& type);

// The lowest whole tech level of a fortress that builds the type, shown to
// the player as the type's tech level (a value of 2 is placed from level
// 3; 2.5 also from 3).
int32_t UnitTypeBuildLevel(const UnitType& type);

// The whole tech level a fortress stands at: its level with any fraction
// counted as a step up (a career mission's 0.11 is level 1, 2.21 level 3),
// the level its design is checked at and the one the information panel
// shows. Not a number gives 0.
int32_t FortWholeTechLevel(float techLevel);

}  // namespace velmora
