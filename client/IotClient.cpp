#include "IotClient.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string_view>
#include <utility>

#include "ActionDeadline.h"
#include "CaughtFault.h"
#include "JsonText.h"
#include "Socket.h"
#include "WireTexts.h"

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

enum class Service { Request, Upgrade };

// The limits of one exchange with `service` that begins now and sends a
// body of `bodyBytes` under the upload's limits `upload`: the service's
// deadline (as a test may have set it) or the upload's bound when that is
// longer, the receive time-out of the request, the floor of the answer and
// the stall time and floor of the body; the operator action's deadline
// when it comes first, which then bounds the connect as well.
SExchangeLimits ExchangeLimits(Service service, int recvTimeoutMs, int64_t bodyBytes, const SUploadLimits& upload)
{
    const SExchangeDefaults defaults = ExchangeDefaults();
    const bool request = service == Service::Request;
    SExchangeLimits limits;
    limits.connectTimeoutMs = request ? kRequestConnectTimeoutMs : kUpgradeConnectTimeoutMs;
    // Every body may be an upload (a host file, the SQL script of request
    // 904): a host that takes nothing of it for the stall time, after it
    // could have read at the floor what its buffers may hold, fails.
    limits.sendTimeoutMs = upload.stallMs;
    limits.sendFloor = upload.floor;
    // The stream waits for the answer's first byte from when the host may
    // have read the whole body at the floor rate (BodyReadBy).
    limits.recvTimeoutMs = recvTimeoutMs;
    limits.floor = defaults.floor;
    const std::optional<int> set = request ? defaults.requestDeadlineMs : defaults.upgradeDeadlineMs;
    const long long deadlineMs = set
        ? *set
        : std::max<long long>(request ? kRequestExchangeDeadlineMs : kUpgradeExchangeDeadlineMs,
                              bodyBytes > 0 ? upload.BoundMs(bodyBytes) : 0);
    const auto start = Clock::now();
    limits.deadline = start + std::chrono::milliseconds(deadlineMs);
    const std::optional<Clock::time_point> action = CActionDeadline::Current();
    if (action && *action < limits.deadline) {
        limits.deadline = *action;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(limits.deadline - start).count();
        limits.connectTimeoutMs = static_cast<int>(std::clamp<long long>(left, 0, limits.connectTimeoutMs));
    }
    return limits;
}

