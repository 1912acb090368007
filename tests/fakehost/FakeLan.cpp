/*
 * Plays the hosts that a client finds and configures by UDP datagrams, all behind one socket. A
 * single thread records each datagram, recognises it by length and first four bytes, and queues
 * timed replies that it sends from the same loop. Tests steer it through setters and read the
 * records through getters; both sides share that data under one mutex, while the reply queue
 * belongs to the thread alone. Start opens the socket and a wake-up pipe before the thread, and
 * Stop uses the pipe to end it before closing them.
 */
#include "FakeLan.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "Lan.h" // kSetMacTag: the one constant shared with the client

namespace FakeHost {

namespace {

using Clock = std::chrono::steady_clock;

const unsigned char kSearch[4] = {0x31, 0x50, 0x10, 0x0a};
const unsigned char kAnswerTag[4] = {0x40, 0x50, 0x20, 0x0b};
const unsigned char kSetIp[4] = {0x0a, 0x01, 0x3a, 0x05};
const unsigned char kAck[4] = {0x5a, 0x0a, 0x0a, 0x06};
// Differs from kAck in the last byte only, so a client has to compare all four to reject it.
const unsigned char kWrongAck[4] = {0x5a, 0x0a, 0x0a, 0x07};

uint32_t Dotted(const std::string& text)
{
    in_addr a{};
    if (inet_pton(AF_INET, text.c_str(), &a) != 1)
        return 0;
    return ntohl(a.s_addr);
}

std::string DottedText(uint32_t v)
{
    return std::to_string(v >> 24) + "." + std::to_string((v >> 16) & 255) + "." + std::to_string((v >> 8) & 255) +
        "." + std::to_string(v & 255);
}

void PutLe32(Bytes& b, std::size_t at, uint32_t v)
{
    b[at] = static_cast<unsigned char>(v);
    b[at + 1] = static_cast<unsigned char>(v >> 8);
    b[at + 2] = static_cast<unsigned char>(v >> 16);
    b[at + 3] = static_cast<unsigned char>(v >> 24);
}

uint32_t GetLe32(const Bytes& b, std::size_t at)
{
    // The top byte is widened to unsigned first, because as an int a value from 128 up would
    // overflow when shifted by 24.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

} // namespace

struct CFakeLan::SPending {
    Clock::time_point due;
    Bytes bytes;
    sockaddr_in to;
    bool chatter = false;
};

CFakeLan::CFakeLan(std::string address, uint16_t port) : address_(std::move(address)), port_(port)
{
    // One host at the fake's own address, so that a search is answered before any call to
    // SetHosts.
    hosts_.push_back(SFakeLanHost{});
    hosts_.back().ip = address_;
}

CFakeLan::~CFakeLan()
{
    Stop();
}

bool CFakeLan::Start(std::string* error)
{
    // The message is built before Stop, whose system calls could change errno. Stop then closes
    // whatever was already open.
    auto fail = [&](const char* what) {
        if (error)
            *error = std::string(what) + ": " + std::strerror(errno);
        Stop();
        return false;
    };
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0)
        return fail("socket");
    int on = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port_);
    if (inet_pton(AF_INET, address_.c_str(), &addr.sin_addr) != 1) {
        // inet_pton leaves errno alone for malformed text, so it is set here to give the message a
        // reason.
        errno = EINVAL;
        return fail("address");
    }
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        return fail("bind");
    if (::pipe2(wakeFd_, O_CLOEXEC | O_NONBLOCK) != 0)
        return fail("pipe");
    // Started last, since Run polls both the socket and the pipe from its first pass.
    thread_ = std::thread(&CFakeLan::Run, this);
    return true;
}

std::unique_ptr<CFakeLan> CFakeLan::StartOnFreeAddress(int first, int last, std::string* error)
{
    for (int n = first; n <= last; ++n) {
        auto lan = std::make_unique<CFakeLan>("127.0.0." + std::to_string(n));
        // An address that cannot be bound just moves on to the next. The error text of a failed
        // try remains after a later success, so callers must judge by the returned pointer.
        if (lan->Start(error))
            return lan;
    }
    return nullptr;
}

void CFakeLan::Stop()
{
    // The thread is joined before the descriptors close, so Run never polls a number that has been
    // closed or reused. Setting them to -1 below makes a second Stop harmless.
    if (thread_.joinable()) {
        char c = 'q';
        (void)!::write(wakeFd_[1], &c, 1);
        thread_.join();
    }
    for (int* fd : {&fd_, &wakeFd_[0], &wakeFd_[1]}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

void CFakeLan::SetHosts(std::vector<SFakeLanHost> hosts)
{
    std::lock_guard<std::mutex> lock(mutex_);
    hosts_ = std::move(hosts);
}

std::vector<SFakeLanHost> CFakeLan::Hosts() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return hosts_;
}

void CFakeLan::SetSearchScript(std::vector<SFakeLanReply> script)
{
    std::lock_guard<std::mutex> lock(mutex_);
    script_ = std::move(script);
}

void CFakeLan::SetChatter(Bytes datagram, int intervalMs)
{
    std::lock_guard<std::mutex> lock(mutex_);
    chatter_ = std::move(datagram);
    chatterMs_ = intervalMs;
}

void CFakeLan::SetAckMode(AckMode mode)
{
    std::lock_guard<std::mutex> lock(mutex_);
    ackMode_ = mode;
}

void CFakeLan::SetAckDelay(int delayMs)
{
    std::lock_guard<std::mutex> lock(mutex_);
    ackDelayMs_ = delayMs;
}

Bytes CFakeLan::MakeAnswer(const SFakeLanHost& host)
{
    // Bytes not written stay zero, among them byte 22 between the hardware address and the
    // version, so the version starts at an odd offset.
    Bytes b(64, 0);
    std::memcpy(b.data(), kAnswerTag, 4);
    PutLe32(b, 4, Dotted(host.ip));
    PutLe32(b, 8, Dotted(host.mask));
    PutLe32(b, 12, Dotted(host.gateway));
    std::memcpy(b.data() + 16, host.mac.data(), 6);
    PutLe32(b, 23, Dotted(host.version));
    // Text longer than 24 bytes is cut so that it cannot run into byte 51; at full length it has
    // no terminator.
    std::memcpy(b.data() + 27, host.compileTime.data(), std::min<std::size_t>(24, host.compileTime.size()));
    b[51] = host.workMode;
    b[52] = host.infoVer;
    b[53] = host.roomType;
    return b;
}

int CFakeLan::SearchCount() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return searches_;
}

