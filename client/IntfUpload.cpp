#include "IntfUpload.h"

#include <curl/curl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "ErrorMsg.h"
#include "GbkText.h"
#include "IotClient.h"
#include "IotObject.h"
#include "Socket.h"
#include "WireTexts.h"

namespace Iot {

namespace {

void GlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What one transfer keeps for its callbacks.
struct STransfer {
    // The connection's socket while it is open.
    curl_socket_t socket = CURL_SOCKET_BAD;
    CIntfFirmwareFile* file = nullptr;
    std::string reply;
    bool replyTooLarge = false;
    std::string statusLine;
    explicit STransfer(const SUploadLimits& limits) : limits(limits) { }
    // The floor rate: the body since its first byte until the host has
    // taken all of it (and the time in which the host takes nothing of
    // it, after it could have read what its buffers may hold), the reply
    // (head and body bytes) from its first byte; and the time in which no
    // byte moves either way.
    const SUploadLimits limits;
    CProgressFloor body = CProgressFloor::SinceStart(limits.floor, limits.stallMs);
    CProgressFloor replyPace{limits.floor, 0};
    // No floor over windows, but the floor's rate reads what the host's
    // buffers may hold of the body (MayHold).
    CProgressFloor moved{{limits.floor.bytesPerSec, 0}, limits.noDataMs};
    curl_off_t replyBytes = 0;
    // When the body's first byte was read for sending, and whether the
    // host has taken all of it.
    std::optional<CProgressFloor::TimePoint> bodyStart;
    bool bodyTaken = false;
    bool stalled = false;
    bool bodyStalled = false;
    bool bodySlow = false;
    // The file changed while it was read for the body: the body is given
    // up before its end.
    bool disowned = false;
    bool replySlow = false;
    // The file could not be read for the body (it did not change).
    bool readFailed = false;
};

// What the host's buffers may hold of the body: the window it advertises,
// looked at in every call of the progress callback until it has taken the
// body. The HTTP client calls it once the connection is made, before it
// sends the request's first byte (when the host's buffers are empty), and
// then between its sends and, at least once a second, while it waits. (A
// look before each read of the body would come only after the request's
// head has gone, a moment before one of these calls.)
void LookAtWindow(STransfer& t)
{
    if (t.socket == CURL_SOCKET_BAD || t.bodyTaken)
        return;
    const long long window = AdvertisedWindow(t.socket);
    t.body.MayHold(window);
    t.moved.MayHold(window);
}

// The body's bytes, read from the file's snapshot as they go out. The file
// is judged at each read, its last one included: a file that changed
// before its last byte was read ends the transfer; a change after that
// leaves the body as it was read.
size_t ReadBody(char* buffer, size_t size, size_t count, void* arg)
{
    auto* t = static_cast<STransfer*>(arg);
    if (!t->bodyStart)
        t->bodyStart = CProgressFloor::Clock::now();
    const size_t got = t->file->Read(buffer, size * count);
    if (got == 0 && size * count > 0 && t->file->Failed()) {
        t->disowned = t->file->Changed();
        t->readFailed = !t->disowned;
        return CURL_READFUNC_ABORT;
    }
    return got;
}

int SeekBody(void* arg, curl_off_t offset, int origin)
{
    auto* t = static_cast<STransfer*>(arg);
    if (offset != 0 || origin != SEEK_SET)
        return CURL_SEEKFUNC_CANTSEEK;
    return t->file->Rewind() ? CURL_SEEKFUNC_OK : CURL_SEEKFUNC_FAIL;
}

size_t WriteReply(char* data, size_t size, size_t count, void* arg)
{
    auto* t = static_cast<STransfer*>(arg);
    const size_t length = size * count;
    t->replyBytes += static_cast<curl_off_t>(length);
    if (t->reply.size() + length > kMaxIntfUploadReply) {
        t->replyTooLarge = true;
        return 0;
    }
    t->reply.append(data, length);
    return length;
}

size_t TakeHeader(char* data, size_t size, size_t count, void* arg)
{
    auto* t = static_cast<STransfer*>(arg);
    const size_t length = size * count;
    t->replyBytes += static_cast<curl_off_t>(length);
    if (length >= 5 && std::memcmp(data, "HTTP/", 5) == 0) {
        std::string line(data, length);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' '))
            line.pop_back();
        t->statusLine = line;
    }
    return length;
}

