/*
 * Keeps one shared list of placed objects and one of model type names, and walks the first by slot
 * number. FirstWorldObject sets the cursor to slot 0 and NextWorldObject moves it on; neither
 * looks at the filter kind.
 */
#include "world/world_object.h"

#include <cstddef>

namespace velmora {

std::vector<WorldObject*>& PlacedWorldObjects() {
    // The loaded world's objects; one world is loaded at a time.
    static std::vector<WorldObject*> objects;
    return objects;
}

using std::size_t;

WorldObject* FirstWorldObject(uint32_t, uint32_t* cursor) {
    auto& objects = PlacedWorldObjects();
    if (cursor) *cursor = 0;
    return objects.empty() ? nullptr : objects[0];
}

WorldObject* NextWorldObject(uint32_t, uint32_t* cursor, WorldObject* object) {
    auto& objects = PlacedWorldObjects();
    size_t at = cursor ? *cursor : 0;
    // The cursor names the object's slot; find it again when the caller
    // passes another object.
    if (at >= objects.size() || objects[at] != object) {
        // The list's size stands for "not found": an unlisted object then fails the next bounds
        // test and ends the walk.
        at = objects.size();
        for (size_t i = 0; i < objects.size(); ++i) {
            if (objects[i] == object) {
                at = i;
                break;
            }
        }
    }
    // With three objects, slot 2 gives 3 >= 3 and returns null, leaving the cursor where it was.
    if (at + 1 >= objects.size()) return nullptr;
    if (cursor) *cursor = uint32_t(at + 1);
    return objects[at + 1];
}

WorldObject* FindChildWorldObject(const WorldObject* object) {
    if (!object) return nullptr;
    for (WorldObject* o : PlacedWorldObjects()) {
        if (o->parent == object) return o;
    }
    return nullptr;
}

std::vector<const char*>& ModelTypeNames() {
    static std::vector<const char*> names;
    return names;
}

const char* ModelTypeName(int32_t index) {
    auto& names = ModelTypeNames();
    if (index < 0 || size_t(index) >= names.size()) return nullptr;
    return names[size_t(index)];
}

}  // namespace velmora
