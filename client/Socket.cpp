#include "Socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
// The kernel's header: the C library's tcp_info ends before tcpi_snd_wnd.
#include <linux/tcp.h>
#include <new>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "AddressText.h"

namespace Iot {

namespace {

std::mutex factoryMutex;
SocketFactory& CurrentFactory()
{
    static SocketFactory factory;
    return factory;
}

int SetBlocking(int fd, bool blocking)
{
    int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0)
        return SOCKET_ERROR;
    flags = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    return fcntl(fd, F_SETFL, flags) == 0 ? 0 : SOCKET_ERROR;
}

// Waits for `events` on fd for at most timeoutMs; restarts after signals with
// the time that is left. Returns poll's result (0 time-out, <0 failure).
int WaitFor(int fd, short events, int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    if (timeoutMs < 0)
        timeoutMs = 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        pollfd p{fd, events, 0};
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left < 0)
            left = 0;
        int r = poll(&p, 1, static_cast<int>(left));
        if (r < 0 && errno == EINTR)
            continue;
        return r;
    }
}

int SetTimeout(int fd, int option, int ms)
{
    if (ms < 0)
        ms = 0;
    timeval tv{};
    tv.tv_sec = ms / 1000;
    tv.tv_usec = (ms % 1000) * 1000;
    return setsockopt(fd, SOL_SOCKET, option, &tv, sizeof tv) == 0 ? 0 : SOCKET_ERROR;
}

int QueryAddr(int fd, bool peer, uint32_t* ip, int* port)
{
    if (ip == nullptr || port == nullptr)
        return E_POINTER;
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    int r = peer ? getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &len)
                 : getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    if (r != 0 || addr.sin_family != AF_INET)
        return E_FAIL;
    *ip = ntohl(addr.sin_addr.s_addr);
    *port = ntohs(addr.sin_port);
    return 0;
}

} // namespace

long long UnacknowledgedBytes(int socket)
{
    int queued = 0;
    return ioctl(socket, TIOCOUTQ, &queued) == 0 && queued > 0 ? queued : 0;
}

namespace {

std::mutex windowLookMutex;
WindowLook& CurrentWindowLook()
{
    static WindowLook look;
    return look;
}

} // namespace

WindowLook SetWindowLook(WindowLook look)
{
    std::lock_guard<std::mutex> lock(windowLookMutex);
    WindowLook previous = std::move(CurrentWindowLook());
    CurrentWindowLook() = std::move(look);
    return previous;
}

long long AdvertisedWindow(int socket)
{
    WindowLook scripted;
    {
        std::lock_guard<std::mutex> lock(windowLookMutex);
        scripted = CurrentWindowLook();
    }
    if (scripted)
        return scripted(socket);
    tcp_info info{};
    socklen_t length = sizeof info;
    // A system older than the field fills less of the record.
    if (getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &length) != 0 ||
        length < offsetof(tcp_info, tcpi_snd_wnd) + sizeof info.tcpi_snd_wnd)
        return 0;
    return info.tcpi_snd_wnd;
}

// ---- stream ---------------------------------------------------------------

