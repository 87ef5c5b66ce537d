#include "platform/sound/game_sound.h"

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
    SoundManager* manager = nullptr;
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
