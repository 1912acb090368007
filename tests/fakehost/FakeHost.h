// A stand-in for one monitoring host on one loopback address: the JSON
// request service (TCP 3333) and the upgrade service (TCP 5555) on their real
// ports, with in-memory tables, scripted answers, fault injection and a log
// of every request. Started in-process by the tests, or by hand through the
// tarn-fakehost program.
//
// It never uses the client's record classes: its answers are literal JSON
// texts (or texts built by JsonOut.h), so a test checks the wire form.
#pragma once

#include <condition_variable>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <typeindex>
#include <vector>

#include "HostTables.h"

namespace FakeHost {

constexpr int kRequestPort = 3333;
constexpr int kUpgradePort = 5555;

// One request as it arrived (either service).
struct SRequest {
    int port = 0; // kRequestPort or kUpgradePort
    int32_t number = 0; // request number, or upgrade command
    int32_t length = 0; // body length as the header declared it
    std::string body; // the body bytes that arrived (raw)
    std::vector<size_t> chunks; // sizes of the pieces as they arrived, header included
    bool complete = false; // header and every declared body byte arrived
    std::chrono::steady_clock::time_point lastReadAt{}; // when the host last read a byte of it
};

// One answer, or one way of not answering properly.
struct SReply {
    int32_t result = 0;
    std::string body; // raw bytes after the header
    std::optional<int32_t> length; // header length field (default: body size)
    long long closeAfter = -1; // send only this many bytes of header+body, then close
    bool silent = false; // send nothing; hold the connection until the client closes
    bool holdOpen = false; // after sending, hold the connection until the client closes
    bool reset = false; // reset the connection (RST) once the header is in, before the body
    int delayMs = 0; // wait before answering (the host's stop ends it)
    int trickleMs = 0; // send one byte, then wait this long, and so on
    size_t trickleBytes = 1; // bytes sent at each step of a trickle
    size_t trickleAfter = 0; // bytes sent at once before a trickle begins
    // How the request body is read (looked up once the header is in): at
    // most readStep bytes, then a pause of readPaceMs, and so on; and no
    // more after stallReadAt body bytes (the connection is held until the
    // host stops, unread, then closed). See SHostOptions::smallReceiveBuffers.
    size_t readStep = 0;
    int readPaceMs = 0;
    long long stallReadAt = -1;

    static SReply Ok(std::string body = {});
    // An error result with the host's JSON error record as body.
    static SReply Error(int32_t result, int32_t code, std::string message);
    static SReply ErrorRaw(int32_t result, std::string body);
    static SReply ErrorNoBody(int32_t result);
    static SReply Silence();
    static SReply CloseAfter(long long bytes, SReply base);
    static SReply NonJson(int32_t result = 0);
    // `before` NUL `after`, result 0.
    static SReply NulInside(std::string before, std::string after);
    // A header that claims `length` text bytes, then nothing (held open).
    static SReply HugeLength(int32_t length = INT32_MAX);
    static SReply Reset();
    // `base` sent `bytesPerStep` bytes at a time, `intervalMs` apart.
    static SReply Trickle(SReply base, int intervalMs, size_t bytesPerStep = 1);
    // `base` answered after reading the body `bytesPerStep` bytes at a time,
    // `intervalMs` apart.
    static SReply SlowReader(SReply base, int intervalMs, size_t bytesPerStep);
    // Reads `bodyBytes` bytes of the body, then nothing more.
    static SReply StallReading(long long bodyBytes);
};

class CFakeHost;

// Answers one request. Runs on the service thread with the host's lock held,
// so it may use Tables() and State<T>() freely.
using Handler = std::function<SReply(CFakeHost& host, const SRequest& request)>;

// Handlers for every fake host made afterwards (request service). A source
// file adds its own with a static HandlerRegistrar; the library is an object
// library, so every such file is linked.
void RegisterHandler(int number, Handler handler);
struct HandlerRegistrar {
    HandlerRegistrar(int number, Handler handler) { RegisterHandler(number, std::move(handler)); }
};

// An extra service (UDP discovery, HTTP, ...) that runs beside the two TCP
// services on the same address.
class IService {
public:
    virtual ~IService() = default;
    virtual bool Start(CFakeHost& host, std::string* error) = 0;
    virtual void Stop() = 0;
};
using ServiceFactory = std::function<std::unique_ptr<IService>()>;
// Services every fake host starts (unless its options say otherwise).
void RegisterService(std::string name, ServiceFactory factory);
struct ServiceRegistrar {
    ServiceRegistrar(std::string name, ServiceFactory factory) { RegisterService(std::move(name), std::move(factory)); }
};

// One file that the upgrade service took.
struct SUpload {
    std::string name; // stored name (up to its zero byte)
    std::string command; // shell command (up to its zero byte)
    int32_t size = 0; // size field of the head
    std::string data; // the file bytes after the head
    int mode = 0; // the host's mode when it arrived
};

struct SHostOptions {
    // A service switched off still holds its port (bound, not listening),
    // so a connection is refused at once and the address stays ours.
    bool requestService = true;
    bool upgradeService = true;
    // Start the registered extra services. Without them the HTTP service's
    // port is held all the same (bound, not listening): a connection to it
    // is refused at once, and no listener of another host or process can
    // stand there meanwhile.
    bool extraServices = true;
    // The TCP services' connections (and the HTTP service's) get small
    // receive buffers (16 KiB) from their start, so a host that reads a
    // request slowly (SReply::readStep, stallReadAt; an HTTP reply's
    // reading) holds the client's sends at once, not after megabytes of
    // the system's buffers.
    bool smallReceiveBuffers = false;
    // The TCP services delay their acknowledgements, as many embedded
    // stacks do: quick acknowledgement is off from the accept and again
    // after every receive (the system turns it back on by itself).
    bool delayedAcks = false;
    // The largest segment that the TCP services (and the HTTP service) take,
    // announced from the listeners on: 1460 makes the segments of a link
    // with a 1500-byte MTU on the loopback device (whose own segments are
    // of some 64 KiB), and with them the way a host's receive window closes
    // and reopens on such a link. 0: the device's.
    int linkMss = 0;
};

class CFakeHost {
public:
    using Options = SHostOptions;

