// File transfer (messages 50-53): a sender moves a file in numbered chunks
// over reliable messages to the players of a destination, each receiver
// checks a 16-bit byte sum at the end, and the sender reports each
// player's result and then the overall one (row -1) to a callback.
//
// 50 start (sender -> players): u32 transfer id, 64-byte name, u32 size,
//    u16 chunk size, u16 checksum (76 bytes).
// 51 start reply, 53 result (receiver -> sender): u32 transfer id, u8 ok.
// 52 chunk (sender -> players): u32 transfer id, u16 index, the bytes.
//
// A receiver writes only the fortress files of a game start (CFD\CFF0 ..
// CFD\CFF3), of a bounded size, with every chunk index once and every
// length exact; a transfer it cannot finish leaves no partial file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "network/net_message_handler.h"
#include "network/player_mask.h"

namespace velmora {

class GameFile;

// (user, name, row or -1 for the overall result, ok)
using FileTransferCallback = void (*)(void* user, const char* name, int32_t row, int32_t ok);

inline constexpr size_t kTransferNameSize = 64;
inline constexpr uint32_t kTransferSizeLimit = 1u << 20;  // fortress files are small
inline constexpr size_t kTransferStartSize = 76;
inline constexpr size_t kTransferReplySize = 5;
inline constexpr size_t kTransferChunkHeader = 6;

struct FileTransferRecord {
    enum State : int32_t { kWaitingForStarts = 0, kSending = -2, kAllSent = -3, kReceiving = 1 };
    PlayerMask destination = 0;  // sender: the players; receiver: the sender at level 2
    uint32_t id = 0;
    char name[kTransferNameSize] = {};
    GameFile* file = nullptr;
    int32_t state = kWaitingForStarts;
    uint32_t size = 0;
    uint32_t done = 0;
    uint32_t chunkSize = 0;
    uint16_t chunkCount = 0;
    uint16_t chunksDone = 0;
    uint16_t checksum = 0;
    uint16_t runningSum = 0;
    int32_t pendingStarts = 0;
    int32_t pendingResults = 0;
    int32_t overall = 1;
    FileTransferCallback callback = nullptr;
    void* user = nullptr;
    int32_t peerRow = -1;            // receiver: the sender's row
    std::vector<uint8_t> received;   // receiver: one mark per chunk index
};

class FileTransferHandler final : public NetMessageHandler {
public:
    FileTransferHandler();
    // Closes every open file; a receiver's partial file is deleted.
    ~FileTransferHandler() override;
    int Handle(NetSession* session, const uint32_t* fromPlayerId, const uint32_t* toPlayerId, uint32_t wireType,
               const uint8_t* data, size_t length) override;
    // Each sending transfer sends its next chunk.
    void Tick(NetSession* session) override;
    void OnSend(NetSession* session, uint32_t destination, uint32_t wireType, const uint8_t* data,
                size_t length) override;

    // 1 when the start message went out, 0 otherwise (file not opened,
    // nobody addressed, send refused).
    int SendFile(NetSession* session, PlayerMask destination, const char* fileName, const char* remoteName,
                 FileTransferCallback callback, void* user);
    size_t TransferCount() const { return records_.size(); }

private:
    int OnStart(NetSession* session, uint32_t from, const uint8_t* data, size_t length);
    int OnStartReply(NetSession* session, uint32_t from, const uint8_t* data, size_t length);
    int OnChunk(NetSession* session, uint32_t from, const uint8_t* data, size_t length);
    int OnResult(NetSession* session, uint32_t from, const uint8_t* data, size_t length);
    FileTransferRecord* Find(uint32_t id, bool receiving);
    // Closes the file (deleting a receiver's partial file when asked) and
    // drops the record.
    void Remove(FileTransferRecord* record, bool deletePartial);

    std::vector<FileTransferRecord> records_;
};

NetMessageHandler* MakeFileTransferHandler();
// The session's file-transfer handler (null when it has none).
FileTransferHandler* FindFileTransferHandler(NetSession* session);
// Whether a receiver accepts a file of this name: CFD\CFF0 .. CFD\CFF3.
bool IsTransferableName(const char* name);

}  // namespace velmora
