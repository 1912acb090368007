// ui/rules holds the decisions of the windows that need no widget (no Qt, namespace Rules).
// The decisions of "手工添加主机" that need no window: whether an address is
// already in the host list, and the host-list record made from a host's
// answers to the IP-information and version requests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "HostRecords.h"
#include "Lan.h"

namespace Rules {

// True when one of `hosts` has the address `address` (dotted text in its
// normal form, as IpToString gives it).
bool HostListed(const std::vector<std::unique_ptr<Iot::SSearchInfo>>& hosts, const std::string& address);

// A record for a host added by hand that did not answer: only its address.
Iot::SSearchInfo UnansweredHostInfo(const std::string& address);

// Fills `info` (which keeps its other bytes) from the two answers: record
// version 2, the addresses, the version, the compile time (cut to its
// field) and the host type's low byte. The address and MAC texts are read
// as a host sends them (Tarn::ReadHostDottedIp, Tarn::ReadHostMacAddress:
// white space before a number and text after the last are allowed); a
// version text that holds no dotted number reads as 0. When the IP address,
// mask, gateway or MAC text holds none, false with `fault` naming the
// field, first of those in that order (UTF-8: "IP地址格式错误",
// "子网掩码格式错误", "网关格式错误", "MAC地址格式错误") and `info`
// untouched.
bool HostInfoFromAnswers(const Iot::SIpInfo& ipInfo, const Iot::SVerInfo& verInfo, Iot::SSearchInfo& info,
                         std::string& fault);

} // namespace Rules
