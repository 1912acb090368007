#include "Socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <new>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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

// ---- stream ---------------------------------------------------------------

namespace {

// The deadline of the receives and sends on this thread (CIoDeadline), if any.
thread_local std::optional<std::chrono::steady_clock::time_point> t_ioDeadline;

// The receive (SO_RCVTIMEO) or send (SO_SNDTIMEO) time-out of a socket in
// milliseconds; 0 when it has none.
long long SocketTimeoutMs(int socket, int option)
{
    timeval tv{};
    socklen_t len = sizeof tv;
    if (getsockopt(socket, SOL_SOCKET, option, &tv, &len) != 0)
        return 0;
    long long ms = static_cast<long long>(tv.tv_sec) * 1000 + tv.tv_usec / 1000;
    if (ms == 0 && tv.tv_usec > 0)
        ms = 1;
    return ms;
}

// A send ends once no more than this is left unacknowledged in the socket:
// waiting for the acknowledgement of a small request would cost a round
// trip, and the rest of a large one reaches a host on a slow link well
// within the answer's receive time-out.
constexpr long long kSendTailBytes = 64 << 10;
// The longest slice of a send's waits, after which it looks again at what
// the peer took.
constexpr int kSendSliceMs = 50;

// The floor rate of the receives and sends on this thread (CIoRateFloor), if any.
thread_local CIoRateFloor::State* t_rateFloor = nullptr;

// Counts `bytes` received toward the floor; the first of them start it.
void CountTowardFloor(long long bytes)
{
    CIoRateFloor::State* floor = t_rateFloor;
    if (floor == nullptr || bytes <= 0)
        return;
    if (!floor->started) {
        floor->started = true;
        floor->windowStart = std::chrono::steady_clock::now();
        floor->windowBytes = 0;
    }
    floor->windowBytes += bytes;
}

// Judges the windows of the floor that have ended by `now`: false when one
// fell short of the floor, else the current window starts.
bool FloorKept(std::chrono::steady_clock::time_point now)
{
    CIoRateFloor::State* floor = t_rateFloor;
    if (floor == nullptr || !floor->started)
        return true;
    if (now - floor->windowStart < floor->window)
        return true;
    if (floor->windowBytes < floor->minBytes)
        return false;
    floor->windowStart = now;
    floor->windowBytes = 0;
    return true;
}

// Waits until the socket is readable, for at most its own receive time-out,
// never beyond the thread's deadline and never past the end of a window of
// the floor that falls short. False (errno EAGAIN) when any of them passed.
// True at once when none applies (the receive then blocks as it would).
bool WaitReadable(int socket, long long ownTimeoutMs)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    std::optional<Clock::time_point> limit;
    if (ownTimeoutMs > 0)
        limit = start + std::chrono::milliseconds(ownTimeoutMs);
    if (t_ioDeadline && (!limit || *t_ioDeadline < *limit))
        limit = t_ioDeadline;
    for (;;) {
        const auto now = Clock::now();
        if (!FloorKept(now)) {
            errno = EAGAIN;
            return false;
        }
        auto until = limit;
        bool windowEnds = false;
        if (t_rateFloor != nullptr && t_rateFloor->started) {
            const auto windowEnd = t_rateFloor->windowStart + t_rateFloor->window;
            if (!until || windowEnd < *until) {
                until = windowEnd;
                windowEnds = true;
            }
        }
        if (!until)
            return true;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*until - now).count();
        const int r = left > 0 ? WaitFor(socket, POLLIN, static_cast<int>(std::min<long long>(left, INT32_MAX))) : 0;
        if (r > 0)
            return true;
        if (r < 0)
            return false;
        if (!windowEnds) {
            errno = EAGAIN;
            return false;
        }
        // A window of the floor ended while the peer was quiet: judge it.
    }
}

} // namespace

CIoRateFloor::CIoRateFloor(int bytesPerSec, int windowMs) : previous(t_rateFloor)
{
    if (bytesPerSec <= 0 || windowMs <= 0) {
        t_rateFloor = nullptr;
        return;
    }
    state.minBytes = static_cast<long long>(bytesPerSec) * windowMs / 1000;
    state.window = std::chrono::milliseconds(windowMs);
    t_rateFloor = &state;
}

CIoRateFloor::~CIoRateFloor()
{
    t_rateFloor = previous;
}

CIoDeadline::CIoDeadline(Clock::time_point deadline) : previous(t_ioDeadline)
{
    t_ioDeadline = deadline;
}

CIoDeadline::~CIoDeadline()
{
    t_ioDeadline = previous;
}

int RecvAll(int socket, char* buf, int size)
{
    int left = size;
    const bool bounded = t_ioDeadline || t_rateFloor != nullptr;
    const long long ownTimeoutMs = bounded && left > 0 ? SocketTimeoutMs(socket, SO_RCVTIMEO) : 0;
    while (left > 0) {
        if (bounded && !WaitReadable(socket, ownTimeoutMs))
            return SOCKET_ERROR;
        ssize_t r = recv(socket, buf + (size - left), static_cast<size_t>(left), 0);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return SOCKET_ERROR;
        }
        if (r == 0)
            break;
        CountTowardFloor(r);
        left -= static_cast<int>(r);
    }
    return size > 0 ? size - left : 0;
}

