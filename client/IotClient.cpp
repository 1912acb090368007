#include "IotClient.h"

#include <atomic>
#include <chrono>
#include <climits>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "JsonText.h"
#include "Socket.h"

namespace Iot {

namespace {

// The operator's texts, as GBK bytes (the hosts' code page).
const char kIot[] = "<IOT>";
const char kConnectOpen[] = "\xc1\xac\xbd\xd3\xd6\xf7\xbb\xfa\x5b"; // 连接主机[
const char kConnectClose[] =
    "\x5d\xca\xa7\xb0\xdc\xa3\xac\xc7\xeb\xbc\xec\xb2\xe9\xcd\xf8\xc2\xe7\x2e"; // ]失败，请检查网络.
const char kCallOpen[] = "\xb5\xf7\xd3\xc3\xb7\xfe\xce\xf1\x5b"; // 调用服务[
const char kCallClose[] = "\x5d\xca\xa7\xb0\xdc\xa3\xac\xd6\xf7\xbb\xfa\x49\x50\x3a"; // ]失败，主机IP:
const char kReadHead[] = "\xb6\xc1\xc8\xa1\xb4\xa6\xc0\xed\xbd\xe1\xb9\xfb\xca\xa7\xb0\xdc"; // 读取处理结果失败
const char kReadText[] =
    "\xb6\xc1\xc8\xa1\xb4\xa6\xc0\xed\xbd\xe1\xb9\xfb\xd0\xc5\xcf\xa2\xca\xa7\xb0\xdc"; // 读取处理结果信息失败
const char kBadText[] =
    "\xbd\xe2\xce\xf6\xb4\xa6\xc0\xed\xbd\xe1\xb9\xfb\xd0\xc5\xcf\xa2\xca\xa7\xb0\xdc"; // 解析处理结果信息失败
const char kTooBig[] = "\xce\xc4\xbc\xfe\xcc\xab\xb4\xf3%lld"; // 文件太大%d
const char kBadSize[] = "\xce\xc4\xbc\xfe\xb4\xf3\xd0\xa1\xb4\xed\xce\xf3%d"; // 文件大小错误%d
const char kNoMemory[] = "\xc9\xea\xc7\xeb\xc4\xda\xb4\xe6\xca\xa7\xb0\xdc%lld"; // 申请内存失败%d
const char kBadUpload[] = "\xc9\xcf\xb4\xab\xce\xc4\xbc\xfe\xb2\xce\xca\xfd\xb4\xed\xce\xf3"; // 上传文件参数错误
const char kTooManyElements[] =
    "\xc1\xd0\xb1\xed\xd4\xaa\xcb\xd8\xb8\xf6\xca\xfd\xb3\xac\xb9\xfd\xc9\xcf\xcf\xde"; // 列表元素个数超过上限
const char kTreeTooLarge[] = "\xd3\xa6\xb4\xf0\xca\xfd\xbe\xdd\xd5\xb9\xbf\xaa\xcb\xf9\xd0\xe8\xc4\xda\xb4\xe6"
                             "\xb3\xac\xb9\xfd\xc9\xcf\xcf\xde"; // 应答数据展开所需内存超过上限
const char kNoIntfId[] = "\xd3\xa6\xb4\xf0\xd6\xd0\xc3\xbb\xd3\xd0\xd0\xc2\xc4\xa3\xbf\xe9\xb5\xc4\xb1\xe0"
                         "\xba\xc5(intf_id)"; // 应答中没有新模块的编号(intf_id)

constexpr int kUploadHeadSize = 260;

void PutLE(char* at, int32_t value)
{
    uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

int32_t GetLE(const char* at)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(static_cast<unsigned char>(at[i])) << (8 * i);
    return static_cast<int32_t>(v);
}

// BadLength: the answer header's length is negative or above the bound.
enum class Failure { None, Connect, Send, ReadHead, ReadText, BadLength };

struct Answer {
    int32_t result = 0;
    int32_t length = 0;
    std::string text; // up to its first zero byte
};

using Clock = std::chrono::steady_clock;

// One connection, one request, one answer: the framing that both host
// services share. Two sends (header, then data when there is any); each
// receive bounded by recvMs and all of them by the exchange's deadline,
// deadlineMs after the start, and the answer by the floor rate; an answer text above maxText is refused before
// any buffer is made for it.
int FloorBytesPerSec();
int FloorWindowMs();

Failure RawExchange(const std::string& host, int port, int connectMs, int sendMs, int recvMs, int deadlineMs,
                    int32_t first, const char* data, int32_t length, size_t maxText, Answer& answer)
{
    const CRecvDeadline deadline(Clock::now() + std::chrono::milliseconds(deadlineMs));
    const CRecvRateFloor floor(FloorBytesPerSec(), FloorWindowMs());
    ISocket* made = nullptr;
    if (CreateSocket(&made, false) != 0 || made == nullptr)
        return Failure::Connect;
    std::unique_ptr<ISocket> socket(made);
    if (socket->Connect(host.c_str(), port, connectMs) != 0)
        return Failure::Connect;
    socket->SetSendTimeout(sendMs);
    socket->SetRecvTimeout(recvMs);

    IStream* stream = nullptr;
    if (socket->GetStream(&stream) != 0 || stream == nullptr)
        return Failure::Send;
    char head[8];
    PutLE(head, first);
    PutLE(head + 4, length);
    int count = 0;
    if (stream->Write(head, 8, &count) != 0)
        return Failure::Send;
    if (length > 0 && stream->Write(data, length, &count) != 0)
        return Failure::Send;

    char reply[8];
    if (stream->Read(reply, 8, &count) != 0)
        return Failure::ReadHead;
    answer.result = GetLE(reply);
    answer.length = GetLE(reply + 4);
    if (answer.length == 0)
        return Failure::None;
    if (answer.length < 0)
        return Failure::BadLength;
    const size_t size = static_cast<size_t>(answer.length);
    if (size > maxText)
        return Failure::BadLength;
    // Read straight into the text, which then ends at its first zero byte.
    answer.text.resize(size);
    if (stream->Read(answer.text.data(), static_cast<int>(size), &count) != 0)
        return Failure::ReadText;
    answer.text.resize(strnlen(answer.text.data(), size));
    return Failure::None;
}

// The host's error record, read only when the text holds an object (any
// other value is no error record).
class CErrorRecord : public IObject {
public:
    void ToJson(Json::Value&, bool) override { }
    void FromJson(const Json::Value& value) override
    {
        isObject = value.isObject();
        if (isObject)
            record.FromJson(value);
    }
    bool isObject = false;
    CErrorMsg record;
};

// The most of a host's own text that a failure shows when the text is no
// readable error record.
constexpr size_t kMaxHostTextShown = 255;

template <class T>
struct IsList : std::false_type {
};
template <class R>
struct IsList<IotListObject<R>> : std::true_type {
};

} // namespace

// ---- the client -------------------------------------------------------------

CIotClient::CIotClient(std::string host) : host(std::move(host))
{
}

CIotClient::~CIotClient() = default;

namespace {

std::atomic<TExchangeObserver> g_exchangeObserver{nullptr};
std::atomic<int> g_requestDeadlineMs{0};
std::atomic<int> g_upgradeDeadlineMs{0};
std::atomic<int> g_floorBytesPerSec{0};
std::atomic<int> g_floorWindowMs{0};

int RequestDeadlineMs()
{
    const int ms = g_requestDeadlineMs.load();
    return ms > 0 ? ms : kRequestExchangeDeadlineMs;
}

int UpgradeDeadlineMs()
{
    const int ms = g_upgradeDeadlineMs.load();
    return ms > 0 ? ms : kUpgradeExchangeDeadlineMs;
}

int FloorBytesPerSec()
{
    const int rate = g_floorBytesPerSec.load();
    return rate > 0 ? rate : kAnswerFloorBytesPerSec;
}

int FloorWindowMs()
{
    const int ms = g_floorWindowMs.load();
    return ms > 0 ? ms : kAnswerFloorWindowMs;
}

// Tells the observer about one exchange for as long as it lives.
class CExchangeScope {
public:
    CExchangeScope() : observer(g_exchangeObserver.load())
    {
        if (observer != nullptr)
            observer(true);
    }
    ~CExchangeScope()
    {
        if (observer != nullptr)
            observer(false);
    }
    CExchangeScope(const CExchangeScope&) = delete;
    CExchangeScope& operator=(const CExchangeScope&) = delete;

private:
    TExchangeObserver observer;
};

} // namespace

void SetExchangeObserver(TExchangeObserver observer)
{
    g_exchangeObserver.store(observer);
}

SExchangeDeadlines SetExchangeDeadlines(SExchangeDeadlines deadlines)
{
    SExchangeDeadlines previous;
    previous.requestMs = g_requestDeadlineMs.exchange(deadlines.requestMs > 0 ? deadlines.requestMs : 0);
    previous.upgradeMs = g_upgradeDeadlineMs.exchange(deadlines.upgradeMs > 0 ? deadlines.upgradeMs : 0);
    return previous;
}

SAnswerRateFloor SetAnswerRateFloor(SAnswerRateFloor floor)
{
    SAnswerRateFloor previous;
    previous.bytesPerSec = g_floorBytesPerSec.exchange(floor.bytesPerSec > 0 ? floor.bytesPerSec : 0);
    previous.windowMs = g_floorWindowMs.exchange(floor.windowMs > 0 ? floor.windowMs : 0);
    return previous;
}

int CIotClient::Call(int request, IObject* in, IObject* out, CErrorMsg* error, int recvTimeoutMs)
{
    return Exchange(request, in, out, error, recvTimeoutMs, false);
}

int CIotClient::Exchange(int request, IObject* in, IObject* out, CErrorMsg* error, int recvTimeoutMs, bool needBody)
{
    const CExchangeScope scope;
    CErrorMsg scratch;
    if (error == nullptr)
        error = &scratch;
    auto fail = [error](std::string text) {
        error->SetCode(kTransportError);
        error->SetMsg(std::string(kIot) + text);
        return -1;
    };
    try {
        const std::string body = in != nullptr ? in->ToJsonString(false) : std::string();
        if (body.size() > static_cast<size_t>(INT32_MAX))
            return fail(kCallOpen + std::to_string(request) + kCallClose + host);

        Answer answer;
        switch (RawExchange(host, kRequestPort, kRequestConnectTimeoutMs, kRequestSendTimeoutMs, recvTimeoutMs,
                            RequestDeadlineMs(), request, body.data(), static_cast<int32_t>(body.size()),
                            kMaxRequestAnswer, answer)) {
        case Failure::Connect:
            return fail(kConnectOpen + host + kConnectClose);
        case Failure::Send:
            return fail(kCallOpen + std::to_string(request) + kCallClose + host);
        case Failure::ReadHead:
            return fail(kReadHead);
        case Failure::ReadText:
            return fail(kReadText);
        case Failure::BadLength:
            // A failure that the host reported keeps its result as the code.
            if (answer.result == 0)
                return fail(kReadText);
            error->SetCode(answer.result);
            error->SetMsg(std::string(kIot) + kReadText);
            return answer.result;
        case Failure::None:
            break;
        }

        // A list longer than any real site's, or a text whose value tree
        // would take more than its bound, is refused before it is parsed.
        auto tooLong = [&answer] { return JsonTopLevelElementCount(answer.text, kMaxListElements) > kMaxListElements; };
        auto tooDeep = [&answer] { return JsonTreeBytes(answer.text, kMaxAnswerTreeBytes) > kMaxAnswerTreeBytes; };
        if (answer.result == 0) {
            if (answer.length <= 0)
                return needBody ? fail(kReadText) : 0;
            if (out == nullptr)
                return 0; // without an answer record any text is dropped
            if (tooLong())
                return fail(std::string(kBadText) + ": " + kTooManyElements + std::to_string(kMaxListElements));
            if (tooDeep())
                return fail(std::string(kBadText) + ": " + kTreeTooLarge + std::to_string(kMaxAnswerTreeBytes >> 20) +
                            "MiB");
            // An answer record that cannot be read from the text is a failure.
            if (!FromJsonStringChecked(*out, answer.text))
                return fail(kBadText);
            return 0;
        }
        if (answer.length > 0) {
            // The host's error record gives the code and the text. A text that
            // is no readable error record (not JSON, not an object, beyond the
            // bounds, members of wrong types) is shown as it came, cut at a
            // character, under the host's result as the code.
            CErrorRecord record;
            bool read = false;
            if (!tooLong() && !tooDeep()) {
                try {
                    read = FromJsonStringChecked(record, answer.text) && record.isObject;
                } catch (const std::exception&) {
                    read = false;
                }
            }
            if (read) {
                error->SetCode(record.record.error_code);
                error->SetMsg(std::move(record.record.error_msg));
            } else {
                error->SetCode(answer.result);
                error->SetMsg(answer.text.substr(0, GbkCutLength(answer.text, kMaxHostTextShown)));
            }
        }
        return answer.result;
    } catch (const std::exception& e) {
        return fail(std::string(kBadText) + ": " + e.what());
    }
}

template <class T>
int CIotClient::Request(int request, IObject* in, T* out, CErrorMsg* error, int recvTimeoutMs)
{
    if (out == nullptr)
        return Exchange(request, in, nullptr, error, recvTimeoutMs, false) == 0 ? 0 : -1;
    try {
        if constexpr (IsList<T>::value) {
            // The records are read straight into the caller's list; a
            // failure takes away what it appended.
            const size_t before = out->size();
            if (Exchange(request, in, out, error, recvTimeoutMs, false) != 0) {
                out->erase(out->begin() + static_cast<std::ptrdiff_t>(before), out->end());
                return -1;
            }
        } else {
            // A record is read into a copy (the members that the answer
            // lacks keep the caller's values) and moved over on success.
            T answer(*out);
            if (Exchange(request, in, &answer, error, recvTimeoutMs, false) != 0)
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
    if (Request(103, nullptr, &intfs, error, kRequestRecvTimeoutMs) != 0)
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

namespace {
constexpr int kRecv = kRequestRecvTimeoutMs;
}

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
    return Request(202, param, devs, error, kRecv);
}
int CIotClient::AddDev(SResDevDB* dev, CErrorMsg* error)
{
    return Request(203, dev, dev, error, kRecv);
}
int CIotClient::ModDev(SResDevDB* dev, CErrorMsg* error)
{
    return Request(204, dev, dev, error, kRecv);
}
int CIotClient::DelDev(SResDevDB* dev, CErrorMsg* error)
{
    return Request(205, dev, dev, error, kRecv);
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
    return Request(301, add, dev, error, kRecv);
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
    return TARN_PLAIN(304, dev, kRecv);
}
int CIotClient::GetUiDevList(ListResDevUiDB* devs, CErrorMsg* error)
{
    return Request(305, nullptr, devs, error, kRecv);
}
int CIotClient::GetUiPropList(SResDevUiDB* dev, ListUiProp* props, CErrorMsg* error)
{
    return Request(306, dev, props, error, kRecv);
}
int CIotClient::AddArea(SResAreaDB* area, CErrorMsg* error)
{
    return Request(307, area, area, error, kRecv);
}
int CIotClient::ModArea(SResAreaDB* area, CErrorMsg* error)
{
    return Request(308, area, area, error, kRecv);
}
int CIotClient::DelArea(SResAreaDB* area, CErrorMsg* error)
{
    return TARN_PLAIN(309, area, kRecv);
}
int CIotClient::GetAreaList(ListResAreaDB* areas, CErrorMsg* error)
{
    return Request(310, nullptr, areas, error, kRecv);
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
    return Request(320, prop, links, error, kRecv);
}
int CIotClient::AddLink(SAddLinkUi* link, CErrorMsg* error)
{
    return TARN_PLAIN(321, link, kRecv);
}
int CIotClient::DelLink(SResLinkDB* link, CErrorMsg* error)
{
    return TARN_PLAIN(323, link, kRecv);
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
    return Request(517, nullptr, phones, error, kRecv);
}
int CIotClient::OpPhone(SOpPhoneParam* param, CErrorMsg* error)
{
    return TARN_PLAIN(518, param, kRecv);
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

// ---- upgrade service ----------------------------------------------------------

int CIotClient::CallUpgrade(std::string host, const UpgradeHeader* header, const char* data, std::string* reply,
                            CErrorMsg* error, int recvTimeoutMs)
{
    const CExchangeScope scope;
    CErrorMsg scratch;
    if (error == nullptr)
        error = &scratch;
    auto fail = [error](std::string text) {
        error->SetCode(kTransportError);
        error->SetMsg(std::move(text));
        return -1;
    };
    const int command = header != nullptr ? header->command : 0;
    if (header == nullptr || (header->length > 0 && data == nullptr))
        return fail(kCallOpen + std::to_string(command) + kCallClose + host);
    try {
        Answer answer;
        switch (RawExchange(host, kUpgradePort, kUpgradeConnectTimeoutMs, kUpgradeSendTimeoutMs, recvTimeoutMs,
                            UpgradeDeadlineMs(), header->command, data, header->length, kMaxUpgradeAnswer, answer)) {
        case Failure::Connect:
            return fail(kConnectOpen + host + kConnectClose);
        case Failure::Send:
            return fail(kCallOpen + std::to_string(command) + kCallClose + host);
        case Failure::ReadHead:
            return fail(kReadHead);
        case Failure::ReadText:
            return fail(kReadText);
        case Failure::BadLength:
            // A failure that the host reported keeps its result as the code.
            if (answer.result == 0)
                return fail(kReadText);
            error->SetCode(answer.result);
            error->SetMsg(kReadText);
            return answer.result;
        case Failure::None:
            break;
        }
        if (answer.length > 0) {
            if (answer.result == 0) {
                if (reply != nullptr)
                    *reply = answer.text;
            } else {
                // The host's text is taken literally (a "%" in it stays) and
                // cut like every message; the code stays as it was.
                error->FormatMsg("%s", answer.text.c_str());
            }
        }
        return answer.result;
    } catch (const std::exception&) {
        return fail(kReadText);
    }
}

int CIotClient::SwitchHostMode(std::string host, bool toUpgrade, CErrorMsg* error)
{
    UpgradeHeader header;
    header.command = toUpgrade ? kUpgradeCmdToUpgradeMode : kUpgradeCmdToNormalMode;
    header.length = 0;
    return CallUpgrade(std::move(host), &header, nullptr, nullptr, error, kModeRecvTimeoutMs);
}

int CIotClient::UploadHostFile(std::string host, const char* fileData, UpgradeFileHead* head, CErrorMsg* error)
{
    CErrorMsg scratch;
    if (error == nullptr)
        error = &scratch;
    if (head == nullptr) {
        error->SetMsg(kBadUpload);
        return -1;
    }
    if (head->size < 0) {
        error->FormatMsg(kBadSize, head->size);
        return -1;
    }
    const int64_t total = int64_t{head->size} + kUploadHeadSize;
    if (total >= kMaxUploadTotal) {
        error->FormatMsg(kTooBig, static_cast<long long>(total));
        return -1;
    }
    if (fileData == nullptr) {
        error->SetMsg(kBadUpload);
        return -1;
    }
    std::vector<char> buffer;
    try {
        buffer.resize(static_cast<size_t>(total));
    } catch (const std::bad_alloc&) {
        error->FormatMsg(kNoMemory, static_cast<long long>(total));
        return -1;
    }
    std::memcpy(buffer.data(), head->name, sizeof head->name);
    std::memcpy(buffer.data() + 128, head->command, sizeof head->command);
    PutLE(buffer.data() + 256, head->size);
    if (head->size > 0)
        std::memcpy(buffer.data() + kUploadHeadSize, fileData, static_cast<size_t>(head->size));

    UpgradeHeader header;
    header.command = kUpgradeCmdUpload;
    header.length = static_cast<int32_t>(total);
    return CallUpgrade(std::move(host), &header, buffer.data(), nullptr, error, kUploadRecvTimeoutMs);
}

} // namespace Iot
