// The host's video decoder: opens a video file from disk and decodes its
// 8-bit palettised frames into a caller's buffer, reporting the rectangles
// that changed, and plays its sound track.
//
// The calls follow the video player's frame loop: Wait until the next frame
// is due, point the decoder at a buffer (ToBuffer), decode the current frame
// into it (DoFrame), collect the changed rectangles (ToBufferRect until it
// answers false), then advance (NextFrame). Destroying the object closes the
// video and stops its sound.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace velmora {

namespace host {
class SoundDevice;
}

struct VideoRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

class HostVideo {
public:
    virtual ~HostVideo() = default;

    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    virtual int32_t FrameCount() const = 0;
    // The number of the current frame, 0 for the first.
    virtual int32_t CurrentFrame() const = 0;
    // True when the current frame brings a palette different from the one
    // of the frame shown before (always for the first frame).
    virtual bool NewPalette() const = 0;
    // 256 x {red, green, blue} of the current frame.
    virtual const uint8_t* Palette() const = 0;
    // True when the video plays a sound track (a file without one, or with
    // one that cannot be played, shows its frames in silence).
    virtual bool HasSound() const { return false; }

    // 0 when the current frame is due, non-zero while it is early. Also
    // keeps the sound track fed.
    virtual int Wait() = 0;
    // The decode target: height rows of pitch bytes; the frame lands at its
    // top left corner. Rows beyond height and columns beyond the pitch are
    // never written.
    virtual void ToBuffer(uint8_t* buffer, int32_t pitch, int32_t height) = 0;
    // Decodes the current frame into the target and finds its changed
    // rectangles.
    virtual void DoFrame() = 0;
    // True while another changed rectangle of the last DoFrame is available;
    // it is then in LastRect().
    virtual bool ToBufferRect() = 0;
    virtual VideoRect LastRect() const = 0;
    // Advances to the next frame.
    virtual void NextFrame() = 0;
};

// Opens a video by its path on disk (never through the game's archives):
// the container is probed, so any file with a video stream plays. Frames
// that decode to 8-bit palettised pixels are taken as they are; frames in
// another format (an animated GIF decodes to true colour) get a palette of
// their colours, exact while a frame has at most 256 of them. Null when the
// file cannot be opened or has no decodable video; error then says why.
std::unique_ptr<HostVideo> OpenHostVideo(const char* path, std::string* error = nullptr);

// The sound device videos play their sound through. Without one (or with
// null) a video opens a device of its own while it plays. The device must
// outlive the videos opened while it is set. Process-wide, like the
// decoder's other settings, because the player sets it once before opening.
void UseVideoSoundDevice(host::SoundDevice* device);

}  // namespace velmora
