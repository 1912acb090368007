// Uploads to real slow hosts, on both services, with the product's limits:
// each fake host reads the body steadily at its rate through the system's
// default buffers, on segments of a link with a 1500-byte MTU (and one on
// the loopback device's own), so that its receive window closes and
// reopens as a host that writes to slow flash does and the acknowledged
// count stands still for long. Every rate above the floor gets the whole
// file, from 300 KB at 1,300 bytes a second to the largest file at
// 100 kB/s, and so does a host whose own buffers take the body long
// before it reads it (it writes each piece to slow storage), on both
// services and by the SQL script, and one that reads just above the floor
// (1,050 bytes a second) from the first byte; a host that stops reading,
// and one that trickles below the floor, fail.
//
// Each case takes minutes of the host's reading, so all of them run side
// by side, each with a fake host of its own on 127.0.1.x (outside the
// suites' ranges of 127.0.0.x), and the test takes as long as its longest
// case (some 5 minutes). A table of the figures is printed at the end.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <linux/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "FakeHost.h"
#include "FakeHttp.h"
#include "GbkText.h"
#include "IntfUpload.h"
#include "IotClient.h"
#include "Socket.h"
#include "TempFiles.h"

using Clock = std::chrono::steady_clock;

namespace {

enum class EService { Upgrade, Script, Http };
enum class EHost { Reads, Stops };

struct SCase {
    EService service;
    int bytesPerSec; // how fast the host reads
    size_t size; // of the file
    int linkMss; // 0: the loopback device's own segments
    EHost host;
    bool succeeds;
    // A host that writes to slow storage: its first `burstBytes` read at
    // once (HTTP), or `stepBytes` read at once every `stepMs` (in place of
    // the rate), while its own buffers take the rest.
    size_t burstBytes = 0;
    size_t stepBytes = 0;
    int stepMs = 0;
};

// The least time in which the host can have read the whole file, after a
// first read of up to 64 KiB at once with the header (a step host pauses
// after each of its reads but the last).
double LeastSeconds(const SCase& c)
{
    if (c.stepBytes > 0)
        return static_cast<double>(c.size / c.stepBytes - 2) * c.stepMs / 1000.0;
    const size_t atOnce = std::max<size_t>(c.burstBytes, 64 << 10);
    return 0.9 * static_cast<double>(c.size - std::min(c.size, atOnce)) / c.bytesPerSec;
}

// The segments of a link with a 1500-byte MTU.
constexpr int kMtu1500 = 1460;
// The largest host file that the upgrade service takes (head and file
// below 8 MiB).
constexpr size_t kLargestHostFile = 8388608 - 260 - 1;

// The largest receive window that a host advertised to the sends of this
// thread (each case runs on a thread of its own), as the client saw it.
thread_local long long tMostWindow = 0;

// The system's window of the socket, as the client reads it, noted.
long long NotedWindow(int socket)
{
    tcp_info info{};
    socklen_t length = sizeof info;
    if (getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &length) != 0 ||
        length < offsetof(tcp_info, tcpi_snd_wnd) + sizeof info.tcpi_snd_wnd)
        return 0;
    tMostWindow = std::max<long long>(tMostWindow, info.tcpi_snd_wnd);
    return info.tcpi_snd_wnd;
}

struct SOutcome {
    bool ok = false;
    std::string error;
    double seconds = 0;
    bool hostHasAll = false;
    size_t hostRead = 0;
    long long mostWindow = 0; // the largest window the host advertised
    std::string startFailure;
};

// A fake host of its own on the first free 127.0.1.x from `from` on.
std::unique_ptr<FakeHost::CFakeHost> StartHost(int from, int linkMss, std::string* why)
{
    FakeHost::SHostOptions options;
    options.linkMss = linkMss;
    for (int n = from; n < 250; n += 20) {
        auto host = std::make_unique<FakeHost::CFakeHost>("127.0.1." + std::to_string(n), options);
        if (host->Start(why)) {
            why->clear();
            return host;
        }
    }
    return nullptr;
}

std::string Pattern(size_t size)
{
    std::string data(size, '\0');
    for (size_t i = 0; i < size; ++i)
        data[i] = static_cast<char>((i * 131) >> 3);
    return data;
}