// One connection, one request, one answer: the framing that both host
// services share. Two sends (header, then data when there is any), then
// the answer's header and text, all under `limits`. An exchange whose
// deadline has passed (the operator action's time is up) sends nothing.
// An answer text above maxText is refused before any buffer is made for it.
// Memory running out, for a buffer or an object of the connection, throws
// std::bad_alloc.
Failure RawExchange(const std::string& host, int port, const SExchangeLimits& limits, int32_t first, const char* data,
                    int32_t length, size_t maxText, Answer& answer)
{
    if (limits.deadline <= Clock::now())
        return Failure::Send;
    // A socket object, or its stream, that could not be made is memory
    // running out, as any allocation of the exchange that fails.
    ISocket* made = nullptr;
    if (CreateSocket(&made, false) != 0 || made == nullptr)
        throw std::bad_alloc();
    std::unique_ptr<ISocket> socket(made);
    if (socket->Connect(host.c_str(), port, limits.connectTimeoutMs) != 0)
        return Failure::Connect;
    socket->SetLimits(limits);

    IStream* stream = nullptr;
    const int streamMade = socket->GetStream(&stream);
    if (streamMade == E_FAIL)
        throw std::bad_alloc();
    if (streamMade != 0 || stream == nullptr)
        return Failure::Send;
    char head[8];
    PutLE(head, first);
    PutLE(head + 4, length);
    int count = 0;
    if (stream->Write(head, 8, &count) != 0)
        return Failure::Send;
    if (length > 0 && stream->Write(data, length, &count) != 0)
        return Failure::Send;

    // A host that takes nothing of the end of the body fails as in the
    // send, where it is seen during the wait for the answer.
    char reply[8];
    if (stream->Read(reply, 8, &count) != 0)
        return count == kSendNotTaken ? Failure::Send : Failure::ReadHead;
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
// other value is no error record). An object of scalar members is read in
// one pass without the value tree (its other members passed over, whatever
// they hold), into what FromJson reads of it: its code and its text.
class CErrorRecord : public IObject, public IJsonTextReader {
public:
    void ToJson(Json::Value&, bool) override { }
    void FromJson(const Json::Value& value) override
    {
        isObject = value.isObject();
        if (isObject)
            record.FromJson(value);
    }
    EJsonFlatRead ReadJsonText(std::string_view text, const SJsonFlatLimits& limits) override
    {
        // FromJson of an object sets both the code and the text, whatever
        // the copy that it reads into held.
        const EJsonFlatRead result = ReadFlatObjectInto(
            record, text, limits,
            [](CErrorMsg& read, const SJsonFlatMember* members, size_t count) {
                Json::Value value(Json::objectValue);
                for (const char* name : {kCodeName, kTextName})
                    if (const SJsonFlatMember* member = FindLastMember(members, count, name))
                        value[name] = member->AsValue();
                read.FromJson(value);
            },
            [](std::string_view name) {
                return name == kCodeName || name == kTextName ? EJsonFlatUse::Scalar : EJsonFlatUse::Unread;
            });
        isObject = isObject || result == EJsonFlatRead::Read;
        return result;
    }
    bool isObject = false;
    CErrorMsg record;

private:
    // The members that CErrorMsg::FromJson reads.
    static constexpr const char* kCodeName = "error_code";
    static constexpr const char* kTextName = "error_msg";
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

// Tells the parse observer that an answer text of `length` bytes is read.
void TellParse(size_t length)
{
    TAnswerParseObserver observer;
    {
        std::lock_guard<std::mutex> lock(g_parseObserverMutex);
        observer = g_parseObserver;
    }
    if (observer)
        observer(length);
}
// Tells the observer about one exchange for as long as it lives. The
// observer's exception at the begin leaves the constructor (the exchange
// makes the scope inside its guard); one at the end is dropped: the
// exchange's outcome stands.
class CExchangeScope {
public:
    CExchangeScope() : observer(g_exchangeObserver.load())
    {
        if (observer != nullptr)
            observer(true);
    }
    ~CExchangeScope()
    {
        if (observer == nullptr)
            return;
        try {
            observer(false);
        } catch (...) {
        }
    }
    CExchangeScope(const CExchangeScope&) = delete;
    CExchangeScope& operator=(const CExchangeScope&) = delete;

private:
    TExchangeObserver observer;
};

} // namespace

TExchangeObserver SetExchangeObserver(TExchangeObserver observer)
{
    return g_exchangeObserver.exchange(observer);
}

TAnswerParseObserver SetAnswerParseObserver(TAnswerParseObserver observer)
{
    std::lock_guard<std::mutex> lock(g_parseObserverMutex);
    TAnswerParseObserver previous = std::move(g_parseObserver);
    g_parseObserver = std::move(observer);
    return previous;
}

namespace {

// A failure of the client's own transport: code -1001 and the text.
int FailWith(CErrorMsg& error, std::string text)
{
    error.SetCode(kTransportError);
    error.SetMsg(std::move(text));
    return -1;
}

// The result of an exchange that the transport ended (anything but
// Failure::None) with request or command `number`; `prefix` goes before
// each text. A bad length in an answer that reports a failure keeps the
// host's result as the code.
int TransportFailure(Failure failure, const Answer& answer, const char* prefix, const std::string& host, int number,
                     CErrorMsg& error)
{
    switch (failure) {
    case Failure::Connect:
        return FailWith(error, prefix + (kConnectOpen + host) + kConnectClose);
    case Failure::Send:
        return FailWith(error, prefix + (kCallOpen + std::to_string(number)) + kCallClose + host);
    case Failure::ReadHead:
        return FailWith(error, std::string(prefix) + kReadHead);
    case Failure::BadLength:
        if (answer.result != 0) {
            error.SetCode(answer.result);
            error.SetMsg(std::string(prefix) + kReadText);
            return answer.result;
        }
        break;
    case Failure::ReadText:
    case Failure::None:
        break;
    }
    return FailWith(error, std::string(prefix) + kReadText);
}

// The failure texts of an answer beyond the element or the tree bound.
std::string TooManyElementsText()
{
    return std::string(kBadText) + ": " + kTooManyElements + std::to_string(kMaxListElements);
}

std::string TreeTooLargeText()
{
    return std::string(kBadText) + ": " + kTreeTooLarge + std::to_string(kMaxAnswerTreeBytes >> 20) + "MiB";
}

std::string TooDeepText()
{
    return std::string(kBadText) + ": " + kTooDeep + std::to_string(kMaxJsonDepth);
}

// Why an answer text is refused before the library parses it: a list longer
// than any real site's, a text whose value tree would take more than its
// bound, or one that nests deeper than the library's reader takes (all
// measured in one walk). Empty when it may be parsed; `taken` then tells
// whether the library's reader takes it (one that it refuses is not
// parsed either).
std::string RefusedUnparsed(const std::string& text, bool& taken)
{
    const SJsonMeasure measure = JsonMeasure(text, kMaxListElements, kMaxAnswerTreeBytes);
    taken = measure.taken;
    if (measure.elements > kMaxListElements)
        return TooManyElementsText();
    if (measure.treeBytes > kMaxAnswerTreeBytes)
        return TreeTooLargeText();
    if (measure.depth > kMaxJsonDepth)
        return TooDeepText();
    return {};
}

// Reads an answer text into `out`. A record list, a record or the error
// record reads its usual shape in one pass that counts and bounds the
// elements and the tree as it reads them (and throws where a record cannot
// take a value, as the library's way would); any other text is measured
// first, and parsed the library's way (the parse observer told first) only
// within the bounds and when the library's reader takes it. False when the
// text cannot be read; `refused` then says why when a bound refused it.
bool ParseAnswer(IObject& out, const std::string& text, std::string& refused)
{
    if (auto* direct = dynamic_cast<IJsonTextReader*>(&out)) {
        switch (direct->ReadJsonText(text, {kMaxListElements, kMaxAnswerTreeBytes})) {
        case EJsonFlatRead::Read:
            return true;
        case EJsonFlatRead::TooManyElements:
            refused = TooManyElementsText();
            return false;
        case EJsonFlatRead::TreeTooLarge:
            refused = TreeTooLargeText();
            return false;
        case EJsonFlatRead::LibraryWay:
            break;
        }
    }
    bool taken = false;
    refused = RefusedUnparsed(text, taken);
    if (!refused.empty() || !taken)
        return false;
    TellParse(text.size());
    return ParseJsonText(out, text);
}

// Reads a success answer of the request service into `out`.
int ReadSuccessAnswer(const Answer& answer, IObject* out, EAnswer needed, CErrorMsg& error)
{
    if (answer.length <= 0)
        return needed == EAnswer::Required ? FailWith(error, std::string(kIot) + kReadText) : 0;
    if (out == nullptr)
        return 0; // without an answer record any text is dropped
    // An answer record that cannot be read from the text is a failure.
    std::string refused;
    if (!ParseAnswer(*out, answer.text, refused))
        return FailWith(error, kIot + (refused.empty() ? std::string(kBadText) : refused));
    return 0;
}

// The host's error record gives the code and the text. A text that is no
// readable error record (not JSON, not an object, beyond the bounds,
// members of wrong types) is shown as it came, cut at a character, under
// the host's result as the code. Memory running out is no fault of the
// text: it leaves for the exchange's guard.
void ReadHostError(const Answer& answer, CErrorMsg& error)
{
    CErrorRecord record;
    bool read = false;
    try {
        std::string refused;
        read = ParseAnswer(record, answer.text, refused) && record.isObject;
    } catch (...) {
        if (CaughtFault().kind == SCaughtFault::EKind::NoMemory)
            throw;
        read = false;
    }
    if (read) {
        error.SetCode(record.record.error_code);
        error.SetMsg(std::move(record.record.error_msg));
    } else {
        error.SetCode(answer.result);
        error.SetMsg(answer.text.substr(0, GbkCutLength(answer.text, kMaxHostTextShown)));
    }
}

} // namespace

int CIotClient::Exchange(const SRequestInfo& request, IObject* in, IObject* out, CErrorMsg& error, size_t* answerBytes,
                         bool* accepted)
{
    try {
        const CExchangeScope scope;
        const std::string body = in != nullptr ? in->ToJsonString(false) : std::string();
        Answer answer;
        const Failure failure = body.size() > static_cast<size_t>(INT32_MAX)
            ? Failure::Send
            : RawExchange(host, kRequestPort,
                          ExchangeLimits(Service::Request, request.recvTimeoutMs, static_cast<int64_t>(body.size()),
                                         uploadLimits),
                          request.Number(), body.data(), static_cast<int32_t>(body.size()), kMaxRequestAnswer, answer);
        if (failure != Failure::None)
            return TransportFailure(failure, answer, kIot, host, request.Number(), error);
        if (answerBytes != nullptr)
            *answerBytes = answer.length > 0 ? static_cast<size_t>(answer.length) : 0;
        if (answer.result == 0) {
            if (accepted != nullptr)
                *accepted = true;
            return ReadSuccessAnswer(answer, out, request.answer, error);
        }
        if (answer.length > 0)
            ReadHostError(answer, error);
        return answer.result;
    } catch (...) {
        return FailRequestByCaught(error);
    }
}

// ---- upgrade service ----------------------------------------------------------

int CIotClient::CallUpgrade(std::string host, const UpgradeHeader* header, const char* data, std::string* reply,
                            CErrorMsg* error, int recvTimeoutMs, const SUploadLimits& upload)
{
    CErrorMsg scratch;
    if (error == nullptr)
        error = &scratch;
    const int command = header != nullptr ? header->command : 0;
    try {
        const CExchangeScope scope;
        Answer answer;
        if (header == nullptr || (header->length > 0 && data == nullptr))
            return TransportFailure(Failure::Send, answer, "", host, command, *error);
        const Failure failure =
            RawExchange(host, kUpgradePort, ExchangeLimits(Service::Upgrade, recvTimeoutMs, header->length, upload),
                        header->command, data, header->length, kMaxUpgradeAnswer, answer);
        if (failure != Failure::None)
            return TransportFailure(failure, answer, "", host, command, *error);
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
    } catch (...) {
        return FailUpgradeByCaught(*error);
    }
}

int CIotClient::SwitchHostMode(std::string host, bool toUpgrade, CErrorMsg* error, const SUploadLimits& upload)
{
    UpgradeHeader header;
    header.command = toUpgrade ? kUpgradeCmdToUpgradeMode : kUpgradeCmdToNormalMode;
    header.length = 0;
    return CallUpgrade(std::move(host), &header, nullptr, nullptr, error, kModeRecvTimeoutMs, upload);
}

int CIotClient::UploadHostFile(std::string host, const char* fileData, UpgradeFileHead* head, CErrorMsg* error,
                               const SUploadLimits& upload)
{
    CErrorMsg scratch;
    if (error == nullptr)
        error = &scratch;
    try {
        if (head == nullptr) {
            error->SetMsg(kBadUpload);
            return -1;
        }
        if (head->size < 0) {
            error->FormatMsg("%s%d", kBadSize, head->size);
            return -1;
        }
        const int64_t total = int64_t{head->size} + kUploadHeadSize;
        if (total >= kMaxUploadTotal) {
            error->FormatMsg("%s%lld", kTooBig, static_cast<long long>(total));
            return -1;
        }
        if (fileData == nullptr) {
            error->SetMsg(kBadUpload);
            return -1;
        }
        // Every byte is written below: the buffer is not cleared first.
        std::unique_ptr<char[]> buffer(new (std::nothrow) char[static_cast<size_t>(total)]);
        if (!buffer) {
            error->FormatMsg("%s%lld", kNoMemory, static_cast<long long>(total));
            return -1;
        }
        std::memcpy(buffer.get(), head->name, sizeof head->name);
        std::memcpy(buffer.get() + 128, head->command, sizeof head->command);
        PutLE(buffer.get() + 256, head->size);
        if (head->size > 0)
            std::memcpy(buffer.get() + kUploadHeadSize, fileData, static_cast<size_t>(head->size));

        UpgradeHeader header;
        header.command = kUpgradeCmdUpload;
        header.length = static_cast<int32_t>(total);
        return CallUpgrade(std::move(host), &header, buffer.get(), nullptr, error, kUploadRecvTimeoutMs, upload);
    } catch (...) {
        return FailUpgradeByCaught(*error);
    }
}

} // namespace Iot
