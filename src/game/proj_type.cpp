/*
 * Decodes one projectile row by pulling each field from the reader in disk order, at the width it
 * has in the file. The sequence of reads is the format itself: a line moved, dropped or read at
 * another width shifts every field after it.
 */
#include "game/proj_type.h"

#include "platform/base/byte_io.h"

namespace velmora {

bool ReadProjType(ByteReader& r, ProjType* p) {
    const size_t start = r.Position();
    p->index = r.U8();
    p->kind = r.I8();
    p->category = r.U8();
    p->aimMode = r.I8();
    p->groupFlags = r.U32();
    p->lifetime = r.I16();
    p->motionKind = r.I8();
    p->unread11 = r.U8();
    p->damage = r.F32();
    p->damageKind = r.I8();
    p->dodge = r.U8();
    r.Read(p->unread18, sizeof p->unread18);
    p->radius = r.F32();
    p->dodgeSpeedFactor = r.F32();
    p->pull = r.F32();
    p->rise = r.F32();
    p->climb = r.F32();
    p->gravity = r.F32();
    p->seekSpeed = r.F32();
    p->minFlightTime = r.F32();
    p->loft = r.F32();
    p->targetHexChoice = r.I8();
    r.Read(p->unread57, sizeof p->unread57);
    p->targetHexReach = r.F32();
    p->animMode = r.I8();
    p->animSlot = r.I8();
    r.Read(p->unread66, sizeof p->unread66);
    // Five floats take 20 bytes, from +68 up to +87, which puts the repeat count at +88.
    for (float& a : p->anim) a = r.F32();
    p->animRepeats = r.I8();
    r.Read(p->unread89, sizeof p->unread89);
    p->objectFlags = r.U32();
    for (int8_t& e : p->impactEffect) e = r.I8();
    for (float& o : p->launchOffset) o = r.F32();
    p->launchSound = r.U16();
    r.Read(p->unread114, sizeof p->unread114);
    p->effectKind = r.I8();
    p->unread117 = r.U8();
    p->effectUnitType = r.I16();
    p->effectValue = r.F32();
    p->effectDamage = r.F32();
    p->fortCheckPeriod = r.U32();
    p->worldCheckPeriod = r.U32();
    p->pullPeriod = r.U32();
    r.Read(p->unread140, sizeof p->unread140);
    // The distance is measured from start because one reader walks the whole table: the third row
    // begins at 312 and has to end at 468.
    return r.ok() && r.Position() - start == kProjTypeSize;
}

}  // namespace velmora
