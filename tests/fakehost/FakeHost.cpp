/*
 * Plays a monitoring host over TCP sockets on a 127.x.x.x address, with one thread for each
 * listening port. Serve accepts a connection and HandleConnection sees it through before the next
 * accept: it reads an 8-byte header and the body, logs the request, asks Answer for an SReply and
 * turns that into bytes, delays or a fault. Scripts, handlers, log, uploads and mode share one
 * recursive mutex, which is not held during socket reads and writes. One wake pipe ends the waits
 * in poll when Stop runs. Default handlers must be registered before a host is constructed,
 * default services before its Start.
 */
#include "FakeHost.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>

#include "FakeHttp.h"
#include "JsonOut.h"

namespace FakeHost {

namespace {

// Bodies above these are not read (the connection is dropped).
constexpr size_t kMaxRequestBody = size_t{64} << 20;
// Compared with the declared length of an upgrade body, so the 260-byte head counts towards it.
constexpr size_t kMaxUploadData = size_t{16} << 20;
// A peer that sends nothing for this long is dropped.
constexpr int kIdleMs = 10000;
// Name (128 bytes), command (128) and a 4-byte size: 128 + 128 + 4 = 260. The file data starts
// right after.
constexpr size_t kUploadHead = 260;

// The registries are function-local statics so that they exist on first use: registrars in other
// source files run during static initialisation, in no fixed order relative to this file.
std::mutex& RegistryMutex()
{
    static std::mutex m;
    return m;
}
std::map<int, Handler>& DefaultHandlers()
{
    static std::map<int, Handler> handlers;
    return handlers;
}
// A vector, not a map, so that services start in the order in which they were registered.
std::vector<std::pair<std::string, ServiceFactory>>& DefaultServices()
{
    static std::vector<std::pair<std::string, ServiceFactory>> services;
    return services;
}

// Low byte first, whatever the machine's byte order: 260 (0x0104) becomes 04 01 00 00. The shifts
// work on the unsigned value, so negative numbers keep their bit pattern.
void PutLE(std::string& out, int32_t value)
{
    const auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Reads four bytes, which the caller must have checked are there. Going through unsigned char
// keeps a byte such as 0xFF from being sign-extended over the higher ones.
int32_t GetLE(const char* at)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(static_cast<unsigned char>(at[i])) << (8 * i);
    return static_cast<int32_t>(v);
}

// Takes dotted IPv4 text only, so "localhost" fails. `out` may be null and is left untouched on
// failure.
bool IsLoopback(const std::string& address, in_addr* out)
{
    in_addr a{};
    if (inet_pton(AF_INET, address.c_str(), &a) != 1)
        return false;
    if ((ntohl(a.s_addr) >> 24) != 127)
        return false;
    if (out != nullptr)
        *out = a;
    return true;
}

// Waits until fd is readable or the host stops; false on stop or idle time-out.
bool WaitReadable(int fd, int wakeFd, int timeoutMs)
{
    for (;;) {
        pollfd p[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        int r = poll(p, 2, timeoutMs);
        // A signal restarts the wait with the full time-out.
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        // The wake pipe is looked at before fd, so a stop wins when both are ready. A hang-up or
        // error on fd counts as readable, and the recv that follows reports it.
        if (p[1].revents != 0)
            return false;
        return true;
    }
}

// Loops because send may take only part of the data. MSG_NOSIGNAL turns a closed peer into an
// error return; without it SIGPIPE could end the whole test process.
bool SendAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        ssize_t r = send(fd, data, size, MSG_NOSIGNAL);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        data += r;
        size -= static_cast<size_t>(r);
    }
    return true;
}

// Holds the connection until the client closes it (or the host stops).
void HoldUntilClosed(int fd, int wakeFd)
{
    char sink[4096];
    for (;;) {
        pollfd p[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        int r = poll(p, 2, -1);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0 || p[1].revents != 0)
            return;
        // Incoming bytes are read and thrown away: left unread, they would make poll return at
        // once each time and hide the client's close behind them.
        ssize_t n = recv(fd, sink, sizeof sink, 0);
        if (n <= 0)
            return;
    }
}

// No quick acknowledgement of what arrives next on `fd`.
void DelayAcks(int fd)
{
    int off = 0;
    setsockopt(fd, IPPROTO_TCP, TCP_QUICKACK, &off, sizeof off);
}

// For fixed-size fields: "ab", NUL, junk gives "ab", and a field with no NUL gives all `size`
// bytes without reading beyond it.
std::string CutAtNul(const char* data, size_t size)
{
    return std::string(data, strnlen(data, size));
}

} // namespace

