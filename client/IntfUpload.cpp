#include "IntfUpload.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>

#include <sys/stat.h>

#include "ErrorMsg.h"
#include "GbkText.h"
#include "IotClient.h"
#include "IotObject.h"
#include "RegularFile.h"

namespace Iot {

namespace {


std::atomic<long> g_noDataTimeoutMs{kIntfUploadNoDataTimeoutMs};
std::atomic<long> g_deadlineMs{0};

void GlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What one transfer keeps for its callbacks.
struct STransfer {
    CIntfFirmwareFile* file = nullptr;
    std::string reply;
    bool replyTooLarge = false;
    std::string statusLine;
    long noDataMs = kIntfUploadNoDataTimeoutMs;
    // The floor rate: the body from its first byte until it is all sent,
    // the reply (head and body bytes) from its first byte; and the time in
    // which no byte moves either way.
    SRateFloor floor = ExchangeRateFloor();
    CProgressFloor body{floor, 0};
    CProgressFloor replyPace{floor, 0};
    CProgressFloor moved{{}, static_cast<int>(noDataMs)};
    curl_off_t replyBytes = 0;
    bool stalled = false;
    bool bodySlow = false;
    bool replySlow = false;
};

size_t ReadBody(char* buffer, size_t size, size_t count, void* arg)
{
    auto* file = static_cast<CIntfFirmwareFile*>(arg);
    const size_t got = file->Read(buffer, size * count);
    if (got == 0 && size * count > 0 && file->Failed())
        return CURL_READFUNC_ABORT;
    return got;
}

int SeekBody(void* arg, curl_off_t offset, int origin)
{
    auto* file = static_cast<CIntfFirmwareFile*>(arg);
    if (offset != 0 || origin != SEEK_SET)
        return CURL_SEEKFUNC_CANTSEEK;
    return file->Rewind() ? CURL_SEEKFUNC_OK : CURL_SEEKFUNC_FAIL;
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

// Ends the transfer when no byte moved, either way, for the no-data limit,
// or when the body or the reply falls below the floor rate.
int Progress(void* arg, curl_off_t, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow)
{
    auto* t = static_cast<STransfer*>(arg);
    using EVerdict = CProgressFloor::EVerdict;
    const bool bodySent = ultotal > 0 && ulnow >= ultotal;
    if (!bodySent && t->body.Judge(ulnow) != EVerdict::Kept) {
        t->bodySlow = true;
        return 1;
    }
    if (t->replyPace.Judge(t->replyBytes) != EVerdict::Kept) {
        t->replySlow = true;
        return 1;
    }
    if (t->moved.Judge(dlnow + ulnow) != EVerdict::Kept) {
        t->stalled = true;
        return 1;
    }
    return 0;
}

struct SCurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
    void operator()(curl_mime* m) const { curl_mime_free(m); }
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

std::string Gbk(const char* utf8)
{
    return Tarn::Utf8ToGbk(utf8).gbk;
}

} // namespace

std::string IntfUploadUrl(const std::string& host, int intfAddr)
{
    return "http://" + host + ":" + std::to_string(kIntfUploadPort) +
        "/UpdateIntf?intf_addr=" + std::to_string(intfAddr);
}

CIntfFirmwareFile::~CIntfFirmwareFile()
{
    Close();
}

bool CIntfFirmwareFile::Open(const std::string& nativePath, std::string* error)
{
    Close();
    int64_t length = 0;
    std::FILE* f = Tarn::OpenRegularFileStream(nativePath, &length, error);
    if (f == nullptr)
        return false;
    file = f;
    size = length;
    return true;
}

void CIntfFirmwareFile::Close()
{
    if (file != nullptr)
        std::fclose(file);
    file = nullptr;
    size = 0;
    offset = 0;
    changed = false;
}

bool CIntfFirmwareFile::Rewind()
{
    if (file == nullptr || std::fseek(file, 0, SEEK_SET) != 0)
        return false;
    offset = 0;
    return true;
}

bool CIntfFirmwareFile::Failed() const
{
    return file != nullptr && (changed || std::ferror(file) != 0);
}

bool CIntfFirmwareFile::SizeChanged() const
{
    struct stat info { };
    return fstat(fileno(file), &info) == 0 && static_cast<int64_t>(info.st_size) != size;
}

size_t CIntfFirmwareFile::Read(char* buffer, size_t length)
{
    if (file == nullptr || changed)
        return 0;
    if (SizeChanged()) {
        changed = true;
        return 0;
    }
    const size_t want = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(length), size - offset));
    if (want == 0)
        return 0;
    const size_t got = std::fread(buffer, 1, want, file);
    offset += static_cast<int64_t>(got);
    // A file that ends early has shrunk; one that goes on after its last
    // byte has grown (the reader asks for nothing more once it has all).
    if ((got < want && std::ferror(file) == 0) || (offset == size && std::fgetc(file) != EOF)) {
        changed = true;
        return 0;
    }
    return got;
}

