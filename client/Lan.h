// LAN discovery and broadcast settings of the monitoring hosts (UDP 2222).
//
// Everything travels as single UDP datagrams to port 2222 of the broadcast
// destination, so a host is reached even when its IP settings do not fit the
// PC's network. All texts here are 8-bit GBK, like every text of the hosts.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ErrorMsg.h"
#include "ScopedSeam.h"

namespace Iot {

static_assert(std::endian::native == std::endian::little,
              "SSearchInfo keeps the hosts' little-endian byte order in memory");

// The UDP port of the hosts' discovery and broadcast service.
inline constexpr uint16_t kLanPort = 2222;

// Search request: client to hosts.
inline constexpr unsigned char kSearchRequest[4] = {0x31, 0x50, 0x10, 0x0a};
// Tag of a search answer.
inline constexpr unsigned char kSearchAnswerTag[4] = {0x40, 0x50, 0x20, 0x0b};
// Tag of a set-IP packet.
inline constexpr unsigned char kSetIpTag[4] = {0x0a, 0x01, 0x3a, 0x05};
// Acknowledgement of a set-IP packet.
inline constexpr unsigned char kSetIpAck[4] = {0x5a, 0x0a, 0x0a, 0x06};
// Command tag of the set-MAC packet. This value is fixed by the hosts'
// software: it must match what the hosts expect (see README). The fake host
// uses this same constant.
inline constexpr unsigned char kSetMacTag[4] = {0x4d, 0x41, 0x43, 0x0c};

inline constexpr std::size_t kSetIpPacketSize = 22;
inline constexpr std::size_t kSetMacPacketSize = 10;

#pragma pack(push, 1)
// One host as its answer to the search delivers it; kept byte for byte.
// The 32-bit numbers hold IPv4 values with the first dotted number as the
// most significant byte, stored least significant byte first.
struct SSearchInfo {
    unsigned char tag[4];
    uint32_t ip;
    uint32_t mask;
    uint32_t gateway;
    unsigned char mac[6];
    unsigned char pad; // not read
    uint32_t ver; // host software version, shown dotted
    char compile_time[24]; // ended by a zero byte within the field
    unsigned char work_mode; // 0 normal, 1 upgrade
    unsigned char info_ver; // below 2: no host type
    unsigned char room_type; // host type 0, 1 or 2
    unsigned char reserved[10]; // not read
};
#pragma pack(pop)

static_assert(sizeof(SSearchInfo) == 64);
static_assert(offsetof(SSearchInfo, ip) == 4);
static_assert(offsetof(SSearchInfo, mac) == 16);
static_assert(offsetof(SSearchInfo, ver) == 23);
static_assert(offsetof(SSearchInfo, compile_time) == 27);
static_assert(offsetof(SSearchInfo, work_mode) == 51);
static_assert(offsetof(SSearchInfo, room_type) == 53);

// Where and how long the UDP operations talk. The product uses the
// defaults; tests point the destination at a loopback fake host and may
// shorten the waits.
struct SLanOptions {
    std::string destination = "255.255.255.255";
    uint16_t port = kLanPort;
    int silenceMs = 2000; // the wait ends after this long without a datagram
    int deadlineMs = 30000; // and in any case after this long
    std::size_t maxAnswers = 1024; // a search keeps at most this many answers
    int macPauseMs = 1000; // pause after the set-MAC packet
};

// Process-wide options used by the functions without an options argument.
// The setter returns the options it replaces; tests set them through
// CScopedLanOptions.
SLanOptions GetLanOptions();
SLanOptions SetLanOptions(const SLanOptions& options);
using CScopedLanOptions = Tarn::CScopedSeam<&SetLanOptions>;

// Broadcasts the search request and appends every accepted answer (exactly
// 64 bytes with the answer tag) in arrival order, duplicates included.
// 0 when the search ran to its end (also with no answer), -1 on failure
// with the text in err->error_msg (error_code untouched).
int SearchHosts(std::vector<SSearchInfo>* result, Iot::CErrorMsg* err);
int SearchHosts(std::vector<SSearchInfo>* result, Iot::CErrorMsg* err, const SLanOptions& options);

// Writes the set-IP tag into packet->tag, broadcasts its first 22 bytes and
// waits for the acknowledgement (its sender is not examined). On the
// acknowledgement the ARP cache is flushed and 0 returned; otherwise -1.
int SetHostIp(SSearchInfo* packet, Iot::CErrorMsg* err);
int SetHostIp(SSearchInfo* packet, Iot::CErrorMsg* err, const SLanOptions& options);

// Broadcasts the 10-byte set-MAC packet that every receiving host takes,
// pauses, flushes the ARP cache and returns 0; -1 when it was not sent.
int SetHostMac(const unsigned char mac[6], Iot::CErrorMsg* err);
int SetHostMac(const unsigned char mac[6], Iot::CErrorMsg* err, const SLanOptions& options);

// "%d.%d.%d.%d", most significant byte first.
std::string IpToString(uint32_t ip);
// "%02X:%02X:%02X:%02X:%02X:%02X".
std::string MacToString(const unsigned char mac[6]);
// Four decimal numbers from 0 to 255 separated by dots, as
// Tarn::ReadDottedIp reads them; 0 for a null text and for any other text
// (a blank, a sign or trailing text included).
uint32_t StringToIp(const char* text);
// True when ip, mask and gateway are acceptable; otherwise false with the
// reason in *msg.
bool CheckIpConfig(uint32_t ip, uint32_t mask, uint32_t gateway, std::string* msg);

// The host texts of the host list.
std::string RoomTypeText(int roomType); // 0..2 named, else ""
std::string HostTypeText(const SSearchInfo& info); // "" when info_ver < 2
std::string WorkModeText(int workMode); // 0, 1 named, else ""
std::string CompileTimeText(const SSearchInfo& info); // at most 24 bytes

} // namespace Iot
