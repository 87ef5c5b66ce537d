// How a record turns references into saved ids and back. The save machinery
// implements it over its link table (ids numbered when the save is
// prepared); tests use a small fake.
#pragma once

#include <cstdint>
#include <functional>

namespace velmora {

struct Fort;
struct FortUnit;
struct MovingObject;
struct WorldObject;

inline constexpr uint16_t kNoSaveId = 65535;

enum class SaveRefKind : uint8_t { Fort, Unit, MovingObject, WorldObject, TreeItem };

class SaveRefResolver {
public:
    virtual ~SaveRefResolver() = default;
    // The saved id of a live object; kNoSaveId for null or an object that
    // is not saved.
    virtual uint16_t IdOf(SaveRefKind kind, const void* object) = 0;
    // Registers a restored object at its saved id. False, registering
    // nothing, when the id lies outside the table or is taken already.
    virtual bool Register(SaveRefKind kind, uint16_t id, void* object) = 0;
    // Hands the object saved at id to `set`: at once when it is restored,
    // otherwise once every record is read (a forward reference). kNoSaveId
    // hands null at once.
    virtual void Link(SaveRefKind kind, uint16_t id, std::function<void(void*)> set) = 0;
};

// Typed form of Link for a pointer field: the field is null for none,
// the object when it is restored already, else filled by the fix-ups.
template <class T>
void LinkSaveRef(SaveRefResolver& refs, SaveRefKind kind, uint16_t id, T** slot) {
    refs.Link(kind, id, [slot](void* object) { *slot = static_cast<T*>(object); });
}

// The resolvers of each kind the records refer to (tree items link through
// LinkSaveRef directly).
inline void ResolveFortRef(SaveRefResolver& refs, uint16_t id, Fort** field) {
    LinkSaveRef(refs, SaveRefKind::Fort, id, field);
}
inline void ResolveUnitRef(SaveRefResolver& refs, uint16_t id, FortUnit** field) {
    LinkSaveRef(refs, SaveRefKind::Unit, id, field);
}
inline void ResolveObjectRef(SaveRefResolver& refs, uint16_t id, MovingObject** field) {
    LinkSaveRef(refs, SaveRefKind::MovingObject, id, field);
}
inline void ResolveWorldObjectRef(SaveRefResolver& refs, uint16_t id, WorldObject** field) {
    LinkSaveRef(refs, SaveRefKind::WorldObject, id, field);
}

}  // namespace velmora
