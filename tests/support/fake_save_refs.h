// A stand-in for the save machinery's link table in tests: ids are given
// to objects by hand, restored objects register at their ids, and links to
// objects not yet registered wait until ResolveAll.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "savegame/save_ref_resolver.h"

namespace velmora::test {

class FakeSaveRefs : public SaveRefResolver {
public:
    // Ids below each count may be registered (the header's counts).
    explicit FakeSaveRefs(uint32_t countPerKind = 1024) { counts_.fill(countPerKind); }

    void Assign(SaveRefKind kind, const void* object, uint16_t id) { ids_[Slot(kind)][object] = id; }
    void SetCount(SaveRefKind kind, uint32_t count) { counts_[Slot(kind)] = count; }

    uint16_t IdOf(SaveRefKind kind, const void* object) override {
        if (!object) return kNoSaveId;
        auto& m = ids_[Slot(kind)];
        auto it = m.find(object);
        return it == m.end() ? kNoSaveId : it->second;
    }
    bool Register(SaveRefKind kind, uint16_t id, void* object) override {
        if (id >= counts_[Slot(kind)]) return false;
        auto& m = restored_[Slot(kind)];
        if (m.count(id)) return false;
        m[id] = object;
        return true;
    }
    void Link(SaveRefKind kind, uint16_t id, std::function<void(void*)> set) override {
        if (id == kNoSaveId) return set(nullptr);
        void* found = Find(kind, id);
        if (found) return set(found);
        ++queued;
        pending_.push_back({kind, id, std::move(set)});
    }
    // The fix-ups after the last record: a target never restored stays null.
    void ResolveAll() {
        for (auto& p : pending_) p.set(Find(p.kind, p.id));
        pending_.clear();
    }
    void* Find(SaveRefKind kind, uint16_t id) {
        auto& m = restored_[Slot(kind)];
        auto it = m.find(id);
        return it == m.end() ? nullptr : it->second;
    }

    int queued = 0;  // links that had to wait

private:
    struct Pending {
        SaveRefKind kind;
        uint16_t id;
        std::function<void(void*)> set;
    };
    static size_t Slot(SaveRefKind kind) { return size_t(kind); }
    std::array<std::map<const void*, uint16_t>, 5> ids_;
    std::array<std::map<uint16_t, void*>, 5> restored_;
    std::array<uint32_t, 5> counts_{};
    std::vector<Pending> pending_;
};

}  // namespace velmora::test
