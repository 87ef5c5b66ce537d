// The selection-tree record of a saved game: 237 bytes per item, in the
// pre-order in which the items are numbered, each carrying a class tag, its
// links to its neighbours by id, its display state and its class's fields.
// A restored game rebuilds the tree exactly from these records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "savegame/save_chunk.h"
#include "savegame/save_record_limits.h"

namespace velmora {

class ByteWriter;
class MenuTreeItem;
class SaveRefResolver;
struct ClipRect;

inline constexpr uint8_t kTreeTagCount = 13;

namespace tree_record {
inline constexpr size_t kTag = 0;
inline constexpr size_t kId = 1;
inline constexpr size_t kPrevious = 3;
inline constexpr size_t kNext = 5;
inline constexpr size_t kFirstChild = 7;
inline constexpr size_t kParent = 9;
inline constexpr size_t kFlags = 11;
inline constexpr size_t kName = 34;
inline constexpr size_t kNameSize = 20;
inline constexpr size_t kLabel = 54;
inline constexpr size_t kLabelSize = 128;
inline constexpr size_t kViewIndex = 194;
inline constexpr size_t kClassPart = 214;
inline constexpr size_t kLinkedId = 214;
inline constexpr size_t kSecondLinkedId = 216;
inline constexpr size_t kClassWords = 218;
inline constexpr size_t kPopUp = 234;
inline constexpr size_t kIndexValue = 235;
}  // namespace tree_record

// The item's save hook: appends its whole record, the common part and its
// class's part (bytes the class does not use are zeros).
void SaveTreeItemBase(ByteWriter& out, const MenuTreeItem& item, uint8_t classTag, SaveRefResolver& refs);
// Appends the item and its subtree, pre-order: the order in which the save
// writes the tree's records.
void TreePreOrder(MenuTreeItem* item, std::vector<MenuTreeItem*>& out);

// Whether a body may be unpacked: size, tag, own id inside the count, the
// links in pre-order (parent and previous sibling before the item, first
// child right after it, next sibling after it), the view index, and the
// class part's ids and index values.
bool CheckTreeItemRecord(const uint8_t* body, size_t size, const SaveRecordLimits& limits);

// The item of the class named by the tag, unlinked; null for an unknown
// tag (the record is then dropped).
MenuTreeItem* MakeTreeItemForTag(uint8_t tag);
// Fills an item made for the body's tag: registers it at its id, links its
// neighbours and class references (queued when they come later), copies
// the rest with terminated texts and takes its view from the table.
bool UnpackTreeItemRecord(MenuTreeItem* item, const uint8_t* body, size_t size, SaveRefResolver& refs,
                          std::span<const ClipRect* const> views);

}  // namespace velmora