// ---- replies ----------------------------------------------------------------

SReply SReply::Ok(std::string body)
{
    SReply r;
    r.body = std::move(body);
    return r;
}

// `result` travels in the header and `code` inside the JSON body, so a test can make the two
// disagree.
SReply SReply::Error(int32_t result, int32_t code, std::string message)
{
    return ErrorRaw(result, JsonObject().Int("error_code", code).Str("error_msg", message).Text());
}

SReply SReply::ErrorRaw(int32_t result, std::string body)
{
    SReply r;
    r.result = result;
    r.body = std::move(body);
    return r;
}

SReply SReply::ErrorNoBody(int32_t result)
{
    SReply r;
    r.result = result;
    return r;
}

SReply SReply::Silence()
{
    SReply r;
    r.silent = true;
    return r;
}

// `bytes` counts the 8 header bytes too: 10 sends the header and two body bytes, 5 cuts the header
// itself, 0 sends nothing. The header still declares the full body length, because the cut is made
// after it is written.
SReply SReply::CloseAfter(long long bytes, SReply base)
{
    base.closeAfter = bytes;
    return base;
}

SReply SReply::NonJson(int32_t result)
{
    SReply r;
    r.result = result;
    r.body = "this is not json";
    return r;
}

// The declared length includes the NUL: "ab" and "cd" give a body of 5 bytes.
SReply SReply::NulInside(std::string before, std::string after)
{
    SReply r;
    r.body = std::move(before);
    r.body += '\0';
    r.body += after;
    return r;
}

SReply SReply::HugeLength(int32_t length)
{
    SReply r;
    r.length = length;
    r.holdOpen = true;
    return r;
}

SReply SReply::Reset()
{
    SReply r;
    r.reset = true;
    return r;
}

// A step of 0 would never advance, so it is raised to 1. An interval of 0 switches the trickle off
// and the reply goes out in one go.
SReply SReply::Trickle(SReply base, int intervalMs, size_t bytesPerStep)
{
    base.trickleMs = intervalMs;
    base.trickleBytes = bytesPerStep > 0 ? bytesPerStep : 1;
    return base;
}

// A readStep of 0 means "no limit" to HandleConnection, hence the minimum of 1. The pace applies
// only to body bytes that did not arrive together with the header.
SReply SReply::SlowReader(SReply base, int intervalMs, size_t bytesPerStep)
{
    base.readPaceMs = intervalMs;
    base.readStep = bytesPerStep > 0 ? bytesPerStep : 1;
    return base;
}

// A stalled request stays incomplete and gets no answer. If `bodyBytes` is not below the declared
// body length, the body completes first and an empty success is sent.
SReply SReply::StallReading(long long bodyBytes)
{
    SReply r;
    r.stallReadAt = bodyBytes;
    return r;
}

// ---- registries -------------------------------------------------------------

void RegisterHandler(int number, Handler handler)
{
    std::lock_guard<std::mutex> guard(RegistryMutex());
    DefaultHandlers()[number] = std::move(handler);
}

// A second registration under the same name replaces the factory but keeps its place in the start
// order.
void RegisterService(std::string name, ServiceFactory factory)
{
    std::lock_guard<std::mutex> guard(RegistryMutex());
    auto& list = DefaultServices();
    for (auto& entry : list) {
        if (entry.first == name) {
            entry.second = std::move(factory);
            return;
        }
    }
    list.emplace_back(std::move(name), std::move(factory));
}

