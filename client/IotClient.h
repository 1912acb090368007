// The protocol client of one monitoring host: the request service on TCP
// port 3333 (one method per request of RequestTable.h, the login sequence and
// the cached definition lists) and the upgrade service on TCP port 5555 (static calls).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <map>
#include <mutex>
#include <string>

#include "ErrorMsg.h"
#include "HostLists.h"
#include "ProgressFloor.h"
#include "Records.h"
#include "RequestTable.h"
#include "ScopedSeam.h"

namespace Iot {

// Ports and bounds of the two host services.
constexpr int kRequestPort = 3333;
constexpr int kUpgradePort = 5555;
constexpr int kRequestConnectTimeoutMs = 3000;
// A host that takes nothing at all of a body for this long fails; a host
// that takes anything keeps the upload going as long as it keeps the floor
// rate (kAnswerFloorBytesPerSec, judged since the body's first byte). A
// host that writes what it receives to slow storage closes its receive
// window and still acknowledges the system's window probes: it takes
// nothing until it has read half its buffer and the next probe finds the
// window open, then much at once. The probes back off to 51 s and then
// 102 s apart, so a host above the floor with the system's default buffers
// takes nothing for up to some 100 s (seen at 1,300 bytes a second, on a
// 1500-byte MTU as on the loopback device). This is above that and at most
// two minutes: a host that stops reading and keeps the connection open
// fails within it.
constexpr int kUploadStallMs = 120000;
// The send time-outs bound how long the host may take nothing of a request
// (a Write of the socket's stream), not the whole send: a body of any size
// goes out as long as the host keeps taking it at the floor rate below,
// within the deadline. Every body may be an upload (a host file, the SQL
// script of request 904), so both are the uploads' stall time.
constexpr int kRequestSendTimeoutMs = kUploadStallMs;
constexpr int kUpgradeConnectTimeoutMs = 2000;
constexpr int kUpgradeSendTimeoutMs = kUploadStallMs;
constexpr int kModeRecvTimeoutMs = 5000;
constexpr int kUploadRecvTimeoutMs = 60000;
// Answer texts longer than these are refused before anything is allocated.
constexpr size_t kMaxRequestAnswer = size_t{16} << 20;
constexpr size_t kMaxUpgradeAnswer = size_t{1} << 20;
// Overall deadline of one exchange, from the connect to the last byte of the
// answer, beside the time-out of each receive: a host that trickles its
// answer fails with the read text once it passes. Each leaves room for the
// longest wait a service has before its answer and for a whole answer at
// its cap on a slow site link of 1 Mbit/s. Request service: connect 3 s, a
// usual body (a few hundred bytes) read by the host at the floor rate
// within a second (BodyReadBy), 25 s before the answer of EnableHwClock,
// 16 MiB in 134 s (163 s). Upgrade service: connect 2 s, 60 s while the host runs a command,
// 1 MiB in 8.4 s. An exchange that sends a body (an upload) keeps the
// longer of this and the upload's bound (UploadBoundMs of the body's
// size), which holds the body's time on the slowest link, the wait while
// the host reads what its buffers took (BodyReadBy) and its answer.
constexpr int kRequestExchangeDeadlineMs = 180000;
constexpr int kUpgradeExchangeDeadlineMs = 150000;
// Floor rate of an answer, on both services: once its first byte has come,
// an answer that brings fewer than kAnswerFloorBytesPerSec bytes a second
// over a window of kAnswerFloorWindowMs fails with the read text at the end
// of that window (windows follow each other from the first byte). So a host
// that trickles its answer holds a call for at most two windows (20 s) after
// it slows down, one window when it trickles from its first byte. The wait
// before the first byte is not judged (EnableHwClock takes up to 25 s), and an
// honest slow link of 1 Mbit/s (125,000 bytes a second) is far above it.
// A request body (a host file, an SQL script) is held to the same rate
// over the whole time since its first byte (judged from the end of the
// first window on), and a host that takes nothing of it for the send
// time-out (the uploads' stall time) fails then. The module firmware upload
// over HTTP keeps the same floor for its body (since its first byte) and
// for its reply (over windows).
constexpr int kAnswerFloorBytesPerSec = 1024;
constexpr int kAnswerFloorWindowMs = 10000;
// The slowest link that an upload is made for: 8 kbit/s (1,000 bytes a
// second), just below the floor rate, so that a host that keeps the floor
// gets any file accepted within the upload's bound. Every upload's bound
// (a module's firmware over HTTP, a host file over the upgrade service, the
// SQL script of request 904) follows from it and the size of what is sent
// (UploadBoundMs), in place of the exchange's own deadline when that is
// shorter: kUploadBoundBaseMs for the connect, the host's work before it
// answers (60 s after a host file, up to the HTTP no-data limit of 120 s)
// and a short reply, and the body's time on this link. A largest host
// file (8 MiB) is bound to 2 h 22 min, a 300 KB one to 7.5 min.
constexpr int kUploadLinkBytesPerSec = 1000;
constexpr int kUploadBoundBaseMs = 150000;
static_assert(kUploadLinkBytesPerSec <= kAnswerFloorBytesPerSec, "a host that keeps the floor fits in the bound");
// The answer after a body waits for the body's time at the floor and then
// the service's answer time (BodyReadBy, in ProgressFloor.h): the longest
// answer time of an upload (the no-data limit of the module firmware
// upload, the uploads' stall time) and the connect fit in the bound's base.
static_assert(kUploadBoundBaseMs >= kUploadStallMs + kRequestConnectTimeoutMs, "the answer's wait fits in the bound");
// The bound of an upload of `bytes` bytes in milliseconds.
long long UploadBoundMs(int64_t bytes);
// A list answer with more elements than this is refused before its records
// are made. A host holds a few hundred modules and some thousands of devices
// and properties; its longest list (all application devices, the current
// alarms) stays far below, and 100,000 records read in well under the
// memory that a 16 MiB answer may take.
constexpr size_t kMaxListElements = 100000;
// Within the answer cap, an answer whose value tree would take more than
// this is refused before it is parsed. The element limit counts only the
// top level; a text can nest or repeat small values (millions of empty
// arrays in one element or member, a record with a million members) whose
// tree takes some 50 times its length. A cheap walk over the text estimates
// the tree's heap (JsonMeasure) and decides before anything is built (the
// flat reader of record lists adds the same estimate up as it reads), so
// the reader, the records and the conversion rules stay as they are; the
// walk takes a few milliseconds for 16 MiB. The largest real answers (a
// list of records at the cap, application-device properties the densest)
// estimate at some 145 MiB. The process that opens the host window peaks
// at some 55 MiB above the bound (the program, the answer text, the records
// and the rows), so the bound keeps it within 256 MiB on any answer.
constexpr size_t kMaxAnswerTreeBytes = size_t{160} << 20;
// Before an add, the room a list's last answer must leave below
// kMaxRequestAnswer for one record more: a list whose answer came within
// this of the cap takes no more records, so that the host's next answer
// can still be read. One record of any list writes well under
// kMaxAddedRecordBytes.
constexpr size_t kListAnswerReserve = size_t{64} << 10;
// What one record that the operator adds can take in its list's answer, at
// most (its fields are bounded by the dialogs that fill them).
constexpr size_t kMaxAddedRecordBytes = size_t{4} << 10;
// Near the caps, the host's own count decides an add: a list whose figures
// come within kListNearRecords records of kMaxListElements, or within
// kListNearBytes of the byte margin (kMaxRequestAnswer less
// kListAnswerReserve), is counted on the host again before every add,
// however recently this client read it, because other installers add to
// the same list meanwhile. The margin is what other installers may add by
// hand between this client's read and its add: one record a dialog, so a
// thousand covers a busy day of a site's installers, and costs a site far
// from the caps nothing. In bytes it is that many records at their largest
// (kMaxAddedRecordBytes), rounded up to 4 MiB. Counting again reads the
// list as the windows do: the records near the record cap, only the
// answer's length near the byte margin.
constexpr size_t kListNearRecords = 1000;
constexpr size_t kListNearBytes = size_t{4} << 20;
static_assert(kListNearBytes >= kListNearRecords * kMaxAddedRecordBytes);
// Code of every failure of the client's own transport.
constexpr int kTransportError = -1001;
// Codes of an add that the client refused before its request, its list
// having no room for it (CIotClient::ListRoom): EListRoom::Full and
// EListRoom::AnswerFull.
constexpr int kListFullError = -1002;
constexpr int kListAnswerFullError = -1003;

// Commands of the upgrade service.
constexpr int kUpgradeCmdToUpgradeMode = 1;
constexpr int kUpgradeCmdUpload = 2;
constexpr int kUpgradeCmdToNormalMode = 3;
// Head and file together stay below this many bytes.
constexpr int64_t kMaxUploadTotal = 8388608;

// Told on the calling thread when an exchange with either host service
// begins (true) and ends (false), nested calls included. The windows
// install one that shows the wait cursor while a request made on the
// main thread runs. Null: none. Returns the previous observer.
using TExchangeObserver = void (*)(bool begin);
TExchangeObserver SetExchangeObserver(TExchangeObserver observer);
using CScopedExchangeObserver = Tarn::CScopedSeam<&SetExchangeObserver>;
// The times that the exchanges of each service start from, and the floor
// rate of every answer and body (the module firmware upload's too). 0 in a
// field: the product's constant above (a deadline set here holds whatever
// the body's size; the upgrade send time-out is the stall time of the
// module firmware upload's body as well). Tests shorten them; the exchange
// reads them once when it begins. Returns the previous values.
struct SExchangeDefaults {
    int requestDeadlineMs = 0;
    int upgradeDeadlineMs = 0;
    int requestSendTimeoutMs = 0;
    int upgradeSendTimeoutMs = 0;
    SRateFloor floor{};
};
SExchangeDefaults SetExchangeDefaults(SExchangeDefaults defaults);
using CScopedExchangeDefaults = Tarn::CScopedSeam<&SetExchangeDefaults>;
// The floor rate in force (the constants unless a test changed them).
SRateFloor ExchangeRateFloor();
// The uploads' stall time in force (kUploadStallMs unless a test changed
// the upgrade send time-out).
int UploadStallMs();
// For tests: told the length of every answer text of the request service
// just before it is parsed, success and error answers alike (a text that
// the element or tree bound refuses is never parsed; a record list is told
// before the one pass that bounds and reads it). Returns the previous
// observer; an empty one tells nobody.
using TAnswerParseObserver = std::function<void(size_t length)>;
TAnswerParseObserver SetAnswerParseObserver(TAnswerParseObserver observer);
using CScopedAnswerParseObserver = Tarn::CScopedSeam<&SetAnswerParseObserver>;

// One operator action (the login sequence, opening the host window,
// everything one click or key starts) shares one deadline, the request
// service's exchange deadline, whatever the host does: while a
// CActionDeadline lives, every exchange that the calling thread makes, with
// either service, ends by its deadline (each keeps its own deadline as
// well). An exchange that would begin after it fails with the call text and
// sends nothing; one under way fails as at its own deadline. The windows'
// handler guard (ConnectGuarded) makes one for every handler, and a task
// for a worker thread takes the deadline in force with it (Current, then
// the constructor from a time point on the worker).
//
// Scopes nest, and an inner scope never extends the outer one; the previous
// deadline comes back when one ends. Two scopes replace the deadline in
// force instead: a command that uploads a file is held to the upload's own
// bound, which grows with the file, in place of the action's (InPlace), or
// leaves each of its exchanges to its own deadline (Lifted).
//
// The deadline bounds the waits on hosts, not the operator: while the
// operator answers a prompt or works in a modal window (OperatorWait), no
// action is in force on the thread, so a handler run meanwhile is an action
// of its own; afterwards the action's deadline has moved on by the time the
// operator took.
//
// Each action has a number (ActionNumber): what the client learnt of a host
// under one number is what the host held during that stretch of the
// operator's work. An operator's wait ends it: the action goes on after the
// wait under a new number, as other installers may have changed the host
// meanwhile. An outermost scope starts a new number, an inner one keeps
// the number in force; none is in force outside every scope and during a
// wait. Numbers are never given twice, on any thread (a worker's scope
// starts one of its own).
class CActionDeadline {
public:
    using Clock = std::chrono::steady_clock;
    // The request service's exchange deadline from now.
    CActionDeadline();
    explicit CActionDeadline(int ms);
    // The deadline handed over with a task (none: this scope adds none).
    explicit CActionDeadline(std::optional<Clock::time_point> deadline);
    // `ms` from now in place of the deadline in force, later or not.
    static CActionDeadline InPlace(int ms);
    // No action's deadline: each exchange keeps only its own.
    static CActionDeadline Lifted();
    // The operator's turn: see above.
    static CActionDeadline OperatorWait();
    ~CActionDeadline();
    CActionDeadline(const CActionDeadline&) = delete;
    CActionDeadline& operator=(const CActionDeadline&) = delete;

