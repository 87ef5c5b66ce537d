#include "savegame/world_object_save_record.h"

#include <cmath>
#include <cstring>

#include "platform/base/byte_io.h"
#include "savegame/save_ref_resolver.h"
#include "world/world_model.h"

namespace velmora {

namespace {

// The 17 words of the state block, in the object's order; the last three
// are not kept by the object and stay zero.
constexpr int kStateWords = 17;

template <bool ToRecord>
void MapState(WorldObject& o, uint32_t (&w)[kStateWords]) {
    auto sync = [&](auto& field, uint32_t& word) {
        if constexpr (ToRecord)
            std::memcpy(&word, &field, 4);
        else
            std::memcpy(&field, &word, 4);
    };
    sync(o.hitPoints, w[0]);
    sync(o.maxHitPoints, w[1]);
    sync(o.state, w[2]);
    sync(o.structureFlags, w[3]);
    sync(o.team, w[4]);
    sync(o.objectWord, w[5]);
    for (int i = 0; i < 4; ++i) sync(o.typeParams[i], w[6 + i]);
    sync(o.smokeValue, w[10]);
    sync(o.damageLook, w[11]);
    sync(o.smokeCount, w[12]);
    sync(o.animationPhase, w[13]);
}

}  // namespace

void PackWorldObjectRecord(const WorldObject& object, SaveRefResolver& refs, ByteWriter& out) {
    auto& o = const_cast<WorldObject&>(object);  // the packing direction only reads
    out.I16(int16_t(refs.IdOf(SaveRefKind::WorldObject, &object)));
    out.U16(refs.IdOf(SaveRefKind::TreeItem, object.treeEntry));
    out.U8(uint8_t(object.hidden));
    out.U8(uint8_t(object.onScreen));
    out.U32(object.userValue);
    out.U32(object.flags);
    uint32_t words[kStateWords] = {};
    MapState<true>(o, words);
    for (uint32_t w : words) out.U32(w);
    out.U16(refs.IdOf(SaveRefKind::WorldObject, object.parent));
    out.U32(uint32_t(object.group));
    out.U32(uint32_t(object.maskIndex));
    out.U32(0);
    out.U8(0);
    out.U8(0);
    for (int i = 0; i < 8; ++i) out.U16(uint16_t(object.params[i]));
}

bool CheckWorldObjectRecord(const uint8_t* body, size_t size, const SaveRecordLimits& limits) {
    using namespace world_object_record;
    if (!body || size != kWorldObjectRecordSize) return false;
    if (LoadU16LE(body + kOwnId) >= limits.worldObjects) return false;
    // Its tree row and parent are references: an id the save holds no
    // object for is read as none.
    // The state block's floats: hit points, maximum, the four type
    // parameters, smoke value, damage look and animation phase.
    for (size_t w : {0, 1, 6, 7, 8, 9, 10, 11, 13})
        if (!std::isfinite(LoadF32LE(body + kStateBlock + 4 * w))) return false;
    return true;
}

bool UnpackWorldObjectRecord(WorldObject* object, const uint8_t* body, size_t size, SaveRefResolver& refs) {
    if (!object || !body || size != kWorldObjectRecordSize) return false;
    ByteReader in(body, size);
    const uint16_t own = in.U16();
    if (!refs.Register(SaveRefKind::WorldObject, own, object)) return false;
    LinkSaveRef(refs, SaveRefKind::TreeItem, in.U16(), &object->treeEntry);
    object->hidden = in.U8();
    object->onScreen = in.U8();
    object->userValue = in.U32();
    object->flags = in.U32();
    uint32_t words[kStateWords];
    for (uint32_t& w : words) w = in.U32();
    MapState<false>(*object, words);
    ResolveWorldObjectRef(refs, in.U16(), &object->parent);
    object->group = in.I32();
    object->maskIndex = in.I32();
    in.U32();
    in.U8();
    in.U8();
    for (int i = 0; i < 8; ++i) object->params[i] = in.U16();
    return in.ok();
}

}  // namespace velmora
