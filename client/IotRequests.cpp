// The login sequence, the cached definition lists, the lists' figures and
// one method per request of the request service (RequestTable.h); the
// exchange itself is in IotClient.cpp.
#include "IotClient.h"

#include <cstddef>
#include <exception>
#include <string>
#include <type_traits>

#include "ActionDeadline.h"
#include "CaughtFault.h"
#include "ListChange.h"
#include "NoRoom.h"
#include "WireTexts.h"

namespace Iot {

using namespace Detail;

namespace {

// A conversion error of an answer, or one that says nothing was done:
// code -1001 and the "<IOT>" text with `why`; without memory for that
// text, "<IOT>" alone.
int FailedReading(CErrorMsg* error, const char* why) noexcept
{
    // The caller may pass no error object; the result is then just the -1 below.
    if (error != nullptr) {
        error->SetCode(kTransportError);
        try {
            error->SetMsg(std::string(kIot) + kBadText + ": " + why);
        } catch (...) {
            error->error_msg = kIot; // short enough to need no memory
        }
    }
    return -1;
}

// Runs `step`, which sends a request, reads an answer or takes it over; an
// exception of any type (a conversion error, memory, the exchange
// observer) fails as FailRequestByCaught says.
template <class Step>
int Guarded(CErrorMsg* error, Step&& step)
{
    try {
        return step();
    } catch (...) {
        // The helper gets no exception argument, so it must run here, inside the handler, where
        // the caught exception is still current. A caller that passed no error object learns of
        // the failure from -1 alone.
        return error != nullptr ? FailRequestByCaught(*error) : -1;
    }
}

} // namespace

// The route shared by the typed Send calls, the list reads and CallForTest: check for room,
// exchange, read the answer, then count the change. The type of `out` picks how the answer is
// read: an IObject is handed to the exchange as it is, nullptr means that no answer is wanted, and
// a pointer to a record or list goes through ReadAnswer. Gives -1 on failure.
template <class Out>
int CIotClient::Request(const SRequestInfo& request, IObject* in, const SListChange& change, Out out, CErrorMsg* error,
                        size_t* answerBytes)
{
    // Stands in for a missing error object, so that the code below can use *error without testing
    // it; its text is dropped on return.
    CErrorMsg scratch;
    if (error == nullptr)
        error = &scratch;
    // One guard over every route: counting the list (an add without room
    // fails unsent, as does one whose count throws), the exchange (the
    // exchange observer, memory) and the answer's reading.
    bool accepted = false;
    // The result is held back instead of returned at once, because `accepted` has to be looked at
    // even when reading the answer failed.
    const int result = Guarded(error, [&] {
        // This check may itself send a request that reads the list. That inner read comes back
        // through this method with an empty change, which passes the check at once, so the nesting
        // ends there.
        if (!RoomForChange(change, *error))
            return -1;
        // Without an answer object (none, or a null one): 0 or -1.
        const auto bare = [&] { return Exchange(request, in, nullptr, *error, answerBytes, &accepted) == 0 ? 0 : -1; };
        // The choice falls at compile time, since ReadAnswer cannot be built for a plain IObject
        // or for nullptr. A typed pointer can still be null at run time and then takes the same
        // way as nullptr.
        if constexpr (std::is_same_v<Out, IObject*>)
            return Exchange(request, in, out, *error, answerBytes, &accepted);
        else if constexpr (std::is_null_pointer_v<Out>)
            return bare();
        else if (out != nullptr)
            return ReadAnswer(request, in, *out, *error, answerBytes, &accepted);
        else
            return bare();
    });
    // A change that the host accepted is counted, whatever became of its
    // answer.
    if (accepted && Guarded(error, [&] {
                        // If the counting throws, the call gives -1 even though the exchange
                        // succeeded.
                        CountListChange(change);
                        return 0;
                    }) != 0)
        return -1;
    return result;
}

// Takes the request as a run-time value, where Send takes it as a template argument. It shares the
// room check and the counting with the other requests.
int CIotClient::CallForTest(const SRequestInfo& request, IObject* in, IObject* out, CErrorMsg* error)
{
    return Request(request, in, ListChangeOf(request, in), out, error);
}

// Reads the answer into `out`, by one of two ways that depend on whether T is a list of records or
// a single record. When the exchange reports a failure, a list is cut back to its former length
// and a record stays as it was.
template <class T>
int CIotClient::ReadAnswer(const SRequestInfo& request, IObject* in, T& out, CErrorMsg& error, size_t* answerBytes,
                           bool* accepted)
{
    if constexpr (kIsRecordList<T>) {
        // The records are read straight into the caller's list; a failure
        // takes away what it appended.
        const size_t before = out.size();
        if (Exchange(request, in, &out, error, answerBytes, accepted) != 0) {
            out.erase(out.begin() + static_cast<std::ptrdiff_t>(before), out.end());
            return -1;
        }
    } else {
        // A record is read into a copy (the members that the answer lacks
        // keep the caller's values) and moved over on success.
        T answer(out);
        // The reader fills `answer`, not `out`, so an answer that breaks off halfway leaves no
        // half-filled record with the caller.
        CRecordTextReader<T> reader(answer);
        if (Exchange(request, in, &reader, error, answerBytes, accepted) != 0)
            return -1;
        // `in` and `out` may be the same object, as in AddDev or GetIntfTime. The request body
        // therefore stays unchanged until the exchange is over.
        out = std::move(answer);
    }
    return 0;
}

// Binds a request to its row of the table at compile time and works out from the body what the
// request does to a host list. `in` is nullptr for a request without a body.
template <ERequest R, class In, class Out>
int CIotClient::Send(In in, Out out, CErrorMsg* error)
{
    static constexpr const SRequestInfo& request = RequestInfo(R);
    // In is a pointer type or nullptr_t; the pointer is stripped so that the check sees the body
    // type itself. A request sent with an unsuitable body type does not compile.
    static_assert(TellsItsChange<std::remove_cv_t<std::remove_pointer_t<In>>>(request),
                  "the body of this request does not tell what it does to its list");
    return Request(request, in, ListChangeOf(request, in), out, error);
}

// For requests whose answer holds nothing the caller wants: nullptr as `out` leads to the route
// without an answer object, which gives 0 or -1.
template <ERequest R, class In>
int CIotClient::Send(In in, CErrorMsg* error)
{
    return Send<R>(in, nullptr, error);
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

// Judges whether one more record fits. The record cap is tested first, so a list that breaks both
// limits is reported as Full.
EListRoom RoomBy(const SListFigures& figures)
{
    // A list that holds exactly kMaxListElements is already full, because the question is about
    // adding another record.
    if (figures.records >= kMaxListElements)
        return EListRoom::Full;
    // The reserve is kept free below the largest answer; a length exactly at the remaining limit
    // still counts as room.
    if (figures.bytes > kMaxRequestAnswer - kListAnswerReserve)
        return EListRoom::AnswerFull;
    return EListRoom::Room;
}

bool NearTheRecordCap(const SListFigures& figures)
{
    // If the cap were 100 and the margin 4, 96 records would be near the cap and 95 would not.
    return figures.records + kListNearRecords >= kMaxListElements;
}
bool NearTheByteMargin(const SListFigures& figures)
{
    return figures.bytes + kListNearBytes > kMaxRequestAnswer - kListAnswerReserve;
}

} // namespace

// Brings the kept figures in line with a change that the host accepted. A change without a kind
// touches nothing, one that names only the kind drops the figures of that kind, and one that names
// the list adjusts its figures.
void CIotClient::CountListChange(const SListChange& change)
{
    if (!change.kind)
        return;
    const std::lock_guard<std::mutex> lock(listsLock);
    if (!change.list) {
        // Lists that the change may have touched are read whole before
        // the next add to them.
        std::erase_if(lists, [&](const auto& entry) { return entry.first.kind == *change.kind; });
        return;
    }
    const auto it = lists.find(*change.list);
    if (it == lists.end())
        return; // read whole before the next add
    SListFigures& figures = it->second;
    // Also set when the number of records stays the same. It stops ListRoom from relying on a read
    // made earlier in the same action, until the next read clears it.
    figures.changed = true;
    if (change.records >= 0) {
        figures.records += static_cast<size_t>(change.records);
        // The real length of the new records is not known here, so each is charged a fixed amount:
        // an add of 2 raises the figure by 2 * kMaxAddedRecordBytes. The next read replaces this
        // estimate with the measured length.
        figures.bytes += static_cast<size_t>(change.records) * kMaxAddedRecordBytes;
    } else {
        const auto gone = static_cast<size_t>(-change.records);
        // The count is unsigned and must not wrap: 2 records less 3 gives 0. The bytes are left as
        // they were, so after a removal the figure does not drop until the list is read again.
        figures.records = figures.records > gone ? figures.records - gone : 0;
    }
}

// Only an add to a named list needs room. Removals, changes that keep the count and changes
// without a named list pass without a request to the host.
bool CIotClient::RoomForChange(const SListChange& change, CErrorMsg& error)
{
    return !change.list || change.records <= 0 || HasRoom(*change.list, &error);
}

// Reads a list from the host and keeps its figures for later room checks. With a null `out` only
// the length of the answer is measured.
template <class T>
int CIotClient::ReadHostList(const SHostList& list, IObject* in, T* out, CErrorMsg* error)
{
    static_assert(kIsRecordList<T>);
    const SRequestInfo& reader = ListReader(list.kind);
    size_t bytes = 0;
    // The caller's list may already hold records, and only the appended ones belong to the host's
    // list: 5 before and 12 after give 7.
    const size_t before = out != nullptr ? out->size() : 0;
    // The exchange runs before listsLock is taken, so other threads can use the figures while this
    // one waits for the host.
    if (Request(reader, in, SListChange{}, out, error, &bytes) != 0) // a read changes no list
        return -1;
    const int kept = Guarded(error, [&] {
        const std::lock_guard<std::mutex> lock(listsLock);
        if (out != nullptr) {
            // A new map entry needs memory and may throw, which is why this step runs under
            // Guarded.
            lists[list] = SListFigures{out->size() - before, bytes, false, CActionDeadline::ActionNumber()};
        } else if (const auto it = lists.find(list); it != lists.end()) {
            // Without records to count, the counted number stays and only the length is renewed. A
            // list without an entry gets none, as its number of records is unknown.
            it->second.bytes = bytes;
            it->second.changed = false;
            it->second.readInAction = CActionDeadline::ActionNumber();
        }
        return 0;
    });
    // Figures that could not be kept fail the read, which leaves the
    // caller's list as it was.
    if (kept != 0 && out != nullptr)
        out->erase(out->begin() + static_cast<std::ptrdiff_t>(before), out->end());
    return kept;
}

// Hands out a copy made under the lock, so the caller can work with it after the lock is released.
// Empty means that the list has to be read whole.
std::optional<SListFigures> CIotClient::ListFigures(const SHostList& list) const
{
    const std::lock_guard<std::mutex> lock(listsLock);
    const auto it = lists.find(list);
    if (it == lists.end())
        return std::nullopt;
    return it->second;
}

// Refreshes the figures of a list when no caller wants its records. `whole` chooses between
// counting the records again and measuring only the answer's length.
int CIotClient::ReadHostListAgain(const SHostList& list, bool whole, CErrorMsg* error)
{
    // Each list with the body a window reads it with, into a list of its
    // own (the windows point into the module cache); making them may throw
    // (memory), which fails the read as a value.
    return Guarded(error, [&] {
        // `records` comes in by value as an empty list of the right type and is thrown away
        // afterwards. Its type also tells ReadHostList which T to use when the pointer is null.
        auto read = [&](IObject* in, auto records) {
            return ReadHostList(list, in, whole ? &records : nullptr, error);
        };
        switch (list.kind) {
        case EHostList::RawDevices: {
            SGetDevParam param = EveryRawDevice();
            return read(&param, ListResDevDB());
        }
        case EHostList::Modules:
            return read(nullptr, ListResIntfDB());
        case EHostList::Areas:
            return read(nullptr, ListResAreaDB());
        case EHostList::AppDevices:
            return read(nullptr, ListResDevUiDB());
        case EHostList::LinkRules: {
            // The rules are asked for one device and property, so the ids in the list's key have
            // to go back into the request body.
            SResDevUiPropDB prop;
            prop.SetUiDevId(list.uiDevId);
            prop.SetUiPropId(list.uiPropId);
            return read(&prop, ListViewUiLinkDB());
        }
        case EHostList::Phones:
            return read(nullptr, ListResPhoneDB());
        }
        // Reached only for a kind outside the cases above; `error` is not filled in then.
        return -1;
    });
}

// Tells whether the list can take another record, asking the host first when the kept figures are
// missing or close to a limit. Figures well below both limits are used as they stand, without a
// request.
EListRoom CIotClient::ListRoom(const SHostList& list, CErrorMsg* error)
{
    // A list not read yet, or near the record cap, is read whole; near the
    // byte margin only its answer's length is measured. Either way once:
    // a list that the host sent in this same action, with no wait of the
    // operator and no change since (the window read it for this add), is
    // not read twice.
    const std::optional<SListFigures> known = ListFigures(list);
    // The action number is also tested by itself, so that two empty ones do not pass as the same
    // action.
    const bool readNow =
        known && !known->changed && known->readInAction && known->readInAction == CActionDeadline::ActionNumber();
    const bool whole = !known || NearTheRecordCap(*known);
    // `whole` is true whenever `known` is empty, so the byte test is not reached without figures
    // to look at.
    if (!readNow && (whole || NearTheByteMargin(*known))) {
        if (ReadHostListAgain(list, whole, error) != 0)
            return EListRoom::ReadFailed;
    }
    // Fetched anew, since the read above has replaced the figures. The lock is not held in
    // between, so another thread's change may have dropped the entry; that counts as a failed
    // read.
    const std::optional<SListFigures> figures = ListFigures(list);
    return figures ? RoomBy(*figures) : EListRoom::ReadFailed;
}

bool CIotClient::HasRoom(const SHostList& list, CErrorMsg* error)
{
    const EListRoom room = ListRoom(list, error);
    if (room != EListRoom::Room && error != nullptr) {
        // Building the message may throw; Guarded turns that into an error, and the answer below
        // stays "no room".
        Guarded(error, [&] {
            SetNoRoomError(list.kind, room, error); // a failed read keeps its own error
            return 0;
        });
    }
    return room == EListRoom::Room;
}

// Loads the type lists and the modules after sending the client's version. It stops at the first
// failure, and lists read before that stay filled.
int CIotClient::Init(std::string ver, CErrorMsg* error)
{
    // Send has its own guard, but filling in the version happens before it and may throw as well.
    const int sent = Guarded(error, [&] {
        SClientVer clientVer;
        clientVer.SetVer(std::move(ver));
        return Send<ERequest::InitIntfTypes>(&clientVer, &intfTypes, error);
    });
    if (sent != 0)
        return -1;
    if (Send<ERequest::InitDevTypes>(nullptr, &devTypes, error) != 0)
        return -1;
    if (Send<ERequest::InitDevTypeMfs>(nullptr, &devTypeMfs, error) != 0)
        return -1;
    // The modules go through ReadHostList, unlike the type lists, because modules can be added
    // later and their figures are needed then.
    if (ReadHostList({EHostList::Modules}, nullptr, &intfs, error) != 0)
        return -1;
    if (Send<ERequest::InitUiDevTypes>(nullptr, &uiDevTypes, error) != 0)
        return -1;
    return 0;
}

// A devType of 0 selects every model; a type without models gives an empty list.
ListDefDevTypeMfDB CIotClient::GetDevTypeMfList(int devType) const
{
    ListDefDevTypeMfDB result;
    for (const SDefDevTypeMfDB& model : devTypeMfs)
        if (devType == 0 || model.dev_type == devType)
            result.push_back(model);
    return result;
}

// The first match counts, and 0 stands for an unknown type. Passed on to GetDevTypeMfList, that 0
// would select every model.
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
    // The body is built before Send's own guard begins, so a throw from it has to be caught here.
    // The methods below that build their own body do the same.
    return Guarded(error, [&] {
        SDateTimeUi now;
        now.SetDateTime(CDateTime::Now());
        return Send<ERequest::EnableHwClock>(&now, error);
    });
}

