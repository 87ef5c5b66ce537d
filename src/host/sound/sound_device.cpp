// The sound device and its buffers: argument checks and state changes; the
// sample loop itself is in sound_mixer.cpp.
#include "host/sound/sound_device.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "host/sound/sound_device_core.h"
#include "host/base/host_environment.h"
#include "platform/base/clock.h"
#include "platform/base/link_registry.h"

namespace velmora::host {

namespace {

// Headless catch-up never replays more than this much time at once (a
// debugger pause or a clock jump must not stall the next call).
constexpr uint32_t kMaxCatchUpMs = 10000;

// Checks that the fields agree with each other: 16-bit stereo needs a blockAlign of 2 * 16 / 8 =
// 4. Passing also means blockAlign is not zero, which the divisions by it elsewhere rely on.
bool ValidPcm(const WaveFormat& f) {
    if (f.formatTag != kWaveFormatPcm) return false;
    if (f.channels != 1 && f.channels != 2) return false;
    if (f.bitsPerSample != 8 && f.bitsPerSample != 16) return false;
    if (f.blockAlign != f.channels * f.bitsPerSample / 8) return false;
    return f.samplesPerSec >= kDsbFrequencyMin && f.samplesPerSec <= kDsbFrequencyMax;
}

// The process's audio output opener (see SetAudioOutputOpener).
std::atomic<AudioOutputOpener> g_opener{nullptr};

const LinkTableRegistration kAudioOutputLinkTable("AudioOutputOpener", [] {
    return LinkSlotList{{"opener", SameLink(g_opener.load(), AudioOutputOpener(nullptr))}};
});

// The upper 32 bits of position count whole frames and the lower 32 hold the fraction of a frame.
// Frame 100 with a blockAlign of 4 gives byte 400, so the cursor always falls on a frame boundary.
uint32_t PlayCursorOf(const SoundBuffer::State& s) {
    return uint32_t(s.position >> 32) * s.format.blockAlign;
}

}  // namespace

// A hundredth of a second in bytes. Dividing first keeps whole frames: 22050 / 100 = 220 frames,
// times 4 is 880 bytes.
uint32_t SoundDevice::WriteLeadBytes(uint32_t frequency, uint32_t blockAlign) {
    return (frequency / 100) * blockAlign;
}

// Gives back the previous opener, so that a caller can put it back later.
AudioOutputOpener SetAudioOutputOpener(AudioOutputOpener opener) { return g_opener.exchange(opener); }

// ---------------------------------------------------------------- core

SoundDeviceCore::SoundDeviceCore(SoundDriveMode mode) : mode_(mode) { lastClockMs_ = NowMs(); }

SoundDeviceCore::~SoundDeviceCore() {
    // Closing the output joins its callback thread before the state goes.
    output_.reset();
}

// Settles what kAuto means: it stays kAuto when an output opened and becomes kClocked otherwise. A
// mode chosen explicitly is left as it is.
void SoundDeviceCore::Start(const std::shared_ptr<SoundDeviceCore>&) {
    if (mode_ != SoundDriveMode::kAuto) return;
    // Headless runs never open SDL audio: they play on the clock.
    if (WantsAudioOutput(HostEnvironment::Current())) {
        // Opened before mutex_ is taken, because the SDL output starts its callback inside Open
        // and that callback needs the same mutex.
        AudioOutputOpener open = g_opener.load();
        output_ = open ? open(this) : AudioOutput::Open(this);
    }
    std::lock_guard lock(mutex_);
    // Time spent opening the output must not count as time played.
    lastClockMs_ = NowMs();
    mode_ = output_ ? SoundDriveMode::kAuto : SoundDriveMode::kClocked;
}

// The entry for calls from the game: it returns with the mutex held and, on the clock, with the
// buffers already moved up to now, so callers see current cursors. The mutex is not recursive, so
// a thread holding it must use the Locked methods instead.
std::unique_lock<std::mutex> SoundDeviceCore::Enter() {
    std::unique_lock lock(mutex_);
    if (mode_ == SoundDriveMode::kClocked) CatchUpLocked();
    return lock;
}

void SoundDeviceCore::CatchUpLocked() {
    uint32_t now = NowMs();
    // Unsigned subtraction stays right when the millisecond counter wraps: from 0xFFFFFFF0 to 0x10
    // is 32 ms.
    uint32_t elapsed = now - lastClockMs_;
    lastClockMs_ = now;
    if (elapsed > kMaxCatchUpMs) elapsed = kMaxCatchUpMs;
    // Frames owed, keeping the fraction of a frame for the next call.
    uint64_t total = uint64_t(elapsed) * kMixRate + clockRemainder_;
    // If kMixRate were 22050, 7 ms would give 154350: 154 frames now and 350 carried over. Without
    // the carry, frequent short calls would make playback run slow.
    clockRemainder_ = uint32_t(total % 1000);
    uint32_t frames = uint32_t(total / 1000);
    if (frames) AdvanceLocked(frames);
}

// Needs the mutex held and room for two samples per frame in out. Buffers are summed in wide
// integers and clamped only at the end, so 30000 + 30000 becomes 32767 instead of wrapping, and
// loud samples of opposite sign can still cancel.
void SoundDeviceCore::MixLocked(int16_t* out, uint32_t frames) {
    accum_.assign(size_t(frames) * 2, 0);
    for (SoundBuffer::State* s : buffers_)
        if (!s->primary) MixBuffer(*s, accum_.data(), frames);
    for (size_t i = 0; i < accum_.size(); ++i)
        out[i] = int16_t(std::clamp(accum_[i], -32768, 32767));
}

// The counterpart of MixLocked for when no samples are wanted: buffers move on by the given frames
// and nothing is written.
void SoundDeviceCore::AdvanceLocked(uint32_t frames) {
    for (SoundBuffer::State* s : buffers_)
        if (!s->primary) AdvanceBuffer(*s, frames);
}

// Marks the buffers lost and stopped; Lock and Play then refuse until Restore. Sample bytes and
// positions are not touched, and primary buffers are passed over.
void SoundDeviceCore::LoseLocked() {
    for (SoundBuffer::State* s : buffers_) {
        if (s->primary) continue;
        s->lost = true;
        s->playing = false;
        s->looping = false;
    }
}

// Runs on the output's thread and takes the mutex directly: the output's demand for samples drives
// playback here, so there is no clock to catch up with.
void SoundDeviceCore::MixFromCallback(int16_t* out, uint32_t frames) {
    std::lock_guard lock(mutex_);
    MixLocked(out, frames);
}

// Until the end the new state belongs to a unique_ptr, so each early return frees it. On success
// the SoundBuffer takes it over, while buffers_ holds only a plain pointer that Unregister must
// remove.
int32_t SoundDeviceCore::CreateBuffer(const std::shared_ptr<SoundDeviceCore>& self,
                                      const SoundBufferDesc& desc, SoundBuffer** out) {
    if (!out) return kDsErrInvalidParam;
    *out = nullptr;
    if (desc.size != 20 && desc.size != 36) return kDsErrInvalidParam;
    auto state = std::make_unique<SoundBuffer::State>();
    state->flags = desc.flags;
    if (desc.flags & kDsbCapsPrimaryBuffer) {
        // A primary buffer holds no samples, so a size or a format in its description is an error;
        // its format is changed through SetFormat.
        if (desc.bufferBytes != 0 || desc.format) return kDsErrInvalidParam;
        state->primary = true;
        // The starting format is consistent in itself: 2 channels of 16 bits make 4 bytes a frame,
        // and 22050 * 4 = 88200 bytes a second.
        state->format = WaveFormat{kWaveFormatPcm, 2, 22050, 88200, 4, 16, 0};
        state->data = std::make_shared<std::vector<uint8_t>>();
    } else {
        if (!desc.format) return kDsErrInvalidParam;
        if (!ValidPcm(*desc.format)) return kDsErrBadFormat;
        // Four bytes is the largest frame ValidPcm lets through, so each buffer holds at least one
        // whole frame.
        if (desc.bufferBytes < 4 || desc.bufferBytes > kMaxSoundBufferBytes) return kDsErrInvalidParam;
        state->format = *desc.format;
        state->format.extraSize = 0;
        state->bufferBytes = desc.bufferBytes;
        // A trailing partial frame is not counted: 1002 bytes at 4 a frame give 250 frames.
        state->frames = desc.bufferBytes / state->format.blockAlign;
        state->frequency = state->format.samplesPerSec;
        try {
            // Silence of the format: 0 for 16-bit, 128 for 8-bit.
            state->data = std::make_shared<std::vector<uint8_t>>(
                desc.bufferBytes, state->format.bitsPerSample == 8 ? 0x80 : 0);
        } catch (const std::bad_alloc&) {
            // The state is not yet in buffers_, so there is nothing to take back.
            return kDsErrOutOfMemory;
        }
    }
    // Registered only once fully built, since the callback may mix it as soon as the mutex is
    // free.
    std::lock_guard lock(mutex_);
    buffers_.push_back(state.get());
    *out = new SoundBuffer(self, state.release());
    return kDsOk;
}

// The copy shares the original's sample bytes through the shared pointer, so writing through one
// changes both. Volume, pan and frequency are copied and can then differ; position and the
// playing, looping and lost flags are not taken over.
int32_t SoundDeviceCore::Duplicate(const std::shared_ptr<SoundDeviceCore>& self,
                                   SoundBuffer::State* original, SoundBuffer** out) {
    auto state = std::make_unique<SoundBuffer::State>();
    {
        std::lock_guard lock(mutex_);
        if (original->primary) return kDsErrInvalidCall;
        state->flags = original->flags;
        state->format = original->format;
        state->bufferBytes = original->bufferBytes;
        state->frames = original->frames;
        state->data = original->data;
        state->volume = original->volume;
        state->pan = original->pan;
        state->frequency = original->frequency;
        buffers_.push_back(state.get());
    }
    *out = new SoundBuffer(self, state.release());
    return kDsOk;
}

// Must run before the state is deleted. Waiting for the mutex also ensures that no mix is still
// using the pointer.
void SoundDeviceCore::Unregister(SoundBuffer::State* state) {
    std::lock_guard lock(mutex_);
    buffers_.erase(std::remove(buffers_.begin(), buffers_.end(), state), buffers_.end());
}

// ---------------------------------------------------------------- device

SoundDevice::SoundDevice(std::shared_ptr<SoundDeviceCore> core) : core_(std::move(core)) {}
SoundDevice::~SoundDevice() = default;

// A missing audio output is not a failure: the device then plays on the clock. The core is shared
// with the buffers, so it outlives the device while one of them remains.
int32_t SoundDevice::Create(SoundDevice** out, SoundDriveMode mode) {
    if (!out) return kDsErrInvalidParam;
    auto core = std::make_shared<SoundDeviceCore>(mode);
    core->Start(core);
    *out = new SoundDevice(core);
    return kDsOk;
}

uint32_t SoundDevice::AddRef() {
    auto lock = core_->Enter();
    return ++refs_;
}

uint32_t SoundDevice::Release() {
    uint32_t left;
    {
        auto lock = core_->Enter();
        // Copied out because refs_ is gone after the delete. The inner scope frees the lock first,
        // as deleting the device may destroy the core and its mutex.
        left = --refs_;
    }
    if (left == 0) delete this;
    return left;
}

// The level is only checked for range; neither it nor the window is stored.
int32_t SoundDevice::SetCooperativeLevel(void*, uint32_t level) {
    if (level < kDssclNormal || level > kDssclWritePrimary) return kDsErrInvalidParam;
    return kDsOk;
}

int32_t SoundDevice::CreateSoundBuffer(const SoundBufferDesc& desc, SoundBuffer** out) {
    return core_->CreateBuffer(core_, desc, out);
}

int32_t SoundDevice::DuplicateSoundBuffer(SoundBuffer* original, SoundBuffer** out) {
    if (!original || !out) return kDsErrInvalidParam;
    *out = nullptr;
    return core_->Duplicate(core_, original->state_, out);
}

SoundDriveMode SoundDevice::DriveMode() const { return core_->mode(); }

// On a clocked device Enter first moves the buffers by the elapsed time, and the mix starts from
// there.
void SoundDevice::Mix(int16_t* out, uint32_t frames) {
    auto lock = core_->Enter();
    core_->MixLocked(out, frames);
}

void SoundDevice::Advance(uint32_t frames) {
    auto lock = core_->Enter();
    core_->AdvanceLocked(frames);
}

void SoundDevice::LoseBuffers() {
    auto lock = core_->Enter();
    core_->LoseLocked();
}

// ---------------------------------------------------------------- buffer

SoundBuffer::SoundBuffer(std::shared_ptr<SoundDeviceCore> core, State* state)
    : core_(std::move(core)), state_(state) {}

// Unregistered first, so the mixer cannot reach a deleted state.
SoundBuffer::~SoundBuffer() {
    core_->Unregister(state_);
    delete state_;
}

uint32_t SoundBuffer::AddRef() {
    auto lock = core_->Enter();
    return ++state_->refs;
}

uint32_t SoundBuffer::Release() {
    uint32_t left;
    {
        auto lock = core_->Enter();
        // The lock must be gone before the delete, because the destructor takes the same mutex
        // through Unregister and would otherwise deadlock.
        left = --state_->refs;
    }
    if (left == 0) delete this;
    return left;
}

int32_t SoundBuffer::GetCaps(SoundBufferCaps* caps) {
    // The caller fills in size beforehand; it is checked, not written.
    if (!caps || caps->size != 20) return kDsErrInvalidParam;
    auto lock = core_->Enter();
    caps->flags = state_->flags;
    // Everything is mixed in software.
    if (!state_->primary) caps->flags = (caps->flags & ~kDsbCapsLocHardware) | kDsbCapsLocSoftware;
    caps->bufferBytes = state_->bufferBytes;
    caps->unlockTransferRate = 0;
    caps->playCpuOverhead = 0;
    return kDsOk;
}

int32_t SoundBuffer::GetFormat(WaveFormat* format) {
    if (!format) return kDsErrInvalidParam;
    auto lock = core_->Enter();
    *format = state_->format;
    return kDsOk;
}

// Only a primary buffer accepts a new format. GetFormat reports it, but MixLocked passes over
// primary buffers, so the mix does not follow it.
int32_t SoundBuffer::SetFormat(const WaveFormat* format) {
    if (!format) return kDsErrInvalidParam;
    auto lock = core_->Enter();
    if (!state_->primary) return kDsErrInvalidCall;
    if (!ValidPcm(*format)) return kDsErrBadFormat;
    state_->format = *format;
    return kDsOk;
}

// Hands out pointers straight into the sample memory, in two parts when the range runs past the
// end. With 1000 bytes, offset 900 and length 300, part1 is 100 bytes at 900 and part2 is 200
// bytes at the start.
int32_t SoundBuffer::Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1, void** part2,
                          uint32_t* bytes2, uint32_t flags) {
    if (!part1 || !bytes1) return kDsErrInvalidParam;
    *part1 = nullptr;
    *bytes1 = 0;
    // Cleared before the remaining checks, so a refused call leaves null pointers and zero
    // lengths.
    if (part2) *part2 = nullptr;
    if (bytes2) *bytes2 = 0;
    auto lock = core_->Enter();
    State& s = *state_;
    if (s.primary) return kDsErrPrioLevelNeeded;
    if (s.lost) return kDsErrBufferLost;
    // Replaces the caller's offset and length, and wins when both flags are given.
    if (flags & kDsbLockEntireBuffer) {
        offset = 0;
        bytes = s.bufferBytes;
    } else if (flags & kDsbLockFromWriteCursor) {
        // Follows the write cursor of GetCurrentPosition. While playing, a cursor at 43800 of
        // 44100 bytes with a lead of 880 wraps to 580; when stopped there is no lead.
        offset = s.playing ? (PlayCursorOf(s) +
                              SoundDevice::WriteLeadBytes(s.frequency, s.format.blockAlign)) %
                                 s.bufferBytes
                           : PlayCursorOf(s);
    }
    // Checked after the flags have settled the range; offset < bufferBytes also keeps the
    // subtraction below from wrapping.
    if (bytes == 0 || bytes > s.bufferBytes || offset >= s.bufferBytes) return kDsErrInvalidParam;
    uint32_t first = std::min(bytes, s.bufferBytes - offset);
    // A range that wraps is refused, not shortened, when the caller has no place for the second
    // part.
    if (first < bytes && (!part2 || !bytes2)) return kDsErrInvalidParam;
    *part1 = s.data->data() + offset;
    *bytes1 = first;
    if (first < bytes) {
        *part2 = s.data->data();
        *bytes2 = bytes - first;
    }
    return kDsOk;
}

