// The protocol client of one monitoring host: the request service on TCP
// port 3333 (one method per request of RequestTable.h, the login sequence
// and the cached definition lists) and the upgrade service on TCP port 5555
// (static calls). Its limits and timings are in ServiceLimits.h, the
// host's lists as the client knows them in HostLists.h; the deadline of an
// operator's action, which every exchange keeps, is in ActionDeadline.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <map>
#include <mutex>
#include <string>

#include "ErrorMsg.h"
#include "HostLists.h"
#include "Records.h"
#include "RequestTable.h"
#include "ScopedSeam.h"
#include "ServiceLimits.h"

namespace Iot {

// Code of every failure of the client's own transport.
constexpr int kTransportError = -1001;

// Commands of the upgrade service.
constexpr int kUpgradeCmdToUpgradeMode = 1;
constexpr int kUpgradeCmdUpload = 2;
constexpr int kUpgradeCmdToNormalMode = 3;

// Told on the calling thread when an exchange with either host service
// begins (true) and ends (false), nested calls included. The windows
// install one that shows the wait cursor while a request made on the
// main thread runs. Null: none. Returns the previous observer. An
// exception of the observer, of any type, as an exchange begins fails that
// exchange unsent, as any exception on the way does (see CIotClient); one
// as it ends, memory running out included, leaves the exchange's outcome
// as it was (the host has done the request by then).
using TExchangeObserver = void (*)(bool begin);
TExchangeObserver SetExchangeObserver(TExchangeObserver observer);
using CScopedExchangeObserver = Tarn::CScopedSeam<&SetExchangeObserver>;
// For tests: told the length of every answer text of the request service
// just before the library's reader parses it into its value tree, success
// and error answers alike (a text that the element, tree or depth bound
// refuses is never parsed, nor one that a record list, a record or the
// error record reads in its one pass without the tree). Returns the previous
// observer; an empty one tells nobody.
using TAnswerParseObserver = std::function<void(size_t length)>;
TAnswerParseObserver SetAnswerParseObserver(TAnswerParseObserver observer);
using CScopedAnswerParseObserver = Tarn::CScopedSeam<&SetAnswerParseObserver>;

// The 8-byte request header of the upgrade service (host byte order here,
// little-endian on the wire).
struct UpgradeHeader {
    int32_t command = 0;
    int32_t length = 0;
};

} // namespace Iot

// The 260-byte head of one file sent to the upgrade service.
struct UpgradeFileHead {
    char name[128]; // stored name, zero-terminated, rest zero
    char command[128]; // shell command for the host to run, zero-terminated
    int32_t size; // file bytes that follow the head
};
static_assert(sizeof(UpgradeFileHead) == 260, "the host expects a 260-byte head");

namespace Iot {

class CIotClient {
public:
    explicit CIotClient(std::string host);
    virtual ~CIotClient();
    CIotClient(const CIotClient&) = delete;
    CIotClient& operator=(const CIotClient&) = delete;

    // For tests and the fuzz target: `request` as its descriptor describes
    // it (a table's, or a copy with another time-out) with the body `in`,
    // the answer read straight into `out`, on the route of every request
    // (Request): an add to a list that the descriptor names counts that
    // list first (HasRoom: it may read the list, one exchange more, and an
    // add without room fails unsent with -1), and a change that the host
    // accepts is counted in the lists' figures. Returns -1 for a failure of
    // the transport (error: code -1001, an "<IOT>" text), else the host's
    // result. The product sends through the request methods.
    int CallForTest(const SRequestInfo& request, IObject* in, IObject* out, CErrorMsg* error);

    // The login sequence: InitIntfTypes, InitDevTypes, InitDevTypeMfs,
    // InitIntfs, InitUiDevTypes; 0 or -1 at the first failure (the lists of
    // the requests before it stay filled). The five share the deadline of
    // the action that runs it.
    int Init(std::string ver, CErrorMsg* error);

