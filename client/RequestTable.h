// The requests of the host's request service, one descriptor each: its
// number, its method's name, the receive time-out of its answer, and the
// host list that it reads or changes and how. The request methods of
// CIotClient take their number and time-out from here, the figures of the
// lists follow a change by the descriptor of the request that made it (so
// an add can never be sent uncounted), and the list room reads each list
// with the request that the table names for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>

namespace Iot {

// The host's lists that the client adds records to.
enum class EHostList { RawDevices, Modules, Areas, AppDevices, LinkRules, Phones };

// The request numbers. The five of the login sequence (Init) are named
// after what they read.
enum class ERequest : int32_t {
    GetHostIpInfo = 1,
    GetHostTime = 3,
    SetHostTime = 4,
    GetHostVerInfo = 5,
    EnableHwClock = 7,
    SetHostType = 8,
    RebootHost = 10,
    SetLogLevel = 11,
    InitIntfTypes = 101,
    SearchIntf = 102,
    InitIntfs = 103,
    AddIntf = 104,
    SetIntfAddr = 105,
    SetIntfSn = 106,
    ModIntf = 107,
    DelIntf = 108,
    SetIntfTime = 109,
    GetIntfTime = 110,
    SetBitRate = 111,
    GetBitRate = 112,
    SwitchIntfMode = 118,
    InitDevTypes = 201,
    GetDevList = 202,
    AddDev = 203,
    ModDev = 204,
    DelDev = 205,
    GetDevPropList = 206,
    GetPropParamList = 207,
    ReadDevProp = 208,
    WriteDevProp = 209,
    InitDevTypeMfs = 212,
    EnablePolling = 213,
    InitUiDevTypes = 300,
    AddUiDev = 301,
    GetUiDevTypeListByDev = 302,
    ModUiDev = 303,
    DelUiDev = 304,
    GetUiDevList = 305,
    GetUiPropList = 306,
    AddArea = 307,
    ModArea = 308,
    DelArea = 309,
    GetAreaList = 310,
    GetUiPropParamList = 311,
    ReadUiProp = 312,
    WriteUiProp = 313,
    GetUiPropValueList = 314,
    GetLinkList = 320,
    AddLink = 321,
    DelLink = 323,
    ModUiProp = 325,
    GetUiDevByDev = 327,
    GetAiTrans = 328,
    SetAiTrans = 329,
    GetDiTrans = 330,
    SetDiTrans = 331,
    SetPlace = 501,
    GetPlace = 502,
    GetPhoneList = 517,
    OpPhone = 518,
    GetCurrentAlarmList = 519,
    ConfirmAlarm = 520,
    GetDbVersion = 522,
    ResetDriverService = 903,
    ExecSql = 904,
};

// Receive time-outs of the answers (the time the host may take before and
// within its answer, per receive). Every request has kRequestRecvTimeoutMs
// but these three: enabling the hardware clock takes the host up to 25 s,
// adding a module 7 s (it asks the module on its bus), changing one 5 s.
constexpr int kRequestRecvTimeoutMs = 4000;
constexpr int kHwClockRecvTimeoutMs = 25000;
constexpr int kAddIntfRecvTimeoutMs = 7000;
constexpr int kModIntfRecvTimeoutMs = 5000;

// How a request touches its list, once the host has accepted it (result
// 0, whether or not its answer could be read: the host did the change).
enum class EListUse {
    None,
    Reads, // its answer is the whole list (request 202 with intf_id 0 and only_unused 0)
    AddsOne, // one record more
    DeletesOne, // one record less
    AddsOrDeletes, // each number of the request: op_type 0 adds them, 1 deletes them
    Forgets, // changes a list that the request does not name: each of the kind is read again
};

struct SRequestInfo {
    constexpr SRequestInfo(ERequest request, const char* name, int recvTimeoutMs = kRequestRecvTimeoutMs)
        : request(request), name(name), recvTimeoutMs(recvTimeoutMs)
    {
    }
    constexpr SRequestInfo(ERequest request, const char* name, int recvTimeoutMs, EListUse use, EHostList list)
        : request(request), name(name), recvTimeoutMs(recvTimeoutMs), use(use), list(list)
    {
    }

    ERequest request{};
    const char* name = "";
    int recvTimeoutMs = kRequestRecvTimeoutMs;
    EListUse use = EListUse::None;
    // The list's kind, when the request reads or changes one. A linkage
    // rule's list is the source property that the request's record names.
    std::optional<EHostList> list;

