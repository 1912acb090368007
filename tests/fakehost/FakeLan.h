// The fake host's side of the LAN discovery and broadcast service: a UDP
// socket bound to <address>:2222 of a loopback address that answers a search
// with its host records, acknowledges set-IP and records set-MAC. It builds
// its datagrams byte by byte, independently of the client's record type.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace FakeHost {

using Bytes = std::vector<unsigned char>;

// One host as the fake answers for it.
struct SFakeLanHost {
    std::string ip = "127.0.0.50"; // dotted
    std::string mask = "255.0.0.0";
    std::string gateway = "127.0.0.1";
    std::array<unsigned char, 6> mac{0x46, 0xe4, 0x88, 0xe4, 0x6f, 0xde};
    std::string version = "3.4.18.0"; // dotted
    std::string compileTime = "2014-02-14 14:48:40"; // at most 24 bytes
    unsigned char workMode = 0;
    unsigned char infoVer = 2;
    unsigned char roomType = 0;
};

// One datagram of a scripted answer, sent `delayMs` after the previous one
// (the first after the search request arrived).
struct SFakeLanReply {
    Bytes bytes;
    int delayMs = 0;
};

class CFakeLan {
public:
    enum class AckMode { Ack, WrongAck, None };

    explicit CFakeLan(std::string address, uint16_t port = 2222);
    ~CFakeLan();
    CFakeLan(const CFakeLan&) = delete;
    CFakeLan& operator=(const CFakeLan&) = delete;

    // Binds the UDP socket and starts the service thread. Fails when the
    // address's port is taken (no address sharing between fakes).
    bool Start(std::string* error = nullptr);
    // Starts on the first free address 127.0.0.first .. 127.0.0.last.
    static std::unique_ptr<CFakeLan> StartOnFreeAddress(int first, int last, std::string* error = nullptr);
    void Stop();
    const std::string& Address() const { return address_; }

    // The hosts answered by a search, in this order.
    void SetHosts(std::vector<SFakeLanHost> hosts);
    std::vector<SFakeLanHost> Hosts() const;
    // A scripted answer replaces the host answers when it is not empty:
    // duplicates, junk and delays as the test wants them.
    void SetSearchScript(std::vector<SFakeLanReply> script);
    // After a search, keep sending this datagram every intervalMs until
    // the service stops or the chatter is switched off (0).
    void SetChatter(Bytes datagram, int intervalMs);
    void SetAckMode(AckMode mode);
    // Delay before the set-IP acknowledgement.
    void SetAckDelay(int delayMs);

    // The 64-byte answer for one host.
    static Bytes MakeAnswer(const SFakeLanHost& host);

    // What arrived.
    int SearchCount() const;
    std::vector<Bytes> SetIpPackets() const; // 22-byte set-IP packets
    std::vector<Bytes> SetMacPackets() const; // 10-byte set-MAC packets
    std::vector<Bytes> AllDatagrams() const; // everything, in order
    // Waits until at least n datagrams arrived (false after timeoutMs).
    bool WaitForDatagrams(std::size_t n, int timeoutMs) const;

private:
    struct SPending;
    void Run();

    std::string address_;
    uint16_t port_;
    int fd_ = -1;
    int wakeFd_[2] = {-1, -1};
    std::thread thread_;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<SFakeLanHost> hosts_;
    std::vector<SFakeLanReply> script_;
    Bytes chatter_;
    int chatterMs_ = 0;
    AckMode ackMode_ = AckMode::Ack;
    int ackDelayMs_ = 0;
    int searches_ = 0;
    std::vector<Bytes> setIp_;
    std::vector<Bytes> setMac_;
    std::vector<Bytes> all_;
};

} // namespace FakeHost