// There is nothing to copy back, as Lock gave out the sample memory itself; the parts are only
// checked to lie inside it. A buffer lost since its Lock can still be unlocked.
int32_t SoundBuffer::Unlock(void* part1, uint32_t bytes1, void* part2, uint32_t bytes2) {
    auto lock = core_->Enter();
    State& s = *state_;
    if (s.primary) return kDsErrPrioLevelNeeded;
    const uint8_t* begin = s.data->data();
    const uint8_t* end = begin + s.bufferBytes;
    auto inside = [&](void* p, uint32_t n) {
        // A null part with no bytes is what Lock leaves as part2 when the range did not wrap.
        if (!p) return n == 0;
        auto* b = static_cast<const uint8_t*>(p);
        // Compares the length with the room left instead of forming p + n, which could overflow.
        return b >= begin && b <= end && n <= size_t(end - b);
    };
    if (!inside(part1, bytes1) || !inside(part2, bytes2)) return kDsErrInvalidParam;
    return kDsOk;
}

// Leaves the position alone, so playback resumes where Stop left it. On a buffer already playing
// only the looping choice can change.
int32_t SoundBuffer::Play(uint32_t, uint32_t, uint32_t flags) {
    auto lock = core_->Enter();
    State& s = *state_;
    if (s.lost) return kDsErrBufferLost;
    // A primary buffer loops whatever the flags say.
    if (s.primary) {
        s.playing = true;
        s.looping = true;
        return kDsOk;
    }
    s.playing = true;
    s.looping = (flags & kDsbPlayLooping) != 0;
    return kDsOk;
}

