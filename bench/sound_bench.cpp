// The software mixer with a full pool of voices, and the sample decoder.
#include <benchmark/benchmark.h>

#include <vector>

#include "host/sound/sound_device.h"
#include "platform/sound/sample_decoder.h"

namespace velmora {
namespace {

// 16 looping voices, half of them resampled from 11025 Hz mono, with
// volume and pan: one second of output per iteration.
void BM_Mix16VoicesOneSecond(benchmark::State& state) {
    host::SoundDevice* device = nullptr;
    // In manual mode the benchmark itself asks for the sound, through the Mix calls below.
    host::SoundDevice::Create(&device, host::SoundDriveMode::kManual);
    std::vector<host::SoundBuffer*> buffers;
    for (int i = 0; i < 16; ++i) {
        bool mono = i % 2 == 0;
        host::WaveFormat f{host::kWaveFormatPcm, uint16_t(mono ? 1 : 2), mono ? 11025u : 22050u, 0,
                           uint16_t(mono ? 2 : 4), 16, 0};
        // Filled in here from the other fields: 11025 * 2 = 22050 bytes a second for mono, 22050 *
        // 4 = 88200 for stereo.
        f.avgBytesPerSec = f.samplesPerSec * f.blockAlign;
        host::SoundBufferDesc desc{20,
                                   host::kDsbCapsCtrlVolume | host::kDsbCapsCtrlPan | host::kDsbCapsCtrlFrequency,
                                   40000, &f};
        host::SoundBuffer* b = nullptr;
        device->CreateSoundBuffer(desc, &b);
        void* p;
        uint32_t n;
        // With the entire-buffer flag the zero length is ignored, and n receives the size in
        // bytes, hence n / 2 samples.
        b->Lock(0, 0, &p, &n, nullptr, nullptr, host::kDsbLockEntireBuffer);
        // The product wraps in 16 bits, giving a sawtooth instead of silence: k = 338 gives 32786,
        // stored as -32750.
        for (uint32_t k = 0; k < n / 2; ++k) static_cast<int16_t*>(p)[k] = int16_t(k * 97);
        b->Unlock(p, n, nullptr, 0);
        b->SetVolume(-300 * i);
        // Runs from -8000 to 7000, within DirectSound's limits of 10000 either way.
        b->SetPan(1000 * (i - 8));
        b->Play(0, 0, host::kDsbPlayLooping);
        buffers.push_back(b);
    }
    // Two channels of 22050 samples each.
    std::vector<int16_t> out(22050 * 2);
    for (auto _ : state) {
        device->Mix(out.data(), 22050);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 22050);
    // The buffers are released before the device that made them.
    for (auto* b : buffers) b->Release();
    device->Release();
}
BENCHMARK(BM_Mix16VoicesOneSecond)->Unit(benchmark::kMicrosecond);

// One stream buffer's worth of 4-bit one-word blocks (14,704 words).
void BM_DecodeStreamBuffer(benchmark::State& state) {
    std::vector<uint32_t> words(14704);
    for (size_t i = 0; i < words.size(); ++i) words[i] = uint32_t(i * 2654435761u);
    // Each word decodes to six samples, 88224 in all.
    std::vector<int16_t> out(words.size() * 6);
    for (auto _ : state) {
        // A fresh state puts each pass back at the start of the input and output.
        SampleDecoderState s;
        s.input = words.data();
        s.output = out.data();
        DecodeSamples(s, uint16_t(words.size()));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(out.size() * 2));
}
BENCHMARK(BM_DecodeStreamBuffer)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmora
