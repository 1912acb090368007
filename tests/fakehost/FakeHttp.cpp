// The module firmware service of the fake host (HTTP, port 8002), started
// for every fake host as an extra service. The multipart body is taken
// apart by cpp-httplib's own parser.
#include "FakeHttp.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <strings.h>
#include <thread>

#include "FakeHost.h"
#include "JsonOut.h"

namespace FakeHost {

bool SHttpUpload::HasHeader(const std::string& name) const
{
    // Names compare without regard to case, as HTTP header names do. This tells a missing header
    // from an empty one, which Header() returns alike.
    for (const auto& h : headers)
        if (strcasecmp(h.first.c_str(), name.c_str()) == 0)
            return true;
    return false;
}

std::string SHttpUpload::Header(const std::string& name) const
{
    for (const auto& h : headers)
        if (strcasecmp(h.first.c_str(), name.c_str()) == 0)
            return h.second;
    return {};
}

SHttpReply SHttpReply::Text(std::string text)
{
    SHttpReply r;
    r.body = std::move(text);
    return r;
}

SHttpReply SHttpReply::ErrorJson(int code, const std::string& gbkMessage)
{
    // The status stays at the default 200: the error travels only in the body, so a client has to
    // read the JSON to notice it.
    return Text(JsonObject().Int("error_code", code).Str("error_msg", gbkMessage).Text());
}

SHttpReply SHttpReply::Status(int status, std::string body)
{
    SHttpReply r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

SHttpReply SHttpReply::Stall()
{
    SHttpReply r;
    r.kind = Kind::Stall;
    return r;
}

SHttpReply SHttpReply::Reset()
{
    SHttpReply r;
    r.kind = Kind::Reset;
    return r;
}

SHttpReply SHttpReply::StallBody(long long bytes)
{
    SHttpReply r;
    // Zero is a real limit here; only a negative value, the default, means no stall.
    r.stallBodyAt = bytes;
    return r;
}

SHttpReply SHttpReply::SlowReader(int bytesPerSec, int receiveBuffer)
{
    SHttpReply r;
    r.readBytesPerSec = bytesPerSec;
    r.receiveBuffer = receiveBuffer;
    return r;
}

SHttpReply SHttpReply::StepReader(size_t stepBytes, int stepMs, int receiveBuffer)
{
    SHttpReply r;
    r.readStepBytes = stepBytes;
    r.readStepMs = stepMs;
    r.receiveBuffer = receiveBuffer;
    return r;
}

SHttpReply SHttpReply::Trickle(SHttpReply base, int intervalMs, size_t bytesPerStep)
{
    base.trickleMs = intervalMs;
    // A step of zero would never move the body forward, so it is raised to one byte.
    base.trickleBytes = bytesPerStep > 0 ? bytesPerStep : 1;
    return base;
}

namespace {

// The service's state, kept in the host's state slot so that tests reach it.
struct SHttpState {
    std::mutex mutex;
    // One condition serves two kinds of waiter: tests waiting for uploads and service threads held
    // in a pause. Each wait therefore has to test its own predicate after waking.
    std::condition_variable changed;
    std::deque<std::pair<SHttpReply, int>> script; // reply, times left (-1: for ever)
    std::vector<SHttpUpload> uploads;
    bool keepBytes = true;
    bool stopping = false;

    SHttpReply NextReply()
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (script.empty())
            return SHttpReply::Empty();
        // Copied before the entry can be popped, because popping destroys it. An entry with times
        // 2 answers two requests and then goes; a count of zero or less is never decremented, so
        // it answers until the script is cleared and keeps entries behind it from being reached.
        SHttpReply reply = script.front().first;
        int& times = script.front().second;
        if (times > 0 && --times == 0)
            script.pop_front();
        return reply;
    }

    void Record(SHttpUpload upload)
    {
        std::lock_guard<std::mutex> lock(mutex);
        uploads.push_back(std::move(upload));
        changed.notify_all();
    }
};

SHttpState& State(CFakeHost& host)
{
    return host.State<SHttpState>();
}

// The socket of the connection between these two ends, or -1.
int FindConnection(const std::string& localAddr, int localPort, const std::string& remoteAddr, int remotePort)
{
    // The request gives only the addresses and ports of its two ends, so the descriptor is found
    // by going through the process's own open ones in /proc.
    DIR* dir = opendir("/proc/self/fd");
    if (!dir)
        return -1;
    int found = -1;
    while (dirent* entry = readdir(dir)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        // Skips "." and "..", which are not numbers, and the descriptor that this listing itself
        // uses.
        if (end == entry->d_name || *end != 0 || fd == dirfd(dir))
            continue;
        sockaddr_in local{}, peer{};
        socklen_t localLen = sizeof local, peerLen = sizeof peer;
        // Fails for files and pipes, which are not sockets; getpeername below also drops listening
        // sockets, which have no peer.
        if (getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&local), &localLen) != 0)
            continue;
        if (getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&peer), &peerLen) != 0)
            continue;
        if (local.sin_family != AF_INET || peer.sin_family != AF_INET)
            continue;
        char l[INET_ADDRSTRLEN] = {}, p[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &local.sin_addr, l, sizeof l);
        inet_ntop(AF_INET, &peer.sin_addr, p, sizeof p);
        // Both ends must match in this direction. A client in the same process owns a socket with
        // the same two ends swapped, and that one must not be picked.
        if (localAddr == l && ntohs(local.sin_port) == localPort && remoteAddr == p &&
            ntohs(peer.sin_port) == remotePort) {
            found = static_cast<int>(fd);
            break;
        }
    }
    closedir(dir);
    return found;
}