// Keeps the position; going back to the start takes SetCurrentPosition(0).
int32_t SoundBuffer::Stop() {
    auto lock = core_->Enter();
    state_->playing = false;
    state_->looping = false;
    return kDsOk;
}

int32_t SoundBuffer::SetCurrentPosition(uint32_t playPosition) {
    auto lock = core_->Enter();
    State& s = *state_;
    if (s.primary) return kDsErrInvalidCall;
    if (playPosition >= s.bufferBytes) return kDsErrInvalidParam;
    // Rounds down to a whole frame and clears the fraction: byte 1003 at 4 a frame becomes frame
    // 250, read back as 1000.
    s.position = uint64_t(playPosition / s.format.blockAlign) << 32;
    return kDsOk;
}

int32_t SoundBuffer::GetCurrentPosition(uint32_t* playCursor, uint32_t* writeCursor) {
    auto lock = core_->Enter();
    const State& s = *state_;
    uint32_t play = s.primary ? 0 : PlayCursorOf(s);
    // Both cursors are equal unless the buffer is playing.
    uint32_t write = play;
    if (!s.primary && s.playing)
        write = (play + SoundDevice::WriteLeadBytes(s.frequency, s.format.blockAlign)) % s.bufferBytes;
    // Either pointer may be null when the caller wants only the other cursor.
    if (playCursor) *playCursor = play;
    if (writeCursor) *writeCursor = write;
    return kDsOk;
}

