// TCP transport of the two host services (and one datagram socket that the
// interface offers). Every operation returns a result value and never throws.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "ProgressFloor.h"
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

// The limits of one exchange, handed from the exchange down to its
// socket's stream. Each Read and Write keeps all of them:
// - the overall deadline: nothing waits beyond it;
// - the receive time-out: a receive that gets nothing for it fails; the
//   wait for the answer's first byte is not judged before the host, at
//   the send floor from the request's first byte, has read all of it
//   (BodyReadBy);
// - the send time-out: a send whose peer takes nothing for it, counted
//   from when the peer could have read at the send floor what its buffers
//   may hold (the largest window it advertised), fails (a send is judged
//   by progress, not by its total time), and each Write keeps the send
//   floor over the whole time since its first byte;
// - the floor rate: once the answer's first byte has come, the receives
//   keep the floor over windows that follow each other from that byte.
//   Before the first byte only the time-outs and the deadline count, so a
//   peer may think for long before it answers. The send floor is judged
//   since a Write's first byte (CProgressFloor::SinceStart), from the end
//   of its first window on.
// A time-out of 0 sets none. The connect time-out is the exchange's, for
// ISocket::Connect.
struct SExchangeLimits {
    using Clock = std::chrono::steady_clock;
    Clock::time_point deadline = Clock::time_point::max();
    int connectTimeoutMs = 0;
    int sendTimeoutMs = 0;
    int recvTimeoutMs = 0;
    SRateFloor floor{};
    SRateFloor sendFloor{};
};

// A byte stream over a connected socket; owned and deleted by the socket
// object that made it. It keeps the limits of its socket (SetLimits).
// What Read gives as its count when the peer's progress on the last send
// ended the wait for the answer: it took nothing of its unacknowledged end
// for the send time-out, or fell below the floor on it.
constexpr int kSendNotTaken = -2;

class IStream {
public:
    // Receives exactly `size` bytes (fewer when the peer closes). 0 when all
    // arrived, else E_FAIL; *got gets the count, or -1 when a receive failed
    // (one of the limits ended it), or kSendNotTaken.
    virtual int Read(char* buf, int size, int* got) = 0;
    // Sends all `len` bytes, as many sends as the peer's pace takes; 0 only
    // when all of them went. *sent gets the count, or -1 when a send failed
    // (one of the limits ended it). A send ends once no more than a little
    // is left unacknowledged, which goes with the wait for the answer.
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
    // The limits of the reads and writes of this connection's stream, from
    // now on (a new answer: the floor starts again at its first byte).
    // E_INVALIDARG without a connection. Nothing is asked of the system.
    virtual int SetLimits(const SExchangeLimits& limits) = 0;
    virtual int UdpBind(int port) = 0;
    virtual int UdpSendTo(const char* data, int len, uint32_t ip, int port) = 0;
    // Bytes received; 0 on time-out; -1 on another error or an empty datagram.
    virtual int UdpRecvFrom(char* buf, int size, uint32_t* ip, uint16_t* port, int timeoutMs) = 0;
};

class CSocketImpl_Posix;

// The last send of a stream: its bytes, and the peer's progress on them
// since its first byte (the floor, and the time in which it takes nothing,
// counted from when it could have read at the floor what its buffers may
// hold: the largest window it advertised during the send).
// A send ends with a little left unacknowledged; while some is, the wait
// for the answer keeps judging it.
struct SSendProgress {
    CProgressFloor progress{{}, 0};
    long long bytes = 0;
    bool pending = false; // some of it not yet acknowledged
};

class CSocketStream : public IStream {
public:
    CSocketStream(int handle, const SExchangeLimits& limits);
    ~CSocketStream() override = default;
    int Read(char* buf, int size, int* got) override;
    int Write(const char* data, int len, int* sent) override;
    void SetLimits(const SExchangeLimits& limits);

private:
    int handle; // not owned
    SExchangeLimits limits;
    // The answer: its bytes so far and their progress (time-out and floor).
    long long received = 0;
    CProgressFloor answer;
    // At most this many bytes handed to the socket may still be there
    // unacknowledged (a bound kept without asking the system).
    long long mayBeQueued = 0;
    // The request: when its first byte was sent, its bytes so far, and its
    // last send.
    std::chrono::steady_clock::time_point requestStart{};
    long long requestBytes = 0;
    SSendProgress lastSend;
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
    int SetLimits(const SExchangeLimits& limits) override;
    int UdpBind(int port) override;
    int UdpSendTo(const char* data, int len, uint32_t ip, int port) override;
    int UdpRecvFrom(char* buf, int size, uint32_t* ip, uint16_t* port, int timeoutMs) override;

private:
    int tcpHandle = INVALID_SOCKET;
    SExchangeLimits limits;
    CSocketStream* stream = nullptr;
    int udpHandle = INVALID_SOCKET;
};

// Bytes that a connected TCP socket holds and its peer has not yet
// acknowledged (sent or not); 0 when the system cannot tell. What a peer
// took of a send is what was handed to the socket less this.
long long UnacknowledgedBytes(int socket);
// The receive window that the peer of a connected TCP socket advertised
// last, in bytes; 0 when the system cannot tell. The largest one seen
// while a body goes out is what the peer's own buffers may hold of it
// (CProgressFloor::MayHold): a sender looks at it each time it asks what
// the peer took.
long long AdvertisedWindow(int socket);

// Replaces what AdvertisedWindow reports for every socket (a test scripts
// the windows that a host advertises as a transfer goes on). An empty
// function restores the system's. Returns the previous one.
using WindowLook = std::function<long long(int socket)>;
WindowLook SetWindowLook(WindowLook look);
using CScopedWindowLook = Tarn::CScopedSeam<&SetWindowLook>;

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