// Gives the request's connection a receive buffer of `bytes`: from now on
// the host takes no more than that ahead of its reads.
void SetReceiveBuffer(const httplib::Request& req, int bytes)
{
    const int fd = FindConnection(req.local_addr, req.local_port, req.remote_addr, req.remote_port);
    if (fd >= 0)
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
}

// Resets the request's connection: with SO_LINGER 0 the last close sends
// RST. The descriptor number is kept alive on /dev/null, so the library's
// own later use of it fails harmlessly and its close closes only that.
void ResetConnection(const httplib::Request& req)
{
    const int fd = FindConnection(req.local_addr, req.local_port, req.remote_addr, req.remote_port);
    if (fd < 0)
        return;
    linger lg{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null < 0)
        return;
    // This has to come after the linger option: dup2 closes the socket that fd named, and that
    // close is what resets the connection. Replacing it in one call also leaves no moment in which
    // another thread could be given the same number.
    dup2(null, fd);
    close(null);
}

class CHttpService : public IService {
public:
    bool Start(CFakeHost& host, std::string* error) override
    {
        state = &State(host);
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            // The state lives in the host, not in this object, so a flag left by an earlier Stop
            // would end every pause at once.
            state->stopping = false;
        }
        server = std::make_unique<httplib::Server>();
        // Four workers, so a request held by a stall leaves three for others. With one request per
        // connection, a worker is free again once its answer is done.
        server->new_task_queue = [] { return new httplib::ThreadPool(4); };
        server->set_keep_alive_max_count(1);
        const int mss = host.HostOptions().linkMss;
        const bool small = host.HostOptions().smallReceiveBuffers;
        if (mss > 0 || small) {
            // The callback replaces the library's own, hence the call to its defaults first. It
            // works on the listening socket, from which accepted connections inherit the segment
            // size and buffer.
            server->set_socket_options([mss, small](socket_t sock) {
                httplib::default_socket_options(sock);
                if (mss > 0)
                    setsockopt(sock, IPPROTO_TCP, TCP_MAXSEG, &mss, sizeof mss);
                if (small) {
                    const int bytes = 16 << 10;
                    setsockopt(sock, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
                }
            });
        }
        // The overload with a content reader leaves the body unread until Serve asks for it, which
        // is what makes pacing and stalling the upload possible.
        server->Post("/UpdateIntf",
                     [this](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
                         Serve(req, res, reader);
                     });
        // Binding happens here and not on the thread, so that a port in use is reported to the
        // caller. Dropping the server on failure turns a later Stop into a no-op.
        if (!server->bind_to_port(host.Address(), kHttpPort)) {
            if (error)
                *error = host.Address() + ":" + std::to_string(kHttpPort) + ": cannot listen";
            server.reset();
            return false;
        }
        thread = std::thread([this] { server->listen_after_bind(); });
        // stop() only reaches a server that already runs.
        for (int i = 0; i < 5000 && !server->is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    }

    void Stop() override
    {
        // Empty when Start failed or was never called, or after an earlier Stop, so the destructor
        // can call this again.
        if (!server)
            return;
        {
            // The flag must be set before the join: the listening thread ends only after its
            // workers do, and a worker in a stall waits for this flag. Setting it under the mutex
            // keeps a waiter from missing it between its test and its sleep.
            std::lock_guard<std::mutex> lock(state->mutex);
            state->stopping = true;
            state->changed.notify_all();
        }
        server->stop();
        if (thread.joinable())
            thread.join();
        server.reset();
    }

    ~CHttpService() override { Stop(); }

private:
    void Serve(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader)
    {
        SHttpUpload up;
        up.method = req.method;
        up.target = req.target;
        up.path = req.path;
        up.intfAddr = req.has_param("intf_addr") ? req.get_param_value("intf_addr") : std::string();
        for (const auto& h : req.headers)
            up.headers.emplace_back(h.first, h.second);

        // Taken before the body is read, so script entries go to requests in the order in which
        // they get here, not in the order in which their uploads finish.
        const SHttpReply reply = state->NextReply();
        if (reply.kind == SHttpReply::Kind::Reset) {
            // Recorded before the reset, so a test that sees the connection break already finds
            // the entry. It has no body data, and complete stays false.
            state->Record(up);
            ResetConnection(req);
            return;
        }

        if (reply.receiveBuffer > 0)
            SetReceiveBuffer(req, reply.receiveBuffer);
        const auto readStart = std::chrono::steady_clock::now();
        std::optional<std::chrono::steady_clock::time_point> paceStart;

        bool keep = false;
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            // Read once per upload: SetHttpKeepBytes during a transfer affects only later
            // requests.
            keep = state->keepBytes;
        }
        uint64_t hash = 1469598103934665603ull;
        bool hooked = false;
        // False once the host stops reading.
        auto take = [&](const char* data, size_t length) {
            for (size_t i = 0; i < length; ++i) {
                hash ^= static_cast<unsigned char>(data[i]);
                hash *= 1099511628211ull;
            }
            up.size += length;
            if (keep)
                up.data.append(data, length);
            // No lock is held here, so the hook may call functions such as HttpUploads. It runs
            // after the chunk that reaches bodyHookAt, so size may already be past that value.
            if (reply.bodyHook && !hooked && up.size >= reply.bodyHookAt) {
                hooked = true;
                reply.bodyHook();
            }
            if (reply.readBytesPerSec > 0 && up.size > reply.readBurstBytes) {
                // The next byte is due when the bytes since the burst took
                // their time.
                if (!paceStart)
                    paceStart = reply.readBurstBytes > 0 ? std::chrono::steady_clock::now() : readStart;
                // Without a burst, at 1000 bytes a second, 500 bytes received are due 500000
                // microseconds after readStart. With a burst of 4096, a size of 6096 counts as
                // 2000 bytes and is due two seconds after paceStart.
                const auto paced = static_cast<long long>(up.size - reply.readBurstBytes);
                const auto due = *paceStart + std::chrono::microseconds(paced * 1000000 / reply.readBytesPerSec);
                std::unique_lock<std::mutex> lock(state->mutex);
                // Returns true only when the service is stopping; reaching the due time gives
                // false and reading goes on. A due time already past does not wait.
                if (state->changed.wait_until(lock, due, [this] { return state->stopping; }))
                    return false;
            }
            if (reply.readStepBytes > 0 && reply.readStepMs > 0) {
                // The next step is due when the steps so far took their time.
                const auto steps = static_cast<long long>(up.size / reply.readStepBytes);
                const auto due = readStart + std::chrono::milliseconds(steps * reply.readStepMs);
                std::unique_lock<std::mutex> lock(state->mutex);
                if (state->changed.wait_until(lock, due, [this] { return state->stopping; }))
                    return false;
            }
            // Checked after the chunk was counted, so size can exceed stallBodyAt by the rest of
            // that chunk.
            if (reply.stallBodyAt >= 0 && up.size >= static_cast<uint64_t>(reply.stallBodyAt)) {
                // Held until the service stops, however long the client
                // waits: a host that stopped never answers.
                std::unique_lock<std::mutex> lock(state->mutex);
                state->changed.wait(lock, [this] { return state->stopping; });
                return false;
            }
            return true;
        };
        bool ok = false;
        // Only the first part goes through take; later parts are counted, read and dropped. A body
        // that is not multipart goes through take whole, with parts left at 0.
        if (req.is_multipart_form_data()) {
            ok = reader(
                [&](const httplib::MultipartFormData& part) {
                    if (++up.parts == 1) {
                        up.partName = part.name;
                        up.fileName = part.filename;
                        up.contentType = part.content_type;
                    }
                    return true;
                },
                [&](const char* data, size_t length) { return up.parts != 1 || take(data, length); });
        } else {
            ok = reader([&](const char* data, size_t length) { return take(data, length); });
        }
        up.hash = hash;
        up.complete = ok;
        // Recorded before the delay and the stall below, so WaitForHttpUploads can return while
        // the client still waits for its answer. An upload stalled in its body gets here only once
        // the service stops.
        state->Record(up);
        if (reply.answerDelayMs > 0) {
            std::unique_lock<std::mutex> lock(state->mutex);
            state->changed.wait_for(lock, std::chrono::milliseconds(reply.answerDelayMs),
                                    [this] { return state->stopping; });
        }

        if (reply.kind == SHttpReply::Kind::Stall) {
            std::unique_lock<std::mutex> lock(state->mutex);
            // Ends when the service stops or after 150 seconds, whichever is first.
            state->changed.wait_for(lock, std::chrono::seconds(150), [this] { return state->stopping; });
            res.status = 503;
            return;
        }
        res.status = reply.status;
        if (reply.trickleMs <= 0) {
            res.set_content(reply.body, reply.contentType.c_str());
            return;
        }
        // The provider runs after Serve has returned, so it keeps its own copy of the reply and a
        // pointer to the state, and nothing from this stack frame.
        SHttpState* s = state;
        res.set_content_provider(reply.body.size(), reply.contentType.c_str(),
                                 [s, reply](size_t offset, size_t, httplib::DataSink& sink) {
                                     // The last step is cut to what is left: 5 bytes in steps of 2
                                     // go out as 2, 2 and 1.
                                     const size_t step = std::min(reply.trickleBytes, reply.body.size() - offset);
                                     if (!sink.write(reply.body.data() + offset, step))
                                         return false;
                                     std::unique_lock<std::mutex> lock(s->mutex);
                                     // Returning false breaks off the answer, so a stopping
                                     // service does not have to send the rest.
                                     return !s->changed.wait_for(lock, std::chrono::milliseconds(reply.trickleMs),
                                                                 [s] { return s->stopping; });
                                 });
    }

