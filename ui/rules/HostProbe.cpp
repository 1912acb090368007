#include "HostProbe.h"

#include <cstring>

#include "AddressText.h"

bool Rules::HostListed(const std::vector<std::unique_ptr<Iot::SSearchInfo>>& hosts, const std::string& address)
{
    for (const auto& record : hosts)
        if (record && Iot::IpToString(record->ip) == address)
            return true;
    return false;
}

Iot::SSearchInfo Rules::UnansweredHostInfo(const std::string& address)
{
    Iot::SSearchInfo info;
    std::memset(&info, 0, sizeof info);
    info.ip = Iot::StringToIp(address.c_str());
    return info;
}

bool Rules::HostInfoFromAnswers(const Iot::SIpInfo& ipInfo, const Iot::SVerInfo& verInfo, Iot::SSearchInfo& info)
{
    info.info_ver = 2;
    info.ip = Iot::StringToIp(ipInfo.ip.c_str());
    info.mask = Iot::StringToIp(ipInfo.mask.c_str());
    info.gateway = Iot::StringToIp(ipInfo.gateway.c_str());
    info.ver = Iot::StringToIp(verInfo.ver.c_str());
    std::strncpy(info.compile_time, verInfo.compile_time.c_str(), sizeof info.compile_time - 1);
    info.room_type = static_cast<unsigned char>(verInfo.room_type & 0xff);
    return Tarn::ReadMacAddress(ipInfo.mac, info.mac);
}
