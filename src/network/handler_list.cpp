/*
 * Keeps one entry per key and gives entries with the same factory one shared handler object. Add
 * only records the change; Rebuild then sorts the entries and makes the objects, which has to
 * happen before Find can be relied on.
 */
#include "network/handler_list.h"

#include <algorithm>

namespace velmora {

HandlerList::~HandlerList() {
    for (NetHandlerEntry& e : entries_)
        if (e.object) DeleteObject(e.object);
}

// Objects are shared, so every entry holding this one is cleared before the delete; otherwise the
// loops that call this would delete it again.
void HandlerList::DeleteObject(NetMessageHandler* object) {
    for (NetHandlerEntry& e : entries_)
        if (e.object == object) e.object = nullptr;
    delete object;
}

void HandlerList::Add(uint32_t key, NetHandlerFactory factory) {
    for (NetHandlerEntry& e : entries_) {
        if (e.key != key) continue;
        if (e.object) DeleteObject(e.object);
        e.factory = factory;
        dirty_ = true;
        return;
    }
    entries_.push_back(NetHandlerEntry{key, factory, nullptr});
    dirty_ = true;
}

// The objects are all made anew, so state kept in them, such as queued script messages, is lost
// and earlier pointers to them become invalid.
void HandlerList::Rebuild() {
    for (NetHandlerEntry& e : entries_)
        if (e.object) DeleteObject(e.object);
    std::sort(entries_.begin(), entries_.end(),
              [](const NetHandlerEntry& a, const NetHandlerEntry& b) { return CompareHandlerEntries(a, b) < 0; });
    anySendHook_ = anyReceiveHook_ = false;
    for (size_t i = 0; i < entries_.size(); ++i) {
        NetHandlerEntry& e = entries_[i];
        if (!e.factory) continue;
        // With the four statistic indices 60 to 63, the first entry makes the object and the other
        // three take it over.
        for (size_t j = 0; j < i && !e.object; ++j)
            if (entries_[j].factory == e.factory) e.object = entries_[j].object;
        if (!e.object) e.object = e.factory();
        if (!e.object) continue;
        anySendHook_ = anySendHook_ || (e.object->hookFlags & NetMessageHandler::kHasSendHook);
        anyReceiveHook_ = anyReceiveHook_ || (e.object->hookFlags & NetMessageHandler::kHasReceiveHook);
    }
    dirty_ = false;
}

const NetHandlerEntry* HandlerList::Find(uint32_t key) const {
    size_t lo = 0, hi = entries_.size();
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (entries_[mid].key < key) lo = mid + 1;
        else hi = mid;
    }
    return lo < entries_.size() && entries_[lo].key == key ? &entries_[lo] : nullptr;
}

}  // namespace velmora
