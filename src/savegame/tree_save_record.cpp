/*
 * Turns selection-tree items into fixed-size records and back. Saving lists the tree with
 * TreePreOrder, and SaveTreeItemBase then writes one record per item, with pointers replaced by
 * ids from a SaveRefResolver. Loading goes the other way: CheckTreeItemRecord judges the raw
 * bytes, MakeTreeItemForTag creates an object of the right class, and UnpackTreeItemRecord fills
 * it and hands its links to the resolver. The class tag picks the layout of the last part of the
 * record, so the switches for packing, checking, making and unpacking must agree on each tag.
 * Unpacking tests little beyond the size, so the check has to come first.
 */
#include "savegame/tree_save_record.h"

#include <cmath>
#include <cstring>

#include "game/unit_type.h"
#include "gameui/tree/menu_tree_item.h"
#include "gameui/tree/tree_item_classes.h"
#include "platform/base/byte_io.h"
#include "platform/debug/call_trace.h"
#include "savegame/save_ref_resolver.h"

namespace velmora {

namespace {

using namespace tree_record;

void PutU16(uint8_t* r, size_t at, uint16_t v) { StoreU16LE(r + at, v); }
void PutU32(uint8_t* r, size_t at, uint32_t v) { StoreU32LE(r + at, v); }
void PutF32(uint8_t* r, size_t at, float v) { StoreF32LE(r + at, v); }

// The class part by tag, into a record whose class part is zeros.
void PackClassPart(const MenuTreeItem& item, uint8_t tag, SaveRefResolver& refs, uint8_t* r) {
    // The casts guard against a tag that does not fit the object: the class part then stays zero
    // instead of being read from the wrong type. Plain and category items have no case because
    // their common part is the whole of what is kept.
    switch (tag) {
    case kTagFortItem:
        if (auto* f = dynamic_cast<const FortItem*>(&item)) {
            PutU16(r, kLinkedId, refs.IdOf(SaveRefKind::Fort, f->fort));
            // The floats start at 218 and take four bytes each. A fortress fills 218 to 225, a
            // unit 218 to 233, which ends right before the pop-up byte at 234 and the index at
            // 235.
            PutF32(r, kClassWords, f->hitPointsSum);
            PutF32(r, kClassWords + 4, f->hitPointsMax);
        }
        break;
    case kTagFortBuildingListItem:
        if (auto* f = dynamic_cast<const FortBuildingListItem*>(&item))
            PutU16(r, kLinkedId, refs.IdOf(SaveRefKind::Fort, f->fort));
        break;
    case kTagUnitItem:
        if (auto* u = dynamic_cast<const UnitItem*>(&item)) {
            PutU16(r, kLinkedId, refs.IdOf(SaveRefKind::Unit, u->unit));
            PutU16(r, kSecondLinkedId, refs.IdOf(SaveRefKind::Fort, u->fort));
            PutF32(r, kClassWords, u->shownHitPoints);
            PutF32(r, kClassWords + 4, u->shownMaxHitPoints);
            PutF32(r, kClassWords + 8, u->shownEnergy);
            PutF32(r, kClassWords + 12, u->shownCapacity);
            // Index values are cut to 16 bits here and sign-extended on loading, so -1 is stored
            // as 0xFFFF and comes back as -1. A value outside -32768 to 32767 would not survive
            // the trip.
            PutU16(r, kIndexValue, uint16_t(u->typeIndex));
        }
        break;
    case kTagMaintainedUnitItem:
        if (auto* m = dynamic_cast<const MaintainedUnitItem*>(&item)) {
            PutU16(r, kLinkedId, refs.IdOf(SaveRefKind::Fort, m->fort));
            PutU16(r, kIndexValue, uint16_t(m->record));
        }
        break;
    case kTagObjectEntryItem:
        if (auto* o = dynamic_cast<const ObjectEntryItem*>(&item))
            PutU16(r, kLinkedId, refs.IdOf(SaveRefKind::WorldObject, o->object));
        break;
    case kTagUnitTypeItem:
        if (auto* t = dynamic_cast<const UnitTypeItem*>(&item)) PutU16(r, kIndexValue, uint16_t(t->typeIndex));
        break;
    case kTagFortBuildingEntryItem:
        if (auto* e = dynamic_cast<const FortBuildingEntryItem*>(&item)) PutU16(r, kIndexValue, uint16_t(e->kind));
        break;
    // The separator's number is a field of the base class, so no cast is needed.
    case kTagSeparatorItem: PutU16(r, kIndexValue, uint16_t(item.derivedId)); break;
    case kTagJewelItem:
        if (auto* j = dynamic_cast<const JewelItem*>(&item)) PutU16(r, kIndexValue, uint16_t(j->value));
        break;
    case kTagCommandButtonItem:
        if (auto* c = dynamic_cast<const CommandButtonItem*>(&item)) PutU16(r, kIndexValue, uint16_t(c->index));
        break;
    case kTagInfoButtonItem:
        if (auto* b = dynamic_cast<const InfoButtonItem*>(&item)) {
            PutU16(r, kIndexValue, uint16_t(b->index));
            r[kPopUp] = uint8_t(b->open);
        }
        break;
    default: break;
    }
}

// Accepts the "no object" id as well as a real one; a plain range test alone could refuse a link
// that is legitimately empty.
bool IdFits(uint16_t id, uint32_t count) { return id == kNoSaveId || id < count; }

int32_t SignExtend16(uint16_t v) { return int32_t(int16_t(v)); }

// Copies at most the smaller of the two sizes and overwrites the last copied byte with a
// terminator, so a 20-byte name with no zero in it keeps 19 characters. Clearing the target first
// leaves no old text behind a shorter source. Both sizes must be at least 1, as n - 1 is used as
// an index.
void CopyText(char* to, size_t toSize, const uint8_t* from, size_t fromSize) {
    const size_t n = fromSize < toSize ? fromSize : toSize;
    std::memset(to, 0, toSize);
    std::memcpy(to, from, n);
    to[n - 1] = '\0';
}

}  // namespace

// Builds the record in a local buffer at fixed offsets and appends it in one piece. The resolver
// must already know the tree's numbering, because an item's next sibling and first child are
// written as ids before their own records are.
void SaveTreeItemBase(ByteWriter& out, const MenuTreeItem& item, uint8_t tag, SaveRefResolver& refs) {
    TraceCall("SaveTreeItemBase", &item);
    // A zeroed record per item: nothing of the item before stays in it.
    uint8_t r[kTreeItemRecordSize] = {};
    r[kTag] = tag;
    PutU16(r, kId, refs.IdOf(SaveRefKind::TreeItem, &item));
    PutU16(r, kPrevious, refs.IdOf(SaveRefKind::TreeItem, item.prev));
    PutU16(r, kNext, refs.IdOf(SaveRefKind::TreeItem, item.next));
    PutU16(r, kFirstChild, refs.IdOf(SaveRefKind::TreeItem, item.firstChild));
    PutU16(r, kParent, refs.IdOf(SaveRefKind::TreeItem, item.parent));
    PutU32(r, kFlags, item.flags);
    PutU32(r, 15, item.derivedWord);
    const uint8_t alert[5] = {item.alertColourA, item.alertColourB, item.alertFlags, uint8_t(item.alertPriority),
                              item.reserved};
    // The single-byte fields are gathered in record order, here for bytes 19 to 23 and below for
    // 26 to 30. Reordering either array changes the file format, since unpacking reads each byte
    // by its position.
    std::memcpy(r + 19, alert, 5);
    r[24] = item.gaugeLevelA;
    r[25] = item.gaugeLevelB;
    const uint8_t order[5] = {item.derivedByte, uint8_t(item.side), uint8_t(item.type), item.multiSelect,
                              item.variant};
    std::memcpy(r + 26, order, 5);
    r[31] = item.gaugeColourA;
    r[32] = item.gaugeColourB;
    r[33] = item.textWidth;
    // Both texts are copied at full width, including whatever follows their terminator. The name
    // fills 34 to 53 and the label 54 to 181, so the row state begins at 182.
    std::memcpy(r + kName, item.name, kNameSize);
    std::memcpy(r + kLabel, item.label, kLabelSize);
    PutU32(r, 182, uint32_t(item.rowDirty));
    PutU16(r, 186, uint16_t(item.rowX));
    PutU16(r, 188, uint16_t(item.rowY));
    PutU16(r, 190, uint16_t(item.rowWidth));
    PutU16(r, 192, uint16_t(item.rowHeight));
    r[kViewIndex] = uint8_t(item.clipIndex);
    r[195] = uint8_t(item.projected);
    // Four words from 196 to 211; the size after them ends at 213, just before the class part at
    // 214.
    for (int i = 0; i < 4; ++i) PutU32(r, 196 + 4 * size_t(i), uint32_t(item.projRect[i]));
    PutU16(r, 212, uint16_t(item.projSize));
    PackClassPart(item, tag, refs, r);
    out.Append(r, sizeof r);
}

// Recurses into children but walks siblings in a loop, so the call depth follows the depth of the
// tree and not its width. The item must not be null, and its own siblings are not visited. A root
// with children A and B, where A has a child C, gives root, A, C, B, numbered 0 to 3: A's first
// child is 2 and its next sibling 3.
void TreePreOrder(MenuTreeItem* item, std::vector<MenuTreeItem*>& out) {
    out.push_back(item);
    for (MenuTreeItem* child = item->firstChild; child; child = child->next) TreePreOrder(child, out);
}

// Reads the bytes without creating or changing anything, so a bad record can be refused before an
// item exists for it.
bool CheckTreeItemRecord(const uint8_t* body, size_t size, const SaveRecordLimits& limits) {
    if (!body || size != kTreeItemRecordSize) return false;
    const uint8_t tag = body[kTag];
    if (tag >= kTreeTagCount) return false;
    const uint16_t id = LoadU16LE(body + kId);
    if (id >= limits.treeItems) return false;
    // Ids are pre-order numbers: a link that breaks the order could loop.
    const uint16_t parent = LoadU16LE(body + kParent);
    const uint16_t previous = LoadU16LE(body + kPrevious);
    const uint16_t next = LoadU16LE(body + kNext);
    const uint16_t child = LoadU16LE(body + kFirstChild);
    // For item 5 this allows a parent or previous sibling from 0 to 4, a first child of 6, and a
    // next sibling of 6 or more. Child and next links therefore always lead to higher numbers, and
    // a walk along them must end.
    if (parent != kNoSaveId && parent >= id) return false;
    if (previous != kNoSaveId && previous >= id) return false;
    if (child != kNoSaveId && child != id + 1) return false;
    if (next != kNoSaveId && next <= id) return false;
    // Parent and previous need no such test: they are below the item's own id, which is already
    // inside the count.
    if (!IdFits(next, limits.treeItems) || !IdFits(child, limits.treeItems)) return false;
    if (body[kViewIndex] >= limits.views) return false;
    // The fortress, unit or world object a row shows is a reference: an id
    // the save holds no object for is read as none. Its links above hold
    // the tree together and are checked.
    // The hit points and energy a fortress or unit row shows are drawn as
    // bars: they must be numbers.
    const int shownValues = tag == kTagFortItem ? 2 : (tag == kTagUnitItem ? 4 : 0);
    // NaN and both infinities are refused. Tags other than the two rows with bars skip the loop.
    for (int i = 0; i < shownValues; ++i)
        if (!std::isfinite(LoadF32LE(body + kClassWords + 4 * size_t(i)))) return false;
    const uint16_t index = LoadU16LE(body + kIndexValue);
    switch (tag) {
    case kTagMaintainedUnitItem: return SignExtend16(index) < 64;
    // -1 is accepted beside the real type numbers, so the value has to be compared as signed.
    case kTagUnitItem: return SignExtend16(index) >= -1 && SignExtend16(index) < kUnitTypeCount;
    // Compared unsigned, so a stored -1 reads as 65535 and fails the upper bound; no separate test
    // for negatives is needed. The cases below work the same way.
    case kTagUnitTypeItem: return index < kUnitTypeCount;
    case kTagFortBuildingEntryItem: return index < 4;
    case kTagJewelItem: return index < kJewelCount;
    case kTagCommandButtonItem: return index < kCommandButtonCount;
    case kTagInfoButtonItem: return index < 10;
    default: return true;
    }
}

// The constructor arguments are neutral fillers; the null parents leave the item outside any tree
// until its record is unpacked. The caller receives a newly allocated object that nothing here
// keeps or frees.
MenuTreeItem* MakeTreeItemForTag(uint8_t tag) {
    switch (tag) {
    case kTagMenuTreeItem: return new MenuTreeItem(nullptr, nullptr);
    case kTagFortItem: return new FortItem(nullptr, nullptr, nullptr);
    case kTagFortBuildingListItem: return new FortBuildingListItem(nullptr, 0, nullptr, nullptr);
    case kTagUnitItem: return new UnitItem(nullptr, nullptr, nullptr);
    case kTagMaintainedUnitItem: return new MaintainedUnitItem(nullptr, 0, nullptr, nullptr);
    case kTagObjectEntryItem: return new ObjectEntryItem(nullptr, nullptr, nullptr);
    case kTagCategoryItem: return new CategoryItem(0, 0, 10, nullptr, nullptr);
    case kTagUnitTypeItem: return new UnitTypeItem(0, nullptr, nullptr);
    case kTagFortBuildingEntryItem: return new FortBuildingEntryItem(0, nullptr, nullptr);
    case kTagSeparatorItem: return new SeparatorItem(nullptr, nullptr);
    case kTagJewelItem: return new JewelItem(0, nullptr);
    case kTagCommandButtonItem: return new CommandButtonItem(0, nullptr);
    case kTagInfoButtonItem: return new InfoButtonItem(0, nullptr);
    default: return nullptr;
    }
}

// The item must come from MakeTreeItemForTag with this record's own tag. With another class the
// casts below fail, and the class fields are left as constructed while the result is still true.
bool UnpackTreeItemRecord(MenuTreeItem* item, const uint8_t* r, size_t size, SaveRefResolver& refs,
                          std::span<const ClipRect* const> views) {
    if (!item || !r || size != kTreeItemRecordSize) return false;
    const uint16_t id = LoadU16LE(r + kId);
    // Registered before its links are handed over, so that other records can find it by id. If the
    // resolver refuses the id, the item's fields are left untouched.
    if (!refs.Register(SaveRefKind::TreeItem, id, item)) return false;
    item->TakeId(id);
    // The resolver is given the address of each pointer field and may fill it later, so the item
    // must stay alive and in place until the outstanding links are settled.
    LinkSaveRef(refs, SaveRefKind::TreeItem, LoadU16LE(r + kPrevious), &item->prev);
    LinkSaveRef(refs, SaveRefKind::TreeItem, LoadU16LE(r + kNext), &item->next);
    LinkSaveRef(refs, SaveRefKind::TreeItem, LoadU16LE(r + kFirstChild), &item->firstChild);
    LinkSaveRef(refs, SaveRefKind::TreeItem, LoadU16LE(r + kParent), &item->parent);
    item->flags = LoadU32LE(r + kFlags);
    item->derivedWord = LoadU32LE(r + 15);
    item->alertColourA = r[19];
    item->alertColourB = r[20];
    item->alertFlags = r[21];
    // Signed fields were stored as raw bytes; the cast restores the sign, so 0xFF becomes -1.
    item->alertPriority = int8_t(r[22]);
    item->reserved = r[23];
    item->gaugeLevelA = r[24];
    item->gaugeLevelB = r[25];
    item->derivedByte = r[26];
    item->side = int8_t(r[27]);
    item->type = int8_t(r[28]);
    item->multiSelect = r[29];
    item->variant = r[30];
    item->gaugeColourA = r[31];
    item->gaugeColourB = r[32];
    item->textWidth = r[33];
    CopyText(item->name, sizeof item->name, r + kName, kNameSize);
    CopyText(item->label, sizeof item->label, r + kLabel, kLabelSize);
    item->rowDirty = int32_t(LoadU32LE(r + 182));
    item->rowX = LoadI16LE(r + 186);
    item->rowY = LoadI16LE(r + 188);
    item->rowWidth = LoadI16LE(r + 190);
    item->rowHeight = LoadI16LE(r + 192);
    const uint8_t view = r[kViewIndex];
    item->clipIndex = view;
    // The view pointer itself is not saved, just its index. An index past the end of the table
    // gives a null view instead of a read outside it.
    item->clip = view < views.size() ? views[view] : nullptr;
    item->projected = int8_t(r[195]);
    for (int i = 0; i < 4; ++i) item->projRect[i] = int32_t(LoadU32LE(r + 196 + 4 * size_t(i)));
    item->projSize = LoadI16LE(r + 212);
    const uint16_t linked = LoadU16LE(r + kLinkedId);
    // Extended once for every class that uses it; the unit row relies on this to get its -1 back.
    const int32_t index = SignExtend16(LoadU16LE(r + kIndexValue));
    switch (r[kTag]) {
    case kTagFortItem:
        if (auto* f = dynamic_cast<FortItem*>(item)) {
            ResolveFortRef(refs, linked, &f->fort);
            f->hitPointsSum = LoadF32LE(r + kClassWords);
            f->hitPointsMax = LoadF32LE(r + kClassWords + 4);
        }
        break;
    case kTagFortBuildingListItem:
        if (auto* f = dynamic_cast<FortBuildingListItem*>(item)) ResolveFortRef(refs, linked, &f->fort);
        break;
    case kTagUnitItem:
        if (auto* u = dynamic_cast<UnitItem*>(item)) {
            ResolveUnitRef(refs, linked, &u->unit);
            ResolveFortRef(refs, LoadU16LE(r + kSecondLinkedId), &u->fort);
            u->shownHitPoints = LoadF32LE(r + kClassWords);
            u->shownMaxHitPoints = LoadF32LE(r + kClassWords + 4);
            u->shownEnergy = LoadF32LE(r + kClassWords + 8);
            u->shownCapacity = LoadF32LE(r + kClassWords + 12);
            u->typeIndex = index;
        }
        break;
    case kTagMaintainedUnitItem:
        if (auto* m = dynamic_cast<MaintainedUnitItem*>(item)) {
            m->record = index;
            ResolveFortRef(refs, linked, &m->fort);
        }
        break;
    case kTagObjectEntryItem:
        if (auto* o = dynamic_cast<ObjectEntryItem*>(item)) ResolveWorldObjectRef(refs, linked, &o->object);
        break;
    case kTagUnitTypeItem:
        if (auto* t = dynamic_cast<UnitTypeItem*>(item)) t->typeIndex = index;
        break;
    case kTagFortBuildingEntryItem:
        if (auto* e = dynamic_cast<FortBuildingEntryItem*>(item)) e->kind = index;
        break;
    case kTagSeparatorItem: item->derivedId = index; break;
    case kTagJewelItem:
        if (auto* j = dynamic_cast<JewelItem*>(item)) j->value = index;
        break;
    case kTagCommandButtonItem:
        if (auto* c = dynamic_cast<CommandButtonItem*>(item)) c->index = index;
        break;
    case kTagInfoButtonItem:
        if (auto* b = dynamic_cast<InfoButtonItem*>(item)) {
            b->index = index;
            b->open = int8_t(r[kPopUp]);
        }
        break;
    default: break;
    }
    return true;
}

}  // namespace velmora