// ---- host -------------------------------------------------------------------

CFakeHost::CFakeHost(std::string address, Options options) : address(std::move(address)), options(options)
{
    // A copy, so SetHandler on one host leaves the defaults and other hosts alone, and later
    // registrations do not reach this host.
    std::lock_guard<std::mutex> guard(RegistryMutex());
    handlers = DefaultHandlers();
}

CFakeHost::~CFakeHost()
{
    Stop();
}

bool CFakeHost::Bind(int port, bool listening, Listener& listener, std::string* error, bool reuse)
{
    in_addr a{};
    // The result can be ignored: Start has already refused an address that does not parse or is
    // not loopback.
    IsLoopback(address, &a);
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        if (error)
            *error = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    // A listening port may reuse the address (old connections in TIME_WAIT).
    // A port that is only held must not: Linux lets several SO_REUSEADDR
    // sockets share a port while none listens, so another process could
    // start a host on the address we hold. The HTTP port, whose earlier
    // listener closed its connections itself, is the exception: it is held
    // only on an address whose request port is held already, and no
    // listener that another process keeps there (the HTTP library's take
    // SO_REUSEPORT alone) can share it.
    if (listening || reuse) {
        int one = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    }
    if (listening) {
        // Set on the listener, so each connection has it from its start.
        if (options.smallReceiveBuffers) {
            const int small = 16 << 10;
            setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        }
        if (options.linkMss > 0)
            setsockopt(fd, IPPROTO_TCP, TCP_MAXSEG, &options.linkMss, sizeof options.linkMss);
    }
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr = a;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    if (bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || (listening && listen(fd, 64) != 0)) {
        if (error)
            *error = address + ":" + std::to_string(port) + ": " + std::strerror(errno);
        // Closed only after the message is built, since close may change errno.
        close(fd);
        return false;
    }
    // Set only on success. After a failure fd stays -1, which tells the clean-up in Start that
    // there is nothing to close.
    listener.fd = fd;
    return true;
}

bool CFakeHost::Start(std::string* error)
{
    if (started)
        return true;
    if (!IsLoopback(address, nullptr)) {
        if (error)
            *error = "the fake host binds only loopback addresses (127.0.0.0/8): " + address;
        return false;
    }
    // Made before the ports, because the service threads poll it from their first moment.
    if (pipe2(wake, O_CLOEXEC) != 0) {
        if (error)
            *error = "pipe failed";
        return false;
    }
    auto undo = [this] {
        for (Listener* l : {&request, &upgrade, &http}) {
            if (l->fd >= 0)
                close(l->fd);
            l->fd = -1;
        }
        close(wake[0]);
        close(wake[1]);
        wake[0] = wake[1] = -1;
    };
    // The request port comes first: it claims the address, and only then may the HTTP port be
    // bound with address reuse. The first failure skips the remaining binds. With extra services
    // on, the HTTP port is left unbound here.
    if (!Bind(kRequestPort, options.requestService, request, error) ||
        !Bind(kUpgradePort, options.upgradeService, upgrade, error) ||
        (!options.extraServices && !Bind(kHttpPort, false, http, error, true))) {
        undo();
        return false;
    }
    // Set before the threads and services start, so that the Stop call further down really cleans
    // up if a service fails.
    started = true;
    if (options.requestService)
        request.thread = std::thread([this] { Serve(kRequestPort, request.fd); });
    if (options.upgradeService)
        upgrade.thread = std::thread([this] { Serve(kUpgradePort, upgrade.fd); });

    std::vector<std::unique_ptr<IService>> pending;
    if (options.extraServices) {
        // The factories run under the registry mutex, which is not recursive: a factory that
        // registers a handler or service would deadlock.
        std::lock_guard<std::mutex> guard(RegistryMutex());
        for (auto& entry : DefaultServices())
            pending.push_back(entry.second());
    }
    std::vector<std::unique_ptr<IService>> own;
    {
        std::lock_guard<std::recursive_mutex> guard(mutex);
        // Services given to AddService before the start; they follow the registered ones.
        own.swap(services);
    }
    for (auto& s : own)
        pending.push_back(std::move(s));
    for (auto& s : pending) {
        if (!s)
            continue;
        // Called without the host's mutex, while the TCP services may already be answering. Only
        // services that started are put in the list, so on failure Stop reaches those, and the
        // failed one is destroyed without a Stop call.
        if (!s->Start(*this, error)) {
            Stop();
            return false;
        }
        std::lock_guard<std::recursive_mutex> guard(mutex);
        services.push_back(std::move(s));
    }
    return true;
}

