/*
 * Reads one unit type record from a byte stream in disk order, field by field, so the layout of
 * the struct in memory does not matter. The reader's position carries from each field to the next,
 * and the distance covered is checked at the end.
 */
#include "game/unit_type.h"

#include <cstring>

#include "platform/base/byte_io.h"

namespace velmora {

uint32_t UnitType::TypeParamBits(int index) const {
    uint32_t bits;
    // Copies the float's four bytes unchanged, where a cast would convert the number: 1.0f gives
    // 0x3f800000, not 1. The index is not checked and must be 0..3.
    std::memcpy(&bits, &typeParams[index], sizeof bits);
    return bits;
}

namespace {
void F32s(ByteReader& r, float* out, int n) {
    for (int i = 0; i < n; ++i) out[i] = r.F32();
}
}  // namespace

// The order of the reads is the format: one added, dropped or resized shifts every later field.
// Values go straight into the record, so after a false return it may be partly filled.
bool ReadUnitType(ByteReader& r, UnitType* t) {
    const size_t start = r.Position();
    for (uint32_t& o : t->nameOffset) o = r.U32();
    t->techLevel = r.F32();
    F32s(r, t->cost, 3);
    F32s(r, t->salvage, 3);
    t->maxHitPoints = r.F32();
    t->repairRate = r.F32();
    t->repairCostFactor = r.F32();
    t->bodyFootprint = r.I16();
    t->selectSound = r.I16();
    t->constructionValue = r.F32();
    t->facingClass = r.U8();
    t->sideBits = r.U8();
    t->category = r.U8();
    t->buildable = r.U8();
    // Unused ranges are still read, since that moves the reader on: these 4 bytes take it from +64
    // to buildTime at +68.
    r.Read(t->unread64, sizeof t->unread64);
    t->buildTime = r.F32();
    t->unitClass = r.I16();
    r.Read(t->unread74, sizeof t->unread74);
    t->contactFactor = r.F32();
    F32s(r, t->armour, 4);
    t->mass = r.F32();
    for (int32_t& w : t->statBlock) w = r.I32();
    r.Read(t->unread168, sizeof t->unread168);
    for (uint32_t& w : t->footprint) w = r.U32();
    r.Read(t->unread192, sizeof t->unread192);
    F32s(r, t->modelOffset, 3);
    t->modelAngleOffset = r.F32();
    t->scaleRangeFactor = r.F32();
    t->weaponFlags = r.U32();
    r.Read(t->unread232, sizeof t->unread232);
    t->buildHook = r.U8();
    t->partTableRow = r.I8();
    r.Read(t->unread237, sizeof t->unread237);
    F32s(r, t->energyCapacity, 2);
    t->energyFillOnComplete = r.F32();
    t->energyFillImmediate = r.F32();
    F32s(r, t->chargeRate, 2);
    F32s(r, t->demandRate, 2);
    F32s(r, t->generation, 2);
    F32s(r, t->outputLimit, 2);
    F32s(r, t->pair288, 2);
    F32s(r, t->upkeep, 2);
    F32s(r, t->typeParams, 4);
    // Action and variant alternate byte by byte, 6 pairs filling +320..+331; the parameter blocks
    // follow only after all pairs.
    for (UnitType::FamilyBEntry& e : t->familyB) {
        e.action = r.U8();
        e.variant = r.I8();
    }
    for (auto& block : t->familyBParams) F32s(r, block, 4);
    F32s(r, t->reloadTime, 2);
    F32s(r, t->energyPerShot, 2);
    t->aimAngleOffset = r.F32();
    F32s(r, t->pair448, 2);
    for (auto& a : t->arc) F32s(r, a, 2);
    F32s(r, t->pair480, 2);
    F32s(r, t->firingRange, 2);
    r.Read(t->unread496, sizeof t->unread496);
    F32s(r, t->strength, 2);
    t->reachFactorOuter = r.F32();
    t->reachFactor = r.F32();
    F32s(r, t->accuracy, 2);
    t->friendSafety = r.F32();
    t->lineOfFireDistance = r.F32();
    F32s(r, t->familyAParams, 4);
    t->spareFriends = r.U8();
    t->huntsObjects = r.U8();
    t->familyAAction = r.U8();
    t->familyAVariant = r.I8();
    t->weaponProjType = r.U8();
    t->areaFootprint = r.U8();
    r.Read(t->unread554, sizeof t->unread554);
    t->removalHook = r.U8();
    r.Read(t->unread559, sizeof t->unread559);
    // The start is subtracted because the record need not begin at position 0. The size test also
    // catches reads that succeed but do not add up to 616 bytes.
    return r.ok() && r.Position() - start == kUnitTypeSize;
}

}  // namespace velmora