int CIotClient::SetHostType(int hostType, CErrorMsg* error)
{
    return Guarded(error, [&] {
        SVerInfo info;
        // The host type travels in the room type member of SVerInfo, the other members are not
        // set.
        info.SetRoomType(hostType);
        return Send<ERequest::SetHostType>(&info, error);
    });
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
    return Guarded(error, [&] {
        // Starts from a fresh record, not from *intf: members missing from an answer keep their
        // earlier value, and an id brought along by the caller could then pass for the host's.
        SResIntfDB answer;
        if (Send<ERequest::AddIntf>(intf, &answer, error) != 0)
            return -1;
        // An answer that does not carry the id the host gave the new module
        // ({} or null among them) says nothing was stored.
        if (!answer.IsModified("intf_id") || answer.intf_id == 0)
            return FailedReading(error, kNoIntfId);
        // The copy into the cache comes before the move, which may empty `answer`. If the copy
        // throws, the caller's record is still untouched.
        intfs.push_back(answer);
        if (intf != nullptr)
            *intf = std::move(answer);
        return 0;
    });
}

int CIotClient::SetIntfAddr(SIntfSearch* intf, CErrorMsg* error)
{
    return Send<ERequest::SetIntfAddr>(intf, error);
}
int CIotClient::SetIntfSn(SIntfSearch* intf, CErrorMsg* error)
{
    return Send<ERequest::SetIntfSn>(intf, error);
}

