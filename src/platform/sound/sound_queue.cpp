// One-at-a-time sounds: two classes of queued requests, of which the most
// important plays whenever its class has no voice playing.
#include "platform/sound/sound_manager.h"

namespace velmora {

// Queues requests for sounds that play one at a time and starts the next one when its class falls
// silent. PlaySoundClass turns a request into a record taken from the class's fixed free list and
// pushed on the head of its active list, and Update later picks one record per silent class, hands
// it to PlaySample and returns spent records to the free list. Keys whose mode is not a queued one
// skip the queues and play at once.
void SoundManager::PlaySoundClassDefault(int key) {
    PlaySoundClass(key, SoundLevelVolume(env_.ClassLevel()), 0);
}

void SoundManager::PlaySoundClass(int key, int volume, int pan) {
    // Taken although the queues belong to the main thread: Update runs under
    // the lock too, and the lock is cheap.
    std::lock_guard guard(lock_);
    if (env_.ClassLevel() == 0) return;
    const SoundDescriptor* d = nullptr;
    SoundSample* sample = SampleOfKey(key, &d);
    if (!d) return;
    int mode = d->Mode();
    if (mode != kModeQueuedClass0 && mode != kModeQueuedClass1) {
        PlaySample(sample, d, nullptr, volume, pan);
        return;
    }
    QueueClass& q = queues_[mode == kModeQueuedClass0 ? 0 : 1];
    uint32_t now = env_.GameNow();
    // A repeat of a waiting key within its interval adds no record; it only renews the time, which
    // also restarts the lifetime that Update checks. The waiting record keeps its volume and pan.
    // With an interval of 500, requests at 1000, 1300 and 1700 leave one record with time 1700,
    // because each gap is measured from the last request.
    if (d->interval != 0) {
        for (QueuedSound* r = q.active; r; r = r->next) {
            if (r->key == key && now - r->time < d->interval) {
                r->time = now;
                return;
            }
        }
    }
    QueuedSound* r = q.free;
    if (!r) return;  // class full: dropped
    q.free = r->next;
    r->key = int16_t(key);
    r->serial = ++serial_;
    r->pan = pan;
    r->volume = volume;
    r->time = now;
    r->done = 0;
    r->prev = nullptr;
    r->next = q.active;
    if (q.active) q.active->prev = r;
    q.active = r;
}

void SoundManager::Update() {
    std::lock_guard guard(lock_);
    if (!queues_[0].active && !queues_[1].active) return;
    uint32_t now = env_.GameNow();
    for (int c = 0; c < 2; ++c) {
        QueueClass& q = queues_[c];
        if (!q.active) continue;
        const int mode = c == 0 ? kModeQueuedClass0 : kModeQueuedClass1;
        bool busy = false;
        // The voice list itself tells whether a class is busy, so a sound of this mode holds the
        // queue back however it was started.
        for (SoundNode* n = active_; n && !busy; n = n->next)
            busy = n->descriptor && n->descriptor->Mode() == mode;
        if (busy) continue;

        QueuedSound* best = nullptr;
        const SoundDescriptor* bestDescriptor = nullptr;
        for (QueuedSound* r = q.active; r; r = r->next) {
            const SoundDescriptor* d = nullptr;
            SampleOfKey(r->key, &d);
            if (!d) {
                r->done = 1;
                continue;
            }
            if (d->lifetime != 0 && now - r->time > d->lifetime) {
                r->done = 1;
                continue;
            }
            // The lower priority number wins. The list runs newest first, so the serial test is
            // what lets the older of two equals win: at equal priority, serial 5 beats serial 7.
            if (!best || d->priority < bestDescriptor->priority ||
                (d->priority == bestDescriptor->priority && r->serial < best->serial)) {
                best = r;
                bestDescriptor = d;
            }
        }
        if (best) {
            const SoundDescriptor* d = nullptr;
            SoundSample* sample = SampleOfKey(best->key, &d);
            PlaySample(sample, d, nullptr, best->volume, best->pan);
            // The record is spent whatever PlaySample answers, so a request that cannot start is
            // not tried again.
            best->done = 1;
        }
        for (QueuedSound* r = q.active; r;) {
            // Saved first, because moving r to the free list overwrites its next link.
            QueuedSound* next = r->next;
            if (r->done) {
                if (r->prev)
                    r->prev->next = r->next;
                else
                    q.active = r->next;
                if (r->next) r->next->prev = r->prev;
                r->prev = nullptr;
                r->next = q.free;
                q.free = r;
            }
            r = next;
        }
    }
}

}  // namespace velmora
