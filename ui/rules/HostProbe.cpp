#include "HostProbe.h"

#include <cstring>

#include "AddressText.h"

bool Rules::HostListed(const std::vector<std::unique_ptr<SSearchInfo>>& hosts, const std::string& address)
{
    for (const auto& record : hosts)
        if (record && IpToString(record->ip) == address)
            return true;
    return false;
}

SSearchInfo Rules::UnansweredHostInfo(const std::string& address)
{
    SSearchInfo info;
    std::memset(&info, 0, sizeof info);
    info.ip = StringToIp(address.c_str());
    return info;
}

bool Rules::HostInfoFromAnswers(const Iot::SIpInfo& ipInfo, const Iot::SVerInfo& verInfo, SSearchInfo& info)
{
    info.info_ver = 2;
    info.ip = StringToIp(ipInfo.ip.c_str());
    info.mask = StringToIp(ipInfo.mask.c_str());
    info.gateway = StringToIp(ipInfo.gateway.c_str());
    info.ver = StringToIp(verInfo.ver.c_str());
    std::strncpy(info.compile_time, verInfo.compile_time.c_str(), sizeof info.compile_time - 1);
    info.room_type = static_cast<unsigned char>(verInfo.room_type & 0xff);
    return Tarn::ReadMacAddress(ipInfo.mac, info.mac);
}
