#include "HostProbe.h"

#include <cstdio>
#include <cstring>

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
    unsigned values[6] = {};
    const int fields = std::sscanf(ipInfo.mac.c_str(), "%02X:%02X:%02X:%02X:%02X:%02X", &values[0], &values[1],
                                   &values[2], &values[3], &values[4], &values[5]);
    if (fields < 6)
        return false;
    for (int i = 0; i < 6; ++i)
        info.mac[i] = static_cast<unsigned char>(values[i]);
    return true;
}