// The cache follows only after the host accepted the change. A module that is not in the cache is
// not added, and the call still gives 0.
int CIotClient::ModIntf(SResIntfDB* intf, CErrorMsg* error)
{
    if (Send<ERequest::ModIntf>(intf, error) != 0)
        return -1;
    if (intf == nullptr)
        return 0;
    return Guarded(error, [&] {
        for (SResIntfDB& cached : intfs) {
            if (cached.intf_id == intf->intf_id) {
                // The whole record is replaced, so the caller has to pass a complete one, not just
                // the changed members.
                cached = *intf;
                break;
            }
        }
        return 0;
    });
}

int CIotClient::DelIntf(SResIntfDB* intf, CErrorMsg* error)
{
    if (Send<ERequest::DelIntf>(intf, error) != 0)
        return -1;
    if (intf == nullptr)
        return 0;
    for (auto it = intfs.begin(); it != intfs.end(); ++it) {
        if (it->intf_id == intf->intf_id) {
            // erase makes `it` invalid, so the loop must end right after it.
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
    // One object is both body and answer: its members say which module is asked for, and those the
    // answer lacks keep their values.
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
    // Only the answer to a request for every device has the size of the host's list. Figures taken
    // from a filtered answer would be too small and let an add pass the room check.
    if (AsksForEveryRawDevice(param))
        return ReadHostList({EHostList::RawDevices}, param, devs, error);
    return Send<ERequest::GetDevList>(param, devs, error);
}
int CIotClient::AddDev(SResDevDB* dev, CErrorMsg* error)
{
    // On success the caller's record takes over what the host answered; on a failed exchange it
    // keeps what was sent.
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
    return Guarded(error, [&] {
        SResDevDB dev;
        dev.SetDevId(devId);
        return Send<ERequest::GetDevPropList>(&dev, props, error);
    });
}

int CIotClient::GetPropParamList(int devId, int propId, ListDefPropParamDB* params, CErrorMsg* error)
{
    return Guarded(error, [&] {
        SReadProp prop;
        prop.SetDevId(devId);
        prop.SetPropId(propId);
        return Send<ERequest::GetPropParamList>(&prop, params, error);
    });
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
    // Without `prop` there are no ids to form the list's key. Without `links` the request is still
    // sent, but its answer does not touch the figures.
    if (prop == nullptr || links == nullptr)
        return Send<ERequest::GetLinkList>(prop, links, error);
    // Figures are kept per device and property, so each pair has its own room.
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
    return Guarded(error, [&] {
        SSysParamDB request;
        request.SetParamKey("DB_VER");
        SSysParamDB answer;
        if (Send<ERequest::GetDbVersion>(&request, &answer, error) != 0)
            return -1;
        // The caller's string changes only after a successful answer; a null `version` just checks
        // that the request works.
        if (version != nullptr)
            *version = std::move(answer.param_value);
        return 0;
    });
}

int CIotClient::ResetDriverService(CErrorMsg* error)
{
    return Send<ERequest::ResetDriverService>(nullptr, error);
}
int CIotClient::ExecSql(SSql* sql, CErrorMsg* error)
{
    // No answer object is passed, so the caller learns whether the request succeeded but gets no
    // rows.
    return Send<ERequest::ExecSql>(sql, error);
}

} // namespace Iot