bool PostIntfFirmware(const std::string& url, CIntfFirmwareFile& file, const std::string& fileName, std::string* reply,
                      std::string* error)
{
    auto fail = [error](const std::string& text) {
        if (error)
            *error = text;
        return false;
    };
    if (!file.IsOpen() || !file.Rewind())
        return fail("the firmware file is not open");
    GlobalInit();
    std::unique_ptr<CURL, SCurlDeleter> curl(curl_easy_init());
    if (!curl)
        return fail("cannot start the HTTP client");
    CURL* c = curl.get();

    STransfer t;
    t.file = &file;
    t.noDataMs = g_noDataTimeoutMs.load();
    t.moved = CProgressFloor({}, static_cast<int>(t.noDataMs));
    long deadlineMs = g_deadlineMs.load();
    if (deadlineMs <= 0)
        deadlineMs = IntfUploadDeadlineMs(file.Size());

    std::unique_ptr<curl_mime, SCurlDeleter> mime(curl_mime_init(c));
    curl_mimepart* part = curl_mime_addpart(mime.get());
    curl_mime_name(part, "uploaded_file");
    curl_mime_filename(part, fileName.c_str());
    curl_mime_type(part, "dat");
    // The part names its transfer encoding itself: a libcurl encoder would
    // pass the bytes through a small buffer, and "binary" changes none.
    curl_mime_headers(part, curl_slist_append(nullptr, "Content-Transfer-Encoding: binary"), 1);
    curl_mime_data_cb(part, static_cast<curl_off_t>(file.Size()), ReadBody, SeekBody, nullptr, &file);

    curl_slist* list = nullptr;
    list = curl_slist_append(list, "Accept: text/html, */*");
    list = curl_slist_append(list, "Expect:"); // the hosts never answer "100 Continue"
    std::unique_ptr<curl_slist, SCurlDeleter> headers(list);

    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(c, CURLOPT_PROXY, "");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, kIntfUploadConnectTimeoutMs);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, deadlineMs);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "Mozilla/3.0 (compatible; Indy Library)");
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());
    // Large firmware files go out in bigger pieces (fewer reads and sends).
    curl_easy_setopt(c, CURLOPT_UPLOAD_BUFFERSIZE, 256L * 1024L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, WriteReply);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, TakeHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);

    const CURLcode code = curl_easy_perform(c);
    if (code != CURLE_OK) {
        if (file.Changed())
            return fail("the file \"" + Gbk(fileName.c_str()) + "\" changed while it was sent");
        if (t.bodySlow)
            return fail("Write timed out: the host took less than " + std::to_string(t.floor.BytesPerWindow()) +
                        " bytes in " + std::to_string(t.floor.windowMs) + " ms");
        if (t.replySlow)
            return fail("Read timed out: less than " + std::to_string(t.floor.BytesPerWindow()) + " bytes in " +
                        std::to_string(t.floor.windowMs) + " ms");
        if (t.stalled)
            return fail("Read timed out: no data for " + std::to_string(t.noDataMs) + " ms");
        if (t.replyTooLarge)
            return fail("the reply is larger than " + std::to_string(kMaxIntfUploadReply) + " bytes");
        return fail(errorBuffer[0] != 0 ? std::string(errorBuffer) : std::string(curl_easy_strerror(code)));
    }
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299)
        return fail(!t.statusLine.empty() ? t.statusLine : "HTTP status " + std::to_string(status));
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
    const std::string prefix = Gbk("IdHTTP Post失败(");
    const std::string suffix = ")";
    const size_t room = kIntfUploadTextBuffer - 1 - prefix.size() - suffix.size();
    return prefix + CutGbk(clientMessage, room) + suffix;
}

long IntfUploadDeadlineMs(int64_t fileSize)
{
    // The file's time on a link of 1 Mbit/s (125 bytes a millisecond),
    // at most a day, beside the rest.
    return kIntfUploadDeadlineMs + static_cast<long>(std::min<int64_t>(std::max<int64_t>(fileSize, 0) / 125, 86400000));
}

long SetIntfUploadNoDataTimeoutMs(long ms)
{
    return g_noDataTimeoutMs.exchange(ms > 0 ? ms : kIntfUploadNoDataTimeoutMs);
}

long SetIntfUploadDeadlineMs(long ms)
{
    return g_deadlineMs.exchange(ms > 0 ? ms : 0);
}

} // namespace Iot
