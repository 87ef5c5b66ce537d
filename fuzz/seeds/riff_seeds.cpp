// Seeds of fuzz_riff: wave files of the wave writer in the formats the
// loader meets (8/16 bits, mono/stereo, extra format bytes, chunks to skip,
// data sizes beyond the file).
#include <vector>

#include "fuzz_support.h"
#include "support/wav_writer.h"

int main(int argc, char** argv) {
    velmora::fuzz::SeedFolder seeds(argc, argv);
    using velmora::test::MakeWav;
    using velmora::test::RampPcm16;
    using velmora::test::WavSpec;

    WavSpec stereo;
    seeds.Add("stereo16.wav", MakeWav(stereo, RampPcm16(400)));
    WavSpec mono8;
    mono8.channels = 1;
    mono8.bits = 8;
    mono8.rate = 11025;
    seeds.Add("mono8.wav", MakeWav(mono8, std::vector<uint8_t>(300, 0x90)));
    WavSpec listed = stereo;
    listed.listChunkBeforeData = true;
    listed.fmtChunkSize = 18;
    seeds.Add("list-chunk-fmt18.wav", MakeWav(listed, RampPcm16(64)));
    WavSpec extra = stereo;
    extra.formatTag = 2;
    extra.fmtChunkSize = 22;
    extra.extraSize = 4;
    extra.extraBytes = {1, 2, 3, 4};
    seeds.Add("non-pcm-extra.wav", MakeWav(extra, RampPcm16(64)));
    WavSpec longer = stereo;
    longer.dataSizeField = 0x7FFFFFFF;
    seeds.Add("data-size-beyond-file.wav", MakeWav(longer, RampPcm16(128)));
    return seeds.Finish();
}
