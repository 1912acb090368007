/*
 * Looks up an address among the known hosts and builds host records, either from an address alone
 * or from a host's two answers. In the latter case every required text is parsed into locals
 * before the record is written, so a failure leaves it unchanged.
 */
#include "HostProbe.h"

#include <cstring>

#include "AddressText.h"

bool Rules::HostListed(const std::vector<std::unique_ptr<Iot::SSearchInfo>>& hosts, const std::string& address)
{
    // Null entries in the list are skipped.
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

bool Rules::HostInfoFromAnswers(const Iot::SIpInfo& ipInfo, const Iot::SVerInfo& verInfo, Iot::SSearchInfo& info,
                                std::string& fault)
{
    // The record is packed: its numbers are read into locals first.
    const struct {
        // These are references into ipInfo, not copies; the table's order decides which fault is
        // named first.
        const std::string& text;
        const char* message;
    } addresses[] = {
        {ipInfo.ip, "IP地址格式错误"},
        {ipInfo.mask, "子网掩码格式错误"},
        {ipInfo.gateway, "网关格式错误"},
    };
    uint32_t values[3] = {};
    for (int i = 0; i < 3; ++i) {
        if (!Tarn::ReadHostDottedIp(addresses[i].text, values[i])) {
            fault = addresses[i].message;
            return false;
        }
    }
    unsigned char mac[6];
    if (!Tarn::ReadHostMacAddress(ipInfo.mac, mac)) {
        fault = "MAC地址格式错误";
        return false;
    }
    uint32_t version = 0;
    Tarn::ReadHostDottedIp(verInfo.ver, version);

    info.info_ver = 2;
    info.ip = values[0];
    info.mask = values[1];
    info.gateway = values[2];
    info.ver = version;
    std::memcpy(info.mac, mac, sizeof mac);
    // The field's last byte is not written, so the text ends in a zero only if the record came in
    // with that byte zero, as UnansweredHostInfo leaves it.
    std::strncpy(info.compile_time, verInfo.compile_time.c_str(), sizeof info.compile_time - 1);
    info.room_type = static_cast<unsigned char>(verInfo.room_type & 0xff);
    return true;
}
