#include "Lan.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "AddressText.h"
#include "ArpFlush.h"
#include "WireTexts.h"

namespace Iot {

namespace {

using namespace Detail;

std::mutex g_optionsMutex;
SLanOptions g_options;

using Clock = std::chrono::steady_clock;

// What the kernel charges a socket's receive buffer for one small datagram
// (a 64-byte answer with the kernel's own bookkeeping): 832 bytes on
// loopback, up to about 2 KiB behind common network drivers.
constexpr int kKernelCostPerAnswer = 2048;
// The kernel doubles the receive buffer size that it is given.
constexpr int kKernelBufferFactor = 2;

// One UDP socket with SO_BROADCAST, closed on every way out.
class CLanSocket {
public:
    CLanSocket() = default;
    CLanSocket(const CLanSocket&) = delete;
    CLanSocket& operator=(const CLanSocket&) = delete;
    ~CLanSocket()
    {
        if (fd_ >= 0) {
            ::shutdown(fd_, SHUT_RDWR);
            ::close(fd_);
        }
    }

    bool Open(const SLanOptions& options, Iot::CErrorMsg* err)
    {
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0) {
            err->FormatMsg("%s", kTextCreateSocket);
            return false;
        }
        int on = 1;
        if (::setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) {
            err->FormatMsg("%s", kTextSetBroadcast);
            return false;
        }
        HoldAnswers(options.maxAnswers);
        return true;
    }

    bool Send(const SLanOptions& options, const void* data, std::size_t size, Iot::CErrorMsg* err)
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(options.port);
        ssize_t sent = -1;
        uint32_t destination = 0;
        if (Tarn::ReadDottedIp(options.destination, destination)) {
            to.sin_addr.s_addr = htonl(destination);
            do {
                sent = ::sendto(fd_, data, size, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to), sizeof to);
            } while (sent < 0 && errno == EINTR);
        }
        if (sent != static_cast<ssize_t>(size)) {
            err->FormatMsg("%s%d", kTextSendFailed, static_cast<int>(size));
            return false;
        }
        return true;
    }

    // Waits for datagrams: each call to `accept` receives one datagram and
    // returns true to end the wait. The wait ends after silenceMs without a
    // datagram, at the deadline, or when `accept` says so. Returns true when
    // `accept` ended it.
    template <class Accept>
    bool Collect(const SLanOptions& options, std::size_t bufferSize, Accept accept)
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(options.deadlineMs);
        std::vector<unsigned char> buffer(bufferSize);
        for (;;) {
            auto now = Clock::now();
            if (now >= deadline)
                return false;
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
            int timeout = static_cast<int>(std::min<long long>(left, options.silenceMs));
            if (timeout < 0)
                timeout = 0;
            pollfd pfd{fd_, POLLIN, 0};
            int ready = ::poll(&pfd, 1, timeout);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0 || !(pfd.revents & POLLIN))
                return false;
            std::fill(buffer.begin(), buffer.end(), 0);
            // MSG_TRUNC gives the datagram's real length even when it is
            // longer than the buffer.
            ssize_t got = ::recv(fd_, buffer.data(), buffer.size(), MSG_TRUNC | MSG_DONTWAIT);
            if (got < 0) {
                if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                    continue;
                // An ICMP error from a previous send and the like: it counts
                // as a datagram of no use.
                continue;
            }
            if (accept(buffer.data(), static_cast<std::size_t>(got)))
                return true;
        }
    }

private:
    // Makes the receive buffer large enough for `answers` datagrams that
    // arrive at once (every host answers a search at the same moment).
    // Best effort: beyond the system's limit (net.core.rmem_max) only a
    // privileged process gets the size; the others keep what they got.
    void HoldAnswers(std::size_t answers)
    {
        // (Far more answers than any search keeps would overflow the size.)
        const std::size_t wanted = std::min<std::size_t>(answers, std::size_t{1} << 16) * kKernelCostPerAnswer;
        const int size = static_cast<int>(wanted / kKernelBufferFactor);
        int current = 0;
        socklen_t length = sizeof current;
        if (::getsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &current, &length) == 0 &&
            static_cast<std::size_t>(current) >= wanted)
            return;
        if (::setsockopt(fd_, SOL_SOCKET, SO_RCVBUFFORCE, &size, sizeof size) != 0)
            (void)::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    }

    int fd_ = -1;
};

} // namespace

SLanOptions GetLanOptions()
{
    std::lock_guard<std::mutex> lock(g_optionsMutex);
    return g_options;
}

SLanOptions SetLanOptions(const SLanOptions& options)
{
    std::lock_guard<std::mutex> lock(g_optionsMutex);
    SLanOptions previous = g_options;
    g_options = options;
    return previous;
}