// What the host took of the `handed` bytes of the body: what the HTTP
// client handed to the socket less what the socket still holds
// unacknowledged. (A send buffer of megabytes takes a file in at once and
// drains for minutes: what was handed over says nothing of the host.)
curl_off_t Taken(const STransfer& t, curl_off_t handed)
{
    if (t.socket == CURL_SOCKET_BAD)
        return handed;
    return std::max<curl_off_t>(handed - static_cast<curl_off_t>(UnacknowledgedBytes(t.socket)), 0);
}

// The HTTP client's socket is known from its creation to its close.
int KeepSocket(void* arg, curl_socket_t socket, curlsocktype)
{
    static_cast<STransfer*>(arg)->socket = socket;
    return CURL_SOCKOPT_OK;
}

// A body that the client disowned (its file changed while it was read) is
// cut off with a reset, so that the host drops what the system still holds
// of it. Every other connection closes as usual.
int CloseSocket(void* arg, curl_socket_t socket)
{
    auto* t = static_cast<STransfer*>(arg);
    if (t->socket == socket)
        t->socket = CURL_SOCKET_BAD;
    if (t->disowned) {
        const linger reset{1, 0};
        (void)setsockopt(socket, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    }
    return ::close(socket);
}

// Ends the transfer when no byte moved, either way, for the no-data limit,
// or when the body or the reply falls below the floor rate. Both judge the
// body by what the host took, until it took all of it: the time in which
// it takes nothing counts from when it could have read, at the floor, what
// its buffers may hold (the largest window it advertised; MayHold). From
// then on the host may still be reading what its buffers took, and the
// no-data limit counts only from when it has read all of it at the floor
// (BodyReadBy).
int Progress(void* arg, curl_off_t, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow)
{
    auto* t = static_cast<STransfer*>(arg);
    using EVerdict = CProgressFloor::EVerdict;
    const curl_off_t taken = Taken(*t, ulnow);
    const bool allTaken = ultotal > 0 && taken >= ultotal;
    if (!allTaken) {
        LookAtWindow(*t);
        const EVerdict verdict = t->body.Judge(taken);
        if (verdict != EVerdict::Kept) {
            (verdict == EVerdict::NoProgress ? t->bodyStalled : t->bodySlow) = true;
            return 1;
        }
    }
    if (t->replyPace.Judge(t->replyBytes) != EVerdict::Kept) {
        t->replySlow = true;
        return 1;
    }
    if (t->moved.Judge(dlnow + taken) != EVerdict::Kept) {
        t->stalled = true;
        return 1;
    }
    if (allTaken && !t->bodyTaken) {
        t->bodyTaken = true;
        // Its first byte was read by then: a file to send is never empty.
        const auto start = t->bodyStart.value_or(CProgressFloor::Clock::now());
        t->moved.RestartNoProgress(BodyReadBy(t->limits.floor, start, ultotal));
    }
    return 0;
}

struct SCurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
    void operator()(curl_mime* m) const { curl_mime_free(m); }
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// The body's one part: the file under the field "uploaded_file", read from
// its snapshot while it goes out.
std::unique_ptr<curl_mime, SCurlDeleter> FirmwareBody(CURL* c, STransfer& t, const std::string& fileName)
{
    std::unique_ptr<curl_mime, SCurlDeleter> mime(curl_mime_init(c));
    curl_mimepart* part = curl_mime_addpart(mime.get());
    curl_mime_name(part, "uploaded_file");
    curl_mime_filename(part, fileName.c_str());
    curl_mime_type(part, "dat");
    // The part names its transfer encoding itself: a libcurl encoder would
    // pass the bytes through a small buffer, and "binary" changes none.
    curl_mime_headers(part, curl_slist_append(nullptr, "Content-Transfer-Encoding: binary"), 1);
    curl_mime_data_cb(part, static_cast<curl_off_t>(t.file->Size()), ReadBody, SeekBody, nullptr, &t);
    return mime;
}

std::unique_ptr<curl_slist, SCurlDeleter> RequestHeaders()
{
    curl_slist* list = nullptr;
    list = curl_slist_append(list, "Accept: text/html, */*");
    list = curl_slist_append(list, "Expect:"); // the hosts never answer "100 Continue"
    return std::unique_ptr<curl_slist, SCurlDeleter>(list);
}

// One POST of `body` to `url`, bounded by the connect time-out and
// `deadlineMs`, with the callbacks that fill `t` and judge its progress.
void SetUploadOptions(CURL* c, const std::string& url, long deadlineMs, curl_slist* headers, curl_mime* body,
                      STransfer& t)
{
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(c, CURLOPT_PROXY, "");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, kIntfUploadConnectTimeoutMs);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, deadlineMs);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "Mozilla/3.0 (compatible; Indy Library)");
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(c, CURLOPT_MIMEPOST, body);
    // Large firmware files go out in bigger pieces (fewer reads and sends).
    curl_easy_setopt(c, CURLOPT_UPLOAD_BUFFERSIZE, 256L * 1024L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, WriteReply);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, TakeHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(c, CURLOPT_SOCKOPTFUNCTION, KeepSocket);
    curl_easy_setopt(c, CURLOPT_SOCKOPTDATA, &t);
    curl_easy_setopt(c, CURLOPT_CLOSESOCKETFUNCTION, CloseSocket);
    curl_easy_setopt(c, CURLOPT_CLOSESOCKETDATA, &t);
}

