// The bounds of the module firmware upload (HTTP) against a hostile host:
// the floor rate of the body and of the reply, the overall deadline, and a
// file that changes size while it is sent. The fake hosts live on the
// range of the suite's limits (Loopback::kClientLimits).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "FakeHost.h"
#include "FakeHttp.h"
#include "FileSnapshot.h"
#include "GbkText.h"
#include "IntfUpload.h"
#include "IotClient.h"
#include "LoopbackRanges.h"

using Clock = std::chrono::steady_clock;
using FakeHost::SHttpReply;

namespace {

long long MsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

class IntfUploadLimitsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        host = FakeHost::CFakeHost::StartOnFreeAddress(Loopback::kClientLimits.first, Loopback::kClientLimits.last, {},
                                                       &error);
        ASSERT_TRUE(host) << error;
        char pattern[] = "/tmp/tarn-fw-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        path = dir + "/fw.bin";
    }
    void TearDown() override
    {
        if (host)
            host->Stop();
        unlink(path.c_str());
        rmdir(dir.c_str());
    }

    void WriteFile(size_t size)
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        const std::string block(1 << 20, 'b');
        for (size_t left = size; left > 0;) {
            const size_t n = std::min(left, block.size());
            ASSERT_EQ(std::fwrite(block.data(), 1, n, f), n);
            left -= n;
        }
        ASSERT_EQ(std::fclose(f), 0);
    }

    // Posts the file; the failure text in *error.
    bool Post(std::string* error)
    {
        Iot::CIntfFirmwareFile file;
        if (!file.Open(path, error))
            return false;
        std::string reply;
        return Iot::PostIntfFirmware(Iot::IntfUploadUrl(host->Address(), 12), file, "fw.bin", &reply, error);
    }

    std::unique_ptr<FakeHost::CFakeHost> host;
    std::string dir;
    std::string path;
};

// The reply is judged from its first byte: one below the floor fails within
// about a window, one above it is read, and one that keeps above the floor
// but would outlast the overall deadline ends there.
TEST_F(IntfUploadLimitsTest, ReplyKeepsTheFloorAndTheDeadline)
{
    struct Case {
        const char* name;
        SHttpReply reply;
        int floorPerSec; // over windows of 400 ms
        long deadlineMs; // 0: the product's
        bool succeeds;
        std::string failure; // start of the failure text
    };
    const std::vector<Case> cases = {
        {"below the floor", SHttpReply::Trickle(SHttpReply::Text(std::string(200, 'r')), 100), 1000, 0, false,
         "Read timed out: less than 400 bytes in 400 ms"},
        {"above the floor", SHttpReply::Trickle(SHttpReply::Text(std::string(300, 'r')), 20, 10), 100, 0, true, ""},
        {"above the floor beyond the deadline", SHttpReply::Trickle(SHttpReply::Text(std::string(2000, 'r')), 50, 10),
         100, 1500, false, "Operation timed out"},
    };
    WriteFile(1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Iot::CScopedExchangeDefaults limits({.floor = {c.floorPerSec, 400}});
        const Iot::CScopedIntfUploadDeadline deadline(c.deadlineMs);
        FakeHost::ScriptHttp(*host, c.reply, 1);
        std::string error;
        const auto start = Clock::now();
        EXPECT_EQ(Post(&error), c.succeeds) << error;
        EXPECT_LT(MsSince(start), 3000);
        EXPECT_EQ(error.rfind(c.failure, 0), 0u) << error;
    }
}

// The product's overall deadline of an upload: 150 s beside the file's
// time on the slowest link an upload is made for, 8 kbit/s (a byte a
// millisecond): 300 KB at 1,300 bytes a second (231 s) fits.
TEST(IntfUploadDeadlineTest, GrowsWithTheFileOnTheSlowestLink)
{
    struct Case {
        int64_t size;
        long ms;
    };
    for (const Case c : {Case{0, 150000}, Case{1, 150001}, Case{999, 150999}, Case{307200, 457200},
                         Case{8388608, 8538608}, Case{int64_t{1} << 40, 1099511777776}}) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(Iot::IntfUploadDeadlineMs(c.size), c.ms);
    }
}