namespace {

using Clock = std::chrono::steady_clock;

// A send ends once no more than this is left unacknowledged in the socket:
// waiting for the acknowledgement of a small request would cost a round
// trip. The rest is judged while the stream waits for the answer, as the
// send would judge it (SSendProgress: the stall time and the floor since
// the send's first byte), and that wait counts its receive time-out only
// from when the host may have read the whole request (BodyReadBy).
constexpr long long kSendTailBytes = 64 << 10;
// The longest slice of the wait for that tail, after which the send looks
// again at what the peer took.
constexpr int kSendTailSliceMs = 50;
// While a send waits, it asks what the peer took at least this often, so
// that the time without progress counts from when the peer last took a
// byte (seen this much later at most), not from when a judgement was last
// due.
constexpr auto kSendLook = std::chrono::milliseconds(250);

// Milliseconds from `now` to `until`, rounded up, for poll; -1 (no end)
// for TimePoint::max().
int PollMs(Clock::time_point now, Clock::time_point until)
{
    if (until == Clock::time_point::max())
        return -1;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
    return static_cast<int>(std::clamp<long long>(ms, 0, INT32_MAX));
}

// Waits until the socket has `events`, never beyond `until`: 1 ready, 0 the
// time is up, -1 failure. A signal ends the wait early (0, the caller looks
// again).
int PollUntil(int socket, short events, Clock::time_point now, Clock::time_point until)
{
    pollfd p{socket, events, 0};
    const int r = poll(&p, 1, PollMs(now, until));
    if (r < 0 && errno == EINTR)
        return 0;
    return r > 0 ? 1 : r;
}

// Fails the receive or send as one whose time-out expired.
int TimedOut()
{
    errno = EAGAIN;
    return SOCKET_ERROR;
}

// Waits until the socket is readable, within the deadline and the
// progress's judgements (receive time-out, floor), and, while some of the
// last send is unacknowledged, its own (the peer that takes nothing of it
// for the stall time, after it could have read at the floor what its
// buffers may hold, fails, wherever in the body it stopped). 1 ready;
// else SOCKET_ERROR when a limit of the answer ended the wait (errno
// EAGAIN) or the wait failed, kSendNotTaken when the last send's did.
int WaitReadable(int socket, Clock::time_point deadline, CProgressFloor& progress, long long received,
                 SSendProgress& last)
{
    for (;;) {
        const auto now = progress.Now();
        if (now >= deadline || progress.Judge(received) != CProgressFloor::EVerdict::Kept)
            return TimedOut();
        auto until = std::min(deadline, progress.NextJudgement());
        if (last.pending) {
            const long long left = UnacknowledgedBytes(socket);
            last.pending = left > 0;
            if (last.pending) {
                last.progress.MayHold(AdvertisedWindow(socket));
                if (last.progress.Judge(last.bytes - left) != CProgressFloor::EVerdict::Kept) {
                    TimedOut();
                    return kSendNotTaken;
                }
                until = std::min({until, last.progress.NextJudgement(), now + kSendLook});
            }
        }
        const int r = PollUntil(socket, POLLIN, now, until);
        if (r != 0)
            return r > 0 ? 1 : SOCKET_ERROR;
    }
}

// Receives until `size` bytes arrived or the peer closed; returns the
// count, or SOCKET_ERROR when a receive failed or a limit ended it
// (kSendNotTaken: the last send's).
// `received` counts the answer's bytes for `progress`; the time without
// progress is not judged before `notBefore`. `last` is the last send,
// judged while some of it is unacknowledged.
int RecvAll(int socket, char* buf, int size, Clock::time_point deadline, CProgressFloor& progress, long long& received,
            Clock::time_point notBefore, SSendProgress& last)
{
    // Each read waits its receive time-out anew, and the answer's first
    // byte only from when the host may have read the whole request.
    progress.RestartNoProgress(notBefore);
    // Before the answer's first byte the peer has to think: wait first.
    // Once it has begun, whatever has come is taken at once, and only then
    // does a read wait.
    if (received == 0 && size > 0) {
        const int ready = WaitReadable(socket, deadline, progress, received, last);
        if (ready != 1)
            return ready;
    }
    int done = 0;
    while (done < size) {
        const ssize_t r = recv(socket, buf + done, static_cast<size_t>(size - done), MSG_DONTWAIT);
        if (r > 0) {
            done += static_cast<int>(r);
            received += r;
            if (progress.Judge(received) != CProgressFloor::EVerdict::Kept)
                return TimedOut();
            continue;
        }
        if (r == 0)
            break;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return SOCKET_ERROR;
        const int ready = WaitReadable(socket, deadline, progress, received, last);
        if (ready != 1)
            return ready;
    }
    return done;
}

// The peer answered or ended the connection before it took the rest of a
// send: a pending error fails the send, else the answer decides.
int PeerSpoke(int socket, int size)
{
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error != 0) {
        errno = error;
        return SOCKET_ERROR;
    }
    return size;
}