    SHttpState* state = nullptr;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
};

ServiceRegistrar httpService("http", [] { return std::make_unique<CHttpService>(); });

} // namespace

void ScriptHttp(CFakeHost& host, SHttpReply reply, int times)
{
    SHttpState& s = State(host);
    std::lock_guard<std::mutex> lock(s.mutex);
    s.script.emplace_back(std::move(reply), times);
}

void ClearHttpScript(CFakeHost& host)
{
    SHttpState& s = State(host);
    std::lock_guard<std::mutex> lock(s.mutex);
    // A request already running keeps the copy of its reply; only later ones are affected.
    s.script.clear();
}

void SetHttpKeepBytes(CFakeHost& host, bool keep)
{
    SHttpState& s = State(host);
    std::lock_guard<std::mutex> lock(s.mutex);
    s.keepBytes = keep;
}

std::vector<SHttpUpload> HttpUploads(CFakeHost& host)
{
    SHttpState& s = State(host);
    std::lock_guard<std::mutex> lock(s.mutex);
    // A copy made under the lock, so uploads that arrive later do not change what the caller
    // holds.
    return s.uploads;
}

void ClearHttpUploads(CFakeHost& host)
{
    SHttpState& s = State(host);
    std::lock_guard<std::mutex> lock(s.mutex);
    s.uploads.clear();
}

bool WaitForHttpUploads(CFakeHost& host, size_t count, int timeoutMs)
{
    SHttpState& s = State(host);
    std::unique_lock<std::mutex> lock(s.mutex);
    // Counts everything recorded since the last clear, not since this call, so it returns at once
    // when enough are there. False means the time ran out first.
    return s.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return s.uploads.size() >= count; });
}

} // namespace FakeHost