    // Before an add to `list`: whether the host's list takes one record
    // more and can still be read back whole (at most kMaxListElements
    // records, an answer within kMaxRequestAnswer with kListAnswerReserve
    // to spare), judged by the host's own last answer for that list. A list
    // not read yet is read first. A list whose figures (the host's last
    // answer, counted on by this client's own adds and deletes) come near
    // a cap (kListNearRecords, kListNearBytes) is counted on the host
    // again, so that the records and bytes that decide there, and those of
    // every refusal, are what the host holds now: once in one action (see
    // CActionDeadline), again after every wait of the operator. Sends
    // nothing else.
    //
    // Every request that adds to a list asks this itself right before it
    // is sent (whichever method sends it), so the count that decides an add
    // is taken after the operator's last input; an add without room fails
    // unsent, as HasRoom says. A window asks it before its prompt or dialog
    // as well, so that nobody fills one in for nothing.
    EListRoom ListRoom(const SHostList& list, CErrorMsg* error);
    // ListRoom, told as an add is refused: true when `list` takes one
    // record more; otherwise false, with `error` (when given) set to the
    // refusal (SetNoRoomError, NoRoom.h: kListFullError or
    // kListAnswerFullError) or, when the list could not be read, to the
    // read's error.
    bool HasRoom(const SHostList& list, CErrorMsg* error);
    // The figures of `list`; none before the list was first read whole.
    std::optional<SListFigures> ListFigures(const SHostList& list) const;

    const char* GetHost() const { return host.c_str(); }
    ListDefIntfTypeDB& GetIntfTypeList() { return intfTypes; }
    ListDefDevTypeDB& GetDevTypeList() { return devTypes; }
    ListResIntfDB& GetIntfList() { return intfs; }
    ListDefUiDevTypeDB& GetUiDevTypeList() { return uiDevTypes; }
    const ListDefUiDevTypeDB& GetUiDevTypeList() const { return uiDevTypes; }
    // Copies of the cached maker models of one raw-device type (0: all).
    ListDefDevTypeMfDB GetDevTypeMfList(int devType) const;
    // dev_type of the first cached application-device type, 0 when none.
    int GetUiDevTypeDevType(int uiDevType) const;