// Sends until all `size` bytes went and no more than kSendTailBytes is
// left unacknowledged; returns `size`, or SOCKET_ERROR at once when a send
// fails or a limit ends it. `mayBeQueued` bounds what the socket may still
// hold: while it stays within the tail, nothing is asked of the system.
//
// What the peer took is what it acknowledged: the bytes handed to the
// system, less those the socket still holds. (Room in the socket is no
// measure of it: the system reports room only once half of a buffer of
// megabytes has gone.) It is asked every kSendLook while the send waits,
// and whenever a judgement is due, and with it the window that the peer
// advertises: the largest one seen is what its buffers may hold, which a
// peer that keeps the floor may still be reading when it takes nothing
// (CProgressFloor::MayHold).
int SendAll(int socket, const char* data, int size, const SExchangeLimits& limits, long long& mayBeQueued,
            SSendProgress& last)
{
    if (size <= 0)
        return 0;
    // The peer's pace since the send's first byte: a peer that closes its
    // window while it writes to slow storage takes nothing for long, then
    // much, and what its buffers took at first is part of its pace.
    last.progress = CProgressFloor::SinceStart(limits.sendFloor, limits.sendTimeoutMs);
    last.bytes = size;
    last.pending = true;
    CProgressFloor& progress = last.progress;
    progress.Start(0);
    // The window that the peer advertises before the send has filled it
    // (its buffers empty, at least the first window of the connection):
    // the looks while the send waits may all fall where it is closed.
    progress.MayHold(AdvertisedWindow(socket));
    long long handed = 0;
    // What the peer took, when it was last asked.
    long long taken = 0;
    auto askTaken = [&] {
        mayBeQueued = UnacknowledgedBytes(socket);
        taken = handed - mayBeQueued;
        progress.MayHold(AdvertisedWindow(socket));
    };
    int tailSliceMs = 1;
    auto nextLook = progress.Now() + kSendLook;
    for (;;) {
        bool asked = false;
        if (handed < size) {
            // MSG_NOSIGNAL: a peer that reset the connection gives an error,
            // never SIGPIPE. MSG_DONTWAIT: the waits below decide how long.
            const ssize_t r =
                send(socket, data + handed, static_cast<size_t>(size - handed), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (r > 0) {
                handed += r;
                mayBeQueued += r;
                continue;
            }
            if (r < 0 && errno == EINTR)
                continue;
            if (r == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
                return SOCKET_ERROR;
        } else {
            if (mayBeQueued > kSendTailBytes) {
                askTaken();
                asked = true;
            }
            // All handed over and the little that is left goes with the
            // answer's wait.
            if (mayBeQueued <= kSendTailBytes)
                return size;
        }
        const auto now = progress.Now();
        if (now >= limits.deadline)
            return TimedOut();
        if (now >= std::min(nextLook, progress.NextJudgement())) {
            if (!asked)
                askTaken();
            if (progress.Judge(taken) != CProgressFloor::EVerdict::Kept)
                return TimedOut();
            nextLook = now + kSendLook;
        }
        auto until = std::min({limits.deadline, progress.NextJudgement(), nextLook});
        if (handed < size) {
            if (PollUntil(socket, POLLOUT, now, until) < 0)
                return SOCKET_ERROR;
            continue;
        }
        // The tail: wait for the answer or the end of the connection, and
        // look again at what the peer took a short slice at a time.
        until = std::min(until, now + std::chrono::milliseconds(tailSliceMs));
        tailSliceMs = std::min(tailSliceMs * 2, kSendTailSliceMs);
        const int ready = PollUntil(socket, POLLIN, now, until);
        if (ready < 0)
            return SOCKET_ERROR;
        if (ready > 0)
            return PeerSpoke(socket, size);
    }
}

} // namespace

CSocketStream::CSocketStream(int handle, const SExchangeLimits& limits)
    : handle(handle), limits(limits), answer(limits.floor, limits.recvTimeoutMs)
{
}

void CSocketStream::SetLimits(const SExchangeLimits& newLimits)
{
    limits = newLimits;
    received = 0;
    answer = CProgressFloor(limits.floor, limits.recvTimeoutMs);
    requestBytes = 0;
    lastSend = {};
}

int CSocketStream::Read(char* buf, int size, int* got)
{
    if (buf == nullptr)
        return E_INVALIDARG;
    if (got != nullptr)
        *got = 0;
    // Before the answer's first byte the host may still be reading the
    // request from its own buffers (BodyReadBy).
    const Clock::time_point notBefore = received == 0 && requestBytes > 0
        ? BodyReadBy(limits.sendFloor, requestStart, requestBytes)
        : Clock::time_point::min();
    int n = RecvAll(handle, buf, size, limits.deadline, answer, received, notBefore, lastSend);
    if (got != nullptr)
        *got = n;
    return n == size ? 0 : E_FAIL;
}

int CSocketStream::Write(const char* data, int len, int* sent)
{
    if (data == nullptr)
        return E_INVALIDARG;
    if (sent != nullptr)
        *sent = 0;
    if (len < 0)
        return E_FAIL;
    if (requestBytes == 0)
        requestStart = Clock::now();
    const int r = SendAll(handle, data, len, limits, mayBeQueued, lastSend);
    if (r > 0)
        requestBytes += r;
    if (sent != nullptr)
        *sent = r;
    return r == len ? 0 : E_FAIL;
}

// ---- socket object ----------------------------------------------------------

CSocketImpl_Posix::CSocketImpl_Posix(bool withUdp)
{
    if (withUdp) {
        udpHandle = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (udpHandle >= 0) {
            int one = 1;
            (void)setsockopt(udpHandle, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
        } else {
            udpHandle = INVALID_SOCKET;
        }
    }
}

CSocketImpl_Posix::~CSocketImpl_Posix()
{
    Close();
    if (udpHandle != INVALID_SOCKET)
        close(udpHandle);
}

int CSocketImpl_Posix::Connect(const char* ip, int port, int timeoutMs)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return E_INVALIDARG;
    tcpHandle = fd;
    // The head and the body of a request are two sends: neither may wait
    // for the acknowledgement of the other (hosts that delay their ACKs
    // would hold every request with a body for that delay).
    int one = 1;
    (void)setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);

    int result = 0;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    uint32_t address = 0;
    if (ip == nullptr || !Tarn::ReadDottedIp(ip, address) || port <= 0 || port > 65535) {
        result = E_FAIL;
    } else {
        addr.sin_addr.s_addr = htonl(address);
        // A blocking connect bounded by the send time-out (Linux applies
        // SO_SNDTIMEO to connect); with no time at all, a non-blocking try.
        // The time-out may stay: every send of the stream is non-blocking
        // and waits by the exchange's limits.
        bool pending = false;
        if (timeoutMs > 0) {
            SetTimeout(fd, SO_SNDTIMEO, timeoutMs);
            if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
                if (errno == EINPROGRESS || errno == EAGAIN)
                    result = S_TIMEOUT;
                else if (errno == EINTR)
                    pending = true; // goes on in the background
                else
                    result = E_FAIL; // refused or unreachable
            }
        } else {
            SetBlocking(fd, false);
            if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
                if (errno == EINPROGRESS || errno == EINTR)
                    pending = true;
                else
                    result = E_FAIL;
            }
            SetBlocking(fd, true);
        }
        if (pending) {
            result = 0;
            int r = WaitFor(fd, POLLOUT, timeoutMs);
            if (r == 0) {
                result = S_TIMEOUT;
            } else if (r < 0) {
                result = E_FAIL;
            } else {
                // Writable also means a failed attempt: the pending error decides.
                int err = 0;
                socklen_t len = sizeof err;
                if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0)
                    result = E_FAIL;
            }
        }
    }
    if (result != 0) {
        close(fd);
        tcpHandle = INVALID_SOCKET;
    }
    return result;
}