std::vector<Bytes> CFakeLan::SetIpPackets() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return setIp_;
}

std::vector<Bytes> CFakeLan::SetMacPackets() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return setMac_;
}

std::vector<Bytes> CFakeLan::AllDatagrams() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return all_;
}

bool CFakeLan::WaitForDatagrams(std::size_t n, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return all_.size() >= n; });
}

void CFakeLan::Run()
{
    std::vector<SPending> pending;
    unsigned char buffer[2048];
    for (;;) {
        // With nothing queued, poll waits until a datagram or the wake-up byte arrives. Otherwise
        // it waits for the earliest reply, and one already overdue gives 0.
        int timeout = -1;
        auto now = Clock::now();
        for (const auto& p : pending) {
            auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(p.due - now).count();
            ms = std::max<long long>(ms, 0);
            if (timeout < 0 || ms < timeout)
                timeout = static_cast<int>(ms);
        }
        pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeFd_[0], POLLIN, 0}};
        int ready = ::poll(fds, 2, timeout);
        if (ready < 0 && errno != EINTR)
            return;
        // Tested before any reading or sending, so replies still queued at Stop are dropped.
        if (fds[1].revents)
            return;

        if (ready > 0 && (fds[0].revents & POLLIN)) {
            sockaddr_in from{};
            socklen_t fromLen = sizeof from;
            // MSG_DONTWAIT matters because poll can report a datagram that is gone by the time it
            // is read; a blocking call would then keep Stop waiting.
            ssize_t got =
                ::recvfrom(fd_, buffer, sizeof buffer, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &fromLen);
            if (got >= 0) {
                Bytes data(buffer, buffer + got);
                std::lock_guard<std::mutex> lock(mutex_);
                all_.push_back(data);
                now = Clock::now();
                if (data.size() == 4 && std::memcmp(data.data(), kSearch, 4) == 0) {
                    ++searches_;
                    auto due = now;
                    if (!script_.empty()) {
                        for (const auto& r : script_) {
                            // Delays add up along the script: 100 and then 50 send at 100 ms and
                            // 150 ms after the search.
                            due += std::chrono::milliseconds(r.delayMs);
                            pending.push_back({due, r.bytes, from});
                        }
                    } else {
                        for (const auto& h : hosts_)
                            pending.push_back({due, MakeAnswer(h), from});
                    }
                    if (chatterMs_ > 0)
                        pending.push_back({due + std::chrono::milliseconds(chatterMs_), chatter_, from, true});
                } else if (data.size() == 22 && std::memcmp(data.data(), kSetIp, 4) == 0) {
                    setIp_.push_back(data);
                    // Only hosts with the packet's hardware address change, but the
                    // acknowledgement below is queued whether or not one matched.
                    for (auto& h : hosts_) {
                        if (std::memcmp(h.mac.data(), data.data() + 16, 6) == 0) {
                            h.ip = DottedText(GetLe32(data, 4));
                            h.mask = DottedText(GetLe32(data, 8));
                            h.gateway = DottedText(GetLe32(data, 12));
                        }
                    }
                    auto due = now + std::chrono::milliseconds(ackDelayMs_);
                    if (ackMode_ == AckMode::Ack)
                        pending.push_back({due, Bytes(kAck, kAck + 4), from});
                    else if (ackMode_ == AckMode::WrongAck)
                        pending.push_back({due, Bytes(kWrongAck, kWrongAck + 4), from});
                } else if (data.size() == 10 && std::memcmp(data.data(), Iot::kSetMacTag, 4) == 0) {
                    setMac_.push_back(data);
                    // Every host that receives the packet takes the address.
                    for (auto& h : hosts_)
                        std::memcpy(h.mac.data(), data.data() + 4, 6);
                }
                // Notified after the packet was handled under the same lock, so a test woken by
                // WaitForDatagrams also sees the new host settings and counts.
                changed_.notify_all();
            }
        }

        now = Clock::now();
        std::vector<SPending> later;
        // A stable sort keeps replies with equal times in the order they were queued, so hosts
        // answer in list order.
        std::stable_sort(pending.begin(), pending.end(),
                         [](const SPending& a, const SPending& b) { return a.due < b.due; });
        for (auto& p : pending) {
            if (p.due > now) {
                later.push_back(std::move(p));
                continue;
            }
            ::sendto(fd_, p.bytes.data(), p.bytes.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&p.to),
                     sizeof p.to);
            if (p.chatter) {
                // The settings are read again for each repeat, so SetChatter can change the
                // datagram or, with an interval of 0, end it. The next time counts from now, so a
                // late pass causes no burst.
                std::lock_guard<std::mutex> lock(mutex_);
                if (chatterMs_ > 0) {
                    p.due = now + std::chrono::milliseconds(chatterMs_);
                    p.bytes = chatter_;
                    later.push_back(std::move(p));
                }
            }
        }
        pending = std::move(later);
    }
}

} // namespace FakeHost