SOutcome RunUpgrade(const SCase& c, int index)
{
    SOutcome out;
    auto host = StartHost(10 + index, c.linkMss, &out.startFailure);
    if (!host)
        return out;
    const int paceMs = 100;
    const FakeHost::SReply reading = c.host == EHost::Stops ? FakeHost::SReply::StallReading(64 << 10)
        : c.stepBytes > 0 ? FakeHost::SReply::SlowReader(FakeHost::SReply::Ok(), c.stepMs, c.stepBytes)
                          : FakeHost::SReply::SlowReader(FakeHost::SReply::Ok(), paceMs,
                                                         static_cast<size_t>(c.bytesPerSec) * paceMs / 1000);
    const bool script = c.service == EService::Script;
    // A script is text: its bytes go out as they are, without escapes.
    const std::string file = script ? std::string(c.size, 's') : Pattern(c.size);
    Iot::CErrorMsg error;
    const auto start = Clock::now();
    if (script) {
        host->Script(904, reading, 1);
        Iot::SSql sql;
        sql.SetSqls(file);
        Iot::CIotClient client(host->Address());
        out.ok = client.ExecSql(&sql, &error) == 0;
    } else {
        host->ScriptUpgrade(2, reading, 1);
        UpgradeFileHead head{};
        std::strncpy(head.name, "TarnServer", sizeof head.name - 1);
        head.size = static_cast<int32_t>(file.size());
        out.ok = Iot::CIotClient::UploadHostFile(host->Address(), file.data(), &head, &error) == 0;
    }
    out.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    out.mostWindow = tMostWindow;
    out.error = error.error_msg;
    if (script) {
        const auto log = host->Log(Iot::kRequestPort);
        out.hostHasAll = log.size() == 1 && log[0].complete && log[0].body.find(file) != std::string::npos;
    } else {
        const auto uploads = host->Uploads();
        out.hostHasAll = uploads.size() == 1 && uploads[0].data == file;
    }
    for (const auto& request : host->Log(script ? Iot::kRequestPort : Iot::kUpgradePort)) {
        size_t bytes = 0;
        for (size_t chunk : request.chunks)
            bytes += chunk;
        out.hostRead = std::max(out.hostRead, bytes);
    }
    host->Stop();
    return out;
}

SOutcome RunHttp(const SCase& c, int index, const std::string& dir)
{
    SOutcome out;
    auto host = StartHost(10 + index, c.linkMss, &out.startFailure);
    if (!host)
        return out;
    const std::string path = dir + "/fw" + std::to_string(index) + ".bin";
    {
        const std::string data = Pattern(c.size);
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (f == nullptr || std::fwrite(data.data(), 1, data.size(), f) != data.size() || std::fclose(f) != 0) {
            out.startFailure = "cannot write " + path;
            return out;
        }
    }
    FakeHost::SetHttpKeepBytes(*host, false);
    FakeHost::SHttpReply reading = c.host == EHost::Stops ? FakeHost::SHttpReply::StallBody(64 << 10)
                                                          : FakeHost::SHttpReply::SlowReader(c.bytesPerSec, 0);
    reading.readBurstBytes = c.burstBytes;
    FakeHost::ScriptHttp(*host, reading, 1);
    Iot::CIntfFirmwareFile file;
    std::string error;
    const auto start = Clock::now();
    if (file.Open(path, &error)) {
        std::string reply;
        out.ok = Iot::PostIntfFirmware(Iot::IntfUploadUrl(host->Address(), 12), file, "fw.bin", &reply, &error);
    }
    out.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    out.mostWindow = tMostWindow;
    out.error = error;
    file.Close();
    host->Stop();
    const auto uploads = FakeHost::HttpUploads(*host);
    if (!uploads.empty()) {
        out.hostRead = uploads[0].size;
        out.hostHasAll = uploads[0].complete && uploads[0].size == c.size;
    }
    unlink(path.c_str());
    return out;
}

const char* Name(EService s)
{
    switch (s) {
    case EService::Upgrade:
        return "upgrade (5555)";
    case EService::Script:
        return "SQL script (904)";
    case EService::Http:
        break;
    }
    return "module firmware (HTTP)";
}

} // namespace