    // The deadline in force on the calling thread, if any.
    static std::optional<Clock::time_point> Current();
    // The number of the action in force on the calling thread, if any.
    static std::optional<uint64_t> ActionNumber();

private:
    enum class Kind { Nested, Replacing, OperatorWait };
    CActionDeadline(Kind kind, std::optional<Clock::time_point> deadline);

    Kind kind;
    // The deadline in force before this scope, and for an operator's turn
    // its start, on the thread's action clock (which stands still while the
    // operator answers), so that a turn within this scope moves them on.
    std::optional<Clock::time_point> previous;
    Clock::time_point turnStart{};
    // The action number in force before this scope.
    std::optional<uint64_t> previousNumber;
};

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

    // For tests and the fuzz target: one exchange with the request service,
    // as `request` describes it (a table's descriptor, or a copy with another
    // time-out), the answer read straight into `out`. Returns -1 for a
    // failure of the transport (error: code -1001, an "<IOT>" text), else
    // the host's result. The product sends through the request methods.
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
    // unsent, with kListFullError or kListAnswerFullError (or the read's
    // error). A window asks it before its prompt or dialog as well, so
    // that nobody fills one in for nothing.
    EListRoom ListRoom(const SHostList& list, CErrorMsg* error);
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
    // caller's answer objects are as before.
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
    // failure text becomes the message and leaves the code alone.
    static int CallUpgrade(std::string host, const UpgradeHeader* header, const char* data, std::string* reply,
                           CErrorMsg* error, int recvTimeoutMs);
    static int SwitchHostMode(std::string host, bool toUpgrade, CErrorMsg* error);
    // -1 with the message only (nothing sent) for a missing head or buffer,
    // a negative size, or head and file of 8 MiB or more.
    static int UploadHostFile(std::string host, const char* fileData, UpgradeFileHead* head, CErrorMsg* error);

private:
    // One exchange of `request` with the body `in`, as its descriptor says
    // (number, receive time-out, answer): it knows nothing of the lists.
    // `answerBytes` (when given) takes the length of an answer text that
    // was read whole, as the host sent it; `accepted` whether the host
    // answered that it did the request (result 0), whether or not its
    // answer could be read.
    int Exchange(const SRequestInfo& request, IObject* in, IObject* out, CErrorMsg* error, size_t* answerBytes,
                 bool* accepted);
    // The one route of every request: a request that adds to a list asks
    // for room right before it is sent (RoomForChange) and fails unsent
    // without; then the exchange, with an answer object (a record or list
    // pointer, an IObject read straight, or nullptr for none): a failure
    // leaves the caller's object as it was, and a conversion error of the
    // answer fails with code -1001 and the "<IOT>" text; once the host
    // accepted the request, `change` is counted (CountListChange).
    template <class Out>
    int Request(const SRequestInfo& request, IObject* in, const SListChange& change, Out out, CErrorMsg* error,
                size_t* answerBytes = nullptr);
    // Reads the answer into a copy of a record and hands it over only on
    // success; a list's records are appended and taken away on failure.
    template <class T>
    int ReadAnswer(const SRequestInfo& request, IObject* in, T& out, CErrorMsg* error, size_t* answerBytes,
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
    // it adds to a list that has no room for it (ListRoom).
    bool RoomForChange(const SListChange& change, CErrorMsg& error);

    std::string host;
    ListDefIntfTypeDB intfTypes;
    ListDefDevTypeDB devTypes;
    ListDefDevTypeMfDB devTypeMfs;
    ListDefUiDevTypeDB uiDevTypes;
    ListResIntfDB intfs;
    mutable std::mutex listsLock;
    std::map<SHostList, SListFigures> lists;
};

} // namespace Iot