int CSocketStream::Read(char* buf, int size, int* got)
{
    if (buf == nullptr)
        return E_INVALIDARG;
    if (got != nullptr)
        *got = 0;
    int n = RecvAll(handle, buf, size);
    if (got != nullptr)
        *got = n;
    return n == size ? 0 : E_FAIL;
}

namespace {

// Bytes that the socket holds and the peer has not yet acknowledged; 0
// when the system cannot tell.
long long Unacknowledged(int socket)
{
    int queued = 0;
    return ioctl(socket, TIOCOUTQ, &queued) == 0 && queued > 0 ? queued : 0;
}

} // namespace

int SendAll(int socket, const char* data, int size)
{
    using Clock = std::chrono::steady_clock;
    if (size <= 0)
        return 0;
    const long long ownTimeoutMs = SocketTimeoutMs(socket, SO_SNDTIMEO);
    const CIoRateFloor::State* floor = t_rateFloor;
    // What the peer has taken is what it acknowledged: the bytes handed to
    // the system, less those the socket still holds. (Room in the socket is
    // no measure: the system reports room only once half of a buffer of
    // megabytes has gone.)
    const long long heldBefore = Unacknowledged(socket);
    long long handed = 0;
    auto taken = [&] { return heldBefore + handed - Unacknowledged(socket); };
    const auto start = Clock::now();
    auto lastProgress = start;
    long long lastTaken = 0;
    // The floor of the sends has windows of its own, from the first send:
    // the receive floor starts only with the answer's first byte.
    auto windowStart = start;
    long long windowTakenAtStart = 0;
    int sliceMs = 1;
    for (;;) {
        if (handed < size) {
            // MSG_NOSIGNAL: a peer that reset the connection gives an error,
            // never SIGPIPE. MSG_DONTWAIT: the waits below decide how long.
            const ssize_t r =
                send(socket, data + handed, static_cast<size_t>(size - handed), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (r > 0) {
                handed += r;
                sliceMs = 1;
                continue;
            }
            if (r < 0 && errno == EINTR)
                continue;
            if (r == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
                return SOCKET_ERROR;
        } else if (Unacknowledged(socket) <= kSendTailBytes) {
            // All handed over and the little that is left goes with the
            // answer's wait.
            return size;
        }
        const auto now = Clock::now();
        const long long got = taken();
        if (got > lastTaken) {
            lastTaken = got;
            lastProgress = now;
        }
        // Judge: the peer took nothing for the socket's own time-out, the
        // deadline passed, or a window of the floor fell short.
        if ((ownTimeoutMs > 0 && now - lastProgress >= std::chrono::milliseconds(ownTimeoutMs)) ||
            (t_ioDeadline && now >= *t_ioDeadline)) {
            errno = EAGAIN;
            return SOCKET_ERROR;
        }
        if (floor != nullptr && now - windowStart >= floor->window) {
            if (got - windowTakenAtStart < floor->minBytes) {
                errno = EAGAIN;
                return SOCKET_ERROR;
            }
            windowStart = now;
            windowTakenAtStart = got;
        }
        // Wait for room (or, once all is handed over, for the answer or the
        // end of the connection) a short slice at a time, to see how much the
        // peer takes; never beyond one of the limits.
        auto until = now + std::chrono::milliseconds(sliceMs);
        if (ownTimeoutMs > 0)
            until = std::min(until, lastProgress + std::chrono::milliseconds(ownTimeoutMs));
        if (t_ioDeadline)
            until = std::min(until, *t_ioDeadline);
        if (floor != nullptr)
            until = std::min(until, windowStart + floor->window);
        const auto waitMs = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
        pollfd p{socket, static_cast<short>(handed < size ? POLLOUT : POLLIN), 0};
        const int ready = poll(&p, 1, static_cast<int>(std::max<long long>(waitMs, 0)));
        if (ready < 0 && errno != EINTR)
            return SOCKET_ERROR;
        sliceMs = std::min(sliceMs * 2, kSendSliceMs);
        if (ready > 0 && handed >= size) {
            // The peer answered or ended the connection before it took the
            // rest: a pending error fails the send, else the answer decides.
            int error = 0;
            socklen_t length = sizeof error;
            if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error != 0) {
                errno = error;
                return SOCKET_ERROR;
            }
            return size;
        }
    }
}

int CSocketStream::Write(const char* data, int len, int* sent)
{
    if (data == nullptr)
        return E_INVALIDARG;
    if (sent != nullptr)
        *sent = 0;
    if (len < 0)
        return E_FAIL;
    const int r = SendAll(handle, data, len);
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
            SetTimeout(fd, SO_SNDTIMEO, 0);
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
    linger lg{1, 1};
    (void)setsockopt(tcpHandle, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
    shutdown(tcpHandle, SHUT_RDWR);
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
    stream = new (std::nothrow) CSocketStream(tcpHandle);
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

int CSocketImpl_Posix::SetRecvTimeout(int ms)
{
    if (tcpHandle == INVALID_SOCKET)
        return E_INVALIDARG;
    return SetTimeout(tcpHandle, SO_RCVTIMEO, ms);
}

int CSocketImpl_Posix::SetSendTimeout(int ms)
{
    if (tcpHandle == INVALID_SOCKET)
        return E_INVALIDARG;
    return SetTimeout(tcpHandle, SO_SNDTIMEO, ms);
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
