/*
 * Brings the music streams into line with a settings record's music level, choosing the in-game
 * pair or the shell's one by where the program is. Without a sound manager it does nothing.
 */
#include "frontend/options_handlers.h"
#include "frontend/options_page_state.h"
#include "frontend/settings.h"
#include "platform/sound/sound_globals.h"
#include "platform/sound/sound_stream.h"

namespace velmora {
namespace {

constexpr int kLoopForEver = -1;

void SetMusic(SoundManager& sound, const SoundHandle& stream, uint32_t level) {
    if (level == 0) {
        sound.StopStream(stream);
        return;
    }
    sound.SetSoundVolume(stream, SoundLevelVolume(int(level)));
    // A stopped stream keeps its voice: its state tells it apart.
    const SoundStream* s = sound.StreamOf(stream);
    // Only a stream that is not running is started, so a change of level during play alters the
    // volume without beginning the track again.
    if (!sound.IsSoundPlaying(stream) || (s && s->state != kStreamPlaying)) sound.StartStream(stream, kLoopForEver);
}

}  // namespace

void ApplyVolumes(const SettingsRecord& record) {
    SoundManager* sound = TheSoundManager;
    if (!sound) return;
    if (PagesInGame()) {
        SetMusic(*sound, GameMusicA, record.musicLevel);
        SetMusic(*sound, GameMusicB, record.musicLevel);
    } else {
        SetMusic(*sound, ShellMusicStream, record.musicLevel);
    }
}

}  // namespace velmora
