/*
 * Lets record code handle references by kind and id: a save turns pointers into ids through the
 * context, a load registers objects and resolves ids through the links. Each side copes with the
 * other's object being null.
 */
#include "savegame/save_link_refs.h"

#include "gameui/tree/tree_state.h"

namespace velmora {

SaveKind SaveKindOf(SaveRefKind kind) {
    switch (kind) {
    case SaveRefKind::Fort: return kSaveKindFort;
    case SaveRefKind::Unit: return kSaveKindUnit;
    case SaveRefKind::MovingObject: return kSaveKindObject;
    case SaveRefKind::WorldObject: return kSaveKindWorldObject;
    case SaveRefKind::TreeItem: return kSaveKindTreeItem;
    }
    // Reached only by a value outside the enumerators.
    return kSaveKindFort;
}

uint16_t SaveLinkRefs::IdOf(SaveRefKind kind, const void* object) {
    return context_ && object ? context_->IdOf(SaveKindOf(kind), object) : kNoSaveId;
}

bool SaveLinkRefs::Register(SaveRefKind kind, uint16_t id, void* object) {
    return links_ && object && links_->Register(SaveKindOf(kind), id, object);
}

void SaveLinkRefs::Link(SaveRefKind kind, uint16_t id, std::function<void(void*)> set) {
    // With no links to resolve against, the setter is called at once with null, so the reference
    // is still given a value.
    if (!links_) {
        set(nullptr);
        return;
    }
    links_->Resolve(SaveKindOf(kind), id, std::move(set));
}

SaveRecordLimits SaveLimitsOf(const SaveContext& c) {
    SaveRecordLimits l;
    l.forts = c.header.fortCount;
    l.units = c.header.unitCount;
    l.movingObjects = c.header.objectCount;
    l.worldObjects = c.header.worldObjectCount;
    l.treeItems = c.header.treeItemCount;
    // The header holds no count of views, so this limit is a constant.
    l.views = kTreeClipCount;
    return l;
}

}  // namespace velmora
