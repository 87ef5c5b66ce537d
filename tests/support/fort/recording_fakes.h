// Fakes that record what the fortress code sends, plays and books.
#pragma once

#include <vector>

#include "fort/fort.h"
#include "network/fort_replicator.h"
#include "platform/sound/game_sound.h"

namespace velmora::test {

// Every send of a fortress's replicator, with the cell as it was when the
// send happened. It is the fortress's replicator while it lives.
class RecordingReplicator final : public FortReplicator {
public:
    enum Kind { kHexSet, kHexHealth, kOpenBatch, kAddToBatch, kFlushBatch };
    struct Send {
        Kind kind;
        HexPos pos;
        int a;  // kind of a set; b of a health message; forced flag of a flush
        HexCell cellThen;
    };

    explicit RecordingReplicator(Fort* fort) : fort_(fort), previous_(fort->replicator) { fort->replicator = this; }
    ~RecordingReplicator() override {
        if (fort_->replicator == this) fort_->replicator = previous_;
    }
    RecordingReplicator(const RecordingReplicator&) = delete;
    RecordingReplicator& operator=(const RecordingReplicator&) = delete;

    void SendHexSet(HexPos pos, int kind) override { Record(kHexSet, pos, kind); }
    void SendHexHealth(HexPos pos, int, int b) override { Record(kHexHealth, pos, b); }
    void OpenHexBatch() override { Record(kOpenBatch, HexPos{}, 0); }
    void AddHexToBatch(HexPos pos) override { Record(kAddToBatch, pos, 0); }
    void FlushHexBatch(int forced) override { Record(kFlushBatch, HexPos{}, forced); }

    int Count(Kind kind) const;
    std::vector<Send> sends;

private:
    void Record(Kind kind, HexPos pos, int a) {
        sends.push_back(Send{kind, pos, a, pos.InGrid() ? fort_->Cell(pos) : 0u});
    }
    Fort* fort_;
    FortReplicator* previous_;
};

// Every sound played through the game's sound seam, installed while it lives.
class RecordingSoundSink final : public GameSoundSink {
public:
    enum Call { kAt, kClassDefault, kKey };
    struct Played {
        Call call;
        int id;
        float x, y, z;
    };

    RecordingSoundSink() { SetGameSoundSink(this); }
    ~RecordingSoundSink() override { SetGameSoundSink(nullptr); }

    void PlaySoundAt(int id, float x, float y, float z, int) override { played.push_back({kAt, id, x, y, z}); }
    void PlaySoundClassDefault(int id) override { played.push_back({kClassDefault, id, 0, 0, 0}); }
    void PlaySoundKey(int key) override { played.push_back({kKey, key, 0, 0, 0}); }

    std::vector<Played> played;
};

}  // namespace velmora::test
