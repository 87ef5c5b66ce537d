// Drawing into a surface that is recorded but not done yet.
//
// The 3D device keeps the drawing of a scene's calls recorded, with its
// target and depth surfaces locked, and draws it all at once. The surfaces
// tell it to finish (draw what it holds and unlock) before their pixels are
// reached any other way: a lock, a blit from or to them, a flip, a change of
// palette or depth buffer. Other threads wait on the lock meanwhile, so the
// writer is only ever told on the thread that holds it.
#pragma once

namespace velmora {

class PendingWriter {
public:
    // Draws what is recorded and gives the surfaces back (clearing itself
    // from them).
    virtual void FinishWriting() = 0;

protected:
    ~PendingWriter() = default;
};

}  // namespace velmora