// "文件"<name>"在发送时被改变", the name as far as GBK holds it.
std::string ChangedFileText(const std::string& fileName)
{
    return Detail::kChangedOpen + Tarn::Utf8ToGbk(fileName).gbk + Detail::kChangedClose;
}

// The host and port of an "http://host:port/..." address.
std::string Authority(const std::string& url)
{
    const size_t start = url.find("://");
    const size_t from = start == std::string::npos ? 0 : start + 3;
    return url.substr(from, url.find('/', from) - from);
}

// "文件"<name>"读取失败", the name as far as GBK holds it.
std::string UnreadFileText(const std::string& fileName)
{
    return Detail::kChangedOpen + Tarn::Utf8ToGbk(fileName).gbk + Detail::kReadFailedClose;
}

// Why a transfer that the HTTP client ended before its end failed, in the
// operator's words (GBK): the upload's own limits with their figures, and
// the HTTP client's code for the rest. The client's own message (its
// error buffer, curl_easy_strerror) is its wording, never shown.
std::string TransferFailure(CURLcode code, const STransfer& t, const std::string& url, const std::string& fileName)
{
    using namespace Detail;
    if (t.bodySlow)
        return kPostBodySlow + std::to_string(t.limits.floor.bytesPerSec) + kPostBytes;
    if (t.bodyStalled)
        return kPostBodyStalledOpen + std::to_string(t.limits.stallMs) + kPostBodyStalledClose;
    if (t.replySlow)
        return kPostReplyOpen + std::to_string(t.limits.floor.windowMs) + kPostReplySlowMiddle +
            std::to_string(t.limits.floor.BytesPerWindow()) + kPostBytes;
    if (t.stalled)
        return kPostReplyOpen + std::to_string(t.limits.noDataMs) + kPostNoDataClose;
    if (t.replyTooLarge)
        return kPostReplyTooLarge + std::to_string(kMaxIntfUploadReply) + kPostBytes;
    if (t.readFailed)
        return UnreadFileText(fileName);
    switch (code) {
    case CURLE_COULDNT_CONNECT:
        return kConnectOpen + Authority(url) + kConnectClose;
    case CURLE_COULDNT_RESOLVE_HOST:
        return kPostResolve;
    case CURLE_OPERATION_TIMEDOUT:
        return kPostDeadline;
    case CURLE_SEND_ERROR:
        return kPostSend;
    case CURLE_RECV_ERROR:
        return kPostRecv;
    case CURLE_GOT_NOTHING:
        return kPostNothing;
    case CURLE_PARTIAL_FILE:
        return kPostPartial;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return kPostNotHttp;
    case CURLE_OUT_OF_MEMORY:
        return kNoMemory;
    case CURLE_READ_ERROR:
        return UnreadFileText(fileName);
    default:
        break;
    }
    return kPostFailedCode + std::to_string(static_cast<int>(code));
}

} // namespace

