// The socket layer and the locks, against a plain listener of the test on a
// loopback address of its own range.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "Lock.h"
#include "LoopbackRanges.h"
#include "Socket.h"
#include "WindowScript.h"

using namespace Iot;

namespace {

const std::string kAddrText = Loopback::kClient.First();
const char* const kAddr = kAddrText.c_str();

// A listener on kAddr with an ephemeral port; each accepted connection is
// handed to `serve` on the listener's thread.
class Peer {
public:
    // receiveBuffer: the SO_RCVBUF of the listener and so of the
    // connection from its start (0: the system's).
    explicit Peer(std::function<void(int)> serve, int receiveBuffer = 0) : serve(std::move(serve))
    {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        if (receiveBuffer > 0)
            setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        inet_pton(AF_INET, kAddr, &a.sin_addr);
        a.sin_port = 0;
        EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        EXPECT_EQ(listen(fd, 4), 0);
        socklen_t len = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        thread = std::thread([this] {
            int c = accept(fd, nullptr, nullptr);
            if (c >= 0) {
                this->serve(c);
                close(c);
            }
        });
    }
    ~Peer()
    {
        shutdown(fd, SHUT_RDWR);
        close(fd);
        if (thread.joinable())
            thread.join();
    }
    int port = 0;

private:
    int fd = -1;
    std::function<void(int)> serve;
    std::thread thread;
};

// A bound but not listening port: connections to it are refused.
struct ClosedPort {
    ClosedPort()
    {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        inet_pton(AF_INET, kAddr, &a.sin_addr);
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~ClosedPort() { close(fd); }
    int fd;
    int port;
};

// Limits with only a receive time-out.
SExchangeLimits ReceiveWithin(int ms)
{
    SExchangeLimits limits;
    limits.recvTimeoutMs = ms;
    return limits;
}

std::unique_ptr<ISocket> Make(bool udp = false)
{
    ISocket* s = nullptr;
    EXPECT_EQ(CreateSocket(&s, udp), 0);
    return std::unique_ptr<ISocket>(s);
}

TEST(SocketTest, CreateSocketNeedsAnOutPointer)
{
    EXPECT_EQ(CreateSocket(nullptr, false), E_INVALIDARG);
}

TEST(SocketTest, ResultCodesHaveTheirWindowsValues)
{
    EXPECT_EQ(static_cast<uint32_t>(E_FAIL), 0x80004005u);
    EXPECT_EQ(static_cast<uint32_t>(E_INVALIDARG), 0x80070057u);
    EXPECT_EQ(static_cast<uint32_t>(E_HANDLE), 0x80070006u);
    EXPECT_EQ(static_cast<uint32_t>(E_POINTER), 0x80004003u);
}

TEST(SocketTest, ConnectToListeningPort)
{
    Peer peer([](int c) {
        char b[1];
        recv(c, b, 1, 0);
    });
    auto s = Make();
    EXPECT_EQ(s->Connect(kAddr, peer.port, 3000), 0);
    int state = -1;
    EXPECT_EQ(s->GetState(&state), 0);
    EXPECT_EQ(state, 2);
    uint32_t ip = 0;
    int port = 0;
    EXPECT_EQ(s->GetPeerAddr(&ip, &port), 0);
    EXPECT_EQ(ip, 0x7F00000Au);
    EXPECT_EQ(port, peer.port);
    // Blocking again: a read waits for its receive time-out.
    EXPECT_EQ(s->SetLimits(ReceiveWithin(100)), 0);
    IStream* stream = nullptr;
    ASSERT_EQ(s->GetStream(&stream), 0);
    char b[1];
    int got = 0;
    EXPECT_EQ(stream->Read(b, 1, &got), E_FAIL);
    EXPECT_EQ(got, -1);
}

// Only the dotted form of four decimal numbers is an address: the other
// spellings the C library takes for the same address are refused.
TEST(SocketTest, OnlyTheDottedFormIsAnAddress)
{
    Peer peer([](int c) {
        char b[1];
        recv(c, b, 1, 0);
    });
    const std::string last = kAddrText.substr(kAddrText.rfind('.') + 1);
    for (const std::string& text : {"127." + last, "127.0." + last, "0x7f.0.0." + last, kAddrText + " x"}) {
        SCOPED_TRACE(text);
        auto s = Make();
        EXPECT_EQ(s->Connect(text.c_str(), peer.port, 3000), E_FAIL);
    }
}

TEST(SocketTest, FailedConnectsLeaveNoHandle)
{
    ClosedPort closed;
    struct Case {
        const char* name;
        const char* ip;
        int port;
        int timeoutMs;
    };
    // With no time at all the attempt is made without blocking: the refusal
    // then shows only in the socket's pending error (SO_ERROR).
    for (const Case& c :
         {Case{"refused", kAddr, closed.port, 3000}, Case{"refused, 0 ms", kAddr, closed.port, 0},
          Case{"not an address", "127.0.0.x", closed.port, 3000}, Case{"null text", nullptr, closed.port, 3000}}) {
        SCOPED_TRACE(c.name);
        auto s = Make();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(s->Connect(c.ip, c.port, c.timeoutMs), E_FAIL);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
        int state = -1;
        EXPECT_EQ(s->GetState(&state), 0);
        EXPECT_EQ(state, 0);
        EXPECT_EQ(s->SetLimits(ReceiveWithin(100)), E_INVALIDARG);
        IStream* stream = nullptr;
        EXPECT_EQ(s->GetStream(&stream), E_INVALIDARG);
        EXPECT_EQ(s->Close(), 0);
    }
}

// A listener with backlog 0 whose one queue place is taken: the kernel drops
// further handshakes, so a connect can only wait for its time-out.
class FullListener {
public:
    FullListener()
    {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        inet_pton(AF_INET, kAddr, &a.sin_addr);
        EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        EXPECT_EQ(listen(fd, 0), 0);
        socklen_t len = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        filler = socket(AF_INET, SOCK_STREAM, 0);
        EXPECT_EQ(connect(filler, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    }
    ~FullListener()
    {
        close(filler);
        close(fd);
    }
    int port = 0;

private:
    int fd = -1;
    int filler = -1;
};

TEST(SocketTest, ConnectToAFullQueueTimesOutAndKeepsNoHandle)
{
    FullListener full;
    auto s = Make();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(s->Connect(kAddr, full.port, 400), S_TIMEOUT);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, std::chrono::milliseconds(390));
    EXPECT_LT(took, std::chrono::milliseconds(1500));
    int state = -1;
    EXPECT_EQ(s->GetState(&state), 0);
    EXPECT_EQ(state, 0);
    IStream* stream = nullptr;
    EXPECT_EQ(s->GetStream(&stream), E_INVALIDARG);
}

// The receive time-out is kept to the millisecond, not in whole seconds:
// 1.1 s is neither 1 s nor 2 s (0.8 s of room for a busy machine).
TEST(SocketTest, ReceiveTimeOutOfAFractionOfASecond)
{
    Peer peer([](int c) {
        char b[1];
        recv(c, b, 1, 0); // holds the connection until the client closes
    });
    auto s = Make();
    ASSERT_EQ(s->Connect(kAddr, peer.port, 3000), 0);
    ASSERT_EQ(s->SetLimits(ReceiveWithin(1100)), 0);
    IStream* stream = nullptr;
    ASSERT_EQ(s->GetStream(&stream), 0);
    char b[1];
    int got = 0;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(stream->Read(b, 1, &got), E_FAIL);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(got, -1);
    EXPECT_GE(took, std::chrono::milliseconds(1050));
    EXPECT_LT(took, std::chrono::milliseconds(1900));
}

// A receive waits its time-out from when it begins: the time that the
// client spends before it reads (sending a large request, say) is not the
// peer's.
TEST(SocketTest, ReceiveTimeOutCountsFromTheRead)
{
    Peer peer([](int c) {
        char b[1];
        if (recv(c, b, 1, 0) == 1) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            send(c, "a", 1, MSG_NOSIGNAL);
        }
        recv(c, b, 1, 0); // holds the connection until the client closes
    });
    auto s = Make();
    ASSERT_EQ(s->Connect(kAddr, peer.port, 3000), 0);
    ASSERT_EQ(s->SetLimits(ReceiveWithin(1500)), 0);
    IStream* stream = nullptr;
    ASSERT_EQ(s->GetStream(&stream), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    int count = 0;
    ASSERT_EQ(stream->Write("q", 1, &count), 0);
    char b[1];
    EXPECT_EQ(stream->Read(b, 1, &count), 0);
    EXPECT_EQ(count, 1);
}

// A receive deadline ends a Read that a trickling peer would stretch
// forever, although every single receive gets its byte in time.
TEST(SocketTest, ReceiveDeadlineEndsATrickledRead)
{
    std::atomic<bool> stop{false};
    Peer peer([&](int c) {
        while (!stop && send(c, "x", 1, MSG_NOSIGNAL) == 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    });
    auto s = Make();
    ASSERT_EQ(s->Connect(kAddr, peer.port, 3000), 0);
    IStream* stream = nullptr;
    ASSERT_EQ(s->GetStream(&stream), 0);
    char buf[4096];
    int got = 0;
    const auto start = std::chrono::steady_clock::now();
    SExchangeLimits limits = ReceiveWithin(1000);
    limits.deadline = start + std::chrono::milliseconds(400);
    ASSERT_EQ(s->SetLimits(limits), 0);
    EXPECT_EQ(stream->Read(buf, sizeof buf, &got), E_FAIL);
    EXPECT_EQ(got, -1);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, std::chrono::milliseconds(390));
    EXPECT_LT(took, std::chrono::milliseconds(3000)); // the peer would go on for minutes
    // Limits with a later deadline hold from now on: a short read succeeds.
    limits.deadline = start + std::chrono::hours(1);
    ASSERT_EQ(s->SetLimits(limits), 0);
    EXPECT_EQ(stream->Read(buf, 2, &got), 0);
    stop = true;
    s->Close();
}

TEST(SocketTest, OperationsWithoutConnection)
{
    auto s = Make();
    EXPECT_EQ(s->SetLimits(ReceiveWithin(100)), E_INVALIDARG);
    uint32_t ip;
    int port;
    EXPECT_EQ(s->GetPeerAddr(&ip, &port), E_INVALIDARG);
    EXPECT_EQ(s->GetLocalAddr(&ip, &port), E_INVALIDARG);
    ISocket* client = nullptr;
    EXPECT_EQ(s->Accept(&client, 10), E_INVALIDARG);
    EXPECT_EQ(s->Close(), 0);
    EXPECT_EQ(s->Close(), 0);
}

TEST(SocketTest, ListenAndAccept)
{
    auto server = Make();
    ASSERT_EQ(server->Listen(0, 4), 0); // port 0: the system picks a free one
    uint32_t ip = 0;
    int port = 0;
    ASSERT_EQ(server->GetLocalAddr(&ip, &port), 0);
    ASSERT_GT(port, 0);
    int state = -1;
    EXPECT_EQ(server->GetState(&state), 0);
    EXPECT_EQ(state, 1);
    ISocket* accepted = nullptr;
    EXPECT_EQ(server->Accept(&accepted, 20), 1); // nobody connects: time-out
    EXPECT_EQ(accepted, nullptr);

    auto client = Make();
    ASSERT_EQ(client->Connect(kAddr, port, 3000), 0);
    ASSERT_EQ(server->Accept(&accepted, 3000), 0);
    ASSERT_NE(accepted, nullptr);
    std::unique_ptr<ISocket> peer(accepted);
    EXPECT_EQ(peer->GetState(&state), 0);
    EXPECT_EQ(state, 2);
    EXPECT_EQ(peer->GetLocalAddr(&ip, &port), 0);
    EXPECT_EQ(ip, 0x7F00000Au);
    // Both ends are blocking: bytes written on one end arrive whole on the other.
    IStream* out = nullptr;
    IStream* in = nullptr;
    ASSERT_EQ(client->GetStream(&out), 0);
    ASSERT_EQ(peer->GetStream(&in), 0);
    int count = 0;
    EXPECT_EQ(out->Write("hello", 5, &count), 0);
    EXPECT_EQ(count, 5);
    char buf[5];
    peer->SetLimits(ReceiveWithin(3000));
    EXPECT_EQ(in->Read(buf, 5, &count), 0);
    EXPECT_EQ(std::string(buf, 5), "hello");
}

TEST(SocketTest, ReadOfShortAnswer)
{
    Peer peer([](int c) { send(c, "12345", 5, MSG_NOSIGNAL); });
    auto s = Make();
    ASSERT_EQ(s->Connect(kAddr, peer.port, 3000), 0);
    s->SetLimits(ReceiveWithin(3000));
    IStream* stream = nullptr;
    ASSERT_EQ(s->GetStream(&stream), 0);
    char buf[8] = {};
    int got = -7;
    EXPECT_EQ(stream->Read(buf, 0, &got), 0);
    EXPECT_EQ(got, 0);
    EXPECT_EQ(stream->Read(buf, 8, &got), E_FAIL);
    EXPECT_EQ(got, 5);
    EXPECT_EQ(std::string(buf, 5), "12345");
    EXPECT_EQ(stream->Read(nullptr, 8, &got), E_INVALIDARG);
    EXPECT_EQ(stream->Write(nullptr, 8, &got), E_INVALIDARG);
}

TEST(SocketTest, WriteAfterResetFailsWithoutSignal)
{
    Peer peer([](int c) {
        linger lg{1, 0};
        setsockopt(c, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
    }); // closed at once with a reset
    auto s = Make();
    ASSERT_EQ(s->Connect(kAddr, peer.port, 3000), 0);
    s->SetLimits(ReceiveWithin(3000));
    IStream* stream = nullptr;
    ASSERT_EQ(s->GetStream(&stream), 0);
    char b[1];
    int got = 0;
    EXPECT_EQ(stream->Read(b, 1, &got), E_FAIL); // the reset arrived
    int sent = 0;
    // Without MSG_NOSIGNAL this send raises SIGPIPE and ends the process.
    EXPECT_EQ(stream->Write("abcd", 4, &sent), E_FAIL);
    EXPECT_EQ(stream->Write("abcd", 4, &sent), E_FAIL);
    EXPECT_EQ(sent, -1);
}

// The descriptor of a connected socket object of this process (found by
// its local port), or -1.
int DescriptorOf(ISocket& socketObject)
{
    uint32_t ip = 0;
    int port = 0;
    if (socketObject.GetLocalAddr(&ip, &port) != 0)
        return -1;
    for (int fd = 3; fd < 1024; ++fd) {
        sockaddr_in local{}, peer{};
        socklen_t localLength = sizeof local, peerLength = sizeof peer;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) == 0 && local.sin_family == AF_INET &&
            ntohs(local.sin_port) == port && getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) == 0)
            return fd;
    }
    return -1;
}

// The exchanges' connections send each part at once (TCP_NODELAY): a
// request's body never waits for the acknowledgement of its head.
TEST(SocketTest, ConnectionsSendWithoutDelay)
{
    Peer peer([](int c) {
        char b[1];
        recv(c, b, 1, 0);
    });
    auto s = Make();
    ASSERT_EQ(s->Connect(kAddr, peer.port, 3000), 0);
    const int fd = DescriptorOf(*s);
    ASSERT_GE(fd, 0);
    int noDelay = 0;
    socklen_t length = sizeof noDelay;
    ASSERT_EQ(getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, &length), 0);
    EXPECT_NE(noDelay, 0);
}

