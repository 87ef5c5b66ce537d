#include "frontend/shell_sounds.h"

#include <vector>

#include "platform/base/link_registry.h"
#include "platform/sound/sound_globals.h"

namespace velmora {

namespace {

// The sound manager's voices by a number of their own, so that a stale
// number simply reads as "not playing".
class ManagerShellSounds final : public ShellSounds {
public:
    uint32_t Play(int key, int32_t volume, int32_t pan) override {
        SoundManager* m = TheSoundManager;
        if (!m) return 0;
        const SoundDescriptor* d = m->Descriptor(key);
        if (!d || d->sampleIndex < 0 || d->sampleIndex >= m->SampleCount()) return 0;
        SoundHandle handle;
        m->PlaySample(m->Sample(d->sampleIndex), d, &handle, volume, pan);
        if (!handle.node) return 0;
        handles_.push_back(handle);
        return uint32_t(handles_.size());
    }
    bool IsPlaying(uint32_t voice) override {
        SoundManager* m = TheSoundManager;
        if (!m || voice == 0 || voice > handles_.size()) return false;
        // The voices' state brought up to the clock first: an ended click
        // reads as ended whether or not the streaming thread has run.
        m->Service();
        return m->IsSoundPlaying(handles_[voice - 1]) != 0;
    }

private:
    std::vector<SoundHandle> handles_;
};

ManagerShellSounds g_manager;
// Global: one set of interface sounds for the program.
ShellSounds* g_sounds = &g_manager;
const LinkTableRegistration kShellSoundsLinkTable("ShellSounds", [] {
    return LinkSlotList{{"sounds", g_sounds == &g_manager}};
});

}  // namespace

void SetShellSounds(ShellSounds* sounds) { g_sounds = sounds ? sounds : &g_manager; }

ShellSounds& TheShellSounds() { return *g_sounds; }

int32_t ShellLevelVolume(uint32_t level) { return SoundLevelVolume(int(level > 10 ? 10 : level)); }

}  // namespace velmora
