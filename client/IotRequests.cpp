// The login sequence, the cached definition lists and one method per
// request number of the request service; the exchange itself is in
// IotClient.cpp.
#include "IotClient.h"

#include <exception>
#include <string>

#include "ExchangeTexts.h"

namespace Iot {

using namespace Detail;

template <class T>
int CIotClient::Request(int request, IObject* in, T* out, CErrorMsg* error, int recvTimeoutMs, size_t* answerBytes)
{
    if (out == nullptr)
        return Exchange(request, in, nullptr, error, recvTimeoutMs, false, answerBytes) == 0 ? 0 : -1;
    try {
        if constexpr (IsList<T>::value) {
            // The records are read straight into the caller's list; a
            // failure takes away what it appended.
            const size_t before = out->size();
            if (Exchange(request, in, out, error, recvTimeoutMs, false, answerBytes) != 0) {
                out->erase(out->begin() + static_cast<std::ptrdiff_t>(before), out->end());
                return -1;
            }
        } else {
            // A record is read into a copy (the members that the answer
            // lacks keep the caller's values) and moved over on success.
            T answer(*out);
            if (Exchange(request, in, &answer, error, recvTimeoutMs, false, answerBytes) != 0)
                return -1;
            *out = std::move(answer);
        }
    } catch (const std::exception& e) {
        if (error != nullptr) {
            error->SetCode(kTransportError);
            error->SetMsg(std::string(kIot) + kBadText + ": " + e.what());
        }
        return -1;
    }
    return 0;
}

// ---- the lists' figures ---------------------------------------------------------

namespace {
constexpr int kRecv = kRequestRecvTimeoutMs;

// The list that request 202 reads with `param`, when it reads one whole.
bool IsAllRawDevices(const SGetDevParam* param)
{
    return param == nullptr || (param->intf_id == 0 && param->only_unused == 0);
}

EListRoom RoomBy(const SListFigures& figures)
{
    if (figures.records >= kMaxListElements)
        return EListRoom::Full;
    if (figures.bytes > kMaxRequestAnswer - kListAnswerReserve)
        return EListRoom::AnswerFull;
    return EListRoom::Room;
}
} // namespace

template <class T>
int CIotClient::ReadHostList(const SHostList& list, int request, IObject* in, T* out, CErrorMsg* error)
{
    if (out == nullptr)
        return Request(request, in, out, error, kRecv);
    const size_t before = out->size();
    size_t bytes = 0;
    if (Request(request, in, out, error, kRecv, &bytes) != 0)
        return -1;
    const std::lock_guard<std::mutex> lock(listsLock);
    lists[list] = SListFigures{out->size() - before, bytes, false};
    return 0;
}

void CIotClient::CountListChange(const SHostList& list, long records)
{
    const std::lock_guard<std::mutex> lock(listsLock);
    const auto it = lists.find(list);
    if (it == lists.end())
        return; // read whole before the next add
    SListFigures& figures = it->second;
    figures.changed = true;
    if (records >= 0) {
        figures.records += static_cast<size_t>(records);
        figures.bytes += static_cast<size_t>(records) * kMaxAddedRecordBytes;
    } else {
        const auto gone = static_cast<size_t>(-records);
        figures.records = figures.records > gone ? figures.records - gone : 0;
    }
}

std::optional<SListFigures> CIotClient::ListFigures(const SHostList& list) const
{
    const std::lock_guard<std::mutex> lock(listsLock);
    const auto it = lists.find(list);
    if (it == lists.end())
        return std::nullopt;
    return it->second;
}

int CIotClient::ReadHostListAgain(const SHostList& list, bool whole, CErrorMsg* error)
{
    // Each list as the windows read it, into a list of its own (the
    // windows point into the module cache).
    auto read = [&](int request, IObject* in, auto records) {
        if (whole)
            return ReadHostList(list, request, in, &records, error);
        size_t bytes = 0;
        if (Exchange(request, in, nullptr, error, kRecv, false, &bytes) != 0)
            return -1;
        const std::lock_guard<std::mutex> lock(listsLock);
        SListFigures& figures = lists[list];
        figures.bytes = bytes;
        figures.changed = false;
        return 0;
    };
    switch (list.kind) {
    case EHostList::RawDevices: {
        SGetDevParam param;
        param.SetIntfId(0);
        param.SetOnlyUnused(0);
        return read(202, &param, ListResDevDB());
    }
    case EHostList::Modules:
        return read(103, nullptr, ListResIntfDB());
    case EHostList::Areas:
        return read(310, nullptr, ListResAreaDB());
    case EHostList::AppDevices:
        return read(305, nullptr, ListResDevUiDB());
    case EHostList::LinkRules: {
        SResDevUiPropDB prop;
        prop.SetUiDevId(list.uiDevId);
        prop.SetUiPropId(list.uiPropId);
        return read(320, &prop, ListViewUiLinkDB());
    }
    case EHostList::Phones:
        return read(517, nullptr, ListResPhoneDB());
    }
    return -1;
}

EListRoom CIotClient::ListRoom(const SHostList& list, CErrorMsg* error)
{
    // A list not read yet is read whole. The records that the client
    // counts on stay exact; bytes counted on past the margin are measured
    // again on the host's answer, without reading the records.
    const std::optional<SListFigures> known = ListFigures(list);
    const bool measure = known && known->changed && RoomBy(*known) == EListRoom::AnswerFull;
    if (!known || measure) {
        if (ReadHostListAgain(list, !known, error) != 0)
            return EListRoom::ReadFailed;
    }
    const std::optional<SListFigures> figures = ListFigures(list);
    return figures ? RoomBy(*figures) : EListRoom::ReadFailed;
}

int CIotClient::Init(std::string ver, CErrorMsg* error)
{
    SClientVer clientVer;
    clientVer.SetVer(std::move(ver));
    if (Request(101, &clientVer, &intfTypes, error, kRequestRecvTimeoutMs) != 0)
        return -1;
    if (Request(201, nullptr, &devTypes, error, kRequestRecvTimeoutMs) != 0)
        return -1;
    if (Request(212, nullptr, &devTypeMfs, error, kRequestRecvTimeoutMs) != 0)
        return -1;
    if (ReadHostList({EHostList::Modules}, 103, nullptr, &intfs, error) != 0)
        return -1;
    if (Request(300, nullptr, &uiDevTypes, error, kRequestRecvTimeoutMs) != 0)
        return -1;
    return 0;
}

ListDefDevTypeMfDB CIotClient::GetDevTypeMfList(int devType) const
{
    ListDefDevTypeMfDB result;
    for (const SDefDevTypeMfDB& model : devTypeMfs)
        if (devType == 0 || model.dev_type == devType)
            result.push_back(model);
    return result;
}

int CIotClient::GetUiDevTypeDevType(int uiDevType) const
{
    for (const SDefUiDevTypeDB& type : uiDevTypes)
        if (type.ui_dev_type == uiDevType)
            return type.dev_type;
    return 0;
}

// ---- request methods ----------------------------------------------------------

#define TARN_PLAIN(request, in, ms) (Exchange(request, in, nullptr, error, ms, false) == 0 ? 0 : -1)

int CIotClient::GetHostIpInfo(SIpInfo* info, CErrorMsg* error)
{
    return Request(1, nullptr, info, error, kRecv);
}
int CIotClient::GetHostTime(SDateTimeUi* time, CErrorMsg* error)
{
    return Request(3, nullptr, time, error, kRecv);
}
int CIotClient::SetHostTime(SDateTimeUi* time, CErrorMsg* error)
{
    return TARN_PLAIN(4, time, kRecv);
}
int CIotClient::GetHostVerInfo(SVerInfo* info, CErrorMsg* error)
{
    return Request(5, nullptr, info, error, kRecv);
}

int CIotClient::EnableHwClock(CErrorMsg* error)
{
    SDateTimeUi now;
    now.SetDateTime(CDateTime::Now());
    return TARN_PLAIN(7, &now, 25000);
}

int CIotClient::SetHostType(int hostType, CErrorMsg* error)
{
    SVerInfo info;
    info.SetRoomType(hostType);
    return TARN_PLAIN(8, &info, kRecv);
}

int CIotClient::RebootHost(CErrorMsg* error)
{
    return TARN_PLAIN(10, nullptr, kRecv);
}
int CIotClient::SetLogLevel(SLogLevel* level, CErrorMsg* error)
{
    return TARN_PLAIN(11, level, kRecv);
}
int CIotClient::SearchIntf(SType* type, ListIntfSearch* found, CErrorMsg* error)
{
    return Request(102, type, found, error, kRecv);
}

int CIotClient::AddIntf(SResIntfDB* intf, CErrorMsg* error)
{
    // The host answers the module as it stored it (with its new intf_id);
    // without a readable answer nothing is taken over or cached.
    SResIntfDB answer;
    try {
        if (Exchange(104, intf, &answer, error, 7000, true) != 0)
            return -1;
        // An answer that does not carry the id the host gave the new module
        // ({} or null among them) says nothing was stored.
        if (!answer.IsModified("intf_id") || answer.intf_id == 0) {
            if (error != nullptr) {
                error->SetCode(kTransportError);
                error->SetMsg(std::string(kIot) + kBadText + ": " + kNoIntfId);
            }
            return -1;
        }
        intfs.push_back(answer);
        CountListChange({EHostList::Modules}, 1);
        if (intf != nullptr)
            *intf = std::move(answer);
    } catch (const std::exception& e) {
        if (error != nullptr) {
            error->SetCode(kTransportError);
            error->SetMsg(std::string(kIot) + kBadText + ": " + e.what());
        }
        return -1;
    }
    return 0;
}

int CIotClient::SetIntfAddr(SIntfSearch* intf, CErrorMsg* error)
{
    return TARN_PLAIN(105, intf, kRecv);
}
int CIotClient::SetIntfSn(SIntfSearch* intf, CErrorMsg* error)
{
    return TARN_PLAIN(106, intf, kRecv);
}

int CIotClient::ModIntf(SResIntfDB* intf, CErrorMsg* error)
{
    if (TARN_PLAIN(107, intf, 5000) != 0)
        return -1;
    if (intf == nullptr)
        return 0;
    for (SResIntfDB& cached : intfs) {
        if (cached.intf_id == intf->intf_id) {
            cached = *intf;
            break;
        }
    }
    return 0;
}

int CIotClient::DelIntf(SResIntfDB* intf, CErrorMsg* error)
{
    if (TARN_PLAIN(108, intf, kRecv) != 0)
        return -1;
    CountListChange({EHostList::Modules}, -1);
    if (intf == nullptr)
        return 0;
    for (auto it = intfs.begin(); it != intfs.end(); ++it) {
        if (it->intf_id == intf->intf_id) {
            intfs.erase(it);
            break;
        }
    }
    return 0;
}

int CIotClient::SetIntfTime(SIntfTimeUi* time, CErrorMsg* error)
{
    return TARN_PLAIN(109, time, kRecv);
}
int CIotClient::GetIntfTime(SIntfTimeUi* time, CErrorMsg* error)
{
    return Request(110, time, time, error, kRecv);
}
int CIotClient::SetBitRate(SBitRateUi* rate, CErrorMsg* error)
{
    return TARN_PLAIN(111, rate, kRecv);
}
int CIotClient::GetBitRate(SBitRateUi* rate, CErrorMsg* error)
{
    return Request(112, rate, rate, error, kRecv);
}
int CIotClient::SwitchIntfMode(SIntfSearch* intf, CErrorMsg* error)
{
    return TARN_PLAIN(118, intf, kRecv);
}

int CIotClient::GetDevList(SGetDevParam* param, ListResDevDB* devs, CErrorMsg* error)
{
    if (IsAllRawDevices(param))
        return ReadHostList({EHostList::RawDevices}, 202, param, devs, error);
    return Request(202, param, devs, error, kRecv);
}
int CIotClient::AddDev(SResDevDB* dev, CErrorMsg* error)
{
    if (Request(203, dev, dev, error, kRecv) != 0)
        return -1;
    CountListChange({EHostList::RawDevices}, 1);
    return 0;
}
int CIotClient::ModDev(SResDevDB* dev, CErrorMsg* error)
{
    return Request(204, dev, dev, error, kRecv);
}
int CIotClient::DelDev(SResDevDB* dev, CErrorMsg* error)
{
    if (Request(205, dev, dev, error, kRecv) != 0)
        return -1;
    CountListChange({EHostList::RawDevices}, -1);
    return 0;
}

int CIotClient::GetDevPropList(int devId, ListDefPropDB* props, CErrorMsg* error)
{
    SResDevDB dev;
    dev.SetDevId(devId);
    return Request(206, &dev, props, error, kRecv);
}

int CIotClient::GetPropParamList(int devId, int propId, ListDefPropParamDB* params, CErrorMsg* error)
{
    SReadProp prop;
    prop.SetDevId(devId);
    prop.SetPropId(propId);
    return Request(207, &prop, params, error, kRecv);
}

int CIotClient::ReadDevProp(SReadProp* prop, SPropValue* value, CErrorMsg* error)
{
    return Request(208, prop, value, error, kRecv);
}
int CIotClient::WriteDevProp(SWriteProp* prop, CErrorMsg* error)
{
    return TARN_PLAIN(209, prop, kRecv);
}
int CIotClient::EnablePolling(SEnable* enable, CErrorMsg* error)
{
    return TARN_PLAIN(213, enable, kRecv);
}

int CIotClient::AddUiDev(SAddUiDev* add, SResDevUiDB* dev, CErrorMsg* error)
{
    if (Request(301, add, dev, error, kRecv) != 0)
        return -1;
    CountListChange({EHostList::AppDevices}, 1);
    return 0;
}
int CIotClient::GetUiDevTypeListByDev(SResDevDB* dev, ListDefUiDevTypeDB* types, CErrorMsg* error)
{
    return Request(302, dev, types, error, kRecv);
}
int CIotClient::ModUiDev(SResDevUiDB* dev, CErrorMsg* error)
{
    return TARN_PLAIN(303, dev, kRecv);
}
int CIotClient::DelUiDev(SResDevUiDB* dev, CErrorMsg* error)
{
    if (TARN_PLAIN(304, dev, kRecv) != 0)
        return -1;
    CountListChange({EHostList::AppDevices}, -1);
    return 0;
}
int CIotClient::GetUiDevList(ListResDevUiDB* devs, CErrorMsg* error)
{
    return ReadHostList({EHostList::AppDevices}, 305, nullptr, devs, error);
}
int CIotClient::GetUiPropList(SResDevUiDB* dev, ListUiProp* props, CErrorMsg* error)
{
    return Request(306, dev, props, error, kRecv);
}
int CIotClient::AddArea(SResAreaDB* area, CErrorMsg* error)
{
    if (Request(307, area, area, error, kRecv) != 0)
        return -1;
    CountListChange({EHostList::Areas}, 1);
    return 0;
}
int CIotClient::ModArea(SResAreaDB* area, CErrorMsg* error)
{
    return Request(308, area, area, error, kRecv);
}
int CIotClient::DelArea(SResAreaDB* area, CErrorMsg* error)
{
    if (TARN_PLAIN(309, area, kRecv) != 0)
        return -1;
    CountListChange({EHostList::Areas}, -1);
    return 0;
}
int CIotClient::GetAreaList(ListResAreaDB* areas, CErrorMsg* error)
{
    return ReadHostList({EHostList::Areas}, 310, nullptr, areas, error);
}
int CIotClient::GetUiPropParamList(SResDevUiPropDB* prop, ListDefPropParamDB* params, CErrorMsg* error)
{
    return Request(311, prop, params, error, kRecv);
}
int CIotClient::ReadUiProp(SReadUiProp* prop, SPropValue* value, CErrorMsg* error)
{
    return Request(312, prop, value, error, kRecv);
}
int CIotClient::WriteUiProp(SWriteUiProp* prop, CErrorMsg* error)
{
    return TARN_PLAIN(313, prop, kRecv);
}
int CIotClient::GetUiPropValueList(SResDevUiDB* dev, ListUiPropValue* values, CErrorMsg* error)
{
    return Request(314, dev, values, error, kRecv);
}
int CIotClient::GetLinkList(SResDevUiPropDB* prop, ListViewUiLinkDB* links, CErrorMsg* error)
{
    if (prop == nullptr || links == nullptr)
        return Request(320, prop, links, error, kRecv);
    return ReadHostList(LinkRulesOf(prop->ui_dev_id, prop->ui_prop_id), 320, prop, links, error);
}
int CIotClient::AddLink(SAddLinkUi* link, CErrorMsg* error)
{
    if (TARN_PLAIN(321, link, kRecv) != 0)
        return -1;
    if (link != nullptr)
        CountListChange(LinkRulesOf(link->ui_dev_id, link->ui_prop_id), 1);
    return 0;
}
int CIotClient::DelLink(SResLinkDB* link, CErrorMsg* error)
{
    if (TARN_PLAIN(323, link, kRecv) != 0)
        return -1;
    // The rule's id names no property: every property's rules are read
    // again before the next add to them.
    const std::lock_guard<std::mutex> lock(listsLock);
    std::erase_if(lists, [](const auto& entry) { return entry.first.kind == EHostList::LinkRules; });
    return 0;
}
int CIotClient::ModUiProp(SResDevUiPropDB* prop, CErrorMsg* error)
{
    return TARN_PLAIN(325, prop, kRecv);
}
int CIotClient::GetUiDevByDev(SResDevDB* dev, ListUiDevByDevRet* devs, CErrorMsg* error)
{
    return Request(327, dev, devs, error, kRecv);
}
int CIotClient::GetAiTrans(SResDevUiDB* dev, SResAiTransDB* trans, CErrorMsg* error)
{
    return Request(328, dev, trans, error, kRecv);
}
int CIotClient::SetAiTrans(SResAiTransDB* trans, CErrorMsg* error)
{
    return TARN_PLAIN(329, trans, kRecv);
}
int CIotClient::GetDiTrans(SResDevUiDB* dev, SResDiTransDB* trans, CErrorMsg* error)
{
    return Request(330, dev, trans, error, kRecv);
}
int CIotClient::SetDiTrans(SResDiTransDB* trans, CErrorMsg* error)
{
    return TARN_PLAIN(331, trans, kRecv);
}
int CIotClient::SetPlace(SPlaceUi* place, CErrorMsg* error)
{
    return TARN_PLAIN(501, place, kRecv);
}
int CIotClient::GetPlace(SPlaceUi* request, SPlaceUi* place, CErrorMsg* error)
{
    return Request(502, request, place, error, kRecv);
}
int CIotClient::GetPhoneList(ListResPhoneDB* phones, CErrorMsg* error)
{
    return ReadHostList({EHostList::Phones}, 517, nullptr, phones, error);
}
int CIotClient::OpPhone(SOpPhoneParam* param, CErrorMsg* error)
{
    if (TARN_PLAIN(518, param, kRecv) != 0)
        return -1;
    // op_type 0 adds the numbers, 1 removes them.
    if (param != nullptr && (param->op_type == 0 || param->op_type == 1)) {
        const auto count = static_cast<long>(param->phones.size());
        CountListChange({EHostList::Phones}, param->op_type == 0 ? count : -count);
    }
    return 0;
}
int CIotClient::GetCurrentAlarmList(ListCurrentAlarm* alarms, CErrorMsg* error)
{
    return Request(519, nullptr, alarms, error, kRecv);
}
int CIotClient::ConfirmAlarm(SConfirmAlarmParam* param, CErrorMsg* error)
{
    return TARN_PLAIN(520, param, kRecv);
}

int CIotClient::GetDbVersion(std::string* version, CErrorMsg* error)
{
    SSysParamDB request;
    request.SetParamKey("DB_VER");
    SSysParamDB answer;
    if (Request(522, &request, &answer, error, kRecv) != 0)
        return -1;
    if (version != nullptr)
        *version = std::move(answer.param_value);
    return 0;
}

int CIotClient::ResetDriverService(CErrorMsg* error)
{
    return TARN_PLAIN(903, nullptr, kRecv);
}
int CIotClient::ExecSql(SSql* sql, CErrorMsg* error)
{
    return TARN_PLAIN(904, sql, kRecv);
}

#undef TARN_PLAIN

} // namespace Iot
