// The bounds of the module firmware upload (HTTP) against a hostile host:
// the floor rate of the body and of the reply, the overall deadline, and a
// file that changes size while it is sent. The fake hosts live on the
// range of the suite's limits (Loopback::kClientLimits).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ActionDeadline.h"
#include "FakeHost.h"
#include "FakeHttp.h"
#include "FileSnapshot.h"
#include "GbkText.h"
#include "IntfUpload.h"
#include "IotClient.h"
#include "LoopbackRanges.h"
#include "TempFiles.h"
#include "WindowScript.h"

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
    }
    void TearDown() override
    {
        if (host)
            host->Stop();
    }

    // The firmware file: `size` bytes of 'b'.
    void WriteFile(size_t size) { files.WriteSized("fw.bin", static_cast<long long>(size), 'b'); }

    // Posts the file under `limits`; the failure text in *error, the HTTP
    // client's code of the transfer in *code.
    bool Post(std::string* error, const Iot::SUploadLimits& limits = {}, int* code = nullptr)
    {
        Iot::CIntfFirmwareFile file;
        if (!file.Open(path, error))
            return false;
        std::string reply;
        return Iot::PostIntfFirmware(Iot::IntfUploadUrl(host->Address(), 12), file, "fw.bin", &reply, error, limits,
                                     code);
    }

    std::unique_ptr<FakeHost::CFakeHost> host;
    const TestFiles::CTempDir files{"fw"};
    const std::string path = files.Path("fw.bin");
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
        CURLcode code; // how the transfer ended
        std::string failure; // the failure text (UTF-8), where it is the upload's own
    };
    const std::vector<Case> cases = {
        {"below the floor", SHttpReply::Trickle(SHttpReply::Text(std::string(200, 'r')), 100), 1000, 0, false,
         CURLE_ABORTED_BY_CALLBACK, "接收超时：400毫秒内收到的数据少于400字节"},
        {"above the floor", SHttpReply::Trickle(SHttpReply::Text(std::string(300, 'r')), 20, 10), 100, 0, true,
         CURLE_OK, ""},
        {"above the floor beyond the deadline", SHttpReply::Trickle(SHttpReply::Text(std::string(2000, 'r')), 50, 10),
         100, 1500, false, CURLE_OPERATION_TIMEDOUT, ""},
    };
    WriteFile(1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Iot::SUploadLimits limits{.floor = {c.floorPerSec, 400}};
        if (c.deadlineMs > 0)
            limits.boundMs = c.deadlineMs;
        FakeHost::ScriptHttp(*host, c.reply, 1);
        std::string error;
        int code = -1;
        const auto start = Clock::now();
        EXPECT_EQ(Post(&error, limits, &code), c.succeeds) << error;
        EXPECT_LT(MsSince(start), 3000);
        EXPECT_EQ(code, c.code) << error;
        if (!c.failure.empty()) {
            EXPECT_EQ(Tarn::GbkToUtf8(error), c.failure);
        }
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
        const Iot::CActionDeadline action(100);
        const auto before = Clock::now();
        const Iot::CActionDeadline bound = Iot::IntfUploadBound(file, {.boundMs = 60000});
        ASSERT_TRUE(Iot::CActionDeadline::Current());
        EXPECT_GE(*Iot::CActionDeadline::Current(), before + std::chrono::milliseconds(60000));
        EXPECT_LE(*Iot::CActionDeadline::Current(), Clock::now() + std::chrono::milliseconds(60000));
    }
    FakeHost::ScriptHttp(*host, SHttpReply::Stall(), 1);
    const auto start = Clock::now();
    const Iot::CActionDeadline action(600);
    std::string reply;
    int code = -1;
    EXPECT_FALSE(Iot::PostIntfFirmware(Iot::IntfUploadUrl(host->Address(), 12), file, "fw.bin", &reply, &error,
                                       {.boundMs = 10000}, &code));
    EXPECT_GE(MsSince(start), 550);
    EXPECT_LT(MsSince(start), 4000); // not the upload's own 10 s
    EXPECT_EQ(code, CURLE_OPERATION_TIMEDOUT) << error;
}