// Before Start the service is just stored and started later. On a running host it starts at once,
// and is discarded if that fails.
void CFakeHost::AddService(std::unique_ptr<IService> service)
{
    if (!service)
        return;
    if (started && !service->Start(*this, nullptr))
        return;
    std::lock_guard<std::recursive_mutex> guard(mutex);
    services.push_back(std::move(service));
}

// May be called repeatedly. Don't call it from a handler, which runs on a thread joined here, nor
// with Lock() held, since a service thread may need that mutex before it can finish.
void CFakeHost::Stop()
{
    std::vector<std::unique_ptr<IService>> running;
    {
        std::lock_guard<std::recursive_mutex> guard(mutex);
        // Taken out under the lock but stopped outside it, so a service thread that needs the
        // host's mutex can still finish.
        running.swap(services);
    }
    if (started)
        for (auto& s : running)
            s->Stop();
    if (!started)
        return;
    // This byte is never read back, so the pipe stays readable and one write wakes both threads,
    // in whichever poll they are or enter next.
    char b = 1;
    (void)!write(wake[1], &b, 1);
    // Each thread is joined before its descriptor is closed; otherwise the number could be reused
    // while the thread still polls it.
    for (Listener* l : {&request, &upgrade, &http}) {
        if (l->thread.joinable())
            l->thread.join();
        if (l->fd >= 0)
            close(l->fd);
        l->fd = -1;
    }
    close(wake[0]);
    close(wake[1]);
    wake[0] = wake[1] = -1;
    started = false;
}

// Tries the whole range, sleeps 200 ms and repeats until 30 seconds have passed; the deadline is
// checked after a pass, so there is at least one. Any failed Start moves on to the next address,
// and `error` gets the message of the last attempt.
std::unique_ptr<CFakeHost> CFakeHost::StartOnFreeAddress(int first, int last, Options options, std::string* error)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    std::string lastError;
    do {
        for (int n = first; n <= last; ++n) {
            auto host = std::make_unique<CFakeHost>("127.0.0." + std::to_string(n), options);
            if (host->Start(&lastError))
                return host;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    } while (Clock::now() < deadline);
    if (error)
        *error = "no free loopback address: " + lastError;
    return nullptr;
}

// Connections are served one after another: a held, stalled or slow one keeps later clients of
// this port waiting in the backlog.
void CFakeHost::Serve(int port, int fd)
{
    for (;;) {
        pollfd p[2] = {{fd, POLLIN, 0}, {wake[0], POLLIN, 0}};
        int r = poll(p, 2, -1);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0 || p[1].revents != 0)
            return;
        int conn = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (conn < 0)
            continue;
        if (options.delayedAcks)
            DelayAcks(conn);
        HandleConnection(port, conn);
    }
}