// A peer that resets the connection while the tail of a send is still
// unacknowledged fails that send: the write reports it, never the read
// that would follow it.
TEST(SocketTest, AResetWhileTheTailIsUnacknowledgedFailsTheWrite)
{
    constexpr int kSize = 512 << 10; // more than the tail, less than the buffers take at once
    std::atomic<int> clientFd{-1};
    Peer peer([&](int c) {
        int small = 4096;
        setsockopt(c, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        // Reads nothing; once every byte was handed over (the peer holds
        // some, the client's socket the rest), resets.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (;;) {
            int held = 0, queued = 0;
            ioctl(c, FIONREAD, &held);
            const int fd = clientFd.load();
            if (fd >= 0)
                ioctl(fd, TIOCOUTQ, &queued);
            if (held + queued >= kSize || std::chrono::steady_clock::now() > end)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        linger lg{1, 0};
        setsockopt(c, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
    });
    auto s = Make();
    ASSERT_EQ(s->Connect(kAddr, peer.port, 3000), 0);
    clientFd = DescriptorOf(*s);
    ASSERT_GE(clientFd.load(), 0);
    SExchangeLimits limits = ReceiveWithin(3000);
    limits.sendTimeoutMs = 5000;
    ASSERT_EQ(s->SetLimits(limits), 0);
    IStream* stream = nullptr;
    ASSERT_EQ(s->GetStream(&stream), 0);
    const std::string data(kSize, 'd');
    int sent = 0;
    EXPECT_EQ(stream->Write(data.data(), kSize, &sent), E_FAIL);
    EXPECT_EQ(sent, -1);
}

// What a peer's buffers may hold is the largest window it advertised at
// any look of a send: before the send's first byte (the window of a peer
// whose buffers are empty), while the send waits for the peer to take
// more, or while the last of it waits with the answer. A peer that takes
// nothing more is failed no sooner than when it could have read that
// window at the send floor and the send time-out has passed, whichever
// look alone saw it; with a shut window at every look, at the time-out.
// Here the peer reads nothing through a small buffer and advertises the
// windows that each case scripts: 2,000 bytes, read in 2 s at the floor
// of 1,000 bytes a second (judged only after a minute), and a send
// time-out of 300 ms.
TEST(SocketTest, AWindowSeenAtAnyLookOfASendIsWhatThePeerMayHold)
{
    using namespace std::chrono_literals;
    constexpr long long kOpen = 2000;
    constexpr long long kNever = 1LL << 62;
    constexpr int kLarge = 2 << 20; // more than the client's and the peer's buffers take
    constexpr int kSmall = 48 << 10; // less than the tail that a send leaves to the answer's wait
    struct Case {
        const char* name;
        int size;
        long long openFrom, openTo; // the window is open while the client has handed over this many bytes
        bool writeEnds; // the send ends and its last bytes wait with the answer
        long long atLeastMs;
        long long withinMs;
    };
    const Case cases[] = {
        {"open before the first byte", kLarge, 0, 1, false, 2300, 6300},
        {"open while the send waits", kLarge, 1, kLarge, false, 2300, 6300},
        {"open once all of it is handed over", kSmall, kSmall, kNever, true, 2300, 6300},
        {"shut at every look", kLarge, kNever, kNever, false, 300, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<bool> done{false};
        Peer peer(
            [&](int) {
                while (!done)
                    std::this_thread::sleep_for(10ms);
            },
            16 << 10);
        auto s = Make();
        ASSERT_EQ(s->Connect(kAddr, peer.port, 3000), 0);
        const int fd = DescriptorOf(*s);
        ASSERT_GE(fd, 0);
        // Takes the small send in at once, and a fraction of the large one.
        const int sendBuffer = 256 << 10;
        ASSERT_EQ(setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer), 0);
        const CScopedWindowLook window(ClientTest::WindowWhileHanded(c.openFrom, c.openTo, kOpen));
        SExchangeLimits limits = ReceiveWithin(5000);
        limits.deadline = std::chrono::steady_clock::now() + 20s;
        limits.sendTimeoutMs = 300;
        limits.sendFloor = {1000, 60000};
        ASSERT_EQ(s->SetLimits(limits), 0);
        IStream* stream = nullptr;
        ASSERT_EQ(s->GetStream(&stream), 0);
        const std::string data(static_cast<size_t>(c.size), 'd');
        int count = 0;
        const auto start = std::chrono::steady_clock::now();
        if (c.writeEnds) {
            EXPECT_EQ(stream->Write(data.data(), c.size, &count), 0);
            char b[1];
            EXPECT_EQ(stream->Read(b, 1, &count), E_FAIL);
            EXPECT_EQ(count, kSendNotTaken);
        } else {
            EXPECT_EQ(stream->Write(data.data(), c.size, &count), E_FAIL);
            EXPECT_EQ(count, -1);
        }
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_GE(took, std::chrono::milliseconds(c.atLeastMs));
        EXPECT_LT(took, std::chrono::milliseconds(c.withinMs));
        done = true;
        s->Close();
    }
}

TEST(SocketTest, SecondStreamReplacesTheFirst)
{
    Peer peer([](int c) { send(c, "ab", 2, MSG_NOSIGNAL); });
    auto s = Make();
    ASSERT_EQ(s->Connect(kAddr, peer.port, 3000), 0);
    IStream* first = nullptr;
    IStream* second = nullptr;
    ASSERT_EQ(s->GetStream(&first), 0);
    ASSERT_EQ(s->GetStream(&second), 0);
    char buf[2];
    int got = 0;
    EXPECT_EQ(second->Read(buf, 2, &got), 0); // `first` is gone (ASan checks no one uses it)
    EXPECT_EQ(s->Close(), 0);
    EXPECT_EQ(s->GetStream(&first), E_INVALIDARG);
}

TEST(SocketTest, DatagramOperations)
{
    auto tcpOnly = Make(false);
    char buf[16];
    uint32_t ip = 0;
    uint16_t port = 0;
    EXPECT_EQ(tcpOnly->UdpBind(0), E_HANDLE);
    EXPECT_EQ(tcpOnly->UdpSendTo("x", 1, 0x7F00000A, 9), E_HANDLE);
    EXPECT_EQ(tcpOnly->UdpRecvFrom(buf, 16, &ip, &port, 10), E_HANDLE);

    auto udp = Make(true);
    EXPECT_EQ(udp->UdpSendTo(nullptr, 1, 0x7F00000A, 9), E_POINTER);
    EXPECT_EQ(udp->UdpRecvFrom(nullptr, 16, &ip, &port, 10), E_POINTER);
    EXPECT_EQ(udp->UdpRecvFrom(buf, 16, nullptr, &port, 10), E_POINTER);
    EXPECT_EQ(udp->UdpRecvFrom(buf, 16, &ip, nullptr, 10), E_POINTER);

    // Find a free port on the test's address, bind the datagram socket to it,
    // then send it an empty and a non-empty datagram from the test.
    int probe = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    inet_pton(AF_INET, kAddr, &a.sin_addr);
    bind(probe, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(probe, reinterpret_cast<sockaddr*>(&a), &len);
    close(probe);
    ASSERT_EQ(udp->UdpBind(ntohs(a.sin_port)), 0);

    EXPECT_EQ(udp->UdpRecvFrom(buf, 16, &ip, &port, 50), 0); // time-out
    int sender = socket(AF_INET, SOCK_DGRAM, 0);
    sendto(sender, "", 0, 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
    EXPECT_EQ(udp->UdpRecvFrom(buf, 16, &ip, &port, 1000), -1); // empty datagram
    sendto(sender, "hello", 5, 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
    EXPECT_EQ(udp->UdpRecvFrom(buf, 16, &ip, &port, 1000), 5);
    EXPECT_EQ(std::string(buf, 5), "hello");
    EXPECT_EQ(ip >> 24, 127u);
    close(sender);
}

TEST(SocketTest, FactoryCanBeReplacedAndRestored)
{
    std::atomic<int> made{0};
    {
        CScopedSocketFactory counting([&](bool udp) -> ISocket* {
            ++made;
            return new CSocketImpl_Posix(udp);
        });
        auto s = Make();
        EXPECT_EQ(made.load(), 1);
    }
    auto t = Make();
    EXPECT_EQ(made.load(), 1);
    EXPECT_NE(dynamic_cast<CSocketImpl_Posix*>(t.get()), nullptr);
}

TEST(LockTest, MutexMayBeTakenAgainByItsThread)
{
    Iot::CMutex mutex;
    {
        Iot::CAutoLock outer(&mutex);
        Iot::CAutoLock inner(&mutex);
    }
    // Free again: another thread gets it.
    std::atomic<bool> got{false};
    std::thread t([&] {
        Iot::CAutoLock lock(&mutex);
        got = true;
    });
    t.join();
    EXPECT_TRUE(got);
    Iot::CAutoLock nothing(nullptr); // locks and unlocks nothing
}

} // namespace
