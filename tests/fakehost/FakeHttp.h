// The fake host's module firmware service: HTTP on port 8002 of its address
// (cpp-httplib), path /UpdateIntf. It records every upload (query, headers,
// the multipart part's name, file name, content type and bytes) and answers
// a scripted reply; without a script it answers 200 with an empty body.
//
//   FakeHost::ScriptHttp(*host, FakeHost::SHttpReply::ErrorJson(1, "x"));
//   ... upload ...
//   auto uploads = FakeHost::HttpUploads(*host);
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace FakeHost {

class CFakeHost;

constexpr int kHttpPort = 8002;

// One request as the service took it.
struct SHttpUpload {
    std::string method;
    std::string target; // path and query as sent
    std::string path;
    std::string intfAddr; // the query's intf_addr, as text ("" when missing)
    std::vector<std::pair<std::string, std::string>> headers; // request headers
    int parts = 0; // multipart parts in the body
    std::string partName; // of the first part
    std::string fileName;
    std::string contentType;
    std::string data; // the first part's bytes (empty while bytes are not kept)
    uint64_t size = 0; // the first part's byte count
    uint64_t hash = 0; // FNV-1a of the first part's bytes
    bool complete = false; // the whole body arrived and parsed

    bool HasHeader(const std::string& name) const;
    std::string Header(const std::string& name) const;
};

struct SHttpReply {
    enum class Kind { Answer, Stall, Reset };
    Kind kind = Kind::Answer;
    int status = 200;
    std::string body;
    std::string contentType = "text/html";
    // Reading the body: no more after stallBodyAt bytes of the first part
    // (held until the service stops); bodyHook runs once on the service's
    // thread when bodyHookAt bytes of it are in (a test changes the file
    // that is being sent).
    long long stallBodyAt = -1;
    uint64_t bodyHookAt = 0;
    std::function<void()> bodyHook;
    // Reading the body at most readBytesPerSec bytes a second (0: as fast
    // as it comes), through a receive buffer of receiveBuffer bytes (0: the
    // system's), as a host on a slow link does.
    int readBytesPerSec = 0;
    int receiveBuffer = 0;
    // The first readBurstBytes bytes of the first part are read as they
    // come; the pace starts after them.
    size_t readBurstBytes = 0;
    // Reading the body readStepBytes at once, readStepMs apart (0: not in
    // steps), as a host that writes each piece to slow storage does.
    size_t readStepBytes = 0;
    int readStepMs = 0;
    // Waits this long after the body before it answers.
    int answerDelayMs = 0;
    // The reply body is sent trickleBytes at a time, trickleMs apart.
    int trickleMs = 0;
    size_t trickleBytes = 1;

    static SHttpReply Empty() { return {}; }
    static SHttpReply Text(std::string text);
    // The host's JSON error record {"error_code":..,"error_msg":..} (GBK text).
    static SHttpReply ErrorJson(int code, const std::string& gbkMessage);
    static SHttpReply Status(int status, std::string body = {});
    // Takes the whole upload, then sends nothing until the service stops.
    static SHttpReply Stall();
    // Resets the connection (RST) as soon as the request head is in.
    static SHttpReply Reset();
    // Reads `bytes` bytes of the file, then nothing more.
    static SHttpReply StallBody(long long bytes);
    // Reads the body steadily at `bytesPerSec` through a receive buffer of
    // `receiveBuffer` bytes, then answers 200 with an empty body. (Below
    // two segments of the loopback device, 64 KiB each, a buffer stalls
    // the link on its own.)
    static SHttpReply SlowReader(int bytesPerSec, int receiveBuffer = 128 << 10);
    // Reads `stepBytes` of the body at once every `stepMs` through a
    // receive buffer of `receiveBuffer` bytes, then answers 200.
    static SHttpReply StepReader(size_t stepBytes, int stepMs, int receiveBuffer);
    // `base` with its body sent `bytesPerStep` bytes at a time, `intervalMs`
    // apart.
    static SHttpReply Trickle(SHttpReply base, int intervalMs, size_t bytesPerStep = 1);
};

// Scripted answers of the next `times` uploads (-1: until cleared).
void ScriptHttp(CFakeHost& host, SHttpReply reply, int times = -1);
void ClearHttpScript(CFakeHost& host);
// Keep the bytes of uploads (default) or only count and hash them.
void SetHttpKeepBytes(CFakeHost& host, bool keep);
std::vector<SHttpUpload> HttpUploads(CFakeHost& host);
void ClearHttpUploads(CFakeHost& host);
// Waits until `count` requests were recorded (each is recorded when its
// reply is decided, after the body for answers and stalls).
bool WaitForHttpUploads(CFakeHost& host, size_t count, int timeoutMs);

} // namespace FakeHost