    constexpr int32_t Number() const { return static_cast<int32_t>(request); }
};

inline constexpr SRequestInfo kRequests[] = {
    {ERequest::GetHostIpInfo, "GetHostIpInfo"},
    {ERequest::GetHostTime, "GetHostTime"},
    {ERequest::SetHostTime, "SetHostTime"},
    {ERequest::GetHostVerInfo, "GetHostVerInfo"},
    {ERequest::EnableHwClock, "EnableHwClock", kHwClockRecvTimeoutMs},
    {ERequest::SetHostType, "SetHostType"},
    {ERequest::RebootHost, "RebootHost"},
    {ERequest::SetLogLevel, "SetLogLevel"},
    {ERequest::InitIntfTypes, "Init: module types"},
    {ERequest::SearchIntf, "SearchIntf"},
    {ERequest::InitIntfs, "Init: modules", kRequestRecvTimeoutMs, EListUse::Reads, EHostList::Modules},
    {ERequest::AddIntf, "AddIntf", kAddIntfRecvTimeoutMs, EListUse::AddsOne, EHostList::Modules},
    {ERequest::SetIntfAddr, "SetIntfAddr"},
    {ERequest::SetIntfSn, "SetIntfSn"},
    {ERequest::ModIntf, "ModIntf", kModIntfRecvTimeoutMs},
    {ERequest::DelIntf, "DelIntf", kRequestRecvTimeoutMs, EListUse::DeletesOne, EHostList::Modules},
    {ERequest::SetIntfTime, "SetIntfTime"},
    {ERequest::GetIntfTime, "GetIntfTime"},
    {ERequest::SetBitRate, "SetBitRate"},
    {ERequest::GetBitRate, "GetBitRate"},
    {ERequest::SwitchIntfMode, "SwitchIntfMode"},
    {ERequest::InitDevTypes, "Init: raw-device types"},
    {ERequest::GetDevList, "GetDevList", kRequestRecvTimeoutMs, EListUse::Reads, EHostList::RawDevices},
    {ERequest::AddDev, "AddDev", kRequestRecvTimeoutMs, EListUse::AddsOne, EHostList::RawDevices},
    {ERequest::ModDev, "ModDev"},
    {ERequest::DelDev, "DelDev", kRequestRecvTimeoutMs, EListUse::DeletesOne, EHostList::RawDevices},
    {ERequest::GetDevPropList, "GetDevPropList"},
    {ERequest::GetPropParamList, "GetPropParamList"},
    {ERequest::ReadDevProp, "ReadDevProp"},
    {ERequest::WriteDevProp, "WriteDevProp"},
    {ERequest::InitDevTypeMfs, "Init: maker models"},
    {ERequest::EnablePolling, "EnablePolling"},
    {ERequest::InitUiDevTypes, "Init: application-device types"},
    {ERequest::AddUiDev, "AddUiDev", kRequestRecvTimeoutMs, EListUse::AddsOne, EHostList::AppDevices},
    {ERequest::GetUiDevTypeListByDev, "GetUiDevTypeListByDev"},
    {ERequest::ModUiDev, "ModUiDev"},
    {ERequest::DelUiDev, "DelUiDev", kRequestRecvTimeoutMs, EListUse::DeletesOne, EHostList::AppDevices},
    {ERequest::GetUiDevList, "GetUiDevList", kRequestRecvTimeoutMs, EListUse::Reads, EHostList::AppDevices},
    {ERequest::GetUiPropList, "GetUiPropList"},
    {ERequest::AddArea, "AddArea", kRequestRecvTimeoutMs, EListUse::AddsOne, EHostList::Areas},
    {ERequest::ModArea, "ModArea"},
    {ERequest::DelArea, "DelArea", kRequestRecvTimeoutMs, EListUse::DeletesOne, EHostList::Areas},
    {ERequest::GetAreaList, "GetAreaList", kRequestRecvTimeoutMs, EListUse::Reads, EHostList::Areas},
    {ERequest::GetUiPropParamList, "GetUiPropParamList"},
    {ERequest::ReadUiProp, "ReadUiProp"},
    {ERequest::WriteUiProp, "WriteUiProp"},
    {ERequest::GetUiPropValueList, "GetUiPropValueList"},
    {ERequest::GetLinkList, "GetLinkList", kRequestRecvTimeoutMs, EListUse::Reads, EHostList::LinkRules},
    {ERequest::AddLink, "AddLink", kRequestRecvTimeoutMs, EListUse::AddsOne, EHostList::LinkRules},
    // A rule's id names no property.
    {ERequest::DelLink, "DelLink", kRequestRecvTimeoutMs, EListUse::Forgets, EHostList::LinkRules},
    {ERequest::ModUiProp, "ModUiProp"},
    {ERequest::GetUiDevByDev, "GetUiDevByDev"},
    {ERequest::GetAiTrans, "GetAiTrans"},
    {ERequest::SetAiTrans, "SetAiTrans"},
    {ERequest::GetDiTrans, "GetDiTrans"},
    {ERequest::SetDiTrans, "SetDiTrans"},
    {ERequest::SetPlace, "SetPlace"},
    {ERequest::GetPlace, "GetPlace"},
    {ERequest::GetPhoneList, "GetPhoneList", kRequestRecvTimeoutMs, EListUse::Reads, EHostList::Phones},
    {ERequest::OpPhone, "OpPhone", kRequestRecvTimeoutMs, EListUse::AddsOrDeletes, EHostList::Phones},
    {ERequest::GetCurrentAlarmList, "GetCurrentAlarmList"},
    {ERequest::ConfirmAlarm, "ConfirmAlarm"},
    {ERequest::GetDbVersion, "GetDbVersion"},
    {ERequest::ResetDriverService, "ResetDriverService"},
    {ERequest::ExecSql, "ExecSql"},
};

// The place of a request number in the table; the table's size for a
// number not in it.
constexpr size_t RequestIndex(int32_t number)
{
    size_t i = 0;
    while (i < std::size(kRequests) && kRequests[i].Number() != number)
        ++i;
    return i;
}

// The descriptor of a request number; null for a number not in the table.
inline const SRequestInfo* FindRequest(int32_t number)
{
    const size_t i = RequestIndex(number);
    return i < std::size(kRequests) ? &kRequests[i] : nullptr;
}

// The descriptor of a request; a request without one does not compile
// where it is looked up in a constant expression.
constexpr const SRequestInfo& RequestInfo(ERequest request)
{
    const size_t i = RequestIndex(static_cast<int32_t>(request));
    if (i == std::size(kRequests))
        throw "a request without a descriptor";
    return kRequests[i];
}

// The request that reads `list` whole: the one the windows read it with.
constexpr const SRequestInfo& ListReader(EHostList list)
{
    for (const SRequestInfo& info : kRequests)
        if (info.use == EListUse::Reads && info.list == list)
            return info;
    throw "a list without a reading request";
}

} // namespace Iot