    // Request methods, each the table's request of its name: 0 on success,
    // -1 on any failure (error as the exchange left it). On failure the
    // caller's answer objects are as before. No exception leaves the
    // client, by any of its methods here (the static ones of the upgrade
    // service, Init, ListRoom and HasRoom included): an exception of any
    // type on the way (memory running out, the exchange observer, a
    // conversion error of an answer) fails the call with code -1001 and the
    // "<IOT>" text of FailRequestByCaught (CaughtFault.h): "申请内存失败" for
    // memory, the conversion error's own text, or the text of an unknown
    // fault, never a library's wording (the upgrade service:
    // FailUpgradeByCaught, "申请内存失败" or its text of an answer not read).
    int GetHostIpInfo(SIpInfo* info, CErrorMsg* error);
    int GetHostTime(SDateTimeUi* time, CErrorMsg* error);
    int SetHostTime(SDateTimeUi* time, CErrorMsg* error);
    int GetHostVerInfo(SVerInfo* info, CErrorMsg* error);
    int EnableHwClock(CErrorMsg* error);
    int SetHostType(int hostType, CErrorMsg* error);
    int RebootHost(CErrorMsg* error);
    int SetLogLevel(SLogLevel* level, CErrorMsg* error);
    int SearchIntf(SType* type, ListIntfSearch* found, CErrorMsg* error);
    int AddIntf(SResIntfDB* intf, CErrorMsg* error);
    int SetIntfAddr(SIntfSearch* intf, CErrorMsg* error);
    int SetIntfSn(SIntfSearch* intf, CErrorMsg* error);
    int ModIntf(SResIntfDB* intf, CErrorMsg* error);
    int DelIntf(SResIntfDB* intf, CErrorMsg* error);
    int SetIntfTime(SIntfTimeUi* time, CErrorMsg* error);
    int GetIntfTime(SIntfTimeUi* time, CErrorMsg* error);
    int SetBitRate(SBitRateUi* rate, CErrorMsg* error);
    int GetBitRate(SBitRateUi* rate, CErrorMsg* error);
    int SwitchIntfMode(SIntfSearch* intf, CErrorMsg* error);
    int GetDevList(SGetDevParam* param, ListResDevDB* devs, CErrorMsg* error);
    int AddDev(SResDevDB* dev, CErrorMsg* error);
    int ModDev(SResDevDB* dev, CErrorMsg* error);
    int DelDev(SResDevDB* dev, CErrorMsg* error);
    int GetDevPropList(int devId, ListDefPropDB* props, CErrorMsg* error);
    int GetPropParamList(int devId, int propId, ListDefPropParamDB* params, CErrorMsg* error);
    int ReadDevProp(SReadProp* prop, SPropValue* value, CErrorMsg* error);
    int WriteDevProp(SWriteProp* prop, CErrorMsg* error);
    int EnablePolling(SEnable* enable, CErrorMsg* error);
    int AddUiDev(SAddUiDev* add, SResDevUiDB* dev, CErrorMsg* error);
    int GetUiDevTypeListByDev(SResDevDB* dev, ListDefUiDevTypeDB* types, CErrorMsg* error);
    int ModUiDev(SResDevUiDB* dev, CErrorMsg* error);
    int DelUiDev(SResDevUiDB* dev, CErrorMsg* error);
    int GetUiDevList(ListResDevUiDB* devs, CErrorMsg* error);
    int GetUiPropList(SResDevUiDB* dev, ListUiProp* props, CErrorMsg* error);
    int AddArea(SResAreaDB* area, CErrorMsg* error);
    int ModArea(SResAreaDB* area, CErrorMsg* error);
    int DelArea(SResAreaDB* area, CErrorMsg* error);
    int GetAreaList(ListResAreaDB* areas, CErrorMsg* error);
    int GetUiPropParamList(SResDevUiPropDB* prop, ListDefPropParamDB* params, CErrorMsg* error);
    int ReadUiProp(SReadUiProp* prop, SPropValue* value, CErrorMsg* error);
    int WriteUiProp(SWriteUiProp* prop, CErrorMsg* error);
    int GetUiPropValueList(SResDevUiDB* dev, ListUiPropValue* values, CErrorMsg* error);
    int GetLinkList(SResDevUiPropDB* prop, ListViewUiLinkDB* links, CErrorMsg* error);
    int AddLink(SAddLinkUi* link, CErrorMsg* error);
    int DelLink(SResLinkDB* link, CErrorMsg* error);
    int ModUiProp(SResDevUiPropDB* prop, CErrorMsg* error);
    int GetUiDevByDev(SResDevDB* dev, ListUiDevByDevRet* devs, CErrorMsg* error);
    int GetAiTrans(SResDevUiDB* dev, SResAiTransDB* trans, CErrorMsg* error);
    int SetAiTrans(SResAiTransDB* trans, CErrorMsg* error);
    int GetDiTrans(SResDevUiDB* dev, SResDiTransDB* trans, CErrorMsg* error);
    int SetDiTrans(SResDiTransDB* trans, CErrorMsg* error);
    int SetPlace(SPlaceUi* place, CErrorMsg* error);
    int GetPlace(SPlaceUi* request, SPlaceUi* place, CErrorMsg* error);
    int GetPhoneList(ListResPhoneDB* phones, CErrorMsg* error);
    int OpPhone(SOpPhoneParam* param, CErrorMsg* error);
    int GetCurrentAlarmList(ListCurrentAlarm* alarms, CErrorMsg* error);
    int ConfirmAlarm(SConfirmAlarmParam* param, CErrorMsg* error);
    int GetDbVersion(std::string* version, CErrorMsg* error);
    int ResetDriverService(CErrorMsg* error);
    int ExecSql(SSql* sql, CErrorMsg* error);

