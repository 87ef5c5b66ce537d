// The one seam through which game code plays its sounds. The program
// forwards to the sound manager; tests install a sink that records.
#pragma once

#include <cstdint>

namespace velmora {

class SoundManager;

class GameSoundSink {
public:
    virtual ~GameSoundSink() = default;
    // A bank sound at a world position (volume and pan from the listener).
    virtual void PlaySoundAt(int id, float x, float y, float z, int flags) = 0;
    // An interface sound, class from the sound settings.
    virtual void PlaySoundClassDefault(int id) = 0;
    // A bank sound by key, once, unpositioned.
    virtual void PlaySoundKey(int key) = 0;
    // A bank sound by key at a volume (hundredths of a decibel, 0 full)
    // and pan. Sinks that do not hear interface loops may ignore it.
    virtual void PlaySoundVolPan(int key, int volume, int pan) {
        (void)key, (void)volume, (void)pan;
    }
    // As PlaySoundKey, for a sound its player may have to stop before its
    // end: the answer names the voice for StopKeptSound (0: none to stop).
    // Sinks that keep no voices play it as PlaySoundKey.
    virtual uint32_t PlaySoundKeyKept(int key) {
        PlaySoundKey(key);
        return 0;
    }
    // Stops a voice PlaySoundKeyKept named and lets it go; an ended voice
    // or 0 is nothing to stop.
    virtual void StopKeptSound(uint32_t voice) { (void)voice; }
};

// The sink in force: the installed one, else one that forwards to the
// manager given to SetGameSoundManager (nothing plays without one).
GameSoundSink& GameSound();
// Installs a sink (null restores the forwarding one). It must outlive its use.
void SetGameSoundSink(GameSoundSink* sink);
// The manager the forwarding sink plays on (null: none).
void SetGameSoundManager(SoundManager* manager);

}  // namespace velmora