int SearchHosts(std::vector<SSearchInfo>* result, Iot::CErrorMsg* err)
{
    return SearchHosts(result, err, GetLanOptions());
}

int SearchHosts(std::vector<SSearchInfo>* result, Iot::CErrorMsg* err, const SLanOptions& options)
{
    CLanSocket sock;
    if (!sock.Open(options, err))
        return -1;
    if (!sock.Send(options, kSearchRequest, sizeof kSearchRequest, err))
        return -1;
    std::size_t accepted = 0;
    sock.Collect(options, 256, [&](const unsigned char* data, std::size_t size) {
        if (size != sizeof(SSearchInfo) || std::memcmp(data, kSearchAnswerTag, 4) != 0)
            return false;
        SSearchInfo info;
        std::memcpy(&info, data, sizeof info);
        result->push_back(info);
        return ++accepted >= options.maxAnswers;
    });
    return 0;
}

int SetHostIp(SSearchInfo* packet, Iot::CErrorMsg* err)
{
    return SetHostIp(packet, err, GetLanOptions());
}

int SetHostIp(SSearchInfo* packet, Iot::CErrorMsg* err, const SLanOptions& options)
{
    CLanSocket sock;
    if (!sock.Open(options, err))
        return -1;
    std::memcpy(packet->tag, kSetIpTag, 4);
    if (!sock.Send(options, packet, kSetIpPacketSize, err))
        return -1;
    bool acked = sock.Collect(options, 32, [](const unsigned char* data, std::size_t size) {
        return size == sizeof kSetIpAck && std::memcmp(data, kSetIpAck, 4) == 0;
    });
    if (!acked) {
        err->FormatMsg("%s", kTextNoAck);
        return -1;
    }
    Tarn::FlushArpCache();
    return 0;
}

int SetHostMac(const unsigned char mac[6], Iot::CErrorMsg* err)
{
    return SetHostMac(mac, err, GetLanOptions());
}

int SetHostMac(const unsigned char mac[6], Iot::CErrorMsg* err, const SLanOptions& options)
{
    CLanSocket sock;
    if (!sock.Open(options, err))
        return -1;
    unsigned char packet[kSetMacPacketSize];
    std::memcpy(packet, kSetMacTag, 4);
    std::memcpy(packet + 4, mac, 6);
    if (!sock.Send(options, packet, sizeof packet, err))
        return -1;
    if (options.macPauseMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(options.macPauseMs));
    Tarn::FlushArpCache();
    return 0;
}

std::string IpToString(uint32_t ip)
{
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", (ip >> 24) & 0xffu, (ip >> 16) & 0xffu, (ip >> 8) & 0xffu,
                  ip & 0xffu);
    return text;
}

std::string MacToString(const unsigned char mac[6])
{
    char text[18];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    return text;
}

uint32_t StringToIp(const char* text)
{
    uint32_t ip = 0;
    if (!text || !Tarn::ReadDottedIp(text, ip))
        return 0;
    return ip;
}

bool CheckIpConfig(uint32_t ip, uint32_t mask, uint32_t gateway, std::string* msg)
{
    auto badFirst = [](uint32_t address) {
        uint32_t first = address >> 24;
        return first == 0 || first == 127 || first >= 224;
    };
    if (badFirst(ip)) {
        *msg = kTextBadIp;
        return false;
    }
    if (badFirst(gateway)) {
        *msg = kTextBadGateway;
        return false;
    }
    uint32_t hostPart = ip & ~mask;
    if (hostPart == 0 || hostPart == ~mask) {
        *msg = kTextBadHostPart;
        return false;
    }
    if ((ip & mask) != (gateway & mask)) {
        *msg = kTextOtherSegment;
        return false;
    }
    if (gateway == ip) {
        *msg = kTextIpIsGateway;
        return false;
    }
    return true;
}

std::string RoomTypeText(int roomType)
{
    switch (roomType) {
    case 0:
        return "HLX5100";
    case 1:
        return "HLX5016";
    case 2:
        return "HLX5100S";
    default:
        return "";
    }
}

std::string HostTypeText(const SSearchInfo& info)
{
    if (info.info_ver < 2)
        return "";
    return RoomTypeText(info.room_type);
}

std::string WorkModeText(int workMode)
{
    switch (workMode) {
    case 0:
        return kTextNormalMode;
    case 1:
        return kTextUpgradeMode;
    default:
        return "";
    }
}

std::string CompileTimeText(const SSearchInfo& info)
{
    const char* begin = info.compile_time;
    const void* end = std::memchr(begin, 0, sizeof info.compile_time);
    std::size_t length =
        end ? static_cast<std::size_t>(static_cast<const char*>(end) - begin) : sizeof info.compile_time;
    return std::string(begin, length);
}

} // namespace Iot
