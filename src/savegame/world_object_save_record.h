// The world-object record of a saved game: 114 bytes per object of the
// kind-6 walk (layers 0, 2 and 3), applied in walk order to the objects
// the world's layer files placed again. Position, rotation, scale and
// model come from those files and are not saved.
#pragma once

#include <cstddef>
#include <cstdint>

#include "savegame/save_chunk.h"
#include "savegame/save_record_limits.h"

namespace velmora {

class ByteWriter;
class SaveRefResolver;
struct WorldObject;

// The walk whose objects are saved.
inline constexpr int kSavedWorldObjectKind = 6;

namespace world_object_record {
inline constexpr size_t kOwnId = 0;
inline constexpr size_t kTreeItem = 2;
inline constexpr size_t kStateBlock = 14;
inline constexpr size_t kParent = 82;
inline constexpr size_t kLabelWords = 98;
}  // namespace world_object_record

void PackWorldObjectRecord(const WorldObject& object, SaveRefResolver& refs, ByteWriter& out);
// Whether a body may be unpacked: size, own id, tree and parent ids inside
// the header's counts, finite hit points and state values.
bool CheckWorldObjectRecord(const uint8_t* body, size_t size, const SaveRecordLimits& limits);
// Applies a body to the object, registers it at its id and links the tree
// item and the parent. False when the body is short or the id is taken.
bool UnpackWorldObjectRecord(WorldObject* object, const uint8_t* body, size_t size, SaveRefResolver& refs);

}  // namespace velmora
