/*
 * Plays the sounds of a loaded bank on a fixed pool of voices. A key selects a descriptor, the
 * descriptor a sample, and PlaySample either reuses a voice of that sample or has AllocateVoice
 * duplicate its buffer into a new one. Voices move between a free list and an active list sorted
 * by priority, whose head is the first to be evicted. Callers hold handles made of a node and its
 * id. One lock guards the lists, bank tables and queues, and a bank must be loaded before keys
 * make any sound.
 */
#include "platform/sound/sound_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/base/run_log.h"
#include "platform/base/trace.h"
#include "platform/file/game_file.h"
#include "platform/sound/sound_bank.h"
#include "platform/sound/sound_stream.h"

namespace velmora {

int32_t SoundLevelVolume(int level) {
    static constexpr int32_t kVolumes[11] = {-8000, -3000, -2500, -2000, -1500, -1000, -800, -500, -300, -100, 0};
    return kVolumes[std::clamp(level, 0, 10)];
}

namespace {

std::string Message(const char* format, const char* path) {
    char text[512];
    // A path too long for the buffer is cut, and the text stays terminated.
    std::snprintf(text, sizeof text, format, path);
    return text;
}

}  // namespace

SoundManager::SoundManager(void* window, SoundEnvironment& env, const Options& options)
    : env_(env), options_(options) {
    Init(window);
}

void SoundManager::Init(void* window) {
    std::lock_guard guard(lock_);
    // Device and primary buffer are each created only when absent, so a repeated Init keeps those
    // it already has.
    if (!device_) {
        if (host::SoundDevice::Create(&device_, options_.driveMode) != host::kDsOk || !device_) {
            device_ = nullptr;
            env_.Fatal("DirectSoundCreate FAILED");
            return;
        }
        // DirectSound allows SetFormat on the primary buffer only from the priority level up, so
        // this has to come before the format is set below.
        if (device_->SetCooperativeLevel(window, host::kDssclPriority) != host::kDsOk) {
            env_.Fatal("SetCooperativeLevel for DirectSound FAILED");
            return;
        }
    }
    if (!primary_) {
        host::SoundBufferDesc desc{20, host::kDsbCapsPrimaryBuffer, 0, nullptr};
        int32_t hr = device_->CreateSoundBuffer(desc, &primary_);
        if (hr != host::kDsOk) {
            // Without a primary buffer the mixer still plays the secondary
            // buffers at its own format.
            Trace("%s\n", SoundErrorText(hr));
            Trace("ERROR: Cannot create a primary buffer.\n");
            primary_ = nullptr;
        } else {
            // The derived fields must agree with the others: 2 channels of 16 bits make 4 bytes a
            // frame, and 22050 * 4 = 88200 bytes a second.
            host::WaveFormat format{host::kWaveFormatPcm, 2, 22050, 88200, 4, 16, 0};
            if (primary_->SetFormat(&format) != host::kDsOk)
                Trace("ERROR: Cannot set format of primary buffer\n");
        }
    }
    // Voices, queues and sums start empty (only voices a previous Init left
    // active are kept in their lists).
    if (activeCount_ == 0) {
        free_ = nullptr;
        // Running backwards leaves voices_[0] at the head of the free list.
        for (int i = kSoundVoiceCount - 1; i >= 0; --i) {
            voices_[i] = SoundNode{};
            voices_[i].next = free_;
            free_ = &voices_[i];
        }
        active_ = nullptr;
    }
    ResetQueues();
    sumCount_ = 0;
    // A looping primary buffer keeps the mixer running through silence, so it need not restart for
    // each sound.
    if (primary_) primary_->Play(0, 0, host::kDsbPlayLooping);
    if (options_.startThread) StartThread();
}

SoundManager::~SoundManager() {
    // This comes before the lock is taken: the service thread needs the lock to finish, and
    // waiting for it while holding the lock would hang.
    StopThread(true);
    {
        std::lock_guard guard(lock_);
        FreeBank();
        // Streams are not part of the bank; end them too.
        while (active_) StopAndFree(active_);
        if (primary_) {
            primary_->Stop();
            primary_->Release();
            primary_ = nullptr;
        }
    }
    // The device goes last, after the buffers made from it.
    if (device_) device_->Release();
    device_ = nullptr;
}

// ---------------------------------------------------------------- bank

void SoundManager::ResetQueues() {
    // Waiting requests are dropped, not played, and every record returns to its class's free list.
    for (QueueClass& q : queues_) {
        q.active = nullptr;
        q.free = nullptr;
        for (int i = kQueuedSoundsPerClass - 1; i >= 0; --i) {
            q.records[i] = QueuedSound{};
            q.records[i].next = q.free;
            q.free = &q.records[i];
        }
    }
    serial_ = 0;
}

void SoundManager::FreeBank() {
    // The destructor and ReadBankLocked already hold the lock when they call this, so lock_ has to
    // allow repeated locking by one thread.
    std::lock_guard guard(lock_);
    // Every active voice goes, streams through their full delete, so no
    // handle of the old bank stays valid and no stream file stays open.
    while (active_) StopAndFree(active_);
    // Samples and descriptors may go only now, since active voices point into both tables.
    samples_.clear();
    ResetQueues();
    descriptors_.clear();
    // Sums name keys of the old table.
    sumCount_ = 0;
}

// The bank is read under the lock, but a failure is reported after it is
// released: the report shuts the program down, which deletes this manager and
// waits for its service thread, and that thread needs the lock to finish.
int SoundManager::LoadSoundBank(const char* path) {
    std::string failure;
    {
        std::lock_guard guard(lock_);
        failure = ReadBankLocked(path);
    }
    if (!failure.empty()) {
        env_.Fatal(failure);
        return kSoundRefused;
    }
    return 0;
}

// The caller holds the lock. The old bank is freed before the new file is opened, so a failure
// leaves no bank loaded. The result is the failure text, empty on success.
std::string SoundManager::ReadBankLocked(const char* path) {
    FreeBank();
    GameFile* file = env_.OpenFile(path);
    if (!file) {
        return Message("Cannot find %s", path);
    }
    SoundBankData bank;
    SoundBankError error = ReadSoundBank(*file, bank);
    // Closing before the error tests covers the failure returns as well.
    env_.CloseFile(file);
    if (error == SoundBankError::kCantRead) {
        return Message("Can't Read File %s", path);
    }
    if (error == SoundBankError::kBadVersion) {
        return Message("%s is incorrect version", path);
    }
    descriptors_ = std::move(bank.descriptors);
    samples_.clear();
    // Every slot starts null and is filled by entry index, not creation order, so the descriptors'
    // sample indices stay right and a skipped entry simply stays null.
    samples_.resize(bank.entries.size());
    for (size_t index : SampleCreationOrder(bank.entries)) {
        const SampleEntry& entry = bank.entries[index];
        if (entry.name.empty()) continue;  // no name: the key stays silent
        std::string found = env_.FindDataFile(entry.name.c_str(), kSampleFolders, kSampleExtensions);
        GameFile* probe = env_.OpenFile(found.c_str());
        if (!probe) continue;  // missing file: silent key, no message
        env_.CloseFile(probe);
        auto sample = std::make_unique<SoundSample>();
        sample->info = SampleInfo{found, entry.flags, entry.loadOrder, entry.lengthFactor};
        // Samples without the preload bit get their data in PlaySample, at their first play.
        if (entry.flags & kSamplePreload) LoadSampleData(env_, *device_, *sample);
        samples_[index] = std::move(sample);
    }
    return {};
}

// Null means an unknown key, a silent descriptor or an empty sample slot. *descriptor is written
// only on success, so callers can test either result.
SoundSample* SoundManager::SampleOfKey(int key, const SoundDescriptor** descriptor) {
    const SoundDescriptor* d = key >= 0 && key < int(descriptors_.size()) ? &descriptors_[size_t(key)] : nullptr;
    SoundSample* sample =
        d && d->sampleIndex >= 0 && d->sampleIndex < int(samples_.size()) ? samples_[size_t(d->sampleIndex)].get() : nullptr;
    if (!sample) {
        RunLog("miss\tsound\tkey\t%d", key);
        return nullptr;
    }
    *descriptor = d;
    return sample;
}

// ---------------------------------------------------------------- voices

SoundNode* SoundManager::AllocateVoice(SoundSample* sample, const SoundDescriptor* descriptor) {
    std::lock_guard guard(lock_);
    // A limit outside 1..16 would leave no voice to evict or overrun the
    // pool; music needs at least one voice.
    int limit = std::clamp(env_.VoiceLimit(), 1, kSoundVoiceCount);
    // At most one voice is evicted per call, and only for a strictly more important sound: against
    // a head of priority 5, a new 4 gets in and a new 5 is refused. If the limit drops from 16 to
    // 8 with 12 voices active, new sounds replace old ones and the count stays at 12.
    if (activeCount_ >= limit || !free_) {
        SoundNode* least = active_;
        if (!least || least->descriptor->priority <= descriptor->priority) return nullptr;
        StopAndFree(least);
    }
    SoundNode* node = free_;
    // The link has to be read before the node is reset below, or the rest of the free list would
    // be lost.
    free_ = node->next;
    ++activeCount_;
    *node = SoundNode{};
    node->sample = sample;
    node->descriptor = descriptor;
    // A fresh id tells this voice from earlier ones that used the same node, which is how old
    // handles are recognised.
    node->id = nextId_++;
    if (nextId_ == 0) nextId_ = 1;  // 0 marks a free voice
    node->startTime = env_.GameNow();

    // Descending priority value: the head is the least important, the newest
    // first among equals.
    SoundNode* after = nullptr;
    SoundNode* at = active_;
    // Stopping at the first equal priority puts the newcomer ahead of its equals: a 5 entering 9,
    // 5, 5, 2 becomes second.
    while (at && at->descriptor->priority > descriptor->priority) {
        after = at;
        at = at->next;
    }
    node->prev = after;
    node->next = at;
    if (at) at->prev = node;
    if (after)
        after->next = node;
    else
        active_ = node;

    // A duplicate shares the sample's data but has its own position, volume and pan. The node is
    // already linked and counted, so failure has to undo that through FreeVoice; a voice evicted
    // above does not come back.
    if (!sample->buffer || device_->DuplicateSoundBuffer(sample->buffer, &node->buffer) != host::kDsOk) {
        Trace("ERROR: Cannot duplicate Sound Buffer. NODE NOT CREATED\n");
        node->buffer = nullptr;
        FreeVoice(node);
        return nullptr;
    }
    // PlaySample measures the minimum interval from this time, and takes 0 as never started.
    sample->lastStart = env_.GameNow();
    return node;
}

int SoundManager::FreeVoice(SoundNode* node) {
    std::lock_guard guard(lock_);
    // Id 0 marks a node already in the pool; linking it in twice would corrupt the free list.
    if (!node || node->id == 0) {
        Trace("Bad SoundKey, node cannot be deleted\n");
        return kSoundRefused;
    }
    if (node->buffer) {
        node->buffer->Release();
        node->buffer = nullptr;
    } else {
        // The missing buffer is only traced; the node is still unlinked and returned to the pool.
        Trace("Bad Dupsbuf, node cannot be deleted\n");
    }
    if (node->prev)
        node->prev->next = node->next;
    else
        active_ = node->next;
    if (node->next) node->next->prev = node->prev;
    node->prev = nullptr;
    node->id = 0;
    node->playing = 0;
    node->next = free_;
    free_ = node;
    --activeCount_;
    return kSoundDone;
}

void SoundManager::DeleteStreamOf(SoundNode* node) {
    SoundStream* stream = node->stream;
    if (!stream) return;
    // The file pointer lives in the stream, so the file must be closed before the stream is
    // deleted.
    if (stream->file) env_.CloseFile(stream->file);
    // The stream owns its sample and so the master buffer.
    delete stream;
    node->stream = nullptr;
    node->sample = nullptr;
}

// FreeVoice comes last because it hands the node back to the pool. It also unlinks the node, which
// is what ends the loops that call this while active_ is set.
void SoundManager::StopAndFree(SoundNode* node) {
    if (node->buffer) node->buffer->Stop();
    node->playing = 0;
    DeleteStreamOf(node);
    FreeVoice(node);
}

int SoundManager::PlaySample(SoundSample* sample, const SoundDescriptor* descriptor, SoundHandle* handleOut,
                             int volume, int pan) {
    std::lock_guard guard(lock_);
    auto refuse = [&] {
        if (handleOut) *handleOut = SoundHandle{};
        return int(kSoundRefused);
    };
    if (!sample || !descriptor) return refuse();
    // loadFailed keeps a sample that could not be loaded from being tried again at every request.
    if (!sample->buffer && !sample->loadFailed) LoadSampleData(env_, *device_, *sample);
    if (!sample->buffer) return kSoundRefused;

    uint32_t now = env_.GameNow();
    // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFFFB to 5 is 10 ms. This
    // refusal and the one above leave *handleOut as it was, unlike refuse(), so PlaySoundKey
    // clears its handle first.
    if (descriptor->interval != 0 && sample->lastStart != 0 && now - sample->lastStart < descriptor->interval)
        return kSoundRefused;

    // The device refuses values outside its ranges; callers' sums may stray.
    volume = std::clamp(volume, host::kDsbVolumeMin, host::kDsbVolumeMax);
    pan = std::clamp(pan, host::kDsbPanLeft, host::kDsbPanRight);

    auto startNew = [&]() -> SoundNode* {
        SoundNode* node = AllocateVoice(sample, descriptor);
        if (!node) return nullptr;
        node->playing = 1;
        // Position, volume and pan are set before Play so that nothing is heard at the wrong
        // level.
        node->buffer->SetCurrentPosition(0);
        node->buffer->SetVolume(volume);
        node->buffer->SetPan(pan);
        node->buffer->Play(0, 0, 0);
        return node;
    };

    SoundNode* node = nullptr;
    switch (descriptor->Mode()) {
        case kModeNewVoice:
        case kModeQueuedClass0:
        case kModeQueuedClass1:
            node = startNew();
            if (!node) return refuse();
            break;
        case kModeSustain:
        case kModeRestart: {
            for (SoundNode* n = active_; n; n = n->next)
                if (n->sample == sample && !n->stream) {
                    node = n;
                    break;
                }
            if (!node) {
                node = startNew();
                if (!node) return refuse();
            } else if (!node->playing) {
                // A finished voice still in the active list is restarted in place. It keeps its
                // id, so handles to it go on naming it.
                node->playing = 1;
                node->loopsLeft = 0;
                node->buffer->SetCurrentPosition(0);
                node->buffer->SetVolume(volume);
                node->buffer->SetPan(pan);
                node->buffer->Play(0, 0, 0);
            } else if (descriptor->Mode() == kModeSustain) {
                // Each request keeps it going for one more pass.
                node->loopsLeft = 1;
                node->buffer->SetVolume(volume);
                node->buffer->SetPan(pan);
                // Play on a buffer that is already playing keeps its position and only switches it
                // to looping. Because loopsLeft is set and not added to, several requests within
                // one pass ask for a single extra pass.
                node->buffer->Play(0, 0, host::kDsbPlayLooping);
            } else {
                // The playing voice's early threshold holds while it has
                // played for less than its minimum interval, the late one after.
                const SoundDescriptor* playing = node->descriptor;
                bool early = now - node->startTime < playing->interval;
                int threshold = early ? playing->earlyThreshold : playing->lateThreshold;
                // The threshold comes from the playing voice and the priority from the new
                // request. With an interval of 200 and a threshold of 3, a request at 150 ms uses
                // the early value, one at 200 ms the late; priority 3 passes and 4 is refused.
                if (threshold < descriptor->priority) return refuse();
                uint32_t position = 0;
                node->buffer->GetCurrentPosition(&position, nullptr);
                // A voice still in its first sixteenth is left alone, so rapid requests do not
                // stutter: with 16000 data bytes, positions up to 1000 are not rewound. The call
                // succeeds either way.
                if (position > sample->dataLength / 16) node->buffer->SetCurrentPosition(0);
            }
            break;
        }
        default:
            return refuse();
    }
    // In the sustain and restart modes several callers may get handles to the same voice, and
    // stopping it through one stops it for all.
    if (handleOut) *handleOut = SoundHandle{node, node->id};
    return kSoundDone;
}

// ---------------------------------------------------------------- handles

int SoundManager::StopSound(const SoundHandle& handle) {
    // The node stays in the active list with its buffer, so a later sustain or restart request can
    // start it again.
    std::lock_guard guard(lock_);
    if (!Valid(handle)) return kSoundRefused;
    handle.node->buffer->Stop();
    handle.node->playing = 0;
    return kSoundDone;
}

int SoundManager::SetSoundVolume(const SoundHandle& handle, int volume) {
    std::lock_guard guard(lock_);
    if (!Valid(handle)) return -1;
    return handle.node->buffer->SetVolume(volume);
}

int SoundManager::IsSoundPlaying(const SoundHandle& handle) {
    std::lock_guard guard(lock_);
    // This reports the manager's own flag and does not ask the device.
    return Valid(handle) ? handle.node->playing : 0;
}

int SoundManager::FadeOutSound(SoundHandle& handle) {
    std::lock_guard guard(lock_);
    if (!Valid(handle)) return kSoundRefused;
    SoundNode* node = handle.node;
    // A stopped stream has nothing to fade and is deleted at once, which also clears the caller's
    // handle.
    if (node->stream && node->stream->state == kStreamStopped) return DeleteSound(handle);
    // Only the fade's direction, step and target are recorded here; the volume does not change
    // within this call.
    node->fadeDirection = -1;
    node->fadeStep = 100;
    node->fadeTarget = host::kDsbVolumeMin;
    return kSoundDone;
}

// The node is not returned to the pool here: it stays in the active list, not playing, and still
// counts against the voice limit.
int SoundManager::DeleteSound(SoundHandle& handle) {
    std::lock_guard guard(lock_);
    if (!Valid(handle)) return kSoundRefused;
    SoundNode* node = handle.node;
    node->buffer->Stop();
    // Only a stream owns its sample; a bank sample stays with the bank.
    DeleteStreamOf(node);
    node->playing = 0;
    handle = SoundHandle{};
    return kSoundDone;
}

// ---------------------------------------------------------------- keys

void SoundManager::PlaySoundKey(int key, SoundHandle* handleOut) {
    std::lock_guard guard(lock_);
    // Clearing first means that a disabled level, a silent key or a positional sound leaves the
    // caller with an empty handle.
    if (handleOut) *handleOut = SoundHandle{};
    int level = env_.EffectsLevel();
    if (level == 0) return;
    const SoundDescriptor* d = nullptr;
    SoundSample* sample = SampleOfKey(key, &d);
    if (!d) return;
    int32_t volume = SoundLevelVolume(level);
    if (d->Positional()) {
        // Turns hundredths of a decibel into a linear power: level 7 gives -500, so 10^9.5, and
        // level 10 gives 10^10. Powers can be added, decibels cannot.
        double g = std::pow(10.0, (volume + 10000) / 1000.0);
        AddPositionalSound(key, g, g);
        return;
    }
    PlaySample(sample, d, handleOut, volume, 0);
}

float SoundManager::GetSoundDescriptorValue(int key) {
    std::lock_guard guard(lock_);
    if (key < 0 || key >= int(descriptors_.size())) return 0.0f;
    return descriptors_[size_t(key)].range;
}

// ---------------------------------------------------------------- inspection

int SoundManager::ActiveVoiceCount() {
    std::lock_guard guard(lock_);
    return activeCount_;
}

int SoundManager::SampleCount() {
    std::lock_guard guard(lock_);
    return int(samples_.size());
}

SoundSample* SoundManager::Sample(int index) {
    std::lock_guard guard(lock_);
    // The pointer belongs to the bank and is good only until the next FreeBank. Null also stands
    // for an entry whose file was not found.
    return index >= 0 && index < int(samples_.size()) ? samples_[size_t(index)].get() : nullptr;
}

int SoundManager::DescriptorCount() {
    std::lock_guard guard(lock_);
    return int(descriptors_.size());
}

const SoundDescriptor* SoundManager::Descriptor(int key) {
    std::lock_guard guard(lock_);
    return key >= 0 && key < int(descriptors_.size()) ? &descriptors_[size_t(key)] : nullptr;
}

std::vector<SoundHandle> SoundManager::ActiveVoices() {
    std::lock_guard guard(lock_);
    std::vector<SoundHandle> out;
    // The list is a snapshot, least important voice first; voices may end once the lock is
    // released.
    for (SoundNode* n = active_; n; n = n->next) out.push_back(SoundHandle{n, n->id});
    return out;
}

SoundStream* SoundManager::StreamOf(const SoundHandle& handle) {
    std::lock_guard guard(lock_);
    // The manager keeps ownership of the stream, and deleting the voice's sound leaves this
    // pointer dangling.
    return Valid(handle) ? handle.node->stream : nullptr;
}

int SoundManager::PositionalSumCount() {
    std::lock_guard guard(lock_);
    return sumCount_;
}

}  // namespace velmora