// Looping is reported only together with playing.
int32_t SoundBuffer::GetStatus(uint32_t* status) {
    if (!status) return kDsErrInvalidParam;
    auto lock = core_->Enter();
    const State& s = *state_;
    *status = (s.playing ? kDsbStatusPlaying : 0) | (s.playing && s.looping ? kDsbStatusLooping : 0) |
              (s.lost ? kDsbStatusBufferLost : 0);
    return kDsOk;
}

// Works only on a buffer created with the volume control flag. A value out of range is refused,
// not clamped, and the old one stays.
int32_t SoundBuffer::SetVolume(int32_t volume) {
    auto lock = core_->Enter();
    if (!(state_->flags & kDsbCapsCtrlVolume)) return kDsErrControlUnavail;
    if (volume < kDsbVolumeMin || volume > kDsbVolumeMax) return kDsErrInvalidParam;
    state_->volume = volume;
    return kDsOk;
}

int32_t SoundBuffer::GetVolume(int32_t* volume) {
    if (!volume) return kDsErrInvalidParam;
    auto lock = core_->Enter();
    if (!(state_->flags & kDsbCapsCtrlVolume)) return kDsErrControlUnavail;
    *volume = state_->volume;
    return kDsOk;
}

// Follows the rules of SetVolume, with its own control flag.
int32_t SoundBuffer::SetPan(int32_t pan) {
    auto lock = core_->Enter();
    if (!(state_->flags & kDsbCapsCtrlPan)) return kDsErrControlUnavail;
    if (pan < kDsbPanLeft || pan > kDsbPanRight) return kDsErrInvalidParam;
    state_->pan = pan;
    return kDsOk;
}