// Handles one request, then closes the connection. The record is shared because the log keeps it
// after this function returns.
void CFakeHost::HandleConnection(int port, int fd)
{
    auto shared = std::make_shared<SRequest>();
    SRequest& req = *shared;
    req.port = port;
    // The first receive takes whatever arrived (header and perhaps body);
    // later ones go straight into the body, so a large upload is not copied.
    std::string head;
    std::vector<char> first(size_t{1} << 16);
    size_t need = 0; // body bytes expected, known once the header is in
    size_t have = 0; // body bytes in
    bool headerIn = false;
    bool tooLong = false;
    SReply reading; // how the body is read, once the header is in
    for (;;) {
        // Also ends the loop right after the header when no body is declared.
        if (headerIn && have >= need)
            break;
        if (headerIn && reading.stallReadAt >= 0 && have >= static_cast<size_t>(reading.stallReadAt)) {
            // A host that stops reading: the client's sends find no room.
            pollfd p{wake[0], POLLIN, 0};
            while (poll(&p, 1, -1) < 0 && errno == EINTR) { }
            break;
        }
        if (!WaitReadable(fd, wake[0], kIdleMs))
            break;
        // Never reads beyond the declared body. Room stays above zero here, as the checks at the
        // top of the loop have left it; a zero-size recv would look like a closed peer.
        size_t room = need - have;
        if (headerIn && reading.readStep > 0)
            room = std::min(room, reading.readStep);
        if (headerIn && reading.stallReadAt >= 0)
            room = std::min(room, static_cast<size_t>(reading.stallReadAt) - have);
        ssize_t n = headerIn ? recv(fd, req.body.data() + have, room, 0) : recv(fd, first.data(), first.size(), 0);
        if (options.delayedAcks)
            DelayAcks(fd);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        req.chunks.push_back(static_cast<size_t>(n));
        req.lastReadAt = std::chrono::steady_clock::now();
        if (headerIn) {
            have += static_cast<size_t>(n);
            if (reading.readPaceMs > 0 && have < need) {
                pollfd p{wake[0], POLLIN, 0};
                if (poll(&p, 1, reading.readPaceMs) != 0)
                    break;
            }
            continue;
        }
        head.append(first.data(), static_cast<size_t>(n));
        // The header may come in pieces; nothing is decoded until all 8 bytes are there.
        if (head.size() < 8)
            continue;
        headerIn = true;
        req.number = GetLE(head.data());
        req.length = GetLE(head.data() + 4);
        const size_t limit = port == kUpgradePort ? kMaxUploadData : kMaxRequestBody;
        // A negative length is treated as an empty body, while req.length keeps the value as sent.
        need = req.length > 0 ? static_cast<size_t>(req.length) : 0;
        if (need > limit) {
            tooLong = true;
            break;
        }
        req.body.resize(need);
        // With 10 body bytes declared and 13 bytes received so far, 5 belong to the body and 5 are
        // still to come. Bytes beyond the declared length are dropped.
        have = std::min(head.size() - 8, need);
        std::memcpy(req.body.data(), head.data() + 8, have);
        // A scripted reset hits while the client is still sending its body.
        if (have < need && ScriptedReset(port, req.number))
            break;
        reading = ScriptedReading(port, req.number);
    }
    if (headerIn) {
        // Cuts off the part of the buffer that was never filled, so the log shows only bytes that
        // arrived.
        req.body.resize(have);
        req.complete = !tooLong && have >= need;
    } else {
        req.body = head; // a cut header is kept as it came
    }
    // Logged before the answer goes out, so a client holding its answer will find the request in
    // the log. Dropped and incomplete requests are logged too.
    AddLog(shared);
    // The one incomplete request that still goes on to Answer, so that a reset scripted for a
    // limited number of times is counted down.
    const bool earlyReset = headerIn && !tooLong && !req.complete && ScriptedReset(port, req.number);
    if (!req.complete && !earlyReset) {
        close(fd);
        return;
    }

    // Answer returns a copy and releases the mutex, so the waits and sends below don't block a
    // test that takes Lock().
    SReply reply = Answer(port, req);
    if (reply.delayMs > 0) {
        // The host's stop ends the wait: the answer is never sent then.
        pollfd p{wake[0], POLLIN, 0};
        int woken = 0;
        while ((woken = poll(&p, 1, reply.delayMs)) < 0 && errno == EINTR) { }
        if (woken != 0) {
            close(fd);
            return;
        }
    }
    if (reply.reset) {
        // Lingering with a zero time-out makes close drop the connection with an RST instead of an
        // orderly FIN.
        linger lg{1, 0};
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
        close(fd);
        return;
    }
    if (reply.silent) {
        HoldUntilClosed(fd, wake[0]);
        close(fd);
        return;
    }
    std::string wire;
    wire.reserve(8 + reply.body.size());
    PutLE(wire, reply.result);
    // An explicit length is sent even if it contradicts the body; otherwise the body size is used,
    // capped to fit the field.
    PutLE(wire, reply.length.value_or(static_cast<int32_t>(std::min<size_t>(reply.body.size(), INT32_MAX))));
    wire += reply.body;
    if (reply.closeAfter >= 0 && static_cast<size_t>(reply.closeAfter) < wire.size())
        wire.resize(static_cast<size_t>(reply.closeAfter));
    if (reply.trickleMs > 0) {
        // A few bytes at a time; a closed peer or the host's stop ends it.
        const size_t step = std::max<size_t>(reply.trickleBytes, 1);
        const size_t fast = std::min(reply.trickleAfter, wire.size());
        // After a failed send the wire is emptied so that the loop below has nothing left to do.
        if (fast > 0 && !SendAll(fd, wire.data(), fast))
            wire.clear();
        // With 20 bytes, fast 8 and step 5, the sends are 8, 5, 5 and 2 bytes. There is no pause
        // between the first two, nor after the last.
        for (size_t i = fast; i < wire.size(); i += step) {
            if (!SendAll(fd, wire.data() + i, std::min(step, wire.size() - i)))
                break;
            pollfd p{wake[0], POLLIN, 0};
            if (i + step < wire.size() && poll(&p, 1, reply.trickleMs) != 0)
                break;
        }
    } else {
        SendAll(fd, wire.data(), wire.size());
    }
    if (reply.holdOpen)
        HoldUntilClosed(fd, wake[0]);
    close(fd);
}

