// The demo set's videos: the intro videos as short FLIC clips of moving
// coloured shapes, loose in the videos' folder (the host's decoder is
// handed their path and finds the format from the contents).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace velmora::demo {

// A clip of frameCount frames at width x height: a band of colours with a
// disc that crosses it; seed varies the colours and the path.
std::vector<uint8_t> ShapesClip(int seed, int width, int height, int frameCount);

// Adds the intro videos by their paths in the set ("fmv/intro.fmv").
void AddDemoVideos(std::map<std::string, std::vector<uint8_t>>& files);

}  // namespace velmora::demo
