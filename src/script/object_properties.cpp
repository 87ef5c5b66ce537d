// The world-object rows of the script variables (ids 0xbb-0xc8): position
// and heading to read, the structure's flags, health, team and values.
#include <array>

#include "platform/base/trunc_to_int.h"
#include "script/property_rows.h"
#include "world/world_model.h"

namespace velmora {

namespace {

using ObjectRow = ObjectPropertyRow;
using ObjectTable = std::array<ObjectRow, kUnitVariableFirst - kObjectVariableFirst>;

template <float WorldObject::*F>
constexpr ObjectRow ReadOnly() {
    return {[](ScriptVM&, WorldObject& o) { return o.*F; }, nullptr};
}
// The field is a template argument, not a capture, because only a captureless lambda converts to
// the plain function pointers a row holds.
template <float WorldObject::*F>
constexpr ObjectRow F32() {
    return {[](ScriptVM&, WorldObject& o) { return o.*F; }, [](ScriptVM&, WorldObject& o, float v) { o.*F = v; }};
}
// The value passes through a float on the way out, so integers beyond 16777216 in magnitude may
// read back rounded.
template <int32_t WorldObject::*F>
constexpr ObjectRow Int() {
    return {[](ScriptVM&, WorldObject& o) { return float(o.*F); },
            [](ScriptVM&, WorldObject& o, float v) { o.*F = TruncToInt(v); }};
}
// Any nonzero value, negative ones included, sets the bit. The other bits stay as they were, so
// rows 0xbf and 0xc2 can share the one flag word.
template <uint32_t Bit>
constexpr ObjectRow StructureFlag() {
    return {[](ScriptVM&, WorldObject& o) { return (o.structureFlags & Bit) ? 1.0f : 0.0f; },
            [](ScriptVM&, WorldObject& o, float v) {
                if (v != 0.0f) o.structureFlags |= Bit;
                else o.structureFlags &= ~Bit;
            }};
}
template <int N>
constexpr ObjectRow StructureValue() {
    return {[](ScriptVM&, WorldObject& o) { return o.typeParams[N]; },
            [](ScriptVM&, WorldObject& o, float v) { o.typeParams[N] = v; }};
}

ObjectTable BuildObjectTable() {
    ObjectTable t{};
    auto row = [&t](uint16_t id) -> ObjectRow& { return t[id - kObjectVariableFirst]; };
    row(0xbb) = {[](ScriptVM&, WorldObject& o) { return o.position[0]; }, nullptr};
    row(0xbc) = {[](ScriptVM&, WorldObject& o) { return o.position[1]; }, nullptr};
    row(0xbd) = {[](ScriptVM&, WorldObject& o) { return o.position[2]; }, nullptr};
    row(0xbe) = {[](ScriptVM&, WorldObject& o) { return o.rotation[1]; }, nullptr};
    row(0xbf) = StructureFlag<0x1>();
    row(0xc0) = F32<&WorldObject::maxHitPoints>();
    // Health as a fraction of the maximum, with 0 for an object whose maximum is 0 to avoid the
    // division. Writing 0.25 with a maximum of 200 stores 50 hit points; the fraction is not
    // clamped. Writing row 0xc0 leaves the hit points alone, so this fraction shifts with it.
    row(0xc1) = {[](ScriptVM&, WorldObject& o) { return o.maxHitPoints != 0.0f ? o.hitPoints / o.maxHitPoints : 0.0f; },
                 [](ScriptVM&, WorldObject& o, float v) { o.hitPoints = o.maxHitPoints * v; }};
    row(0xc2) = StructureFlag<0x2>();
    row(0xc3) = Int<&WorldObject::team>();
    row(0xc4) = Int<&WorldObject::objectWord>();
    row(0xc5) = StructureValue<0>();
    row(0xc6) = StructureValue<1>();
    row(0xc7) = StructureValue<2>();
    row(0xc8) = StructureValue<3>();
    return t;
}

}  // namespace

// The table is built on the first call and kept. The index is unchecked, so an id outside the
// range would read beyond the array.
const ObjectPropertyRow& ObjectPropertyRowOf(uint16_t id) {
    static const ObjectTable table = BuildObjectTable();
    return table[id - kObjectVariableFirst];
}

}  // namespace velmora