// A deadline that has come is never taken for no deadline at all: an
// upload whose bound is 0, or whose command's time is up, ends at once,
// long before the host's silence would reach the no-data limit.
TEST_F(IntfUploadLimitsTest, ADeadlineThatHasComeEndsTheUploadAtOnce)
{
    WriteFile(1000);
    struct Case {
        const char* name;
        std::optional<long long> boundMs;
        std::optional<int> actionMs;
    };
    const Case cases[] = {
        {"a bound of 0", 0, std::nullopt},
        {"a command whose time is up", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHost::ScriptHttp(*host, SHttpReply::Stall(), 1);
        std::optional<Iot::CActionDeadline> action;
        if (c.actionMs)
            action.emplace(*c.actionMs);
        std::string error;
        int code = -1;
        const auto start = Clock::now();
        EXPECT_FALSE(Post(&error, {.noDataMs = 10000, .boundMs = c.boundMs}, &code));
        EXPECT_LT(MsSince(start), 5000);
        // The HTTP client's own time-out, in whichever step it fell (the
        // name's lookup, the connect or the transfer), each of which words
        // it otherwise: its code is one.
        EXPECT_EQ(code, CURLE_OPERATION_TIMEDOUT) << error;
        EXPECT_EQ(Tarn::GbkToUtf8(error), "超过了上传的时限");
    }
}

// However the transfer ends, its message is the upload's own, in the
// operator's words: never the HTTP client's wording ("Failed to connect
// to ...", "Recv failure: Connection reset by peer"). A status line is the
// host's own text and stays as it came.
TEST_F(IntfUploadLimitsTest, TheMessageIsNeverTheHttpClientsWording)
{
    std::string why;
    auto refusing = FakeHost::CFakeHost::StartOnFreeAddress(Loopback::kClientLimits.first, Loopback::kClientLimits.last,
                                                            FakeHost::SHostOptions{false, false, false}, &why);
    ASSERT_TRUE(refusing) << why;
    struct Case {
        const char* name;
        std::string address;
        std::optional<SHttpReply> reply;
        std::vector<std::string> messages; // any one of them
    };
    const Case cases[] = {
        {"refused", refusing->Address(), std::nullopt, {"连接主机[" + refusing->Address() + ":8002]失败，请检查网络."}},
        {"reset", host->Address(), SHttpReply::Reset(), {"发送数据失败", "接收数据失败"}},
        {"a reply of more than 1 MiB",
         host->Address(),
         SHttpReply::Text(std::string((1 << 20) + 1, 'r')),
         {"应答超过1048576字节"}},
        {"a status line", host->Address(), SHttpReply::Status(503, "busy"), {"HTTP/1.1 503 Service Unavailable"}},
    };
    WriteFile(64 << 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.reply)
            FakeHost::ScriptHttp(*host, *c.reply, 1);
        Iot::CIntfFirmwareFile file;
        std::string error;
        ASSERT_TRUE(file.Open(path, &error)) << error;
        std::string reply;
        EXPECT_FALSE(Iot::PostIntfFirmware(Iot::IntfUploadUrl(c.address, 12), file, "fw.bin", &reply, &error,
                                           {.noDataMs = 5000}));
        const std::string message = Tarn::GbkToUtf8(error);
        EXPECT_NE(std::find(c.messages.begin(), c.messages.end(), message), c.messages.end()) << message;
    }
}