    explicit CFakeHost(std::string address, Options options);
    explicit CFakeHost(std::string address) : CFakeHost(std::move(address), Options{}) { }
    ~CFakeHost();
    CFakeHost(const CFakeHost&) = delete;
    CFakeHost& operator=(const CFakeHost&) = delete;

    // Binds the ports and starts the service threads. The address must lie
    // in 127.0.0.0/8.
    bool Start(std::string* error = nullptr);
    void Stop();
    // Starts a host on the first free address 127.0.0.first .. 127.0.0.last
    // (waiting a little when all are taken); null when none became free.
    static std::unique_ptr<CFakeHost> StartOnFreeAddress(int first, int last, Options options = {},
                                                         std::string* error = nullptr);

    const std::string& Address() const { return address; }
    const Options& HostOptions() const { return options; }

    // ---- request service ----
    // Replaces this host's handler of one request number.
    void SetHandler(int number, Handler handler);
    // A scripted answer takes precedence over the handler: `times` answers
    // (-1: until cleared), then the handler again.
    void Script(int number, SReply reply, int times = -1);
    void ClearScript(int number);

    // ---- upgrade service ----
    void ScriptUpgrade(int command, SReply reply, int times = -1);
    int Mode() const; // 0 normal, 1 upgrade
    std::vector<SUpload> Uploads() const;
    void ClearUploads();

    // ---- log ----
    std::vector<SRequest> Log() const; // both services, in arrival order
    std::vector<SRequest> Log(int port) const;
    std::vector<int32_t> Numbers(int port = kRequestPort) const;
    void ClearLog();
    bool WaitForLog(size_t count, int timeoutMs) const;

    // ---- state (take Lock() around use from a test) ----
    std::unique_lock<std::recursive_mutex> Lock() const { return std::unique_lock<std::recursive_mutex>(mutex); }
    SHostTables& Tables() { return tables; }
    // A state slot per type, made on first use, for handlers added elsewhere.
    template <class T>
    T& State()
    {
        std::lock_guard<std::recursive_mutex> guard(mutex);
        auto& slot = states[std::type_index(typeid(T))];
        if (!slot)
            slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }

    // Starts an extra service now (or with Start, when not yet started).
    void AddService(std::unique_ptr<IService> service);

private:
    struct Listener {
        int fd = -1;
        std::thread thread;
    };
    struct Scripted {
        SReply reply;
        int times = -1;
    };

    // `reuse`: the address may be bound while connections of an earlier
    // listener on it wait out their TIME_WAIT (a listener always may).
    bool Bind(int port, bool listening, Listener& listener, std::string* error, bool reuse = false);
    void Serve(int port, int fd);
    void HandleConnection(int port, int fd);
    SReply Answer(int port, const SRequest& request);
    // A scripted reset for this request, which then hits as soon as the
    // header is in (before the body).
    bool ScriptedReset(int port, int32_t number) const;
    // The scripted way of reading this request's body (SReply::readStep ..).
    SReply ScriptedReading(int port, int32_t number) const;
    SReply AnswerUpgrade(const SRequest& request);
    void AddLog(std::shared_ptr<const SRequest> request);

    std::string address;
    Options options;
    int wake[2] = {-1, -1};
    Listener request;
    Listener upgrade;
    Listener http; // held without the extra services
    bool started = false;

    mutable std::recursive_mutex mutex;
    mutable std::condition_variable_any logChanged;
    std::map<int, Handler> handlers;
    std::map<int, Scripted> scripts;
    std::map<int, Scripted> upgradeScripts;
    std::vector<std::shared_ptr<const SRequest>> log;
    std::vector<SUpload> uploads;
    int mode = 0;
    SHostTables tables;
    std::map<std::type_index, std::shared_ptr<void>> states;
    std::vector<std::unique_ptr<IService>> services;
};

} // namespace FakeHost
