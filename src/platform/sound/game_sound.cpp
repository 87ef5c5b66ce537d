#include "platform/sound/game_sound.h"

#include <map>

#include "platform/base/link_registry.h"

#include "platform/sound/sound_manager.h"

namespace velmora {

namespace {

class ManagerSoundSink final : public GameSoundSink {
public:
    void PlaySoundAt(int id, float x, float y, float z, int flags) override {
        if (manager) manager->PlaySoundAt(id, x, y, z, flags != 0);
    }
    void PlaySoundClassDefault(int id) override {
        if (manager) manager->PlaySoundClassDefault(id);
    }
    void PlaySoundKey(int key) override {
        if (manager) manager->PlaySoundKey(key);
    }
    void PlaySoundVolPan(int key, int volume, int pan) override {
        if (manager) manager->PlaySoundVolPan(key, volume, pan);
    }
    uint32_t PlaySoundKeyKept(int key) override {
        if (!manager) return 0;
        SoundHandle handle;
        manager->PlaySoundKey(key, &handle);
        if (!handle.node) return 0;
        kept_[++lastVoice_] = handle;
        return lastVoice_;
    }
    void StopKeptSound(uint32_t voice) override {
        const auto it = kept_.find(voice);
        if (it == kept_.end()) return;
        // A stale handle (the voice ended and was reused) is refused by the
        // manager.
        if (manager) {
            manager->StopSound(it->second);
            manager->DeleteSound(it->second);
        }
        kept_.erase(it);
    }
    SoundManager* manager = nullptr;

private:
    // The kept voices by a number of their own, so that a number handed
    // out once never names another voice.
    std::map<uint32_t, SoundHandle> kept_;
    uint32_t lastVoice_ = 0;
};

// The forwarding sink and the installed one: program-wide, like the one
// sound manager they stand for.
ManagerSoundSink g_managerSink;
GameSoundSink* g_sink = nullptr;

const LinkTableRegistration kGameSoundLinkTable("GameSoundSink", [] {
    return LinkSlotList{{"sink", SameLink(g_sink, static_cast<GameSoundSink*>(nullptr))}};
});

}  // namespace

GameSoundSink& GameSound() { return g_sink ? *g_sink : g_managerSink; }

void SetGameSoundSink(GameSoundSink* sink) { g_sink = sink; }

void SetGameSoundManager(SoundManager* manager) { g_managerSink.manager = manager; }

}  // namespace velmora
