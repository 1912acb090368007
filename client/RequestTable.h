// The requests of the host's request service, one descriptor each: its
// number, its name, the receive time-out of its answer, the host list that
// it reads or changes and how, and whether its answer must carry a text.
// The request methods of CIotClient send each request as its descriptor
// says (the descriptor goes with it down to the exchange), the figures of
// the lists follow a change by that same descriptor (so an add can never be
// sent uncounted), and the list room reads each list with the request that
// the table names for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>

namespace Iot {

// The host's lists that the client adds records to.
enum class EHostList { RawDevices, Modules, Areas, AppDevices, LinkRules, Phones };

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
    Reads, // its answer is the whole list (GetDevList only with the body of EveryRawDevice, client/HostLists.h)
    AddsOne, // one record more
    DeletesOne, // one record less
    AddsOrDeletes, // each record of the body: op_type 0 adds them, 1 deletes them
    Forgets, // changes a list that the request does not name: each of the kind is read again
};

// What a success answer must hold: any answer (an empty one too), or a
// text (an answer without one is a failure with the read text).
enum class EAnswer { Any, Required };

// The requests, one row each: R(Name, number[, receive time-out[, list
// use, list kind[, answer]]]); what a row leaves out is
// kRequestRecvTimeoutMs, no list, and any answer. The five of the login
// sequence (Init) are named after what they read.
// clang-format off
#define TARN_REQUESTS(R) \
    R(GetHostIpInfo, 1) \
    R(GetHostTime, 3) \
    R(SetHostTime, 4) \
    R(GetHostVerInfo, 5) \
    R(EnableHwClock, 7, kHwClockRecvTimeoutMs) \
    R(SetHostType, 8) \
    R(RebootHost, 10) \
    R(SetLogLevel, 11) \
    R(InitIntfTypes, 101) \
    R(SearchIntf, 102) \
    R(InitIntfs, 103, kRequestRecvTimeoutMs, EListUse::Reads, EHostList::Modules) \
    R(AddIntf, 104, kAddIntfRecvTimeoutMs, EListUse::AddsOne, EHostList::Modules, EAnswer::Required) \
    R(SetIntfAddr, 105) \
    R(SetIntfSn, 106) \
    R(ModIntf, 107, kModIntfRecvTimeoutMs) \
    R(DelIntf, 108, kRequestRecvTimeoutMs, EListUse::DeletesOne, EHostList::Modules) \
    R(SetIntfTime, 109) \
    R(GetIntfTime, 110) \
    R(SetBitRate, 111) \
    R(GetBitRate, 112) \
    R(SwitchIntfMode, 118) \
    R(InitDevTypes, 201) \
    R(GetDevList, 202, kRequestRecvTimeoutMs, EListUse::Reads, EHostList::RawDevices) \
    R(AddDev, 203, kRequestRecvTimeoutMs, EListUse::AddsOne, EHostList::RawDevices) \
    R(ModDev, 204) \
    R(DelDev, 205, kRequestRecvTimeoutMs, EListUse::DeletesOne, EHostList::RawDevices) \
    R(GetDevPropList, 206) \
    R(GetPropParamList, 207) \
    R(ReadDevProp, 208) \
    R(WriteDevProp, 209) \
    R(InitDevTypeMfs, 212) \
    R(EnablePolling, 213) \
    R(InitUiDevTypes, 300) \
    R(AddUiDev, 301, kRequestRecvTimeoutMs, EListUse::AddsOne, EHostList::AppDevices) \
    R(GetUiDevTypeListByDev, 302) \
    R(ModUiDev, 303) \
    R(DelUiDev, 304, kRequestRecvTimeoutMs, EListUse::DeletesOne, EHostList::AppDevices) \
    R(GetUiDevList, 305, kRequestRecvTimeoutMs, EListUse::Reads, EHostList::AppDevices) \
    R(GetUiPropList, 306) \
    R(AddArea, 307, kRequestRecvTimeoutMs, EListUse::AddsOne, EHostList::Areas) \
    R(ModArea, 308) \
    R(DelArea, 309, kRequestRecvTimeoutMs, EListUse::DeletesOne, EHostList::Areas) \
    R(GetAreaList, 310, kRequestRecvTimeoutMs, EListUse::Reads, EHostList::Areas) \
    R(GetUiPropParamList, 311) \
    R(ReadUiProp, 312) \
    R(WriteUiProp, 313) \
    R(GetUiPropValueList, 314) \
    R(GetLinkList, 320, kRequestRecvTimeoutMs, EListUse::Reads, EHostList::LinkRules) \
    R(AddLink, 321, kRequestRecvTimeoutMs, EListUse::AddsOne, EHostList::LinkRules) \
    /* A rule's id names no property. */ \
    R(DelLink, 323, kRequestRecvTimeoutMs, EListUse::Forgets, EHostList::LinkRules) \
    R(ModUiProp, 325) \
    R(GetUiDevByDev, 327) \
    R(GetAiTrans, 328) \
    R(SetAiTrans, 329) \
    R(GetDiTrans, 330) \
    R(SetDiTrans, 331) \
    R(SetPlace, 501) \
    R(GetPlace, 502) \
    R(GetPhoneList, 517, kRequestRecvTimeoutMs, EListUse::Reads, EHostList::Phones) \
    R(OpPhone, 518, kRequestRecvTimeoutMs, EListUse::AddsOrDeletes, EHostList::Phones) \
    R(GetCurrentAlarmList, 519) \
    R(ConfirmAlarm, 520) \
    R(GetDbVersion, 522) \
    R(ResetDriverService, 903) \
    R(ExecSql, 904)
