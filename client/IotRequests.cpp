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
int CIotClient::Request(const SRequestInfo& info, IObject* in, T* out, CErrorMsg* error, size_t* answerBytes)
{
    const int request = info.Number();
    const int recvTimeoutMs = info.recvTimeoutMs;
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

template <ERequest R, class T>
int CIotClient::Send(IObject* in, T* out, CErrorMsg* error)
{
    static constexpr const SRequestInfo& info = RequestInfo(R);
    return Request(info, in, out, error);
}

template <ERequest R>
int CIotClient::Send(IObject* in, CErrorMsg* error)
{
    static constexpr const SRequestInfo& info = RequestInfo(R);
    return Exchange(info.Number(), in, nullptr, error, info.recvTimeoutMs, false) == 0 ? 0 : -1;
}

// ---- the lists' figures ---------------------------------------------------------

namespace {

// Every list has the request that reads it.
static_assert(ListReader(EHostList::RawDevices).request == ERequest::GetDevList);
static_assert(ListReader(EHostList::Modules).request == ERequest::InitIntfs);
static_assert(ListReader(EHostList::Areas).request == ERequest::GetAreaList);
static_assert(ListReader(EHostList::AppDevices).request == ERequest::GetUiDevList);
static_assert(ListReader(EHostList::LinkRules).request == ERequest::GetLinkList);
static_assert(ListReader(EHostList::Phones).request == ERequest::GetPhoneList);

// The body of request 202 that reads every raw device, and whether a body
// asks for that.
SGetDevParam AllRawDevices()
{
    SGetDevParam param;
    param.SetIntfId(0);
    param.SetOnlyUnused(0);
    return param;
}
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

bool NearTheRecordCap(const SListFigures& figures)
{
    return figures.records + kListNearRecords >= kMaxListElements;
}
bool NearTheByteMargin(const SListFigures& figures)
{
    return figures.bytes + kListNearBytes > kMaxRequestAnswer - kListAnswerReserve;
}

// The list of `kind` that a change request's record names; none when it
// names none (a linkage rule's list is its source property's).
std::optional<SHostList> ListNamedBy(EHostList kind, const IObject* in)
{
    if (kind != EHostList::LinkRules)
        return SHostList{kind};
    if (const auto* rule = dynamic_cast<const SAddLinkUi*>(in))
        return LinkRulesOf(rule->ui_dev_id, rule->ui_prop_id);
    return std::nullopt;
}

// The records that an accepted change adds (> 0) or deletes (< 0); none
// when the request does not tell how many.
std::optional<long> RecordsChanged(EListUse use, const IObject* in)
{
    switch (use) {
    case EListUse::AddsOne:
        return 1;
    case EListUse::DeletesOne:
        return -1;
    case EListUse::AddsOrDeletes:
        if (const auto* op = dynamic_cast<const SOpPhoneParam*>(in)) {
            const auto count = static_cast<long>(op->phones.size());
            if (op->op_type == 0)
                return count;
            if (op->op_type == 1)
                return -count;
        }
        return std::nullopt;
    case EListUse::None:
    case EListUse::Reads:
    case EListUse::Forgets:
        break;
    }
    return std::nullopt;
}

} // namespace

void CIotClient::CountListChange(int request, const IObject* in)
{
    const SRequestInfo* info = FindRequest(request);
    if (info == nullptr || !info->list || info->use == EListUse::None || info->use == EListUse::Reads)
        return;
    const std::optional<SHostList> list = ListNamedBy(*info->list, in);
    const std::optional<long> records = RecordsChanged(info->use, in);
    const std::lock_guard<std::mutex> lock(listsLock);
    if (!list || !records) {
        // Lists that the change may have touched are read whole before
        // the next add to them.
        std::erase_if(lists, [&](const auto& entry) { return entry.first.kind == *info->list; });
        return;
    }
    const auto it = lists.find(*list);
    if (it == lists.end())
        return; // read whole before the next add
    SListFigures& figures = it->second;
    figures.changed = true;
    if (*records >= 0) {
        figures.records += static_cast<size_t>(*records);
        figures.bytes += static_cast<size_t>(*records) * kMaxAddedRecordBytes;
    } else {
        const auto gone = static_cast<size_t>(-*records);
        figures.records = figures.records > gone ? figures.records - gone : 0;
    }
}

bool CIotClient::RoomForChange(int request, const IObject* in, CErrorMsg& error)
{
    const SRequestInfo* info = FindRequest(request);
    if (info == nullptr || !info->list)
        return true;
    const std::optional<long> records = RecordsChanged(info->use, in);
    const std::optional<SHostList> list = ListNamedBy(*info->list, in);
    if (!records || *records <= 0 || !list)
        return true;
    switch (ListRoom(*list, &error)) {
    case EListRoom::Room:
        return true;
    case EListRoom::Full:
        error.SetCode(kListFullError);
        error.FormatMsg("%s%zu%s", kListFull.c_str(), kMaxListElements, kNoMoreAdds.c_str());
        return false;
    case EListRoom::AnswerFull:
        error.SetCode(kListAnswerFullError);
        error.FormatMsg("%s%zuMiB%s", kListAnswerFull.c_str(), kMaxRequestAnswer >> 20, kNoMoreAdds.c_str());
        return false;
    case EListRoom::ReadFailed:
        break;
    }
    return false;
}

template <class T>
int CIotClient::ReadHostList(const SHostList& list, IObject* in, T* out, CErrorMsg* error)
{
    static_assert(IsList<T>::value);
    const SRequestInfo& reader = ListReader(list.kind);
    size_t bytes = 0;
    const size_t before = out != nullptr ? out->size() : 0;
    if (Request(reader, in, out, error, &bytes) != 0)
        return -1;
    const std::lock_guard<std::mutex> lock(listsLock);
    if (out != nullptr) {
        lists[list] = SListFigures{out->size() - before, bytes, false, CActionDeadline::ActionNumber()};
    } else if (const auto it = lists.find(list); it != lists.end()) {
        it->second.bytes = bytes;
        it->second.changed = false;
        it->second.readInAction = CActionDeadline::ActionNumber();
    }
    return 0;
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
    // Each list with the body a window reads it with, into a list of its
    // own (the windows point into the module cache).
    auto read = [&](IObject* in, auto records) { return ReadHostList(list, in, whole ? &records : nullptr, error); };
    switch (list.kind) {
    case EHostList::RawDevices: {
        SGetDevParam param = AllRawDevices();
        return read(&param, ListResDevDB());
    }
    case EHostList::Modules:
        return read(nullptr, ListResIntfDB());
    case EHostList::Areas:
        return read(nullptr, ListResAreaDB());
    case EHostList::AppDevices:
        return read(nullptr, ListResDevUiDB());
    case EHostList::LinkRules: {
        SResDevUiPropDB prop;
        prop.SetUiDevId(list.uiDevId);
        prop.SetUiPropId(list.uiPropId);
        return read(&prop, ListViewUiLinkDB());
    }
    case EHostList::Phones:
        return read(nullptr, ListResPhoneDB());
    }
    return -1;
}

EListRoom CIotClient::ListRoom(const SHostList& list, CErrorMsg* error)
{
    // A list not read yet, or near the record cap, is read whole; near the
    // byte margin only its answer's length is measured. Either way once:
    // a list that the host sent in this same action, with no wait of the
    // operator and no change since (the window read it for this add), is
    // not read twice.
    const std::optional<SListFigures> known = ListFigures(list);
    const bool readNow = known && !known->changed && known->readInAction &&
                         known->readInAction == CActionDeadline::ActionNumber();
    const bool whole = !known || NearTheRecordCap(*known);
    if (!readNow && (whole || NearTheByteMargin(*known))) {
        if (ReadHostListAgain(list, whole, error) != 0)
            return EListRoom::ReadFailed;
    }
    const std::optional<SListFigures> figures = ListFigures(list);
    return figures ? RoomBy(*figures) : EListRoom::ReadFailed;
}

int CIotClient::Init(std::string ver, CErrorMsg* error)
{
    SClientVer clientVer;
    clientVer.SetVer(std::move(ver));
    if (Send<ERequest::InitIntfTypes>(&clientVer, &intfTypes, error) != 0)
        return -1;
    if (Send<ERequest::InitDevTypes>(nullptr, &devTypes, error) != 0)
        return -1;
    if (Send<ERequest::InitDevTypeMfs>(nullptr, &devTypeMfs, error) != 0)
        return -1;
    if (ReadHostList({EHostList::Modules}, nullptr, &intfs, error) != 0)
        return -1;
    if (Send<ERequest::InitUiDevTypes>(nullptr, &uiDevTypes, error) != 0)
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

int CIotClient::GetHostIpInfo(SIpInfo* info, CErrorMsg* error)
{
    return Send<ERequest::GetHostIpInfo>(nullptr, info, error);
}
int CIotClient::GetHostTime(SDateTimeUi* time, CErrorMsg* error)
{
    return Send<ERequest::GetHostTime>(nullptr, time, error);
}
int CIotClient::SetHostTime(SDateTimeUi* time, CErrorMsg* error)
{
    return Send<ERequest::SetHostTime>(time, error);
}
int CIotClient::GetHostVerInfo(SVerInfo* info, CErrorMsg* error)
{
    return Send<ERequest::GetHostVerInfo>(nullptr, info, error);
}

int CIotClient::EnableHwClock(CErrorMsg* error)
{
    SDateTimeUi now;
    now.SetDateTime(CDateTime::Now());
    return Send<ERequest::EnableHwClock>(&now, error);
}

int CIotClient::SetHostType(int hostType, CErrorMsg* error)
{
    SVerInfo info;
    info.SetRoomType(hostType);
    return Send<ERequest::SetHostType>(&info, error);
}

int CIotClient::RebootHost(CErrorMsg* error)
{
    return Send<ERequest::RebootHost>(nullptr, error);
}
int CIotClient::SetLogLevel(SLogLevel* level, CErrorMsg* error)
{
    return Send<ERequest::SetLogLevel>(level, error);
}
int CIotClient::SearchIntf(SType* type, ListIntfSearch* found, CErrorMsg* error)
{
    return Send<ERequest::SearchIntf>(type, found, error);
}

int CIotClient::AddIntf(SResIntfDB* intf, CErrorMsg* error)
{
    // The host answers the module as it stored it (with its new intf_id);
    // without a readable answer nothing is taken over or cached.
    SResIntfDB answer;
    try {
        constexpr const SRequestInfo& info = RequestInfo(ERequest::AddIntf);
        if (Exchange(info.Number(), intf, &answer, error, info.recvTimeoutMs, true) != 0)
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
    return Send<ERequest::SetIntfAddr>(intf, error);
}
int CIotClient::SetIntfSn(SIntfSearch* intf, CErrorMsg* error)
{
    return Send<ERequest::SetIntfSn>(intf, error);
}

int CIotClient::ModIntf(SResIntfDB* intf, CErrorMsg* error)
{
    if (Send<ERequest::ModIntf>(intf, error) != 0)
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
    if (Send<ERequest::DelIntf>(intf, error) != 0)
        return -1;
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
    return Send<ERequest::SetIntfTime>(time, error);
}
int CIotClient::GetIntfTime(SIntfTimeUi* time, CErrorMsg* error)
{
    return Send<ERequest::GetIntfTime>(time, time, error);
}
int CIotClient::SetBitRate(SBitRateUi* rate, CErrorMsg* error)
{
    return Send<ERequest::SetBitRate>(rate, error);
}
int CIotClient::GetBitRate(SBitRateUi* rate, CErrorMsg* error)
{
    return Send<ERequest::GetBitRate>(rate, rate, error);
}
int CIotClient::SwitchIntfMode(SIntfSearch* intf, CErrorMsg* error)
{
    return Send<ERequest::SwitchIntfMode>(intf, error);
}

int CIotClient::GetDevList(SGetDevParam* param, ListResDevDB* devs, CErrorMsg* error)
{
    if (IsAllRawDevices(param))
        return ReadHostList({EHostList::RawDevices}, param, devs, error);
    return Send<ERequest::GetDevList>(param, devs, error);
}
int CIotClient::AddDev(SResDevDB* dev, CErrorMsg* error)
{
    return Send<ERequest::AddDev>(dev, dev, error);
}
int CIotClient::ModDev(SResDevDB* dev, CErrorMsg* error)
{
    return Send<ERequest::ModDev>(dev, dev, error);
}
int CIotClient::DelDev(SResDevDB* dev, CErrorMsg* error)
{
    return Send<ERequest::DelDev>(dev, dev, error);
}

int CIotClient::GetDevPropList(int devId, ListDefPropDB* props, CErrorMsg* error)
{
    SResDevDB dev;
    dev.SetDevId(devId);
    return Send<ERequest::GetDevPropList>(&dev, props, error);
}

int CIotClient::GetPropParamList(int devId, int propId, ListDefPropParamDB* params, CErrorMsg* error)
{
    SReadProp prop;
    prop.SetDevId(devId);
    prop.SetPropId(propId);
    return Send<ERequest::GetPropParamList>(&prop, params, error);
}

int CIotClient::ReadDevProp(SReadProp* prop, SPropValue* value, CErrorMsg* error)
{
    return Send<ERequest::ReadDevProp>(prop, value, error);
}
int CIotClient::WriteDevProp(SWriteProp* prop, CErrorMsg* error)
{
    return Send<ERequest::WriteDevProp>(prop, error);
}
int CIotClient::EnablePolling(SEnable* enable, CErrorMsg* error)
{
    return Send<ERequest::EnablePolling>(enable, error);
}

int CIotClient::AddUiDev(SAddUiDev* add, SResDevUiDB* dev, CErrorMsg* error)
{
    return Send<ERequest::AddUiDev>(add, dev, error);
}
int CIotClient::GetUiDevTypeListByDev(SResDevDB* dev, ListDefUiDevTypeDB* types, CErrorMsg* error)
{
    return Send<ERequest::GetUiDevTypeListByDev>(dev, types, error);
}
int CIotClient::ModUiDev(SResDevUiDB* dev, CErrorMsg* error)
{
    return Send<ERequest::ModUiDev>(dev, error);
}
int CIotClient::DelUiDev(SResDevUiDB* dev, CErrorMsg* error)
{
    return Send<ERequest::DelUiDev>(dev, error);
}
int CIotClient::GetUiDevList(ListResDevUiDB* devs, CErrorMsg* error)
{
    return ReadHostList({EHostList::AppDevices}, nullptr, devs, error);
}
int CIotClient::GetUiPropList(SResDevUiDB* dev, ListUiProp* props, CErrorMsg* error)
{
    return Send<ERequest::GetUiPropList>(dev, props, error);
}
int CIotClient::AddArea(SResAreaDB* area, CErrorMsg* error)
{
    return Send<ERequest::AddArea>(area, area, error);
}
int CIotClient::ModArea(SResAreaDB* area, CErrorMsg* error)
{
    return Send<ERequest::ModArea>(area, area, error);
}
int CIotClient::DelArea(SResAreaDB* area, CErrorMsg* error)
{
    return Send<ERequest::DelArea>(area, error);
}
int CIotClient::GetAreaList(ListResAreaDB* areas, CErrorMsg* error)
{
    return ReadHostList({EHostList::Areas}, nullptr, areas, error);
}
int CIotClient::GetUiPropParamList(SResDevUiPropDB* prop, ListDefPropParamDB* params, CErrorMsg* error)
{
    return Send<ERequest::GetUiPropParamList>(prop, params, error);
}
int CIotClient::ReadUiProp(SReadUiProp* prop, SPropValue* value, CErrorMsg* error)
{
    return Send<ERequest::ReadUiProp>(prop, value, error);
}
int CIotClient::WriteUiProp(SWriteUiProp* prop, CErrorMsg* error)
{
    return Send<ERequest::WriteUiProp>(prop, error);
}
int CIotClient::GetUiPropValueList(SResDevUiDB* dev, ListUiPropValue* values, CErrorMsg* error)
{
    return Send<ERequest::GetUiPropValueList>(dev, values, error);
}
int CIotClient::GetLinkList(SResDevUiPropDB* prop, ListViewUiLinkDB* links, CErrorMsg* error)
{
    if (prop == nullptr || links == nullptr)
        return Send<ERequest::GetLinkList>(prop, links, error);
    return ReadHostList(LinkRulesOf(prop->ui_dev_id, prop->ui_prop_id), prop, links, error);
}
int CIotClient::AddLink(SAddLinkUi* link, CErrorMsg* error)
{
    return Send<ERequest::AddLink>(link, error);
}
int CIotClient::DelLink(SResLinkDB* link, CErrorMsg* error)
{
    return Send<ERequest::DelLink>(link, error);
}
int CIotClient::ModUiProp(SResDevUiPropDB* prop, CErrorMsg* error)
{
    return Send<ERequest::ModUiProp>(prop, error);
}
int CIotClient::GetUiDevByDev(SResDevDB* dev, ListUiDevByDevRet* devs, CErrorMsg* error)
{
    return Send<ERequest::GetUiDevByDev>(dev, devs, error);
}
int CIotClient::GetAiTrans(SResDevUiDB* dev, SResAiTransDB* trans, CErrorMsg* error)
{
    return Send<ERequest::GetAiTrans>(dev, trans, error);
}
int CIotClient::SetAiTrans(SResAiTransDB* trans, CErrorMsg* error)
{
    return Send<ERequest::SetAiTrans>(trans, error);
}
int CIotClient::GetDiTrans(SResDevUiDB* dev, SResDiTransDB* trans, CErrorMsg* error)
{
    return Send<ERequest::GetDiTrans>(dev, trans, error);
}
int CIotClient::SetDiTrans(SResDiTransDB* trans, CErrorMsg* error)
{
    return Send<ERequest::SetDiTrans>(trans, error);
}
int CIotClient::SetPlace(SPlaceUi* place, CErrorMsg* error)
{
    return Send<ERequest::SetPlace>(place, error);
}
int CIotClient::GetPlace(SPlaceUi* request, SPlaceUi* place, CErrorMsg* error)
{
    return Send<ERequest::GetPlace>(request, place, error);
}
int CIotClient::GetPhoneList(ListResPhoneDB* phones, CErrorMsg* error)
{
    return ReadHostList({EHostList::Phones}, nullptr, phones, error);
}
int CIotClient::OpPhone(SOpPhoneParam* param, CErrorMsg* error)
{
    return Send<ERequest::OpPhone>(param, error);
}
int CIotClient::GetCurrentAlarmList(ListCurrentAlarm* alarms, CErrorMsg* error)
{
    return Send<ERequest::GetCurrentAlarmList>(nullptr, alarms, error);
}
int CIotClient::ConfirmAlarm(SConfirmAlarmParam* param, CErrorMsg* error)
{
    return Send<ERequest::ConfirmAlarm>(param, error);
}

int CIotClient::GetDbVersion(std::string* version, CErrorMsg* error)
{
    SSysParamDB request;
    request.SetParamKey("DB_VER");
    SSysParamDB answer;
    if (Send<ERequest::GetDbVersion>(&request, &answer, error) != 0)
        return -1;
    if (version != nullptr)
        *version = std::move(answer.param_value);
    return 0;
}

int CIotClient::ResetDriverService(CErrorMsg* error)
{
    return Send<ERequest::ResetDriverService>(nullptr, error);
}
int CIotClient::ExecSql(SSql* sql, CErrorMsg* error)
{
    return Send<ERequest::ExecSql>(sql, error);
}

} // namespace Iot