int32_t SoundBuffer::GetPan(int32_t* pan) {
    if (!pan) return kDsErrInvalidParam;
    auto lock = core_->Enter();
    if (!(state_->flags & kDsbCapsCtrlPan)) return kDsErrControlUnavail;
    *pan = state_->pan;
    return kDsOk;
}

int32_t SoundBuffer::SetFrequency(uint32_t frequency) {
    auto lock = core_->Enter();
    if (!(state_->flags & kDsbCapsCtrlFrequency) || state_->primary) return kDsErrControlUnavail;
    // Replaced before the range check by the rate the buffer was created with.
    if (frequency == kDsbFrequencyOriginal) frequency = state_->format.samplesPerSec;
    if (frequency < kDsbFrequencyMin || frequency > kDsbFrequencyMax) return kDsErrInvalidParam;
    // Also changes the write lead, which is computed from this rate.
    state_->frequency = frequency;
    return kDsOk;
}

int32_t SoundBuffer::GetFrequency(uint32_t* frequency) {
    if (!frequency) return kDsErrInvalidParam;
    auto lock = core_->Enter();
    if (!(state_->flags & kDsbCapsCtrlFrequency) || state_->primary) return kDsErrControlUnavail;
    *frequency = state_->frequency;
    return kDsOk;
}

// Only clears the mark. A buffer stopped by the loss stays stopped until Play is called again.
int32_t SoundBuffer::Restore() {
    auto lock = core_->Enter();
    state_->lost = false;
    return kDsOk;
}

}  // namespace velmora::host
