// File transfer between machines on the in-process provider, under loss:
// sizes around the chunk size, a wrong sum, three receivers, and the
// starts and chunks a receiver refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "network/file_transfer.h"
#include "platform/file/file_system.h"
#include "replication_machines.h"
#include "support/net_message_writer.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

using testing::Bytes;

// Sends files from machine 0 through its transfer handler and compares what lands on disk with
// what was written. WriteLocal puts the source under out, Transfer starts the send and pumps,
// Record collects the results in the caller's vector, and ReadCfd fetches the received file. The
// machines share one directory tree, which is why sources and received files have separate
// folders. Each test calls Open first; the last one skips the sending and hands messages straight
// to a receiver's handler.
struct Report {
    int32_t row;
    int32_t ok;
};
void Record(void* user, const char*, int32_t row, int32_t ok) {
    static_cast<std::vector<Report>*>(user)->push_back({row, ok});
}

class FileTransferTest : public ::testing::Test {
protected:
    // Has to return void, because the ASSERT macros leave the function without a value.
    void Open(int machines, uint32_t lossPercent) {
        ASSERT_NE(FileSystem::Create(dir.Path()), nullptr);
        std::filesystem::create_directories(std::filesystem::path(dir.Path()) / "CFD");
        std::filesystem::create_directories(std::filesystem::path(dir.Path()) / "out");
        FaultSettings faults;
        faults.seed = 9;
        faults.lossPercent = lossPercent;
        net = std::make_unique<testing::ReplicationMachines>(machines, faults);
        ASSERT_TRUE(net->Complete(machines));
    }
    void TearDown() override {
        // The machines go before the file system, since ending a session can still remove a
        // partial file. After a test that already reset net this does nothing.
        net.reset();
        FileSystem::Destroy();
    }
    Bytes Pattern(size_t n, int seed) {
        Bytes b(n);
        // Neighbouring bytes differ by 91 modulo 256, which is odd, so 256 bytes pass before the
        // pattern repeats and swapped chunks of 100 would show. Seed 4 starts 52, 143, 234, 69.
        for (size_t i = 0; i < n; ++i) b[i] = uint8_t((i * 7 + seed) * 13);
        return b;
    }
    void WriteLocal(const std::string& name, const Bytes& bytes) {
        std::ofstream out(std::filesystem::path(dir.Path()) / "out" / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // A missing file reads as empty, just like one of size 0; CfdExists tells them apart.
    Bytes ReadCfd(int n) {
        std::ifstream in(std::filesystem::path(dir.Path()) / "CFD" / ("CFF" + std::to_string(n)), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    bool CfdExists(int n) {
        return std::filesystem::exists(std::filesystem::path(dir.Path()) / "CFD" / ("CFF" + std::to_string(n)));
    }
    // Sends out\<local> as CFD\CFF<n> from machine 0 to every other machine
    // and pumps until the overall result came; the reports.
    std::vector<Report> Transfer(const std::string& local, int n, bool spoil = false) {
        std::vector<Report> reports;
        testing::ReplicationMachine& sender = (*net)[0];
        sender.Use();
        FileTransferHandler* h = FindFileTransferHandler(sender.session.get());
        EXPECT_NE(h, nullptr);
        if (!h) return reports;
        const std::string remote = "CFD\\CFF" + std::to_string(n);
        const int started = h->SendFile(sender.session.get(), sender.session->Players().GroupMask(2),
                                        ("out\\" + local).c_str(), remote.c_str(), Record, &reports);
        EXPECT_EQ(started, 1);
        if (spoil) {
            // Same size, other bytes, written in place: the sum sent no
            // longer matches the chunks read.
            std::fstream f(std::filesystem::path(dir.Path()) / "out" / local,
                           std::ios::in | std::ios::out | std::ios::binary);
            f.seekp(0);
            // Pattern(700, 1) begins with 1 * 13 = 0x0D, so 0x5A does change the content. The
            // stream closes with this block, which puts the byte in the file before the first Pump
            // below.
            f.put(char(0x5A));
        }
        // Row -1 marks the overall result and ends the wait. The limit of 3000 rounds keeps a
        // transfer that never finishes from hanging the test; the callers' size checks then fail.
        for (int i = 0; i < 3000 && (reports.empty() || reports.back().row != -1); ++i) net->Pump(10);
        return reports;
    }
    test::TempDir dir;
    std::unique_ptr<testing::ReplicationMachines> net;
};

TEST_F(FileTransferTest, SizesAroundTheChunkSizeArriveWhole) {
    Open(2, 20);
    // The provider's maximum of 212 bytes gives chunks of 100.
    (*net)[0].session->MutableLink().maxMessageSize = 212;
    // With chunks of 100, 999 bytes leave 99 for the tenth chunk, 1000 fill ten exactly, 100 fill
    // one, and 0 has no content to carry.
    for (size_t size : {size_t(0), size_t(999), size_t(1000), size_t(100), size_t(1188)}) {
        SCOPED_TRACE(size);
        // Both limits fit (maximum - 12) / 2: 212 gives 100 and 1200 gives 594.
        if (size == 1188) (*net)[0].session->MutableLink().maxMessageSize = 1200;  // 2 x 594
        const Bytes bytes = Pattern(size, int(size));
        WriteLocal("fort", bytes);
        const std::vector<Report> reports = Transfer("fort", 1);
        ASSERT_EQ(reports.size(), 2u);
        EXPECT_EQ(reports[0].row, (*net)[1].Row());
        EXPECT_EQ(reports[0].ok, 1);
        EXPECT_EQ(reports[1].row, -1);
        EXPECT_EQ(reports[1].ok, 1);
        // Every round writes the same CFF1, so this also shows that old content is replaced: 100
        // bytes after 1000 must leave no tail.
        EXPECT_EQ(ReadCfd(1), bytes);
    }
    EXPECT_EQ(FindFileTransferHandler((*net)[0].session.get())->TransferCount(), 0u);
    EXPECT_EQ(FindFileTransferHandler((*net)[1].session.get())->TransferCount(), 0u);
}

TEST_F(FileTransferTest, ThreeReceiversGiveThreeRowResultsAndOneOverall) {
    Open(4, 10);
    const Bytes bytes = Pattern(2500, 4);
    WriteLocal("fort", bytes);
    const std::vector<Report> reports = Transfer("fort", 2);
    ASSERT_EQ(reports.size(), 4u);
    std::vector<int32_t> rows;
    for (int i = 0; i < 3; ++i) {
        rows.push_back(reports[i].row);
        EXPECT_EQ(reports[i].ok, 1);
    }
    // Loss decides which receiver finishes first, so the rows are sorted before comparing. The
    // overall result needs no sorting, as Transfer stops on it.
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(reports[3].row, -1);
    EXPECT_EQ(reports[3].ok, 1);
    EXPECT_EQ(ReadCfd(2), bytes);
}

TEST_F(FileTransferTest, AWrongSumIsReportedAndLeavesNoFile) {
    // No loss here, so the failure reported can be put down to the changed byte.
    Open(2, 0);
    WriteLocal("fort", Pattern(700, 1));
    const std::vector<Report> reports = Transfer("fort", 3, true);  // changed after the sum was taken
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].ok, 0);
    EXPECT_EQ(reports[1].row, -1);
    EXPECT_EQ(reports[1].ok, 0);
    EXPECT_FALSE(CfdExists(3));
}

TEST_F(FileTransferTest, AReceiverRefusesForeignNamesSizesAndChunks) {
    Open(2, 0);
    testing::ReplicationMachine& receiver = (*net)[1];
    receiver.Use();
    FileTransferHandler* h = FindFileTransferHandler(receiver.session.get());
    ASSERT_NE(h, nullptr);
    const uint32_t from = (*net)[0].session->LocalId();
    const uint32_t start = GetWireType(50), chunk = GetWireType(52);
    auto handle = [&](uint32_t type, const Bytes& b) {
        return h->Handle(receiver.session.get(), &from, nullptr, type, b.data(), b.size());
    };
    struct Case {
        Bytes start;
        int accepted;
    };
    const Case starts[] = {
        {testing::NetFileStart(1, "..\\..\\autoexec.bat", 10, 100, 0), 0},
        {testing::NetFileStart(2, "CFD\\CFF4", 10, 100, 0), 0},
        {testing::NetFileStart(3, std::string(64, 'A'), 10, 100, 0), 0},  // no NUL
        {testing::NetFileStart(4, "CFD\\CFF0", 10, 0, 0), 0},            // chunk size 0
        {testing::NetFileStart(5, "CFD\\CFF0", 10, 1195, 0), 0},         // beyond the maximum
        {testing::NetFileStart(6, "CFD\\CFF0", kTransferSizeLimit + 1, 100, 0), 0},
        {testing::NetFileStart(7, "CFD\\CFF0", 250, 100, 3), 1},
    };
    for (const Case& c : starts) EXPECT_EQ(handle(start, c.start), c.accepted);
    Bytes shortStart = testing::NetFileStart(8, "CFD\\CFF0", 10, 100, 0);
    shortStart.pop_back();
    EXPECT_EQ(handle(start, shortStart), 0);
    // Only start 7 was taken. Its 250 bytes make chunks 0 to 2, so index 3 below is the first past
    // the end.
    EXPECT_EQ(h->TransferCount(), 1u);
    // Transfer 7: chunks of 100, 100 and 50 bytes.
    EXPECT_EQ(handle(chunk, testing::NetFileChunk(7, 3, Bytes(50))), 0);   // no such index
    EXPECT_EQ(handle(chunk, testing::NetFileChunk(7, 2, Bytes(100))), 0);  // the last is 50
    EXPECT_EQ(handle(chunk, testing::NetFileChunk(9, 0, Bytes(100))), 0);  // unknown transfer
    Bytes one(100, 0);
    one[0] = 3;
    EXPECT_EQ(handle(chunk, testing::NetFileChunk(7, 0, one)), 1);
    EXPECT_EQ(handle(chunk, testing::NetFileChunk(7, 0, one)), 0);  // each index once
    // The file is already there with 150 of 250 bytes outstanding; without this check, its absence
    // at the end would prove nothing.
    EXPECT_TRUE(CfdExists(0));
    // The handler goes with its session: the partial file goes with it.
    net.reset();
    // Only the disk is looked at here: h, receiver and handle refer to objects that went with net.
    EXPECT_FALSE(CfdExists(0));
}

}  // namespace
}  // namespace velmora