int CSocketImpl_Posix::Listen(int port, int backlog)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return E_INVALIDARG;
    tcpHandle = fd;
    int one = 1;
    (void)setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        return SOCKET_ERROR;
    return listen(fd, backlog) == 0 ? 0 : SOCKET_ERROR;
}

int CSocketImpl_Posix::Accept(ISocket** client, int timeoutMs)
{
    if (tcpHandle == INVALID_SOCKET)
        return E_INVALIDARG;
    if (client == nullptr)
        return E_POINTER;
    SetBlocking(tcpHandle, false);
    int r = WaitFor(tcpHandle, POLLIN, timeoutMs);
    if (r == 0)
        return S_TIMEOUT;
    if (r != 1)
        return E_FAIL;
    int created = CreateSocket(client, false);
    if (created != 0)
        return created;
    auto* impl = dynamic_cast<CSocketImpl_Posix*>(*client);
    int fd = accept4(tcpHandle, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0 || impl == nullptr) {
        if (fd >= 0)
            close(fd);
        delete *client;
        *client = nullptr;
        return E_FAIL;
    }
    impl->tcpHandle = fd;
    SetBlocking(tcpHandle, true);
    SetBlocking(fd, true);
    return 0;
}

int CSocketImpl_Posix::Close()
{
    delete stream;
    stream = nullptr;
    if (tcpHandle == INVALID_SOCKET)
        return 0;
    limits = {};
    // A plain close: the answer has been read, or the exchange failed and
    // what it left in the socket does not matter to it.
    int r = close(tcpHandle);
    // close releases the descriptor even when it reports an error; keeping it
    // would close a reused descriptor later.
    tcpHandle = INVALID_SOCKET;
    return r == 0 ? 0 : SOCKET_ERROR;
}