// The upload's bound is worked out once: the command holds it in place of
// the action's deadline (IntfUploadBound), and the upload keeps whatever
// deadline is in force on its thread, ending by it however long its file's
// own bound would be.
TEST_F(IntfUploadLimitsTest, TheUploadKeepsTheBoundInForce)
{
    WriteFile(1000);
    Iot::CIntfFirmwareFile file;
    std::string error;
    ASSERT_TRUE(file.Open(path, &error)) << error;
    {
        const Iot::CScopedIntfUploadDeadline own(60000);
        const Iot::CActionDeadline action(100);
        const auto before = Clock::now();
        const Iot::CActionDeadline bound = Iot::IntfUploadBound(file);
        ASSERT_TRUE(Iot::CActionDeadline::Current());
        EXPECT_GE(*Iot::CActionDeadline::Current(), before + std::chrono::milliseconds(60000));
        EXPECT_LE(*Iot::CActionDeadline::Current(), Clock::now() + std::chrono::milliseconds(60000));
    }
    const Iot::CScopedIntfUploadDeadline own(10000);
    FakeHost::ScriptHttp(*host, SHttpReply::Stall(), 1);
    const auto start = Clock::now();
    const Iot::CActionDeadline action(600);
    std::string reply;
    EXPECT_FALSE(Iot::PostIntfFirmware(Iot::IntfUploadUrl(host->Address(), 12), file, "fw.bin", &reply, &error));
    EXPECT_GE(MsSince(start), 550);
    EXPECT_LT(MsSince(start), 4000); // not the upload's own 10 s
    EXPECT_EQ(error.rfind("Operation timed out", 0), 0u) << error;
}

// A host that stops reading the file fails at the uploads' stall time,
// long before the no-data limit, and one that reads it below the floor
// fails once the rate since the body's first byte falls below it: a file
// larger than the system's buffers, and one that the client's send buffer
// takes in at once, so that all of it is handed over while the host has
// taken little.
TEST_F(IntfUploadLimitsTest, HostThatStallsOrTricklesWhileReadingTheFileFails)
{
    struct Case {
        const char* name;
        size_t size;
        SHttpReply reply;
        int floorPerSec; // since the body's first byte, judged from 0.4 s on
        int stallMs; // nothing taken for this long
        long long atLeastMs;
        const char* error;
    };
    SHttpReply smallBuffer = SHttpReply::StallBody(16 << 10);
    smallBuffer.receiveBuffer = 128 << 10;
    const Case cases[] = {
        {"stops, larger than the buffers", size_t{32} << 20, SHttpReply::StallBody(64 << 10), 1000, 1500, 1450,
         "Write timed out: the host took nothing for 1500 ms"},
        {"stops, all handed over at once", size_t{512} << 10, smallBuffer, 1000, 1500, 1450,
         "Write timed out: the host took nothing for 1500 ms"},
        {"trickles below the floor", size_t{4} << 20, SHttpReply::SlowReader(10000, 32 << 10), 100000, 4000, 400,
         "Write timed out: the host took less than 100000 bytes a second"},
    };
    const Iot::CScopedIntfUploadNoDataTimeout noData(5000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Iot::CScopedExchangeDefaults limits({.upgradeSendTimeoutMs = c.stallMs, .floor = {c.floorPerSec, 400}});
        WriteFile(c.size);
        FakeHost::ScriptHttp(*host, c.reply, 1);
        std::string error;
        const auto start = Clock::now();
        EXPECT_FALSE(Post(&error));
        const long long took = MsSince(start);
        EXPECT_GE(took, c.atLeastMs);
        EXPECT_LT(took, 4500);
        EXPECT_EQ(error, c.error);
    }
}

// An honest slow link: a host that reads the body steadily, through a small
// receive buffer, at several times the floor gets the whole file, whether
// the client's send buffer takes it in at once (all of it is handed over
// long before the host has it) or not. Neither the floor nor the no-data
// limit counts what was handed over.
TEST_F(IntfUploadLimitsTest, AHostThatReadsSteadilyAboveTheFloorGetsTheWholeFile)
{
    struct Case {
        const char* name;
        size_t size;
        int bytesPerSec;
    };
    const Case cases[] = {
        {"taken in by the send buffer at once", size_t{512} << 10, 160000},
        {"larger than the send buffer", size_t{6} << 20, 6000000},
    };
    // 16,000 bytes in each second, and nothing moved for 1.5 s
    const Iot::CScopedExchangeDefaults limits({.floor = {16000, 1000}});
    const Iot::CScopedIntfUploadNoDataTimeout noData(1500);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(c.size);
        FakeHost::ClearHttpUploads(*host);
        FakeHost::ScriptHttp(*host, SHttpReply::SlowReader(c.bytesPerSec), 1);
        std::string error;
        EXPECT_TRUE(Post(&error)) << error;
        ASSERT_TRUE(FakeHost::WaitForHttpUploads(*host, 1, 5000));
        const auto uploads = FakeHost::HttpUploads(*host);
        EXPECT_TRUE(uploads[0].complete);
        EXPECT_EQ(uploads[0].size, c.size);
    }
}

