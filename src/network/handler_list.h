// The session's map from keys (wire bytes, or the 32-bit types of the
// service's system messages) to message handlers.
//
// Entries are added with a factory; the handler objects are made when the
// table is rebuilt, one object per distinct factory, so that the entries of
// one message family share one object. The table is rebuilt whenever it is
// dirty, before it is searched.
#pragma once

#include <cstdint>
#include <vector>

#include "network/net_message_handler.h"

namespace velmora {

class HandlerList {
public:
    HandlerList() = default;
    ~HandlerList();
    HandlerList(const HandlerList&) = delete;
    HandlerList& operator=(const HandlerList&) = delete;

    // Adds an entry or replaces the one with the same key (its handler
    // object is deleted once, and every entry that shared it loses it until
    // the next rebuild).
    void Add(uint32_t key, NetHandlerFactory factory);
    // Deletes every object (once each), sorts the entries by key and makes
    // the objects anew; sets the hook summaries; clears the dirty flag.
    void Rebuild();
    void RebuildIfDirty() {
        if (dirty_) Rebuild();
    }
    // Binary search over the sorted entries; null when none has the key.
    const NetHandlerEntry* Find(uint32_t key) const;

    bool Dirty() const { return dirty_; }
    bool AnySendHook() const { return anySendHook_; }
    bool AnyReceiveHook() const { return anyReceiveHook_; }
    const std::vector<NetHandlerEntry>& Entries() const { return entries_; }

private:
    void DeleteObject(NetMessageHandler* object);

    std::vector<NetHandlerEntry> entries_;
    bool dirty_ = true;
    bool anySendHook_ = false;
    bool anyReceiveHook_ = false;
};

}  // namespace velmora