TEST(SlowHostTest, HostsAboveTheFloorGetTheirFilesAndOthersFail)
{
    const std::vector<SCase> cases = {
        {EService::Upgrade, 1300, 300 << 10, kMtu1500, EHost::Reads, true},
        {EService::Upgrade, 20000, 3 << 20, kMtu1500, EHost::Reads, true},
        {EService::Upgrade, 50000, 3 << 20, kMtu1500, EHost::Reads, true},
        {EService::Upgrade, 100000, kLargestHostFile, kMtu1500, EHost::Reads, true},
        {EService::Upgrade, 20000, 1 << 20, 0, EHost::Reads, true},
        {EService::Upgrade, 0, 1 << 20, kMtu1500, EHost::Stops, false},
        {EService::Upgrade, 400, 300 << 10, kMtu1500, EHost::Reads, false},
        {EService::Http, 1300, 300 << 10, kMtu1500, EHost::Reads, true},
        {EService::Http, 5000, 400 << 10, kMtu1500, EHost::Reads, true},
        {EService::Http, 10000, 2 << 20, kMtu1500, EHost::Reads, true},
        {EService::Http, 100000, kLargestHostFile, kMtu1500, EHost::Reads, true},
        {EService::Http, 0, 1 << 20, kMtu1500, EHost::Stops, false},
        // Hosts whose own buffers take the body long before they read it:
        // 64 KiB at once every 30 s (2.2 kB/s), and 256 KiB at once, then
        // 5,000 bytes a second.
        {EService::Upgrade, 0, 600000, kMtu1500, EHost::Reads, true, 0, 64 << 10, 30000},
        {EService::Script, 0, 600000, kMtu1500, EHost::Reads, true, 0, 64 << 10, 30000},
        {EService::Http, 5000, 1000000, kMtu1500, EHost::Reads, true, 256 << 10},
        // Hosts that read just above the floor from the first byte: their
        // kernels take some 128 KB at once and advertise no room until
        // they have read nearly all of it, so they take nothing for longer
        // than the stall time while they read.
        {EService::Upgrade, 1050, 300000, kMtu1500, EHost::Reads, true},
        {EService::Upgrade, 1050, 300000, 0, EHost::Reads, true},
        {EService::Script, 1050, 300000, kMtu1500, EHost::Reads, true},
        {EService::Http, 1050, 300000, kMtu1500, EHost::Reads, true},
    };
    // What the hosts' windows may hold: the system's default receive
    // buffer, which the stopped hosts' kernels may have grown to twice that.
    long long defaultBuffer = 128 << 10;
    if (std::FILE* f = std::fopen("/proc/sys/net/ipv4/tcp_rmem", "r")) {
        long long least = 0;
        long long usual = 0;
        if (std::fscanf(f, "%lld %lld", &least, &usual) == 2 && usual > 0)
            defaultBuffer = usual;
        std::fclose(f);
    }
    const TestFiles::CTempDir files("slowhost");
    const Iot::CScopedWindowLook noteWindows(NotedWindow);

    std::vector<SOutcome> outcomes(cases.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < cases.size(); ++i) {
        threads.emplace_back([&, i] {
            const SCase& c = cases[i];
            outcomes[i] = c.service == EService::Http ? RunHttp(c, static_cast<int>(i), files.Dir())
                                                      : RunUpgrade(c, static_cast<int>(i));
        });
    }
    for (std::thread& t : threads)
        t.join();

    std::printf("%-24s %9s %9s %5s  %s\n", "service", "rate B/s", "size", "MSS", "result");
    for (size_t i = 0; i < cases.size(); ++i) {
        const SCase& c = cases[i];
        const SOutcome& o = outcomes[i];
        const int rate = c.stepBytes > 0 ? static_cast<int>(c.stepBytes * 1000 / c.stepMs) : c.bytesPerSec;
        std::printf("%-24s %9d %9zu %5d  %s after %.1f s (host read %zu, window %lld)%s%s\n", Name(c.service), rate,
                    c.size, c.linkMss, o.ok ? "succeeds" : "fails", o.seconds, o.hostRead, o.mostWindow,
                    o.ok ? "" : ": ", o.ok ? "" : o.error.c_str());
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        const SCase& c = cases[i];
        const SOutcome& o = outcomes[i];
        SCOPED_TRACE(std::string(Name(c.service)) + ", " + std::to_string(c.bytesPerSec) + " B/s, " +
                     std::to_string(c.size) + " bytes, MSS " + std::to_string(c.linkMss));
        ASSERT_TRUE(o.startFailure.empty()) << o.startFailure;
        EXPECT_EQ(o.ok, c.succeeds) << o.error;
        if (c.succeeds) {
            EXPECT_TRUE(o.hostHasAll);
            // The host really read at its pace (the pace is a floor: a
            // busy machine only slows it).
            EXPECT_GE(o.seconds, LeastSeconds(c));
        } else {
            EXPECT_FALSE(o.hostHasAll);
        }
        if (c.host == EHost::Stops) {
            // Not before the uploads' stall time of two minutes; within it
            // after the time in which the host could have read, at the
            // floor, what its window held: twice the system's default
            // buffer, or more where its kernel grew the buffer as the body
            // came (the client waits by the window it saw).
            EXPECT_GE(o.seconds, 119.0);
            const long long window = std::max(2 * defaultBuffer, o.mostWindow);
            EXPECT_LT(o.seconds, 150.0 + static_cast<double>(window) / Iot::kAnswerFloorBytesPerSec)
                << "largest window seen: " << o.mostWindow;
        }
        if (!c.succeeds && c.service != EService::Http) {
            // The send fails; or, when the system's buffers took what was
            // left of the body (which a busy machine's timing decides),
            // the wait for the answer does.
            const bool sendFailed = o.error.rfind(Tarn::Utf8ToGbk("调用服务[2]失败，主机IP:127.0.1.").gbk, 0) == 0;
            const bool answerFailed = o.error.rfind(Tarn::Utf8ToGbk("读取处理结果").gbk, 0) == 0;
            EXPECT_TRUE(sendFailed || (c.host == EHost::Reads && answerFailed)) << Tarn::GbkToUtf8(o.error);
        }
    }
}