long IntfUploadDeadlineMs(int64_t fileSize, const SUploadLimits& limits)
{
    return static_cast<long>(std::min<long long>(limits.BoundMs(fileSize), LONG_MAX));
}

std::string IntfUploadUrl(const std::string& host, int intfAddr)
{
    return "http://" + host + ":" + std::to_string(kIntfUploadPort) +
        "/UpdateIntf?intf_addr=" + std::to_string(intfAddr);
}

CActionDeadline IntfUploadBound(const CIntfFirmwareFile& file, const SUploadLimits& limits)
{
    return CActionDeadline::InPlace(
        static_cast<int>(std::min<long>(IntfUploadDeadlineMs(file.Size(), limits), INT_MAX)));
}

namespace {

// Milliseconds left to the deadline in force, at least 1 (0 would set no
// time-out at all).
long MsLeft(CActionDeadline::Clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - CActionDeadline::Clock::now()).count();
    return static_cast<long>(std::clamp<long long>(left, 1, LONG_MAX));
}

} // namespace

bool PostIntfFirmware(const std::string& url, CIntfFirmwareFile& file, const std::string& fileName, std::string* reply,
                      std::string* error, const SUploadLimits& limits, int* transferCode)
{
    if (transferCode)
        *transferCode = -1;
    auto fail = [error](const std::string& text) {
        if (error)
            *error = text;
        return false;
    };
    if (!file.IsOpen() || !file.Rewind())
        return fail(Detail::kPostNotOpen);
    GlobalInit();
    // Made before the HTTP client and gone after it: its callbacks (the
    // socket's close among them) may run until the client is cleaned up.
    // The client is this upload's alone: its one connection closes with it.
    STransfer t(limits);
    t.file = &file;
    std::unique_ptr<CURL, SCurlDeleter> curl(curl_easy_init());
    if (!curl)
        return fail(Detail::kPostNoClient);
    CURL* c = curl.get();

    const std::unique_ptr<curl_mime, SCurlDeleter> body = FirmwareBody(c, t, fileName);
    const std::unique_ptr<curl_slist, SCurlDeleter> headers = RequestHeaders();
    // The deadline in force (the command's bound, handed to this thread),
    // or the file's own bound when the upload runs alone.
    const CActionDeadline bound =
        CActionDeadline::Current() ? CActionDeadline(std::nullopt) : IntfUploadBound(file, limits);
    SetUploadOptions(c, url, MsLeft(*CActionDeadline::Current()), headers.get(), body.get(), t);

    const CURLcode code = curl_easy_perform(c);
    if (transferCode)
        *transferCode = static_cast<int>(code);
    // A file that changed before its last byte was read for the body ended
    // the transfer; once read whole, the body is what the host judges.
    if (file.Changed())
        return fail(ChangedFileText(fileName));
    if (code != CURLE_OK)
        return fail(TransferFailure(code, t, url, fileName));
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299)
        return fail(!t.statusLine.empty() ? t.statusLine : Detail::kPostStatus + std::to_string(status));
    if (reply)
        *reply = std::move(t.reply);
    return true;
}

std::string CutGbk(const std::string& text, size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    return text.substr(0, GbkCutLength(text, maxBytes));
}

bool JudgeIntfUploadReply(const std::string& reply, std::string* message)
{
    if (reply.find("error_msg") == std::string::npos)
        return true;
    CErrorMsg record;
    bool parsed = false;
    try {
        parsed = FromJsonStringChecked(record, reply);
    } catch (const std::exception&) {
        parsed = false;
    }
    std::string text = parsed ? record.GetMsg() : std::string();
    if (text.empty())
        text = CutGbk(reply, kIntfUploadTextBuffer - 1);
    if (message)
        *message = text;
    return false;
}

std::string IntfPostFailureText(const std::string& clientMessage)
{
    const std::string prefix = Detail::kHttpPostFailed;
    const std::string suffix = ")";
    const size_t room = kIntfUploadTextBuffer - 1 - prefix.size() - suffix.size();
    return prefix + CutGbk(clientMessage, room) + suffix;
}

} // namespace Iot
