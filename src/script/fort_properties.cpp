// The Fort rows of the script variables (ids 0x40-0xba): the AI steering
// goals, resources, position and motion values, unit sums and counts, the
// bearings and distances to the machine's other references, the alarm, the
// flag words and the Fort's own AI machine.
#include <array>
#include <cmath>

#include "fort/fort.h"
#include "fort/fort_resources.h"
#include "fort/fort_targets.h"
#include "game/game_clock.h"
#include "game/player_view.h"
#include "game/unit_data.h"
#include "platform/base/trunc_to_int.h"
#include "platform/trig/fast_trig.h"
#include "platform/trig/vector_math.h"
#include "script/ai_steering.h"
#include "script/property_rows.h"
#include "script/script_neighbours.h"
#include "script/script_references.h"
#include "script/script_services.h"
#include "script/script_vm.h"
#include "world/world_model.h"

namespace velmora {

namespace {

// Rows that read through a reference give this when the reference is null, so a distance or
// bearing of 0 can also mean that there is nothing to measure to.
constexpr float kDefault = 0.0f;
constexpr int kAlarmSound = 154;
// The span is both the time a fresh alarm starts with and the upper limit of what AlarmRemaining
// returns.
constexpr int32_t kAlarmSpanMs = 10000;
constexpr uint32_t kAlarmFlag = 0x800;  // of the kind flag word
// Without units the preferred-target row reads past every build class.
constexpr float kNoTargetUnitClass = 10.0f;

// Truncates toward zero first and then keeps the low eight bits, so 2.9 stores 2, 300 stores 44
// (300 - 256) and -1 stores 255.
uint8_t LowByte(float v) { return uint8_t(TruncToInt(v)); }
float Flag(bool set) { return set ? 1.0f : kDefault; }

using FortRow = FortPropertyRow;

// The member is a template argument, so the two lambdas capture nothing and every field gets its
// own getter and setter. The value passes through unchanged, without a range check.
template <float FortAiSteering::*F>
constexpr FortRow AiF32() {
    return {[](ScriptVM&, Fort& f) { return f.ai.*F; }, [](ScriptVM&, Fort& f, float v) { f.ai.*F = v; }};
}
// The read goes through int32_t, so an unsigned field holding 0xffffffff reads as -1. A float
// holds whole numbers exactly only up to 2^24, so 16777217 reads back as 16777216; a write drops
// the fraction.
template <typename T, T FortAiSteering::*F>
constexpr FortRow AiInt() {
    return {[](ScriptVM&, Fort& f) { return float(int32_t(f.ai.*F)); },
            [](ScriptVM&, Fort& f, float v) { f.ai.*F = T(TruncToInt(v)); }};
}
template <float Fort::*F>
constexpr FortRow F32() {
    return {[](ScriptVM&, Fort& f) { return f.*F; }, [](ScriptVM&, Fort& f, float v) { f.*F = v; }};
}
// A null setter is how this table marks a row that has no write.
template <float Fort::*F>
constexpr FortRow F32ReadOnly() {
    return {[](ScriptVM&, Fort& f) { return f.*F; }, nullptr};
}
template <typename T, T Fort::*F>
constexpr FortRow Int() {
    return {[](ScriptVM&, Fort& f) { return float(int32_t(f.*F)); },
            [](ScriptVM&, Fort& f, float v) { f.*F = T(TruncToInt(v)); }};
}
// An element of a float array of the Fort.
template <auto Array, int N>
constexpr FortRow F32At() {
    return {[](ScriptVM&, Fort& f) { return (f.*Array)[N]; }, [](ScriptVM&, Fort& f, float v) { (f.*Array)[N] = v; }};
}
template <auto Array, int N>
constexpr FortRow IntAt() {
    return {[](ScriptVM&, Fort& f) { return float((f.*Array)[N]); },
            [](ScriptVM&, Fort& f, float v) { (f.*Array)[N] = TruncToInt(v); }};
}
// A bit of the requested flags, read back from the effective flags (which
// the derivation may mask).
template <uint32_t Bit>
constexpr FortRow EffectiveFlag() {
    // Reads and writes touch different words: the write changes the request, the read shows what
    // the derivation made of it. A script that writes 1 can therefore read 0 afterwards.
    return {[](ScriptVM&, Fort& f) { return Flag(f.effectiveFlags & Bit); },
            [](ScriptVM&, Fort& f, float v) {
                // The float is tested without truncation, so 0.5 and -1 both set the bit, unlike
                // the integer rows, where 0.5 becomes 0.
                if (v != 0.0f) f.requestedFlags |= Bit;
                else f.requestedFlags &= ~Bit;
                // Has to follow the change of the request; without it the effective word would
                // still reflect the old request.
                f.UpdateFlags();
            }};
}
// Reads the request itself, so the script gets back what it asked for even where the effective bit
// is masked. The borrowed setter still refreshes the effective flags.
template <uint32_t Bit>
constexpr FortRow RequestedFlag() {
    return {[](ScriptVM&, Fort& f) { return Flag(f.requestedFlags & Bit); }, EffectiveFlag<Bit>().set};
}
template <int N>
constexpr FortRow AiMachineVariable() {
    // The variables are those of the Fort's own AI machine, not of the machine running the script,
    // whose parameter is ignored. N is checked against that machine's variableCount: with a count
    // of 2, variables 2 and 3 read 0 and writes to them are dropped.
    return {[](ScriptVM&, Fort& f) {
                ScriptVM* ai = f.scriptMachine;
                return ai && N < ai->variableCount ? ai->variables[N] : kDefault;
            },
            [](ScriptVM&, Fort& f, float v) {
                ScriptVM* ai = f.scriptMachine;
                if (ai && N < ai->variableCount) ai->variables[N] = v;
            }};
}
template <int N>
constexpr FortRow AiMachinePanelByte() {
    // As with the variables, this reaches into the Fort's own machine; a Fort without one reads 0
    // and ignores the write.
    return {[](ScriptVM&, Fort& f) { return f.scriptMachine ? FromI8(f.scriptMachine->panelStateBytes[N]) : kDefault; },
            [](ScriptVM&, Fort& f, float v) {
                if (f.scriptMachine) f.scriptMachine->panelStateBytes[N] = LowByte(v);
            }};
}
// A waypoint coordinate: writing it drops the planned route.
template <int N>
constexpr FortRow Waypoint() {
    return {[](ScriptVM&, Fort& f) { return f.ai.waypoint[N]; },
            [](ScriptVM&, Fort& f, float v) {
                f.ai.waypoint[N] = v;
                // Runs for each coordinate separately and even when the value is unchanged, so a
                // script that sets x, y and z resets the route three times. Writing the facing
                // (0x57) leaves the route alone.
                f.ai.ResetRoute();
            }};
}

// The camera of the view that follows the Fort jumps with it.
void SnapFollowingView(Fort& f) {
    if (CurrentPlayerView && CurrentPlayerView->followed == &f) CurrentPlayerView->Snap();
}

// The bearing of (bx, bz) seen from (ax, az) relative to a heading, in [-pi, pi).
float Bearing(float ax, float az, float heading, float bx, float bz) {
    // The x difference comes first, so angle 0 points along +z and a quarter turn along +x,
    // matching SetSpeed. From (0, 0) with heading 0, a point at (10, 0) has angle pi/2 and the
    // result is -pi/2; a result of 0 means straight ahead.
    float a = FastAtan2(bx - ax, bz - az);
    WrapAngle(a);
    float d = heading - a;
    // The difference of two wrapped angles can leave the range again: heading 3 and angle -3 give
    // 6, which wraps to about -0.28, the short way round.
    WrapAngle(d);
    return d;
}


// 0x7c and 0x7e: along the routes with the route-distance flag, else straight.
float FortDistanceTo(const Fort& f, float bx, float bz) {
    // The straight distance uses x and z only. The route gets the flight height at both ends, so a
    // height stored in the waypoint never affects the result.
    if (f.ai.routeDistanceFlag == 0) return GroundDistance(f.x, f.z, bx, bz);
    const float h = TheFortTuning().FlightHeight();
    return RouteDistance(f.x, h, f.z, bx, h, bz);
}

template <int BuildClass>
constexpr FortRow UnitsOfClass() {
    // Counts afresh on each read by walking all the unit slots. Empty slots and units without a
    // type are skipped, so the classes together can come to less than row 0x8a.
    return {[](ScriptVM&, Fort& f) {
                int n = 0;
                for (int i = 0; i < FortUnitCount(&f); ++i) {
                    const FortUnit* u = FortUnitAt(&f, i);
                    if (u && u->type && BuildClassOf(u->type) == BuildClass) ++n;
                }
                return float(n);
            },
            nullptr};
}

// Gives 1 when nothing is queued or at least one queued unit can be paid for; 0 means that orders
// exist and none of them is affordable. The orders are tested one by one, not as a total.
float BuildAffordability(ScriptVM&, Fort& f) {
    if (f.buildOrderCount <= 0) return 1.0f;
    // Keeps the loop inside buildOrders even if the stored count is larger than the array.
    const int count = f.buildOrderCount < kFortBuildOrderCapacity ? f.buildOrderCount : kFortBuildOrderCapacity;
    for (int i = 0; i < count; ++i)
        if (CanAffordUnit(&f, f.buildOrders[i].type)) return 1.0f;
    return kDefault;
}

// Replaces the whole velocity with v along the current heading, so any sideways motion is lost and
// a negative v moves backwards. With heading pi/2 and v = 10, x gets cos(0) * 10 = 10 and z about
// 0. The speed field that row 0x60 reads is not written here.
void SetSpeed(ScriptVM&, Fort& f, float v) {
    // The table sine is the cosine a quarter turn back.
    f.velocityX = FastCos(f.heading - 1.5707964f) * v;
    f.velocityZ = FastCos(f.heading) * v;
}

// A fraction of the summed maximum, not a hit point total; the test avoids dividing by zero when
// the maximum is 0.
float UnitHealthSum(ScriptVM&, Fort& f) {
    return f.unitMaxHitPoints != 0.0f ? f.unitHitPoints / f.unitMaxHitPoints : kDefault;
}
void SetUnitHealth(ScriptVM&, Fort& f, float v) {
    // Goes through the units in index order and gives each the same v, carrying on while
    // WriteUnitHealth returns false. The first unit for which it returns true ends the loop, so
    // the unit order decides which ones are changed.
    for (int i = 0; i < FortUnitCount(&f); ++i) {
        FortUnit* u = FortUnitAt(&f, i);
        if (!u || !WriteUnitHealth(*u, v)) continue;
        u->removed = 0;
        break;  // units after the destroyed one keep their hit points
    }
}
float UnitEnergySum(ScriptVM&, Fort& f) {
    return f.unitEnergyCapacity != 0.0f ? f.unitEnergy / f.unitEnergyCapacity : kDefault;
}
// v is a share of each unit's own capacity: 0.5 gives a unit with capacity 200 an energy of 100.
// Nothing is clamped, so 1.5 would give it 300.
void SetUnitEnergy(ScriptVM&, Fort& f, float v) {
    for (int i = 0; i < FortUnitCount(&f); ++i)
        if (FortUnit* u = FortUnitAt(&f, i)) u->energyLevel = u->energyCapacity * v;
}

void SetUnitControl(ScriptVM&, Fort& f, float v) {
    // The truncated word is stored first and then handed on, so the units receive the same integer
    // that row 0x84 reads back. The loop reaches only the units the Fort has at this moment.
    f.unitControlWord = TruncToInt(v);
    for (int i = 0; i < FortUnitCount(&f); ++i) {
        if (FortUnit* u = FortUnitAt(&f, i)) u->SetAutoTarget(uint32_t(f.unitControlWord));
    }
}

void SetAlarm(ScriptVM&, Fort& f, float v) {
    if (v == 0.0f) {
        // Only the flag is cleared; the alarm times stay, so row 0x86 keeps counting down
        // regardless of row 0x85.
        f.kindFlags &= ~kAlarmFlag;
        return;
    }
    // Setting an alarm that is already on neither replays the sound nor restarts the time. A
    // script that wants a new alarm has to write 0 first.
    if (f.kindFlags & kAlarmFlag) return;
    f.kindFlags |= kAlarmFlag;
    TheScriptServices().playSoundAt(kAlarmSound, f.x, TheFortTuning().FlightHeight(), f.z);
    f.alarmTimes[0] = f.alarmTimes[1] = int32_t(TheGameClock.Now());
}
float AlarmRemaining(ScriptVM&, Fort& f) {
    // Worked out in 64 bits so that the sum cannot overflow. An alarm started at 50000 and read at
    // 53000 gives 10000 + 50000 - 53000 = 7000 ms. The result is held between 0 and the span, and
    // the alarm flag is not consulted.
    const int64_t left = int64_t(kAlarmSpanMs) + f.alarmTimes[0] - int64_t(TheGameClock.Now());
    return float(left < 0 ? 0 : left > kAlarmSpanMs ? kAlarmSpanMs : left);
}
// Writing the remaining time dates the alarm back so that it reads back
// what was written.
void SetAlarmRemaining(ScriptVM&, Fort& f, float v) {
    // At time 60000 a write of 4000 stores 54000, which reads back as 10000 + 54000 - 60000 =
    // 4000. Values outside 0 to 10000 read back clamped. The alarm flag, the sound and
    // alarmTimes[1] are left alone.
    f.alarmTimes[0] = int32_t(TheGameClock.Now()) + TruncToInt(v) - kAlarmSpanMs;
}

// The row takes a hidden argument: variable 0 of the running machine picks the preference row, so
// a script must set it before reading. The class comes back one higher, so build class 3 reads as
// 4.
float PreferredTargetClass(ScriptVM& vm, Fort& f) {
    // A preference row outside the table's eight finds nothing, like a Fort
    // without units.
    FortUnit* u = ChooseTargetUnit(&f, TruncToInt(vm.variables[0]));
    if (!u || !u->type) return kNoTargetUnitClass;
    return float(BuildClassOf(u->type) + 1);
}

using FortTable = std::array<FortRow, kObjectVariableFirst - kFortVariableFirst>;

// Fills one getter and setter pair per variable id. The table starts value-initialized, so an id
// that gets no row below keeps an empty entry.
FortTable BuildFortTable() {
    FortTable t{};
    // Turns a script id into an index by subtracting the first Fort id; the access is unchecked,
    // so each id used below must lie in the Fort range.
    auto row = [&t](uint16_t id) -> FortRow& { return t[id - kFortVariableFirst]; };
    using A = FortAiSteering;
    row(0x40) = AiF32<&A::standoffDistance>();
    row(0x41) = AiF32<&A::nearLimit>();
    row(0x42) = AiF32<&A::farLimit>();
    row(0x43) = AiF32<&A::headingOffset>();
    row(0x44) = AiF32<&A::headingTolerance>();
    row(0x45) = AiF32<&A::flankAngle>();
    row(0x46) = AiF32<&A::flankTolerance>();
    row(0x47) = AiF32<&A::turnGain>();
    row(0x48) = AiF32<&A::thrustGain>();
    row(0x49) = AiF32<&A::thrustHeadingTolerance>();
    row(0x4a) = AiInt<int32_t, &A::period>();
    row(0x4b) = AiInt<uint32_t, &A::arrivalFlag>();
    // A direct thrust command clears thrustEnable and a speed goal (0x4e) sets it, so the one
    // written last decides. Writing 0x4c and then 0x4e leaves it at 1. Row 0x4d changes the switch
    // alone.
    row(0x4c) = {AiInt<int32_t, &A::thrustCommand>().get, [](ScriptVM&, Fort& f, float v) {
                     f.ai.thrustCommand = TruncToInt(v);
                     f.ai.thrustEnable = 0;
                 }};
    row(0x4d) = AiInt<uint32_t, &A::thrustEnable>();
    row(0x4e) = {AiF32<&A::desiredSpeed>().get, [](ScriptVM&, Fort& f, float v) {
                     f.ai.desiredSpeed = v;
                     f.ai.thrustEnable = 1;
                 }};
    // Turning follows the same rule as thrust: the direct command clears turnEnable and a desired
    // heading (0x51) sets it, so the order of the writes matters.
    row(0x4f) = {AiInt<int32_t, &A::turnCommand>().get, [](ScriptVM&, Fort& f, float v) {
                     f.ai.turnCommand = TruncToInt(v);
                     f.ai.turnEnable = 0;
                 }};
    row(0x50) = AiInt<uint32_t, &A::turnEnable>();
    row(0x51) = {AiF32<&A::desiredHeading>().get, [](ScriptVM&, Fort& f, float v) {
                     f.ai.desiredHeading = v;
                     f.ai.turnEnable = 1;
                 }};
    row(0x52) = F32At<&Fort::turningFactors, 0>();
    row(0x53) = F32At<&Fort::turningFactors, 1>();
    row(0x54) = Waypoint<0>();
    row(0x55) = Waypoint<1>();
    row(0x56) = Waypoint<2>();
    row(0x57) = AiF32<&A::waypointFacing>();
    row(0x58) = F32<&Fort::crystal>();
    row(0x59) = F32<&Fort::ore>();
    row(0x5a) = F32<&Fort::rock>();
    row(0x5b) = {[](ScriptVM&, Fort& f) { return f.heading; },
                 [](ScriptVM&, Fort& f, float v) {
                     // The previous heading takes the same value, so the jump leaves no difference
                     // between the two that could pass for a turn. The position rows 0x5d and 0x5f
                     // do the same.
                     f.heading = f.previousHeading = v;
                     SnapFollowingView(f);
                 }};
    row(0x5c) = F32ReadOnly<&Fort::boundingRadius>();
    row(0x5d) = {[](ScriptVM&, Fort& f) { return f.x; },
                 [](ScriptVM&, Fort& f, float v) {
                     f.x = f.previousX = v;
                     SnapFollowingView(f);
                 }};
    // The height comes from the shared tuning and not from the Fort, so it reads the same for
    // every Fort and cannot be set.
    row(0x5e) = {[](ScriptVM&, Fort&) { return TheFortTuning().FlightHeight(); }, nullptr};
    row(0x5f) = {[](ScriptVM&, Fort& f) { return f.z; },
                 [](ScriptVM&, Fort& f, float v) {
                     f.z = f.previousZ = v;
                     SnapFollowingView(f);
                 }};
    row(0x60) = {[](ScriptVM&, Fort& f) { return f.speed; }, SetSpeed};
    row(0x61) = F32At<&Fort::scriptValues, 0>();
    row(0x62) = F32At<&Fort::scriptValues, 1>();
    row(0x63) = F32At<&Fort::scriptValues, 2>();
    // Read and write are unrelated here: the read works out affordability from the build orders,
    // while the write lands in scriptValues[3], which that read does not look at.
    row(0x64) = {BuildAffordability, [](ScriptVM&, Fort& f, float v) { f.scriptValues[3] = v; }};
    row(0x65) = F32At<&Fort::motionTuning, 0>();
    row(0x66) = F32At<&Fort::motionTuning, 1>();
    row(0x67) = F32At<&Fort::motionTuning, 2>();
    row(0x68) = F32At<&Fort::motionTuning, 3>();
    row(0x69) = {[](ScriptVM&, Fort& f) { return float(f.motionStateWords[0]); }, nullptr};
    row(0x6a) = {[](ScriptVM&, Fort& f) { return float(f.motionStateWords[1]); }, nullptr};
    row(0x6b) = {[](ScriptVM&, Fort& f) { return float(f.motionStateWords[2]); }, nullptr};
    row(0x6c) = F32At<&Fort::scriptValues, 4>();
    row(0x6d) = F32<&Fort::weaponFactor>();
    row(0x6e) = {UnitHealthSum, SetUnitHealth};
    row(0x6f) = {UnitEnergySum, SetUnitEnergy};
    row(0x70) = Int<uint32_t, &Fort::team>();
    row(0x71) = Int<int32_t, &Fort::targetOptions>();
    row(0x72) = F32<&Fort::targetDistance>();
    row(0x73) = Int<int32_t, &Fort::targetMode>();
    row(0x74) = AiInt<uint32_t, &A::routeDistanceFlag>();
    // This read does work: it runs SelectScriptTarget for the Fort with the running machine and
    // reports whether the result was nonzero.
    row(0x75) = {[](ScriptVM& vm, Fort& f) { return Flag(SelectScriptTarget(&f, &vm) != 0); }, nullptr};
    row(0x76) = {[](ScriptVM& vm, Fort& f) { return vm.targetFort ? DistanceFortToFort(0, &f, vm.targetFort) : kDefault; },
                 nullptr};
    row(0x77) = {[](ScriptVM& vm, Fort& f) {
                     const Fort* b = vm.targetFort;
                     return b ? Bearing(f.x, f.z, f.heading, b->x, b->z) : kDefault;
                 },
                 nullptr};
    // The reverse of 0x77: where this Fort lies as seen from the target, relative to the target's
    // heading. A value of 0 means that the target points straight at this Fort.
    row(0x78) = {[](ScriptVM& vm, Fort& f) {
                     const Fort* b = vm.targetFort;
                     return b ? Bearing(b->x, b->z, b->heading, f.x, f.z) : kDefault;
                 },
                 nullptr};
    row(0x79) = {[](ScriptVM& vm, Fort& f) {
                     return vm.secondObject ? DistanceFortToObject(0, &f, vm.secondObject) : kDefault;
                 },
                 nullptr};
    row(0x7a) = {[](ScriptVM& vm, Fort& f) {
                     const WorldObject* o = vm.secondObject;
                     return o ? Bearing(f.x, f.z, f.heading, o->position[0], o->position[2]) : kDefault;
                 },
                 nullptr};
    // Seen from the object, with rotation[1] serving as its heading.
    row(0x7b) = {[](ScriptVM& vm, Fort& f) {
                     const WorldObject* o = vm.secondObject;
                     return o ? Bearing(o->position[0], o->position[2], o->rotation[1], f.x, f.z) : kDefault;
                 },
                 nullptr};
    row(0x7c) = {[](ScriptVM& vm, Fort& f) {
                     if (!vm.secondMovingObject) return kDefault;
                     const float* p = MovingObjectPosition(vm.secondMovingObject);
                     return FortDistanceTo(f, p[0], p[2]);
                 },
                 nullptr};
    row(0x7d) = {[](ScriptVM& vm, Fort& f) {
                     if (!vm.secondMovingObject) return kDefault;
                     const float* p = MovingObjectPosition(vm.secondMovingObject);
                     return Bearing(f.x, f.z, f.heading, p[0], p[2]);
                 },
                 nullptr};
    row(0x7e) = {[](ScriptVM&, Fort& f) { return FortDistanceTo(f, f.ai.waypoint[0], f.ai.waypoint[2]); }, nullptr};
    row(0x7f) = {[](ScriptVM&, Fort& f) { return Bearing(f.x, f.z, f.heading, f.ai.waypoint[0], f.ai.waypoint[2]); },
                 nullptr};
    row(0x80) = {[](ScriptVM&, Fort& f) { return f.scriptMachine ? float(f.scriptMachine->entryIndex) : kDefault; },
                 [](ScriptVM&, Fort& f, float v) {
                     if (!f.scriptMachine) return;
                     // Set on every write, so writing the entry index the machine already has
                     // still requests a start.
                     f.scriptMachine->startPending = 1;
                     f.scriptMachine->entryIndex = uint32_t(TruncToInt(v));
                 }};
    row(0x81) = IntAt<&Fort::controlTargets, 0>();
    row(0x82) = IntAt<&Fort::controlTargets, 1>();
    row(0x83) = IntAt<&Fort::controlTargets, 2>();
    row(0x84) = {[](ScriptVM&, Fort& f) { return float(f.unitControlWord); }, SetUnitControl};
    row(0x85) = {[](ScriptVM&, Fort& f) { return Flag(f.kindFlags & kAlarmFlag); }, SetAlarm};
    row(0x86) = {AlarmRemaining, SetAlarmRemaining};
    row(0x87) = Int<int32_t, &Fort::buildQueueEnabled>();
    row(0x88) = {[](ScriptVM&, Fort& f) { return FromI8(f.sideByte); },
                 [](ScriptVM&, Fort& f, float v) { f.sideByte = LowByte(v); }};
    row(0x89) = F32<&Fort::techLevel>();
    row(0x8a) = {[](ScriptVM&, Fort& f) { return float(FortUnitCount(&f)); }, nullptr};
    row(0x8b) = UnitsOfClass<0>();
    row(0x8c) = UnitsOfClass<1>();
    // The ids do not follow the class numbers: 0x8d and 0x8e count classes 4 and 5, and 0x8f and
    // 0x90 count classes 2 and 3.
    row(0x8d) = UnitsOfClass<4>();
    row(0x8e) = UnitsOfClass<5>();
    row(0x8f) = UnitsOfClass<2>();
    row(0x90) = UnitsOfClass<3>();
    row(0x91) = {PreferredTargetClass, nullptr};
    row(0x92) = EffectiveFlag<0x100>();
    row(0x93) = EffectiveFlag<0x200>();
    row(0x94) = EffectiveFlag<0x400>();
    row(0x95) = EffectiveFlag<0x800>();
    row(0x96) = EffectiveFlag<0x1>();
    // Reads as a flag but stores the whole truncated number: 5 is kept as 5 and reads 1. A write
    // of 0.5 truncates to 0 and reads 0, where the flag rows around it would set their bit.
    row(0x97) = {[](ScriptVM&, Fort& f) { return Flag(f.scriptWord != 0); },
                 [](ScriptVM&, Fort& f, float v) { f.scriptWord = TruncToInt(v); }};
    row(0x98) = EffectiveFlag<0x2000>();
    row(0x99) = EffectiveFlag<0x4000>();
    row(0x9a) = EffectiveFlag<0x8000>();
    row(0x9b) = EffectiveFlag<0x10000>();
    row(0x9c) = EffectiveFlag<0x20000>();
    row(0x9d) = EffectiveFlag<0x40000>();
    row(0x9e) = EffectiveFlag<0x80000>();
    row(0x9f) = EffectiveFlag<0x200000>();
    row(0xa0) = EffectiveFlag<0x400000>();
    row(0xa1) = EffectiveFlag<0x800000>();
    row(0xa2) = EffectiveFlag<0x2000000>();
    row(0xa3) = EffectiveFlag<0x4000000>();
    row(0xa4) = EffectiveFlag<0x8000000>();
    row(0xa5) = EffectiveFlag<0x10000000>();
    row(0xa6) = EffectiveFlag<0x20000000>();
    // These two rows report the request and not the effective bit, unlike their neighbours.
    row(0xa7) = RequestedFlag<0x2>();
    row(0xa8) = RequestedFlag<0x4>();
    row(0xa9) = EffectiveFlag<0x80000000>();
    row(0xaa) = Int<int32_t, &Fort::commandUnitLock>();
    row(0xab) = Int<uint32_t, &Fort::countsAsKill>();
    row(0xac) = F32<&Fort::appearScale>();
    row(0xad) = F32<&Fort::appearRate>();
    row(0xae) = {[](ScriptVM&, Fort& f) { return float(int32_t(f.authoritative)); }, nullptr};
    row(0xaf) = F32ReadOnly<&Fort::netRegistrationValue>();
    row(0xb0) = AiMachineVariable<0>();
    row(0xb1) = AiMachineVariable<1>();
    row(0xb2) = AiMachineVariable<2>();
    row(0xb3) = AiMachineVariable<3>();
    row(0xb4) = AiMachinePanelByte<0>();
    row(0xb5) = AiMachinePanelByte<1>();
    row(0xb6) = AiMachinePanelByte<2>();
    row(0xb7) = AiMachinePanelByte<3>();
    row(0xb8) = AiMachinePanelByte<4>();
    row(0xb9) = {[](ScriptVM&, Fort& f) { return FromI8(f.ownId); }, nullptr};
    row(0xba) = {[](ScriptVM&, Fort& f) { return FromI8(f.lastAttacker); },
                 [](ScriptVM&, Fort& f, float v) { f.lastAttacker = LowByte(v); }};
    return t;
}

}  // namespace

const FortPropertyRow& FortPropertyRowOf(uint16_t id) {
    // Built on the first call and constant afterwards, so the returned reference stays valid for
    // the rest of the program.
    static const FortTable table = BuildFortTable();
    // The id is not checked; the caller must pass one from kFortVariableFirst up to, but not
    // including, kObjectVariableFirst. The row found may have a null setter.
    return table[id - kFortVariableFirst];
}

}  // namespace velmora
