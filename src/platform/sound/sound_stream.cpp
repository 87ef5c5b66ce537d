// Streams, the service pass and the streaming thread.
#include "platform/sound/sound_stream.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/base/byte_io.h"
#include "platform/base/trace.h"
#include "platform/file/file_observer.h"
#include "platform/file/game_file.h"
#include "platform/sound/sound_manager.h"

namespace velmora {

namespace {

// Streams take the most important priority so that no sound evicts music.
const SoundDescriptor kStreamDescriptor{};

// The longest sleep between service passes. 22050 Hz 16-bit stereo plays 88200 bytes a second, so
// about 17640 bytes pass in 200 ms, a small part of the 176448-byte buffer, and a wrap is noticed
// long before a second one.
constexpr auto kServiceWait = std::chrono::milliseconds(200);
constexpr auto kShutdownWait = std::chrono::milliseconds(1500);
// In hundredths of a decibel. A fade from 0 in steps of 300 first gets this low on its ninth step,
// at -2700, so the next stream starts while the old one is still fading towards -5000.
constexpr int32_t kHandOverVolume = -2500;

// Words of one ".web" fill at most: a whole buffer.
constexpr uint32_t kMaxFillWords = kStreamBufferBytes / kWebStreamBytesPerWord;

}  // namespace

// ---------------------------------------------------------------- creation

int SoundManager::CreateStreamSound(const char* path, SoundHandle* handleOut) {
    // PrefillStream further down reaches FillStreamBuffer, which locks again on this thread, so
    // lock_ must be recursive.
    std::lock_guard guard(lock_);
    SoundHandle none;
    if (handleOut) *handleOut = none;
    // Opened only to see that it exists: a missing file is refused before ReadSoundFormat, whose
    // wave file errors go to env.Fatal.
    GameFile* probe = env_.OpenFile(path);
    if (!probe) return kSoundRefused;
    env_.CloseFile(probe);

    SoundFormat format;
    if (!ReadSoundFormat(env_, path, format)) return kSoundRefused;
    OpenedSoundFile opened;
    if (!OpenSoundFile(env_, path, opened)) return kSoundRefused;

    auto stream = std::make_unique<SoundStream>();
    stream->file = opened.file;
    stream->web = opened.web;
    stream->dataStart = opened.dataStart;
    stream->dataLength = opened.dataLength;
    auto fail = [&](const char* message) {
        Trace(message, path);
        if (stream->file) env_.CloseFile(stream->file);
        return int(kSoundRefused);
    };
    auto sample = std::make_unique<SoundSample>();
    sample->info.path = path;
    if (opened.web) {
        // Streams decode whole one-word blocks of 4-bit codes, 12 bytes a word.
        if (EffectiveCodeWidth(opened.webHeader.codeWidth) != 4 || opened.webHeader.WordsPerBlock() != 1)
            return fail("Error: %s is not a streamable web file\n");
        // Never announce more than the file's words decode to.
        long size = opened.file->Size();
        // With 400 bytes behind dataStart there are 100 words, so dataLength is capped at 1200
        // bytes; a file that ends at or before dataStart gives 0.
        uint64_t words = size > opened.dataStart ? uint64_t(size - opened.dataStart) / 4 : 0;
        stream->dataLength = uint32_t(std::min<uint64_t>(stream->dataLength, words * kWebStreamBytesPerWord));
        sample->compressed = true;
        sample->webHeader = opened.webHeader;
        stream->rawWords.resize((kMaxFillWords + 1) * 4);
        stream->words.resize(kMaxFillWords + 1);
        stream->pcm.resize(6 * (kMaxFillWords + 1));
        stream->decoder.wordsPerBlock = 1;
        stream->decoder.codeWidth = 4;
    }
    // Loops of a long stream restart on whole frames (whole words for
    // ".web"), so refills never leave the frame grid of the buffer.
    if (!stream->IsShort()) {
        uint32_t unit = stream->web ? kWebStreamBytesPerWord : std::max<uint32_t>(format.wave.blockAlign, 1);
        // A ".web" length of 200000 becomes 199992, or 16666 words. A length barely over the
        // buffer size can drop to it, 176450 to 176448, and IsShort() is then true from here on.
        stream->dataLength -= stream->dataLength % unit;
    }
    sample->dataLength = stream->dataLength;
    // Unsigned 8-bit samples are silent at their midpoint, not at 0.
    stream->silence = !stream->web && format.wave.bitsPerSample == 8 ? 0x80 : 0;
    stream->state = kStreamStopped;
    // A short sound gets a buffer of exactly its own length and is loaded whole; a long one gets
    // 176448 bytes and a threshold of 22056.
    stream->bufferLength = std::min(stream->dataLength, kStreamBufferBytes);
    stream->threshold = stream->bufferLength / 8;

    host::SoundBufferDesc desc;
    desc.flags = host::kDsbCapsStatic | host::kDsbCapsCtrlFrequency | host::kDsbCapsCtrlPan |
                 host::kDsbCapsCtrlVolume | host::kDsbCapsLocSoftware;
    desc.bufferBytes = stream->bufferLength;
    desc.format = &format.wave;
    int32_t hr = device_->CreateSoundBuffer(desc, &sample->buffer);
    if (hr != host::kDsOk) {
        sample->buffer = nullptr;
        Trace("%s\n", SoundErrorText(hr));
        return fail("Error: Cannot create a stream sound buffer for %s\n");
    }
    SoundNode* node = AllocateVoice(sample.get(), &kStreamDescriptor);
    if (!node) return fail("ERROR: Cannot create a Stream Sound Node for %s\n");

    stream->sample = std::move(sample);
    node->stream = stream.release();
    node->playing = 0;
    node->fadeDirection = 0;
    node->loopsLeft = 0;
    node->buffer->SetCurrentPosition(0);
    node->cursor = 0;
    if (handleOut) *handleOut = SoundHandle{node, node->id};
    PrefillStream(node);
    return kSoundDone;
}

void SoundManager::PrefillStream(SoundNode* node) {
    SoundStream* s = node->stream;
    // FillStreamBuffer does nothing unless the state is playing or fading, so playing is set just
    // for this one fill.
    s->state = kStreamPlaying;
    s->endPosition = -1;
    s->endReached = 0;
    RewindStream(node);
    node->cursor = 0;
    node->buffer->SetCurrentPosition(0);
    FillStreamBuffer(node, s->bufferLength);
    // Also replaces the kStreamFinished that a short sound with no loops left gets from this fill,
    // where all its data is delivered at once.
    s->state = kStreamStopped;
}

void SoundManager::RewindStream(SoundNode* node) {
    SoundStream* s = node->stream;
    s->file->Seek(s->dataStart, kSeekSet);
    // The decoder carries value and slope from fill to fill, so a restart from the first word
    // needs both back at 0.
    if (s->web) {
        s->decoder.value = 0;
        s->decoder.slope = 0;
    }
    s->dataPosition = 0;
}

// ---------------------------------------------------------------- fills

long SoundManager::FillStreamBuffer(SoundNode* node, uint32_t target) {
    // Writes from node->cursor up to target and returns the bytes of sound delivered, 0 when none
    // were due, or -1 when the lock or the read failed, upon which ServiceStream deletes the
    // sound. Refills run behind the play cursor: what is written now is heard on the next lap.
    std::lock_guard guard(lock_);
    SoundStream* s = node->stream;
    if (!s || (s->state != kStreamPlaying && s->state != kStreamFading)) return 0;
    target = std::min(target, s->bufferLength);
    // The cursor still has to follow the play position, in steps of threshold, because
    // ServiceStream recognises a wrap by the position being below it.
    if (s->IsShort() && target != s->bufferLength) {
        // The whole sound is in the buffer already.
        node->cursor += s->threshold;
        return 0;
    }
    const uint32_t count = target > node->cursor ? target - node->cursor : 0;
    uint8_t* region = nullptr;
    uint32_t regionBytes = 0;
    if (count > 0) {
        void* p1 = nullptr;
        uint32_t n1 = 0;
        // cursor + count is target, which is at most bufferLength, so the locked part never wraps
        // and the second region can be left out.
        int32_t hr = node->buffer->Lock(node->cursor, count, &p1, &n1, nullptr, nullptr, 0);
        if (hr != host::kDsOk) {
            Trace("%s\n", SoundErrorText(hr));
            Trace("Cannot lock sound buffer for new segment\n");
            return -1;
        }
        region = static_cast<uint8_t*>(p1);
        regionBytes = n1;
    }

    uint32_t toRead = std::min(regionBytes, s->dataLength - std::min(s->dataPosition, s->dataLength));
    uint32_t result = 0;
    if (toRead > 0 && s->web) {
        // Whole words only, so the cursor stays on a frame: the tail of the
        // sound is the one place a word is cut, into a local buffer.
        uint32_t words = toRead / kWebStreamBytesPerWord;
        // With 28 bytes left, two words give 24 and a third is read for the last 4. A long
        // stream's dataLength is a multiple of 12, so only short sounds have such a tail;
        // elsewhere 100 free bytes take 8 words and the other 4 wait for the next fill.
        bool tail = toRead % kWebStreamBytesPerWord != 0 && toRead == s->dataLength - s->dataPosition;
        uint32_t wanted = words + (tail ? 1 : 0);
        uint8_t* raw = s->rawWords.data();
        size_t got = wanted ? s->file->Read(raw, 1, size_t(wanted) * 4) : 0;
        NotifyFileRead(s->file, long(got));
        uint32_t gotWords = uint32_t(got / 4);
        uint32_t whole = std::min(words, gotWords);
        uint32_t* codes = s->words.data();
        for (uint32_t i = 0; i < gotWords; ++i) codes[i] = LoadU32LE(raw + 4 * i);
        int16_t* pcm = s->pcm.data();
        s->decoder.input = codes;
        s->decoder.output = pcm;
        DecodeSamples(s->decoder, uint16_t(std::min(gotWords, words + 1)));
        uint32_t bytes = whole * kWebStreamBytesPerWord;
        if (tail && gotWords > words) bytes = toRead;
        for (uint32_t i = 0; i < bytes / 2; ++i) StoreI16LE(region + 2 * i, pcm[i]);
        result = bytes;
    } else if (toRead > 0) {
        size_t got = s->file->Read(region, 1, toRead);
        NotifyFileRead(s->file, long(got));
        result = uint32_t(got);
    }
    if (toRead > 0 && result == 0) {
        // The file holds less than it announced.
        if (region) node->buffer->Unlock(region, regionBytes, nullptr, 0);
        Trace("Error while reading wave file. Could not update Stream Buffer\n");
        return -1;
    }
    node->cursor += result;
    s->dataPosition += result;

    bool rewound = false;
    if (s->dataPosition >= s->dataLength) {
        if (node->loopsLeft != 0) {
            if (!s->IsShort()) {
                // The cursor stays right behind the last byte of the old pass, and the next fill
                // writes the beginning of the data from there, so the loop has no gap.
                RewindStream(node);
                rewound = true;
            }
            if (node->loopsLeft > 0) --node->loopsLeft;
        } else if (!s->IsShort()) {
            // Silence behind the data; the end is where it stopped.
            if (regionBytes > result) std::memset(region + result, s->silence, regionBytes - result);
            // Later fills of nothing but silence come through here too; the test keeps the first
            // end, where the sound really stopped.
            if (s->endPosition == -1) s->endPosition = int32_t(node->cursor);
            node->cursor += regionBytes - result;
        }
        // The data has truly ended (no rewind in this fill): the buffer plays
        // out once more without looping.
        if (!rewound && target == s->bufferLength && node->loopsLeft == 0) {
            s->state = kStreamFinished;
            node->cursor = 0;
            uint32_t status = 0;
            // The prefill of a short sound also gets here, with its buffer stopped, and must not
            // start it. Play without the looping flag lets a running buffer finish its lap and
            // stop.
            node->buffer->GetStatus(&status);
            if (status & host::kDsbStatusPlaying) node->buffer->Play(0, 0, 0);
        }
    }
    if (region) node->buffer->Unlock(region, regionBytes, nullptr, 0);
    // A rewind that met the buffer's end exactly leaves nothing to write
    // before the end: wrap the cursor all the same.
    if (target == s->bufferLength && (!rewound || node->cursor >= s->bufferLength)) {
        // After a rewind that left room before the end, the cursor is kept, so that the rest up to
        // bufferLength is first filled from the start of the data.
        node->cursor = 0;
        if (s->endPosition != -1) s->endReached = 1;
    }
    return long(result);
}

// ---------------------------------------------------------------- setters

int SoundManager::StartStream(const SoundHandle& handle, int loops) {
    std::lock_guard guard(lock_);
    if (!Valid(handle) || !handle.node->stream) return kSoundRefused;
    SoundNode* node = handle.node;
    node->playing = 1;
    // Extra passes after the first: 0 plays once, 2 plays three times, a negative value loops
    // without end.
    node->loopsLeft = loops;
    node->stream->state = kStreamPlaying;
    // A long stream needs a looping buffer even for a single pass, since its data goes round the
    // buffer more than once.
    bool once = node->stream->IsShort() && loops == 0;
    node->buffer->Play(0, 0, once ? 0 : host::kDsbPlayLooping);
    return kSoundDone;
}

int SoundManager::StopStream(const SoundHandle& handle) {
    std::lock_guard guard(lock_);
    if (!Valid(handle) || !handle.node->stream) return kSoundRefused;
    handle.node->buffer->Stop();
    handle.node->stream->state = kStreamStopped;
    return kSoundDone;
}

int SoundManager::FadeOutStream(const SoundHandle& handle, SoundHandle* next) {
    std::lock_guard guard(lock_);
    if (!Valid(handle) || !handle.node->stream) return kSoundRefused;
    SoundNode* node = handle.node;
    if (node->playing && node->stream->state == kStreamPlaying) {
        // The volume moves towards fadeTarget whatever the sign here; only -1 differs, ending in a
        // removal or a stop in ServiceFade. From volume 0 this fade takes 17 passes.
        node->fadeDirection = 1;
        node->fadeStep = 300;
        node->fadeTarget = -5000;
        node->stream->state = kStreamFading;
        // Only the pointer is kept, so the caller's handle must stay alive until HandOver reads
        // it. Null means no hand-over.
        node->stream->next = next;
    } else {
        node->buffer->Stop();
        node->stream->state = kStreamStopped;
    }
    return kSoundDone;
}

// ---------------------------------------------------------------- service

void SoundManager::ServiceBuffered(SoundNode* node) {
    if (node->loopsLeft > 0) {
        uint32_t position = 0;
        node->buffer->GetCurrentPosition(&position, nullptr);
        // For a plain voice, cursor holds the play position seen by the last pass. Going from
        // 90000 to 2000 means one loop is done.
        if (position < node->cursor) --node->loopsLeft;  // wrapped
        node->cursor = position;
        if (node->loopsLeft == 0) node->buffer->Play(0, 0, 0);
    }
    uint32_t status = 0;
    node->buffer->GetStatus(&status);
    if (!(status & (host::kDsbStatusPlaying | host::kDsbStatusLooping))) node->playing = 0;
}

bool SoundManager::ServiceStream(SoundNode* node) {
    SoundStream* s = node->stream;
    SoundHandle self{node, node->id};
    uint32_t p = 0;
    node->buffer->GetCurrentPosition(&p, nullptr);
    if (p == 0 && s->state == kStreamFinished) {
        DeleteSound(self);
        return false;
    }
    // A short sound played once may end between two passes before any pass
    // saw its play cursor move: its buffer has stopped at 0 with the write
    // cursor still at 0. That is its end as surely as a wrap would be.
    bool endedUnseen = false;
    if (p == 0 && node->cursor == 0 && s->state == kStreamPlaying && s->IsShort()) {
        uint32_t status = 0;
        node->buffer->GetStatus(&status);
        endedUnseen = !(status & host::kDsbStatusPlaying);
    }
    long result = 0;
    // With cursor 0 and threshold 22056, position 30000 refills 0 to 30000. With cursor 160000,
    // position 5000 is a wrap: the rest up to bufferLength is filled and the cursor goes to 0.
    if (p > node->cursor + s->threshold)
        result = FillStreamBuffer(node, p);
    else if (p < node->cursor || endedUnseen)
        result = FillStreamBuffer(node, s->bufferLength);
    // If the position is 60000 when the data ends at 50000, those bytes are still to be heard on
    // the next lap. endReached is set only when a fill reaches the buffer's end, so the sound
    // isn't cut off a lap early.
    if (s->endReached && int64_t(p) > s->endPosition) {
        DeleteSound(self);
        return false;
    }
    if (result == -1) {
        DeleteSound(self);
        Trace("ERROR: Sound stream was stopped due to a stream error\n");
        return false;
    }
    return true;
}

bool SoundManager::ServiceFade(SoundNode* node) {
    int32_t volume = 0;
    node->buffer->GetVolume(&volume);
    if (node->fadeTarget < volume) {
        volume -= node->fadeStep;
        if (volume <= node->fadeTarget) {
            // Direction -1 fades to the end of the sound: a stream is deleted, a plain voice only
            // stopped and marked idle for Service to free.
            if (node->fadeDirection == -1) {
                SoundHandle self{node, node->id};
                if (node->stream) {
                    DeleteSound(self);
                } else {
                    node->buffer->Stop();
                    node->playing = 0;
                }
                return false;
            }
            volume = node->fadeTarget;
            node->fadeDirection = 0;
        }
    } else if (node->fadeTarget > volume) {
        volume += node->fadeStep;
        if (volume >= node->fadeTarget) {
            volume = node->fadeTarget;
            node->fadeDirection = 0;
        }
    } else {
        node->fadeDirection = 0;
    }
    node->buffer->SetVolume(std::clamp(volume, host::kDsbVolumeMin, host::kDsbVolumeMax));
    SoundStream* s = node->stream;
    if (s && s->state == kStreamFading) {
        // HandOver clears next, so it runs once per fade, and the old stream goes on fading below
        // the new one.
        if (s->next && volume <= kHandOverVolume) HandOver(node);
        if (node->fadeDirection == 0) {
            node->buffer->Stop();
            s->state = kStreamStopped;
        }
    }
    return true;
}

void SoundManager::HandOver(SoundNode* fading) {
    SoundHandle* next = fading->stream->next;
    fading->stream->next = nullptr;
    if (!Valid(*next) || !next->node->stream) return;
    SoundNode* b = next->node;
    SoundStream* bs = b->stream;
    b->buffer->Stop();
    bs->state = kStreamStopped;
    PrefillStream(b);
    // A next stream caught in a fade of its own would fade the new music
    // away again: it starts fresh.
    b->fadeDirection = 0;
    bs->next = nullptr;
    int level = env_.MusicLevel();
    b->buffer->SetVolume(SoundLevelVolume(level));
    b->playing = 1;
    b->loopsLeft = -1;
    bs->state = kStreamPlaying;
    b->buffer->Play(0, 0, host::kDsbPlayLooping);
    if (level == 0) {
        b->buffer->Stop();
        bs->state = kStreamStopped;
    }
}

void SoundManager::Service() {
    std::lock_guard guard(lock_);
    SoundNode* next = nullptr;
    for (SoundNode* node = active_; node; node = next) {
        // Read first, because FreeVoice or DeleteSound may take node off the list.
        next = node->next;
        if (!node->stream) {
            if (node->playing) ServiceBuffered(node);
        } else if (node->playing) {
            ServiceStream(node);
        }
        if (node->playing && node->fadeDirection != 0) ServiceFade(node);
        if (!node->stream && !node->playing) FreeVoice(node);
    }
}

// ---------------------------------------------------------------- thread

void SoundManager::StartThread() {
    StopThread();
    stopRequest_ = false;
    threadEnded_ = false;
    eventSignaled_ = false;
    thread_ = std::thread([this] { ThreadMain(); });
}

void SoundManager::ThreadMain() {
    while (!stopRequest_) {
        {
            // The inner scope gives eventMutex_ back before Service, so a signal can be set during
            // a pass; it then cuts the next wait short.
            std::unique_lock lock(eventMutex_);
            eventCv_.wait_for(lock, kServiceWait, [this] { return eventSignaled_; });
            eventSignaled_ = false;  // auto-reset
        }
        if (stopRequest_) break;
        Service();
    }
    std::lock_guard lock(eventMutex_);
    threadEnded_ = true;
    eventCv_.notify_all();
}

void SoundManager::StopThread(bool waitForEnd) {
    if (!thread_.joinable()) return;
    std::unique_lock lock(eventMutex_);
    stopRequest_ = true;
    eventSignaled_ = true;
    eventCv_.notify_all();
    bool ended = eventCv_.wait_for(lock, kShutdownWait, [this] { return threadEnded_; });
    // The thread takes eventMutex_ to report its end, so joining with it held would hang.
    lock.unlock();
    // A restart from Init holds the lock a service pass waits for, so a pass
    // that has not ended is left running there. When the manager goes the
    // thread is always waited for: it reads the manager until it ends.
    if (ended || waitForEnd)
        thread_.join();
    else
        thread_.detach();
}

}  // namespace velmora