SReply CFakeHost::Answer(int port, const SRequest& req)
{
    // Held while the handler runs. The mutex is recursive, so a handler can call back into the
    // host's locking methods.
    std::lock_guard<std::recursive_mutex> guard(mutex);
    auto& table = port == kUpgradePort ? upgradeScripts : scripts;
    auto it = table.find(req.number);
    if (it != table.end()) {
        // Copied before the count-down, which may erase the entry. With times 2 the first answer
        // leaves 1 and the second removes the script; a negative count is never reduced.
        SReply reply = it->second.reply;
        if (it->second.times > 0 && --it->second.times == 0)
            table.erase(it);
        // A scripted success on the upgrade service still switches the mode
        // or keeps the upload.
        if (port == kUpgradePort && reply.result == 0 && !reply.silent && !reply.reset)
            AnswerUpgrade(req);
        // The scripted reply is sent whatever AnswerUpgrade returned, so an upload it refused is
        // not stored but still gets the scripted success.
        return reply;
    }
    if (port == kUpgradePort)
        return AnswerUpgrade(req);
    // An empty handler counts as none, so setting one makes this host answer "unknown request".
    auto h = handlers.find(req.number);
    if (h == handlers.end() || !h->second)
        return SReply::Error(1, 1, "unknown request " + std::to_string(req.number));
    return h->second(*this, req);
}

// Only looks: the script's count goes down in Answer. Just the reading fields are copied, not the
// reply's body.
SReply CFakeHost::ScriptedReading(int port, int32_t number) const
{
    std::lock_guard<std::recursive_mutex> guard(mutex);
    const auto& table = port == kUpgradePort ? upgradeScripts : scripts;
    auto it = table.find(number);
    SReply reading;
    if (it != table.end()) {
        reading.readStep = it->second.reply.readStep;
        reading.readPaceMs = it->second.reply.readPaceMs;
        reading.stallReadAt = it->second.reply.stallReadAt;
    }
    return reading;
}

bool CFakeHost::ScriptedReset(int port, int32_t number) const
{
    std::lock_guard<std::recursive_mutex> guard(mutex);
    const auto& table = port == kUpgradePort ? upgradeScripts : scripts;
    auto it = table.find(number);
    return it != table.end() && it->second.reply.reset;
}

