// Fortresses: creation from a FortSpec (ops 94-117), design files (118, 119),
// AI movement (125-129) and sounds (130-133).
#include "fort/fort.h"
#include "frontend/front_end_state.h"
#include "game/fort_tuning.h"
#include "platform/base/trunc_to_int.h"
#include "platform/trig/fast_trig.h"
#include "script/ai_steering.h"
#include "script/script_references.h"
#include "script/script_services.h"
#include "script/script_neighbours.h"
#include "script/script_step.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"
#include "world/world_model.h"

namespace velmora {

namespace {

// The requested flags of a created fortress, by the low four bits of the
// kind byte; kinds 6..15 have no row and create nothing.
constexpr uint32_t kFortKindFlags[6] = {0x3fd7ef01, 0x3e586f01, 0x19c3e801, 0x18486801, 0x3ed7ef01, 0x18c3e801};
constexpr uint32_t kAttachViewFlag = 1u << 24;
constexpr uint32_t kOwnerTeamBit = 16;
constexpr uint32_t kNoPlayer = 255;
constexpr uint32_t kSteeringFlag = 0x200;

// The 24 layouts: within each group of eight, bit 0 takes the player from a
// variable, bit 1 the design name from a text reference, bit 2 the position
// from a world-object reference; the group names the second text (none,
// str, text reference).
void CreateFort(ScriptStep& s) {
    ScriptVM& vm = s.vm;
    const int layout = (s.op - 94) % 8;
    const int group = (s.op - 94) / 8;
    int p = 1;
    const char* design;
    if (layout & 2) {
        design = ScriptRefs::GetTextRef(&vm, s.U8(p));
        p += 1;
    } else {
        design = s.Str(p);
        p += 2;
    }
    const uint8_t kind = s.U8(p);
    p += 1;
    uint32_t player;
    if (layout & 1) {
        player = uint32_t(TruncToInt(s.Var(p)));
        p += 2;
    } else {
        player = kind >> 4;
    }
    WorldObject* where = nullptr;
    if (layout & 4) {
        where = ScriptRefs::GetWorldObjectRef(&vm, s.U8(p));
    } else {
        const uint8_t index = s.U8(p);
        if (int32_t(index) >= vm.image->nameCount) s.Fail(ScriptFault::BadName);
        else if (index < vm.image->nameObjects.size()) where = vm.image->nameObjects[index];
    }
    p += 1;
    const uint8_t fortSel = s.U8(p);
    p += 1;
    const char* secondText = nullptr;
    if (group == 1) secondText = s.Str(p);
    if (group == 2) secondText = ScriptRefs::GetTextRef(&vm, s.U8(p));
    if (s.fault != ScriptFault::None) return;
    if ((kind & 15) >= 6) return;

    Fort* fort = TheFortFreeList.first;
    vm.currentFort = fort;
    ScriptRefs::SetFortRef(&vm, fortSel, fort);
    if (!fort) return;
    // The FortSpec's player is the fortress's team, its owner the side id, and
    // the second text the fortress's name.
    FortSpec spec;
    spec.designName = design;
    spec.flags = kFortKindFlags[kind & 15];
    spec.team = player >= 4 ? kNoPlayer : player;
    spec.ownId = uint8_t((spec.flags & kAttachViewFlag) ? (Score ? Score->localPlayer : 0u) : (spec.team | kOwnerTeamBit));
    if (where) {
        spec.x = where->position[0];
        spec.z = where->position[2];
        spec.heading = where->rotation[1];
    }
    // A second text that begins with '+' names no fortress but the design
    // whose units it carries at least (a fortress carried on from an
    // earlier game may lack units the game at hand gives every one).
    if (secondText && secondText[0] == kOrdersDesignMark) spec.ordersDesign = secondText + 1;
    else spec.fortName = secondText;
    TheScriptServices().initFortFromSpec(fort, spec, FortSpawnValue, 0);
}

void SaveFort(ScriptStep& s) {
    const char* name;
    Fort* fort;
    if (s.op == 118) {
        name = s.Str(1);
        fort = ScriptRefs::GetFortRef(&s.vm, s.U8(3));
    } else {
        name = ScriptRefs::GetTextRef(&s.vm, s.U8(1));
        fort = ScriptRefs::GetFortRef(&s.vm, s.U8(2));
    }
    if (fort && name) TheScriptServices().saveFortFile(fort, name);
}

void Move(ScriptStep& s) {
    Fort* fort = s.vm.currentFort;
    if (!fort) return;
    ScriptVM* ai = fort->scriptMachine;
    // 125-128 carry a mode byte; 129 is the opcode alone.
    const uint32_t mode = s.op == 129 ? 0u : s.U8(1);
    switch (s.op) {
    case 125:
        if (ai && ai->targetFort) fort->ai.arrivalFlag = SteerTowardFort(fort, mode);
        return;
    case 126:
        if (ai && ai->secondObject) {
            const WorldObject* o = ai->secondObject;
            fort->ai.arrivalFlag = SteerTowardPoint(fort, mode, o->position, o->rotation[1]);
        }
        return;
    case 127:
        if (ai && ai->secondMovingObject) {
            const float* p = MovingObjectPosition(ai->secondMovingObject);
            const float point[3] = {p[0], p[1], p[2]};
            fort->ai.arrivalFlag = SteerTowardPoint(fort, mode, point, 0.0f);
        }
        return;
    case 128: fort->ai.arrivalFlag = SteerTowardPoint(fort, mode, fort->ai.waypoint, fort->ai.waypointFacing); return;
    default:
        if (fort->effectiveFlags & kSteeringFlag) ChooseTurnAndThrust(fort);
        return;
    }
}

void Sound(ScriptStep& s) {
    ScriptVM& vm = s.vm;
    ScriptServices& services = TheScriptServices();
    const int soundClass = s.U8(1);
    switch (s.op) {
    case 130: services.playSoundClass(soundClass); return;
    case 131:
        if (Fort* fort = ScriptRefs::GetFortRef(&vm, s.U8(2)))
            services.playSoundAt(soundClass, fort->x, TheFortTuning().FlightHeight(), fort->z);
        return;
    case 132:
        if (WorldObject* o = ScriptRefs::GetWorldObjectRef(&vm, s.U8(2)))
            services.playSoundAt(soundClass, o->position[0], o->position[1], o->position[2]);
        return;
    default: {
        FortUnit* unit = ScriptRefs::GetUnitRef(&vm, s.U8(2));
        if (!unit || !unit->fort) return;
        // The unit's world position from its fortress's position and heading.
        const Fort& f = *unit->fort;
        const float c = FastCos(f.heading);
        const float sn = FastCos(f.heading - kHalfPi);
        const float ux = UnitX(unit), uy = UnitY(unit), uz = UnitZ(unit);
        const float x = f.x + c * ux + sn * uz;
        const float y = FortHeight(&f) + uy;
        const float z = f.z + c * uz - sn * ux;
        services.playSoundAt(soundClass, x, y, z);
        return;
    }
    }
}

}  // namespace

void RunFortOp(ScriptStep& s) {
    const uint8_t op = s.op;
    if (op >= 94 && op <= 117) return CreateFort(s);
    if (op == 118 || op == 119) return SaveFort(s);
    if (op >= 125 && op <= 129) return Move(s);
    Sound(s);
}

}  // namespace velmora