int CSocketImpl_Posix::GetStream(IStream** out)
{
    if (tcpHandle == INVALID_SOCKET || out == nullptr)
        return E_INVALIDARG;
    delete stream;
    stream = new (std::nothrow) CSocketStream(tcpHandle, limits);
    *out = stream;
    return stream != nullptr ? 0 : E_FAIL;
}

int CSocketImpl_Posix::GetPeerAddr(uint32_t* ip, int* port)
{
    if (tcpHandle == INVALID_SOCKET)
        return E_INVALIDARG;
    return QueryAddr(tcpHandle, true, ip, port);
}

int CSocketImpl_Posix::GetLocalAddr(uint32_t* ip, int* port)
{
    if (tcpHandle == INVALID_SOCKET)
        return E_INVALIDARG;
    return QueryAddr(tcpHandle, false, ip, port);
}

int CSocketImpl_Posix::GetState(int* state)
{
    if (state == nullptr)
        return E_POINTER;
    *state = 0;
    if (tcpHandle == INVALID_SOCKET)
        return 0;
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    if (getpeername(tcpHandle, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
        *state = 2;
        return 0;
    }
    int accepting = 0;
    socklen_t optLen = sizeof accepting;
    int r = getsockopt(tcpHandle, SOL_SOCKET, SO_ACCEPTCONN, &accepting, &optLen);
    if (r == 0 && accepting != 0)
        *state = 1;
    return r == 0 ? 0 : SOCKET_ERROR;
}

int CSocketImpl_Posix::SetLimits(const SExchangeLimits& newLimits)
{
    if (tcpHandle == INVALID_SOCKET)
        return E_INVALIDARG;
    limits = newLimits;
    if (stream != nullptr)
        stream->SetLimits(limits);
    return 0;
}

int CSocketImpl_Posix::UdpBind(int port)
{
    if (udpHandle == INVALID_SOCKET)
        return E_HANDLE;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    return bind(udpHandle, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 ? 0 : SOCKET_ERROR;
}

int CSocketImpl_Posix::UdpSendTo(const char* data, int len, uint32_t ip, int port)
{
    if (udpHandle == INVALID_SOCKET)
        return E_HANDLE;
    if (data == nullptr)
        return E_POINTER;
    if (len < 0)
        return SOCKET_ERROR;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(ip);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    ssize_t r = sendto(udpHandle, data, static_cast<size_t>(len), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&addr),
                       sizeof addr);
    return r < 0 ? SOCKET_ERROR : static_cast<int>(r);
}

int CSocketImpl_Posix::UdpRecvFrom(char* buf, int size, uint32_t* ip, uint16_t* port, int timeoutMs)
{
    if (udpHandle == INVALID_SOCKET)
        return E_HANDLE;
    if (buf == nullptr || ip == nullptr || port == nullptr)
        return E_POINTER;
    if (size < 0)
        return -1;
    SetTimeout(udpHandle, SO_RCVTIMEO, timeoutMs);
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    ssize_t r;
    do {
        r = recvfrom(udpHandle, buf, static_cast<size_t>(size), 0, reinterpret_cast<sockaddr*>(&addr), &len);
    } while (r < 0 && errno == EINTR);
    if (r < 0)
        return (errno == EAGAIN || errno == EWOULDBLOCK) ? 0 : -1;
    *ip = ntohl(addr.sin_addr.s_addr);
    *port = ntohs(addr.sin_port);
    return r == 0 ? -1 : static_cast<int>(r);
}

// ---- factory ----------------------------------------------------------------

int CreateSocket(ISocket** out, bool withUdp)
{
    if (out == nullptr)
        return E_INVALIDARG;
    SocketFactory factory;
    {
        std::lock_guard<std::mutex> lock(factoryMutex);
        factory = CurrentFactory();
    }
    ISocket* made = factory ? factory(withUdp) : new (std::nothrow) CSocketImpl_Posix(withUdp);
    *out = made;
    return made != nullptr ? 0 : E_FAIL;
}

SocketFactory SetSocketFactory(SocketFactory factory)
{
    std::lock_guard<std::mutex> lock(factoryMutex);
    SocketFactory previous = std::move(CurrentFactory());
    CurrentFactory() = std::move(factory);
    return previous;
}

} // namespace Iot
