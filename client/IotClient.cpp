#include "IotClient.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <type_traits>
#include <vector>

#include "ExchangeTexts.h"
#include "JsonText.h"
#include "Socket.h"

namespace Iot {

using namespace Detail;

namespace {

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

int FloorBytesPerSec();
int FloorWindowMs();

// The deadline of the operator's action on this thread (CActionDeadline).
thread_local std::optional<Clock::time_point> t_actionDeadline;

// One connection, one request, one answer: the framing that both host
// services share. Two sends (header, then data when there is any), judged
// by progress (sendMs without any, the floor rate); each receive bounded by
// recvMs, and the answer by the floor rate; all of it by the exchange's
// deadline, deadlineMs after the start or the action's deadline when that
// comes first. An answer text above maxText is refused before any buffer is
// made for it.
Failure RawExchange(const std::string& host, int port, int connectMs, int sendMs, int recvMs, int deadlineMs,
                    int32_t first, const char* data, int32_t length, size_t maxText, Answer& answer)
{
    const auto start = Clock::now();
    auto end = start + std::chrono::milliseconds(deadlineMs);
    if (t_actionDeadline && *t_actionDeadline < end) {
        end = *t_actionDeadline;
        // The action's time is up: nothing more is sent.
        if (end <= start)
            return Failure::Send;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - start).count();
        if (left < connectMs)
            connectMs = static_cast<int>(left);
    }
    const CIoDeadline deadline(end);
    const CIoRateFloor floor(FloorBytesPerSec(), FloorWindowMs());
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

} // namespace

// ---- the client -------------------------------------------------------------

CIotClient::CIotClient(std::string host) : host(std::move(host))
{
}

CIotClient::~CIotClient() = default;

namespace {

std::atomic<TExchangeObserver> g_exchangeObserver{nullptr};
std::mutex g_parseObserverMutex;
TAnswerParseObserver g_parseObserver;

// Parses an answer text into `out`, telling the parse observer first.
bool ParseAnswer(IObject& out, const std::string& text)
{
    TAnswerParseObserver observer;
    {
        std::lock_guard<std::mutex> lock(g_parseObserverMutex);
        observer = g_parseObserver;
    }
    if (observer)
        observer(text.size());
    return FromJsonStringChecked(out, text);
}
std::atomic<int> g_requestDeadlineMs{0};
std::atomic<int> g_upgradeDeadlineMs{0};
std::atomic<int> g_requestSendMs{0};
std::atomic<int> g_upgradeSendMs{0};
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

int RequestSendMs()
{
    const int ms = g_requestSendMs.load();
    return ms > 0 ? ms : kRequestSendTimeoutMs;
}

int UpgradeSendMs()
{
    const int ms = g_upgradeSendMs.load();
    return ms > 0 ? ms : kUpgradeSendTimeoutMs;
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

SExchangeTimes SetExchangeDeadlines(SExchangeTimes times)
{
    return {g_requestDeadlineMs.exchange(std::max(times.requestMs, 0)),
            g_upgradeDeadlineMs.exchange(std::max(times.upgradeMs, 0))};
}

SExchangeTimes SetExchangeSendTimeouts(SExchangeTimes times)
{
    return {g_requestSendMs.exchange(std::max(times.requestMs, 0)),
            g_upgradeSendMs.exchange(std::max(times.upgradeMs, 0))};
}

TAnswerParseObserver SetAnswerParseObserver(TAnswerParseObserver observer)
{
    std::lock_guard<std::mutex> lock(g_parseObserverMutex);
    TAnswerParseObserver previous = std::move(g_parseObserver);
    g_parseObserver = std::move(observer);
    return previous;
}

SAnswerFloor SetAnswerRateFloor(SAnswerFloor floor)
{
    return {g_floorBytesPerSec.exchange(std::max(floor.bytesPerSec, 0)),
            g_floorWindowMs.exchange(std::max(floor.windowMs, 0))};
}

int AnswerFloorBytesPerSec()
{
    return FloorBytesPerSec();
}

int AnswerFloorWindowMs()
{
    return FloorWindowMs();
}

int RequestExchangeDeadlineMs()
{
    return RequestDeadlineMs();
}

CActionDeadline::CActionDeadline() : CActionDeadline(RequestDeadlineMs())
{
}

CActionDeadline::CActionDeadline(int ms) : previous(t_actionDeadline)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms > 0 ? ms : 0);
    if (!t_actionDeadline || deadline < *t_actionDeadline)
        t_actionDeadline = deadline;
}

CActionDeadline::~CActionDeadline()
{
    t_actionDeadline = previous;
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
        switch (RawExchange(host, kRequestPort, kRequestConnectTimeoutMs, RequestSendMs(), recvTimeoutMs,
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
        {
            const std::lock_guard<std::mutex> lock(answerBytesLock);
            answerBytes[std::this_thread::get_id()] = answer.length > 0 ? static_cast<size_t>(answer.length) : 0;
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
            if (!ParseAnswer(*out, answer.text))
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
                    read = ParseAnswer(record, answer.text) && record.isObject;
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
        switch (RawExchange(host, kUpgradePort, kUpgradeConnectTimeoutMs, UpgradeSendMs(), recvTimeoutMs,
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