// A file that changes while it is sent ends the upload at once with a text
// that names it, even when a second writer rewrites it in place to the same
// size (as `cp B fw.bin` over a file of that size does): the host never
// gets a complete body of half one file and half the other.
TEST_F(IntfUploadLimitsTest, FileThatChangesWhileSentFails)
{
    struct Case {
        const char* name;
        std::function<void(const std::string&)> change;
    };
    const std::vector<Case> cases = {
        {"grows",
         [](const std::string& p) {
             std::FILE* f = std::fopen(p.c_str(), "ab");
             std::fputs("appended", f);
             std::fclose(f);
         }},
        {"shrinks", [](const std::string& p) { ASSERT_EQ(truncate(p.c_str(), 1 << 20), 0); }},
        {"rewritten in place, same size",
         [](const std::string& p) {
             const int fd = open(p.c_str(), O_WRONLY);
             ASSERT_GE(fd, 0);
             const std::string block(1 << 20, 'c');
             for (int i = 0; i < 32; ++i)
                 ASSERT_EQ(write(fd, block.data(), block.size()), ssize_t(block.size()));
             close(fd);
         }},
    };
    const Iot::CScopedIntfUploadNoDataTimeout noData(5000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(size_t{32} << 20); // more than the system's buffers take
        // Dated back, as a file that was there before: the rewrite's time
        // differs from it at any time stamp granularity.
        const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
        FakeHost::ClearHttpUploads(*host);
        SHttpReply reply;
        reply.bodyHookAt = 64 << 10;
        const std::string file = path;
        const auto change = c.change;
        reply.bodyHook = [file, change] { change(file); };
        FakeHost::ScriptHttp(*host, reply, 1);
        std::string error;
        const auto start = Clock::now();
        EXPECT_FALSE(Post(&error));
        EXPECT_LT(MsSince(start), 3000);
        EXPECT_EQ(Tarn::GbkToUtf8(error), "文件\"fw.bin\"在发送时被改变");
        ASSERT_TRUE(FakeHost::WaitForHttpUploads(*host, 1, 5000));
        EXPECT_FALSE(FakeHost::HttpUploads(*host)[0].complete);
    }
}

// A file that changes once the whole body is handed over, while the host
// still takes it, is disowned then: the connection is reset, so the host
// never gets the rest that the system still held (a plain close would let
// it deliver all of it, and the host would answer 200 to a body that the
// client reports as failed).
TEST_F(IntfUploadLimitsTest, BodyDisownedAfterItWasHandedOverIsCutOffWithAReset)
{
    WriteFile(size_t{512} << 10); // the client's send buffer takes it in at once
    const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
    // Half the body read at 50 kB/s (5 s): all of it has long been handed
    // over; the other half would take the host 5 s more.
    SHttpReply reply = SHttpReply::SlowReader(50000);
    reply.bodyHookAt = 256 << 10;
    const std::string file = path;
    reply.bodyHook = [file] {
        const int fd = open(file.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(pwrite(fd, "c", 1, 0), 1);
        close(fd);
    };
    FakeHost::ScriptHttp(*host, reply, 1);
    std::string error;
    EXPECT_FALSE(Post(&error));
    EXPECT_EQ(Tarn::GbkToUtf8(error), "文件\"fw.bin\"在发送时被改变");
    ASSERT_TRUE(FakeHost::WaitForHttpUploads(*host, 1, 15000));
    const auto uploads = FakeHost::HttpUploads(*host);
    EXPECT_FALSE(uploads[0].complete);
    EXPECT_LT(uploads[0].size, size_t{512} << 10);
}

// The file is checked once more when the transfer has ended: a file
// rewritten after its last read, its whole body sent and answered, still
// fails the upload.
TEST_F(IntfUploadLimitsTest, FileThatChangesAfterItsLastReadFails)
{
    WriteFile(1000); // read in one piece
    const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
    bool rewritten = false;
    const Tarn::CScopedSnapshotReadHook rewrite([&] {
        if (std::exchange(rewritten, true))
            return;
        const int fd = open(path.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        const std::string other(1000, 'c');
        EXPECT_EQ(pwrite(fd, other.data(), other.size(), 0), ssize_t(other.size()));
        close(fd);
    });
    FakeHost::ScriptHttp(*host, SHttpReply::Text("ok"), 1);
    std::string error;
    EXPECT_FALSE(Post(&error));
    EXPECT_TRUE(rewritten);
    EXPECT_EQ(Tarn::GbkToUtf8(error), "文件\"fw.bin\"在发送时被改变");
    ASSERT_TRUE(FakeHost::WaitForHttpUploads(*host, 1, 5000));
    EXPECT_TRUE(FakeHost::HttpUploads(*host)[0].complete);
}

} // namespace