// A host that stops reading the file fails at the uploads' stall time
// after it could have read what its buffers may hold at the floor, long
// before the no-data limit, and one that reads it below the floor fails
// once the rate since the body's first byte falls below it: a file larger
// than the system's buffers, and one that the client's send buffer takes
// in at once, so that all of it is handed over while the host has taken
// little. Where the stall time ends it, the floor is judged only after a
// minute, and its rate reads the host's buffers (the system's own, or
// 128 KiB asked) within a fraction of a second.
TEST_F(IntfUploadLimitsTest, HostThatStallsOrTricklesWhileReadingTheFileFails)
{
    struct Case {
        const char* name;
        size_t size;
        SHttpReply reply;
        Iot::SRateFloor floor; // since the body's first byte, judged from the window's end on
        int stallMs; // nothing taken for this long
        long long atLeastMs;
        const char* error;
    };
    SHttpReply smallBuffer = SHttpReply::StallBody(16 << 10);
    smallBuffer.receiveBuffer = 128 << 10;
    const Iot::SRateFloor stallOnly{4 << 20, 60000};
    const Case cases[] = {
        {"stops, larger than the buffers", size_t{32} << 20, SHttpReply::StallBody(64 << 10), stallOnly, 1500, 1450,
         "发送超时：主机1500毫秒没有接收数据"},
        {"stops, all handed over at once", size_t{512} << 10, smallBuffer, stallOnly, 1500, 1450,
         "发送超时：主机1500毫秒没有接收数据"},
        {"trickles below the floor",
         size_t{4} << 20,
         SHttpReply::SlowReader(10000, 32 << 10),
         {100000, 400},
         4000,
         400,
         "发送超时：主机每秒接收的数据少于100000字节"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Iot::SUploadLimits limits{.floor = c.floor, .stallMs = c.stallMs, .noDataMs = 5000};
        WriteFile(c.size);
        FakeHost::ScriptHttp(*host, c.reply, 1);
        std::string error;
        const auto start = Clock::now();
        EXPECT_FALSE(Post(&error, limits));
        const long long took = MsSince(start);
        EXPECT_GE(took, c.atLeastMs);
        EXPECT_LT(took, 4500);
        EXPECT_EQ(Tarn::GbkToUtf8(error), c.error);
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
    const Iot::SUploadLimits limits{.floor = {16000, 1000}, .noDataMs = 1500};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(c.size);
        FakeHost::ClearHttpUploads(*host);
        FakeHost::ScriptHttp(*host, SHttpReply::SlowReader(c.bytesPerSec), 1);
        std::string error;
        EXPECT_TRUE(Post(&error, limits)) << error;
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(size_t{32} << 20); // more than the system's buffers take
        // Dated back, as a file that was there before: the rewrite's time
        // differs from it at any time stamp granularity.
        ASSERT_TRUE(TestFiles::DateBack(path));
        FakeHost::ClearHttpUploads(*host);
        SHttpReply reply;
        reply.bodyHookAt = 64 << 10;
        const std::string file = path;
        const auto change = c.change;
        reply.bodyHook = [file, change] { change(file); };
        FakeHost::ScriptHttp(*host, reply, 1);
        std::string error;
        const auto start = Clock::now();
        EXPECT_FALSE(Post(&error, {.noDataMs = 5000}));
        EXPECT_LT(MsSince(start), 3000);
        EXPECT_EQ(Tarn::GbkToUtf8(error), "文件\"fw.bin\"在发送时被改变");
        ASSERT_TRUE(FakeHost::WaitForHttpUploads(*host, 1, 5000));
        EXPECT_FALSE(FakeHost::HttpUploads(*host)[0].complete);
    }
}

// A file that changes after its last byte was read for the body leaves
// the body as it was read: the host holds exactly that file, and its answer
// decides. Its time set anew, or the file rewritten in place, once the host
// has the whole body; and a rewrite right after the last read, before the
// body has gone out.
TEST_F(IntfUploadLimitsTest, AFileChangedAfterItsLastReadLeavesTheBodyAsRead)
{
    enum class When { HostHasTheBody, RightAfterTheLastRead };
    struct Case {
        const char* name;
        When when;
        std::function<void(const std::string&)> change;
    };
    auto touch = [](const std::string& p) { ASSERT_EQ(utimensat(AT_FDCWD, p.c_str(), nullptr, 0), 0); };
    auto rewrite = [](const std::string& p) {
        const int fd = open(p.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        const std::string other(20000, 'c');
        EXPECT_EQ(pwrite(fd, other.data(), other.size(), 0), ssize_t(other.size()));
        close(fd);
    };
    const std::vector<Case> cases = {
        {"time set anew while the host writes it", When::HostHasTheBody, touch},
        {"rewritten in place while the host writes it", When::HostHasTheBody, rewrite},
        {"rewritten right after its last read", When::RightAfterTheLastRead, rewrite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(20000); // read in one piece
        ASSERT_TRUE(TestFiles::DateBack(path));
        FakeHost::ClearHttpUploads(*host);
        SHttpReply reply = SHttpReply::Text("ok");
        reply.answerDelayMs = 500; // writes it before it answers
        const std::string file = path;
        if (c.when == When::HostHasTheBody) {
            reply.bodyHookAt = 20000;
            reply.bodyHook = [file, change = c.change] { change(file); };
        }
        bool changed = false;
        const Tarn::CScopedSnapshotReadHook afterRead([&] {
            if (c.when == When::RightAfterTheLastRead && !std::exchange(changed, true))
                c.change(file);
        });
        FakeHost::ScriptHttp(*host, reply, 1);
        std::string error;
        EXPECT_TRUE(Post(&error)) << Tarn::GbkToUtf8(error);
        ASSERT_TRUE(FakeHost::WaitForHttpUploads(*host, 1, 5000));
        const auto uploads = FakeHost::HttpUploads(*host);
        EXPECT_TRUE(uploads[0].complete);
        EXPECT_EQ(uploads[0].data, std::string(20000, 'b'));
    }
}

// Once the host has taken the whole body, it may still be reading what its
// buffers took: the no-data limit counts only from when it has read all of
// it at the floor rate from the body's first byte, whatever its size; a
// host that then never answers fails at that limit. Here the host's
// buffers take every body at once, and the host answers seconds after the
// body, longer than the no-data limit of 500 ms (a small body's answer
// comes seconds after the limit has ended its upload, however slowly a
// busy machine runs it).
TEST_F(IntfUploadLimitsTest, AHostStillReadingItsBuffersIsNotFailedByTheNoDataLimit)
{
    struct Case {
        const char* name;
        size_t size;
        SHttpReply reply;
        bool succeeds;
        long long atLeastMs;
        long long withinMs;
    };
    SHttpReply later = SHttpReply::Text("ok");
    later.answerDelayMs = 2000;
    SHttpReply muchLater = SHttpReply::Text("ok");
    muchLater.answerDelayMs = 5000;
    const Case cases[] = {
        // 100,000 bytes at 20,000 bytes a second: read by 5 s at the floor.
        {"answers after two seconds", 100000, later, true, 1950, 4500},
        // Read by some 60 ms at the floor: the no-data limit stands.
        {"a small body, answered after five seconds", 1000, muchLater, false, 500, 3500},
        {"never answers", 60000, SHttpReply::Stall(), false, 3450, 7000},
    };
    const Iot::SUploadLimits limits{.floor = {20000, 400}, .noDataMs = 500};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(c.size);
        FakeHost::ScriptHttp(*host, c.reply, 1);
        std::string error;
        const auto start = Clock::now();
        EXPECT_EQ(Post(&error, limits), c.succeeds) << error;
        const long long took = MsSince(start);
        EXPECT_GE(took, c.atLeastMs);
        EXPECT_LT(took, c.withinMs);
        if (!c.succeeds) {
            EXPECT_EQ(Tarn::GbkToUtf8(error), "接收超时：500毫秒没有数据");
        }
    }
}

// A host that reads at the floor through its own buffers takes nothing
// while it reads what they took, and more only once its window opens
// again: it is never failed for that by the stall time or the no-data
// limit, though it takes nothing for longer than either. Here the floor
// is 4 KiB a second and the host reads 4,300 bytes a second through
// buffers of 16 KiB asked from the connection's start: it takes nothing
// for some 5.6 s at a time, more than the limits of 3.8 s, which count
// from when it could have read 16 KiB at the floor (4 s).
TEST_F(IntfUploadLimitsTest, AHostThatReadsAtTheFloorIsNotFailedForWhatItsBuffersHold)
{
    FakeHost::SHostOptions options;
    options.smallReceiveBuffers = true;
    std::string why;
    auto slow = FakeHost::CFakeHost::StartOnFreeAddress(Loopback::kClientLimits.first, Loopback::kClientLimits.last,
                                                        options, &why);
    ASSERT_TRUE(slow) << why;
    WriteFile(48 << 10);
    FakeHost::ScriptHttp(*slow, SHttpReply::SlowReader(4300, 0), 1);
    Iot::CIntfFirmwareFile file;
    std::string error;
    ASSERT_TRUE(file.Open(path, &error)) << error;
    std::string reply;
    EXPECT_TRUE(Iot::PostIntfFirmware(Iot::IntfUploadUrl(slow->Address(), 12), file, "fw.bin", &reply, &error,
                                      {.floor = {4 << 10, 1000}, .stallMs = 3800, .noDataMs = 3800}))
        << error;
    ASSERT_TRUE(FakeHost::WaitForHttpUploads(*slow, 1, 5000));
    const auto uploads = FakeHost::HttpUploads(*slow);
    EXPECT_TRUE(uploads[0].complete);
    EXPECT_EQ(uploads[0].size, size_t{48} << 10);
}

// What the host's buffers may hold is the largest window it advertised at
// any look of the upload: before the request's first byte (the window of a
// host whose buffers are empty), or once the HTTP client has handed over
// as many bytes as the file holds and the body drains from the client's
// socket. A host that takes nothing more is failed no sooner than when it
// could have read that window at the floor and the stall time has passed;
// with a shut window at every look, at the stall time (seen at the HTTP
// client's next call of the progress callback, a second later at most).
// Here the host reads 16 KiB of the file and then nothing, and advertises
// the windows that each case scripts: 4,000 bytes, read in 4 s at the
// floor of 1,000 bytes a second (judged only after a minute), and a stall
// time of 300 ms.
TEST_F(IntfUploadLimitsTest, AWindowSeenAtAnyLookOfTheUploadIsWhatTheHostMayHold)
{
    constexpr long long kOpen = 4000;
    constexpr long long kNever = 1LL << 62;
    // Taken in at once by the client's socket, more than the host's buffers hold.
    constexpr long long kSize = 512 << 10;
    struct Case {
        const char* name;
        long long openFrom, openTo; // the window is open while the client has handed over this many bytes
        long long atLeastMs;
        long long withinMs;
    };
    const Case cases[] = {
        {"open before the request's first byte", 0, 1, 4300, 10000},
        {"open once the whole body is handed over", kSize, kNever, 4300, 10000},
        {"shut at every look", kNever, kNever, 300, 4000},
    };
    SHttpReply stops = SHttpReply::StallBody(16 << 10);
    stops.receiveBuffer = 128 << 10;
    const Iot::SUploadLimits limits{.floor = {1000, 60000}, .stallMs = 300, .noDataMs = 10000};
    WriteFile(kSize);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Iot::CScopedWindowLook window(ClientTest::WindowWhileHanded(c.openFrom, c.openTo, kOpen));
        FakeHost::ScriptHttp(*host, stops, 1);
        std::string error;
        const auto start = Clock::now();
        EXPECT_FALSE(Post(&error, limits));
        const long long took = MsSince(start);
        EXPECT_GE(took, c.atLeastMs);
        EXPECT_LT(took, c.withinMs);
        EXPECT_EQ(Tarn::GbkToUtf8(error), "发送超时：主机300毫秒没有接收数据");
    }
}

// The body is judged by its rate since its first byte, not over windows: a
// host that takes a piece at once every second, and nothing in between
// (it writes each piece to slow storage), keeps well above the floor.
TEST_F(IntfUploadLimitsTest, AHostThatTakesItsBodyInPiecesKeepsTheFloor)
{
    WriteFile(size_t{128} << 10);
    // At least 4,000 bytes in each 400 ms since the first byte; the host
    // takes 32 KiB a second, nothing for longer than two windows.
    FakeHost::ScriptHttp(*host, SHttpReply::StepReader(32 << 10, 1000, 32 << 10), 1);
    std::string error;
    EXPECT_TRUE(Post(&error, {.floor = {10000, 400}, .noDataMs = 5000})) << error;
    ASSERT_TRUE(FakeHost::WaitForHttpUploads(*host, 1, 5000));
    EXPECT_TRUE(FakeHost::HttpUploads(*host)[0].complete);
}

namespace {

// A bare HTTP service of one connection on port 8002 of a free address of
// the suite's range: it reads the request, answers it with `status` while
// keeping the connection open, and then tells how the client closed it.
class CBareHttpHost {
public:
    enum class EClose { Unknown, Plain, Reset };

    bool Start(std::string* why)
    {
        for (int n = Loopback::kClientLimits.first; n <= Loopback::kClientLimits.last; ++n) {
            const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(static_cast<uint16_t>(Iot::kIntfUploadPort));
            address = "127.0.0." + std::to_string(n);
            inet_pton(AF_INET, address.c_str(), &a.sin_addr);
            if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && listen(fd, 1) == 0) {
                listener = fd;
                return true;
            }
            close(fd);
        }
        *why = "no free address for port 8002";
        return false;
    }
    ~CBareHttpHost()
    {
        if (thread.joinable())
            thread.join();
        if (listener >= 0)
            close(listener);
    }

    void Serve(int status)
    {
        thread = std::thread([this, status] {
            const int fd = accept(listener, nullptr, nullptr);
            if (fd < 0)
                return;
            std::string in;
            char buffer[1 << 16];
            size_t length = 0;
            size_t bodyAt = std::string::npos;
            for (;;) {
                if (bodyAt != std::string::npos && in.size() >= bodyAt + length)
                    break;
                const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
                if (n <= 0) {
                    // The client gave the body up before its end.
                    closing = n == 0 ? EClose::Plain : errno == ECONNRESET ? EClose::Reset : EClose::Unknown;
                    close(fd);
                    return;
                }
                in.append(buffer, static_cast<size_t>(n));
                if (bodyAt == std::string::npos && (bodyAt = in.find("\r\n\r\n")) != std::string::npos) {
                    bodyAt += 4;
                    const size_t at = in.find("Content-Length: ");
                    length = at < bodyAt ? std::stoul(in.substr(at + 16)) : 0;
                }
            }
            const std::string reply =
                "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: 0\r\nConnection: keep-alive\r\n\r\n";
            (void)send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            closing = n == 0 ? EClose::Plain : n < 0 && errno == ECONNRESET ? EClose::Reset : EClose::Unknown;
            close(fd);
        });
    }
    EClose Closed()
    {
        if (thread.joinable())
            thread.join();
        return closing;
    }

    std::string address;

private:
    int listener = -1;
    std::thread thread;
    EClose closing = EClose::Unknown;
};

} // namespace

