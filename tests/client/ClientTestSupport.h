// Test support: a socket factory that wraps the real sockets and records what
// the client asked of them, and a fixture with a fake host of its own.
#pragma once

#include <chrono>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "FakeHost.h"
#include "JsonOut.h"
#include "LoopbackRanges.h"
#include "RequestTable.h"
#include "Socket.h"

namespace ClientTest {

// What one socket object was asked to do.
struct SocketTrace {
    std::string connectIp;
    int connectPort = 0;
    // The time-outs start at -1 so that a test can tell a value that was never handed over from a
    // real 0.
    int connectTimeoutMs = -1;
    int sendTimeoutMs = -1;
    int recvTimeoutMs = -1;
    // The exchange's deadline, in milliseconds from when it was handed over.
    long long deadlineMs = -1;
    // `floor` is the minimum rate asked for the answer, `sendFloor` the one for the request body;
    // the tests check them separately because an upload can have limits of its own.
    Iot::SRateFloor floor{};
    Iot::SRateFloor sendFloor{};
    std::vector<int> writes; // length of each Write, in order
    std::vector<int> readSizes; // size of each Read, in order
};

// Shared by the sockets of one test. Each socket holds an index into `traces`, not a reference,
// because growth of the vector may move its elements. The mutex guards every access, and readers
// get copies, so a result stays fixed while later exchanges record.
class Recorder {
public:
    std::vector<SocketTrace> Traces()
    {
        std::lock_guard<std::mutex> g(mutex);
        return traces;
    }
    // The trace of the socket made last, not of the one used last. With no socket made, it is a
    // default trace, so `Last().readSizes.front()` needs an exchange before it.
    SocketTrace Last()
    {
        std::lock_guard<std::mutex> g(mutex);
        return traces.empty() ? SocketTrace{} : traces.back();
    }
    size_t Count()
    {
        std::lock_guard<std::mutex> g(mutex);
        return traces.size();
    }
    // Voids the indices given out so far: a socket made earlier must not record again, since
    // `Update` does not check the range.
    void Clear()
    {
        std::lock_guard<std::mutex> g(mutex);
        traces.clear();
    }
    // `f` runs with the mutex held, so it must not call back into the recorder.
    template <class F>
    void Update(size_t index, F f)
    {
        std::lock_guard<std::mutex> g(mutex);
        f(traces[index]);
    }
    // Appends and takes the index under one lock, so two sockets never share a trace; with two
    // traces present, the new one gets index 2.
    size_t Add()
    {
        std::lock_guard<std::mutex> g(mutex);
        traces.emplace_back();
        return traces.size() - 1;
    }

private:
    std::mutex mutex;
    std::vector<SocketTrace> traces;
};

class RecordingStream : public Iot::IStream {
public:
    RecordingStream(Iot::IStream* inner, Recorder* rec, size_t index) : inner(inner), rec(rec), index(index) { }
    ~RecordingStream() override = default;
    int Read(char* buf, int size, int* got) override
    {
        // Records the size asked for, before the call, so a read that then fails still leaves its
        // entry. The length bound test relies on this: it finds 16777216 as the second read
        // although the exchange fails.
        rec->Update(index, [&](SocketTrace& t) { t.readSizes.push_back(size); });
        return inner->Read(buf, size, got);
    }
    int Write(const char* data, int len, int* sent) override
    {
        rec->Update(index, [&](SocketTrace& t) { t.writes.push_back(len); });
        return inner->Write(data, len, sent);
    }

private:
    Iot::IStream* inner;
    Recorder* rec;
    size_t index;
};

// Owns the real socket and takes its trace on construction, so `Count()` counts sockets made, even
// ones never connected.
class RecordingSocket : public Iot::ISocket {
public:
    RecordingSocket(Recorder* rec, bool withUdp)
        : inner(new Iot::CSocketImpl_Posix(withUdp)), rec(rec), index(rec->Add())
    {
    }
    int Connect(const char* ip, int port, int timeoutMs) override
    {
        rec->Update(index, [&](SocketTrace& t) {
            // A std::string must not be built from a null pointer, so null is recorded as empty
            // text.
            t.connectIp = ip ? ip : "";
            t.connectPort = port;
            t.connectTimeoutMs = timeoutMs;
        });
        return inner->Connect(ip, port, timeoutMs);
    }
    int Listen(int port, int backlog) override { return inner->Listen(port, backlog); }
    // The accepted socket is handed on unwrapped, so its traffic is not recorded.
    int Accept(Iot::ISocket** client, int timeoutMs) override { return inner->Accept(client, timeoutMs); }
    int Close() override { return inner->Close(); }
    int GetStream(Iot::IStream** out) override
    {
        Iot::IStream* s = nullptr;
        int r = inner->GetStream(&s);
        if (r != 0)
            return r;
        // The caller only borrows the wrapper: it dies with this socket, and another successful
        // call replaces it and leaves the earlier pointer dangling.
        stream = std::make_unique<RecordingStream>(s, rec, index);
        *out = stream.get();
        return 0;
    }
    int GetPeerAddr(uint32_t* ip, int* port) override { return inner->GetPeerAddr(ip, port); }
    int GetLocalAddr(uint32_t* ip, int* port) override { return inner->GetLocalAddr(ip, port); }
    int GetState(int* state) override { return inner->GetState(state); }
    int SetLimits(const Iot::SExchangeLimits& limits) override
    {
        rec->Update(index, [&](SocketTrace& t) {
            t.sendTimeoutMs = limits.sendTimeoutMs;
            t.recvTimeoutMs = limits.recvTimeoutMs;
            // The deadline is a point in time, so it is stored as the time left, cut to whole
            // milliseconds: 1500.7 ms left gives 1500.
            t.deadlineMs = std::chrono::duration_cast<std::chrono::milliseconds>(limits.deadline -
                                                                                 Iot::SExchangeLimits::Clock::now())
                               .count();
            t.floor = limits.floor;
            t.sendFloor = limits.sendFloor;
        });
        return inner->SetLimits(limits);
    }
    int UdpBind(int port) override { return inner->UdpBind(port); }
    int UdpSendTo(const char* d, int l, uint32_t ip, int port) override { return inner->UdpSendTo(d, l, ip, port); }
    int UdpRecvFrom(char* b, int s, uint32_t* ip, uint16_t* port, int t) override
    {
        return inner->UdpRecvFrom(b, s, ip, port, t);
    }

private:
    std::unique_ptr<Iot::ISocket> inner;
    std::unique_ptr<RecordingStream> stream;
    Recorder* rec;
    size_t index;
};

// A fake host on a free address of the suite's range and the recording
// factory.
class HostFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        // `options` is read here, so a derived fixture must change it before this runs.
        host =
            FakeHost::CFakeHost::StartOnFreeAddress(Loopback::kClient.first, Loopback::kClient.last, options, &error);
        ASSERT_TRUE(host) << error;
    }
    void TearDown() override
    {
        // TearDown also runs after a failed SetUp, when `host` is still null.
        if (host)
            host->Stop();
    }
    const std::string& Addr() const { return host->Address(); }

    FakeHost::SHostOptions options;
    std::unique_ptr<FakeHost::CFakeHost> host;
    Recorder recorder;
    // Declared last and so destroyed first: the factory hands out pointers to `recorder`, which
    // must outlive it.
    Iot::CScopedSocketFactory useRecorder{
        [this](bool udp) -> Iot::ISocket* { return new RecordingSocket(&recorder, udp); }};
};

// A list answer of `count` empty records: "[{},{}]".
inline std::string EmptyObjects(size_t count)
{
    // A count of 0 gives "[]"; otherwise the text has 3 * count + 1 characters, 7 for two records.
    std::string text = "[";
    for (size_t i = 0; i < count; ++i)
        text += i == 0 ? "{}" : ",{}";
    return text + "]";
}

// The table's descriptor of `request`, its answer waited for `recvTimeoutMs`
// (a test's own time-out) when one is given.
inline Iot::SRequestInfo Described(Iot::ERequest request, int recvTimeoutMs = 0)
{
    // A local copy, so a test's time-out does not reach later calls; 0 or less keeps the table's
    // own.
    Iot::SRequestInfo info = Iot::RequestInfo(request);
    if (recvTimeoutMs > 0)
        info.recvTimeoutMs = recvTimeoutMs;
    return info;
}

// The GBK bytes that the client puts into its texts.
inline std::string G(const char* utf8)
{
    // Lets a test write its expected text in UTF-8 and still compare it byte for byte with the
    // client's.
    return FakeHost::Gbk(utf8);
}

} // namespace ClientTest
