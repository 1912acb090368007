// TCP transport of the two host services (and one datagram socket that the
// interface offers). Every operation returns a result value and never throws.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "ScopedSeam.h"

namespace Iot {

// Result values of the socket layer (the values of the Windows codes that the
// hosts' client has always used).
constexpr int S_OK = 0;
constexpr int S_TIMEOUT = 1;
constexpr int E_FAIL = static_cast<int>(0x80004005u);
constexpr int E_INVALIDARG = static_cast<int>(0x80070057u);
constexpr int E_HANDLE = static_cast<int>(0x80070006u);
constexpr int E_POINTER = static_cast<int>(0x80004003u);
constexpr int SOCKET_ERROR = -1;
constexpr int INVALID_SOCKET = -1;

// A byte stream over a connected socket; owned and deleted by the socket
// object that made it.
class IStream {
public:
    // Receives exactly `size` bytes (fewer when the peer closes). 0 when all
    // arrived, else E_FAIL; *got gets the count, or -1 when a receive failed
    // (for instance its time-out expired).
    virtual int Read(char* buf, int size, int* got) = 0;
    // Sends all `len` bytes (SendAll); 0 only when all of them went. *sent
    // gets the count, or -1 when a send failed.
    virtual int Write(const char* data, int len, int* sent) = 0;

protected:
    virtual ~IStream() = default;
};

class ISocket {
public:
    virtual ~ISocket() = default;
    // 0 connected; 1 no connection within the time-out; E_FAIL when the
    // attempt failed (refused, unreachable, bad address); E_INVALIDARG when no
    // socket could be created.
    virtual int Connect(const char* ip, int port, int timeoutMs) = 0;
    virtual int Listen(int port, int backlog) = 0;
    virtual int Accept(ISocket** client, int timeoutMs) = 0;
    virtual int Close() = 0;
    virtual int GetStream(IStream** stream) = 0;
    virtual int GetPeerAddr(uint32_t* ip, int* port) = 0;
    virtual int GetLocalAddr(uint32_t* ip, int* port) = 0;
    // *state: 0 no connection, 1 listening, 2 connected.
    virtual int GetState(int* state) = 0;
    virtual int SetRecvTimeout(int ms) = 0;
    virtual int SetSendTimeout(int ms) = 0;
    virtual int UdpBind(int port) = 0;
    virtual int UdpSendTo(const char* data, int len, uint32_t ip, int port) = 0;
    // Bytes received; 0 on time-out; -1 on another error or an empty datagram.
    virtual int UdpRecvFrom(char* buf, int size, uint32_t* ip, uint16_t* port, int timeoutMs) = 0;
};

class CSocketImpl_Posix;

class CSocketStream : public IStream {
public:
    explicit CSocketStream(int handle) : handle(handle) { }
    ~CSocketStream() override = default;
    int Read(char* buf, int size, int* got) override;
    int Write(const char* data, int len, int* sent) override;

private:
    int handle; // not owned
};

class CSocketImpl_Posix : public ISocket {
public:
    explicit CSocketImpl_Posix(bool withUdp);
    ~CSocketImpl_Posix() override;
    CSocketImpl_Posix(const CSocketImpl_Posix&) = delete;
    CSocketImpl_Posix& operator=(const CSocketImpl_Posix&) = delete;

    int Connect(const char* ip, int port, int timeoutMs) override;
    int Listen(int port, int backlog) override;
    int Accept(ISocket** client, int timeoutMs) override;
    int Close() override;
    int GetStream(IStream** stream) override;
    int GetPeerAddr(uint32_t* ip, int* port) override;
    int GetLocalAddr(uint32_t* ip, int* port) override;
    int GetState(int* state) override;
    int SetRecvTimeout(int ms) override;
    int SetSendTimeout(int ms) override;
    int UdpBind(int port) override;
    int UdpSendTo(const char* data, int len, uint32_t ip, int port) override;
    int UdpRecvFrom(char* buf, int size, uint32_t* ip, uint16_t* port, int timeoutMs) override;

private:
    int tcpHandle = INVALID_SOCKET;
    CSocketStream* stream = nullptr;
    int udpHandle = INVALID_SOCKET;
};

// Receives until `size` bytes arrived or the peer closed; returns the count,
// or SOCKET_ERROR at once when a receive fails.
int RecvAll(int socket, char* buf, int size);

// Sends until all `size` bytes went, as many sends as the peer's pace
// takes; returns `size`, or SOCKET_ERROR at once when a send fails. It is
// judged by progress, not by its total time: each wait for room in the
// socket ends at the socket's own send time-out, so a peer that takes
// nothing fails after it; under a CIoRateFloor a window in which the peer
// took less than the floor fails at its end; under a CIoDeadline nothing
// waits beyond the deadline. A peer that keeps taking at least the floor
// rate gets the whole body, however large.
int SendAll(int socket, const char* data, int size);

// While it lives, the receives that RecvAll and the sends that SendAll make
// on the calling thread (so every stream Read and Write there) end by
// `deadline`: one that would still wait then fails as one whose time-out
// expired. Each keeps its own time-out as well. The exchanges with the hosts
// make one, so a peer that trickles its answer or takes its request slowly
// cannot hold a call beyond the exchange's deadline. Scopes nest; the
// previous deadline comes back when one ends.
class CIoDeadline {
public:
    using Clock = std::chrono::steady_clock;
    explicit CIoDeadline(Clock::time_point deadline);
    ~CIoDeadline();
    CIoDeadline(const CIoDeadline&) = delete;
    CIoDeadline& operator=(const CIoDeadline&) = delete;

private:
    std::optional<Clock::time_point> previous;
};

// While it lives, the receives that RecvAll makes on the calling thread must
// keep up a floor rate once the first byte has come: a window of `windowMs`
// (starting at the first byte, then one after the other) in which fewer than
// bytesPerSec * windowMs / 1000 bytes arrive makes the receive fail, at the
// window's end, as one whose time-out expired. Before the first byte only
// the receives' own time-outs and the deadline count, so a peer may think
// for long before it answers. Each SendAll keeps the same floor over
// windows of its own that start with its first send. The model is libcurl's
// low-speed limit. A rate or window of 0 or less sets no floor. Scopes nest
// like CIoDeadline.
class CIoRateFloor {
public:
    CIoRateFloor(int bytesPerSec, int windowMs);
    ~CIoRateFloor();
    CIoRateFloor(const CIoRateFloor&) = delete;
    CIoRateFloor& operator=(const CIoRateFloor&) = delete;

    struct State {
        long long minBytes = 0; // per window
        std::chrono::steady_clock::duration window{};
        bool started = false;
        std::chrono::steady_clock::time_point windowStart{};
        long long windowBytes = 0;
    };

private:
    State state;
    State* previous;
};

// The factory of socket objects: E_INVALIDARG for a null out pointer, else 0
// with a new object (E_FAIL and null when none could be made). The caller
// owns the object and deletes it, which closes the connection.
int CreateSocket(ISocket** out, bool withUdp);

// Replaces the objects that CreateSocket makes (tests wrap or fake them).
// An empty function restores the real sockets. Returns the previous factory.
using SocketFactory = std::function<ISocket*(bool withUdp)>;
SocketFactory SetSocketFactory(SocketFactory factory);
using CScopedSocketFactory = Tarn::CScopedSeam<&SetSocketFactory>;

} // namespace Iot