    // Upgrade service (TCP 5555). -1 for a transport failure (code -1001, a
    // text without the "<IOT>" prefix), else the host's result; a host's
    // failure text becomes the message and leaves the code alone. What is
    // sent keeps `upload` (the product's limits unless a test hands in its
    // own).
    static int CallUpgrade(std::string host, const UpgradeHeader* header, const char* data, std::string* reply,
                           CErrorMsg* error, int recvTimeoutMs, const SUploadLimits& upload = {});
    static int SwitchHostMode(std::string host, bool toUpgrade, CErrorMsg* error, const SUploadLimits& upload = {});
    // -1 with the message only (nothing sent) for a missing head or buffer,
    // a negative size, or head and file of 8 MiB or more.
    static int UploadHostFile(std::string host, const char* fileData, UpgradeFileHead* head, CErrorMsg* error,
                              const SUploadLimits& upload = {});

    // The limits of every body that this client sends to the request
    // service (the SQL script of ExecSql is an upload): the product's
    // unless a test hands in its own.
    void SetUploadLimits(const SUploadLimits& limits) { uploadLimits = limits; }
    const SUploadLimits& UploadLimits() const { return uploadLimits; }

private:
    // One exchange of `request` with the body `in`, as its descriptor says
    // (number, receive time-out, answer): it knows nothing of the lists.
    // `answerBytes` (when given) takes the length of an answer text that
    // was read whole, as the host sent it; `accepted` whether the host
    // answered that it did the request (result 0), whether or not its
    // answer could be read.
    int Exchange(const SRequestInfo& request, IObject* in, IObject* out, CErrorMsg& error, size_t* answerBytes,
                 bool* accepted);
    // The one route of every request: a request that adds to a list asks
    // for room right before it is sent (RoomForChange) and fails unsent
    // without; then the exchange, with an answer object (a record or list
    // pointer, an IObject read straight, or nullptr for none): a failure
    // leaves the caller's object as it was, and an exception of any type on
    // any route (the count, the exchange observer, memory, a conversion
    // error of the answer) fails as FailRequestByCaught says; once the host
    // accepted the request, `change` is counted (CountListChange).
    template <class Out>
    int Request(const SRequestInfo& request, IObject* in, const SListChange& change, Out out, CErrorMsg* error,
                size_t* answerBytes = nullptr);
    // Reads the answer into a copy of a record and hands it over only on
    // success; a list's records are appended and taken away on failure.
    template <class T>
    int ReadAnswer(const SRequestInfo& request, IObject* in, T& out, CErrorMsg& error, size_t* answerBytes,
                   bool* accepted);
    // One request method: the request as its descriptor says, with a body
    // (a record, or nullptr) and an answer object or without. What the
    // request does to its list is read from the body's own type.
    template <ERequest R, class In, class Out>
    int Send(In in, Out out, CErrorMsg* error);
    template <ERequest R, class In>
    int Send(In in, CErrorMsg* error);

    // A list method: reads `list` whole into `out` (appended), with the
    // request that the table names for it, and keeps the figures of that
    // answer. Without `out` only the answer's length is taken, into the
    // figures of a list read before (the records are not made).
    template <class T>
    int ReadHostList(const SHostList& list, IObject* in, T* out, CErrorMsg* error);
    // Reads `list` again, as the windows read it: `whole`, or only its
    // answer's length (see ReadHostList).
    int ReadHostListAgain(const SHostList& list, bool whole, CErrorMsg* error);
    // After the host accepted a request: the figures of the list that it
    // changed.
    void CountListChange(const SListChange& change);
    // Before a request that makes `change` is sent: false (error set) when
    // it adds to a list that has no room for it (HasRoom).
    bool RoomForChange(const SListChange& change, CErrorMsg& error);

    std::string host;
    SUploadLimits uploadLimits;
    ListDefIntfTypeDB intfTypes;
    ListDefDevTypeDB devTypes;
    ListDefDevTypeMfDB devTypeMfs;
    ListDefUiDevTypeDB uiDevTypes;
    ListResIntfDB intfs;
    mutable std::mutex listsLock;
    std::map<SHostList, SListFigures> lists;
};

} // namespace Iot