// clang-format on

#define TARN_REQUEST_ENUMERATOR(Name, number, ...) Name = number,
enum class ERequest : int32_t { TARN_REQUESTS(TARN_REQUEST_ENUMERATOR) };
#undef TARN_REQUEST_ENUMERATOR

struct SRequestInfo {
    constexpr SRequestInfo(ERequest request, const char* name, int recvTimeoutMs = kRequestRecvTimeoutMs,
                           EListUse use = EListUse::None, std::optional<EHostList> list = std::nullopt,
                           EAnswer answer = EAnswer::Any)
        : request(request), name(name), recvTimeoutMs(recvTimeoutMs), use(use), list(list), answer(answer)
    {
    }

    ERequest request{};
    const char* name = "";
    int recvTimeoutMs = kRequestRecvTimeoutMs;
    EListUse use = EListUse::None;
    // The list's kind, when the request reads or changes one. A linkage
    // rule's list is the source property that the request's record names.
    std::optional<EHostList> list;
    EAnswer answer = EAnswer::Any;

    constexpr int32_t Number() const { return static_cast<int32_t>(request); }
};

#define TARN_REQUEST_INFO(Name, number, ...) SRequestInfo{ERequest::Name, #Name __VA_OPT__(, ) __VA_ARGS__},
inline constexpr SRequestInfo kRequests[] = {TARN_REQUESTS(TARN_REQUEST_INFO)};
#undef TARN_REQUEST_INFO

namespace Detail {

// Whether no two rows share a number (the names are the enumerators').
constexpr bool EachNumberOnce()
{
    for (size_t i = 0; i < std::size(kRequests); ++i)
        for (size_t j = i + 1; j < std::size(kRequests); ++j)
            if (kRequests[i].Number() == kRequests[j].Number())
                return false;
    return true;
}

} // namespace Detail

static_assert(Detail::EachNumberOnce(), "two requests with one number");

// The descriptor of a request; a request without one does not compile
// where it is looked up in a constant expression.
constexpr const SRequestInfo& RequestInfo(ERequest request)
{
    for (const SRequestInfo& info : kRequests)
        if (info.request == request)
            return info;
    throw "a request without a descriptor";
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
