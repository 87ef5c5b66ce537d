// A small self-contained show of the display host: a 640x480x16 flip chain
// with a moving pattern, flipped for the given number of frames. With a
// display it appears in a window (or full screen); headless it runs the same
// code without one. Returns 0 on success, else prints why and returns 1.
#pragma once

namespace velmora {

int RunDisplayDemo(int frames, bool fullscreen);

}  // namespace velmora
