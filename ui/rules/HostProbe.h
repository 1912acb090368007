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
// field) and the host type's low byte. The MAC text must be a MAC address
// as Tarn::ReadMacAddress reads it ("46:E4:88:E4:6F:DE", nothing around
// it); false (and `info` filled but for the MAC address) when it is not.
bool HostInfoFromAnswers(const Iot::SIpInfo& ipInfo, const Iot::SVerInfo& verInfo, Iot::SSearchInfo& info);

} // namespace Rules