// Only a body that the client disowned is cut off with a reset; every
// other upload, answered with success or failure, ends its connection with
// a plain close.
TEST_F(IntfUploadLimitsTest, OnlyADisownedBodyIsCutOffWithAReset)
{
    using EClose = CBareHttpHost::EClose;
    struct Case {
        const char* name;
        int status;
        bool changes; // the file changes after its first read
        bool succeeds;
        EClose close;
    };
    const Case cases[] = {
        {"answered 200", 200, false, true, EClose::Plain},
        {"answered 500", 500, false, false, EClose::Plain},
        {"its file changed while it was read", 200, true, false, EClose::Reset},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(size_t{4} << 20); // read in several pieces
        ASSERT_TRUE(TestFiles::DateBack(path));
        CBareHttpHost bare;
        std::string why;
        ASSERT_TRUE(bare.Start(&why)) << why;
        bare.Serve(c.status);
        bool changed = false;
        const std::string file = path;
        const Tarn::CScopedSnapshotReadHook afterRead([&] {
            if (c.changes && !std::exchange(changed, true)) {
                ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), nullptr, 0), 0);
            }
        });
        Iot::CIntfFirmwareFile firmware;
        std::string error;
        ASSERT_TRUE(firmware.Open(path, &error)) << error;
        std::string reply;
        EXPECT_EQ(Iot::PostIntfFirmware(Iot::IntfUploadUrl(bare.address, 12), firmware, "fw.bin", &reply, &error),
                  c.succeeds)
            << error;
        EXPECT_EQ(bare.Closed(), c.close);
    }
}

} // namespace