// Runs with the mutex held by Answer. Commands 1 and 3 set the mode; command 2 stores an upload in
// either mode and records which one it was.
SReply CFakeHost::AnswerUpgrade(const SRequest& req)
{
    switch (req.number) {
    case 1:
        mode = 1;
        return SReply::Ok();
    case 3:
        mode = 0;
        return SReply::Ok();
    case 2: {
        if (req.body.size() < kUploadHead)
            return SReply::ErrorRaw(1, "upload without head");
        SUpload up;
        up.name = CutAtNul(req.body.data(), 128);
        up.command = CutAtNul(req.body.data() + 128, 128);
        up.size = GetLE(req.body.data() + 256);
        up.data = req.body.substr(kUploadHead);
        up.mode = mode;
        // The sign is tested first, as a negative size would turn into a huge size_t. A body of
        // 1260 bytes must carry 1000 in its size field.
        if (up.size < 0 || static_cast<size_t>(up.size) != up.data.size())
            return SReply::ErrorRaw(1, "size does not match the data");
        uploads.push_back(std::move(up));
        return SReply::Ok();
    }
    default:
        return SReply::ErrorRaw(1, "unknown command " + std::to_string(req.number));
    }
}

void CFakeHost::AddLog(std::shared_ptr<const SRequest> req)
{
    std::lock_guard<std::recursive_mutex> guard(mutex);
    log.push_back(std::move(req));
    logChanged.notify_all();
}

void CFakeHost::SetHandler(int number, Handler handler)
{
    std::lock_guard<std::recursive_mutex> guard(mutex);
    handlers[number] = std::move(handler);
}

// Replaces an earlier script for the number together with its remaining count.
void CFakeHost::Script(int number, SReply reply, int times)
{
    std::lock_guard<std::recursive_mutex> guard(mutex);
    scripts[number] = Scripted{std::move(reply), times};
}

void CFakeHost::ClearScript(int number)
{
    std::lock_guard<std::recursive_mutex> guard(mutex);
    scripts.erase(number);
}

void CFakeHost::ScriptUpgrade(int command, SReply reply, int times)
{
    std::lock_guard<std::recursive_mutex> guard(mutex);
    upgradeScripts[command] = Scripted{std::move(reply), times};
}

int CFakeHost::Mode() const
{
    std::lock_guard<std::recursive_mutex> guard(mutex);
    return mode;
}

std::vector<SUpload> CFakeHost::Uploads() const
{
    std::lock_guard<std::recursive_mutex> guard(mutex);
    return uploads;
}

void CFakeHost::ClearUploads()
{
    std::lock_guard<std::recursive_mutex> guard(mutex);
    uploads.clear();
}

// Returns full copies, bodies included, so the caller can use them without the lock while requests
// keep arriving.
std::vector<SRequest> CFakeHost::Log() const
{
    std::lock_guard<std::recursive_mutex> guard(mutex);
    std::vector<SRequest> out;
    for (const auto& r : log)
        out.push_back(*r);
    return out;
}

std::vector<SRequest> CFakeHost::Log(int port) const
{
    std::lock_guard<std::recursive_mutex> guard(mutex);
    std::vector<SRequest> out;
    for (const auto& r : log)
        if (r->port == port)
            out.push_back(*r);
    return out;
}

std::vector<int32_t> CFakeHost::Numbers(int port) const
{
    std::vector<int32_t> out;
    for (const auto& r : Log(port))
        out.push_back(r.number);
    return out;
}

// Also restarts the count that WaitForLog compares with.
void CFakeHost::ClearLog()
{
    std::lock_guard<std::recursive_mutex> guard(mutex);
    log.clear();
}

// Counts entries of both ports since the last ClearLog, incomplete ones included, and returns
// false on time-out. Don't call it with Lock() held: the wait releases only one level of the
// recursive mutex, so AddLog could not get in.
bool CFakeHost::WaitForLog(size_t count, int timeoutMs) const
{
    std::unique_lock<std::recursive_mutex> lock(mutex);
    return logChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return log.size() >= count; });
}

} // namespace FakeHost
