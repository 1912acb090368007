// Module firmware upload: one HTTP POST to port 8002 of the host,
// "/UpdateIntf?intf_addr=<bus address>", whose multipart/form-data body has
// exactly one part: the file field "uploaded_file" with the file's name
// (without folders), content type "dat" and transfer encoding "binary".
//
// The body streams from the open file while it is sent; the file is never
// read into memory as a whole. The file's size is taken once, when it is
// opened: exactly that many bytes go out, and a file whose size changes
// while it is sent ends the upload at once with a message that names it.
//
//   CIntfFirmwareFile file;
//   if (!file.Open(nativePath, &error)) ...        // nothing sent
//   std::string reply, failure;
//   if (PostIntfFirmware(IntfUploadUrl(host, addr), file, baseName, &reply, &failure)) ...
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "ScopedSeam.h"

namespace Iot {

constexpr int kIntfUploadPort = 8002;
constexpr long kIntfUploadConnectTimeoutMs = 3000;
// An upload ends when no byte moves in either direction for this long (the
// host may work on the module this long before it answers).
constexpr long kIntfUploadNoDataTimeoutMs = 120000;
// Besides, the body and the reply each keep the request service's floor
// rate (AnswerFloorBytesPerSec over windows of AnswerFloorWindowMs, in
// IotClient.h): the body from its first byte, the reply from its first
// byte (the wait between them is the no-data limit's). A host that stalls
// or trickles while it reads the body or sends its reply fails within two
// windows (20 s). The whole upload has an overall deadline: this, plus the
// file's time on a link of 1 Mbit/s (the no-data wait of 120 s, a reply at
// its cap on that link in 8.4 s, and the connect, with room).
constexpr long kIntfUploadDeadlineMs = 150000;
// Reply bodies longer than this are refused.
constexpr size_t kMaxIntfUploadReply = size_t{1} << 20;
// The failure texts are formed in buffers of this size (text and a zero).
constexpr size_t kIntfUploadTextBuffer = 256;

// "http://%s:8002/UpdateIntf?intf_addr=%d".
std::string IntfUploadUrl(const std::string& host, int intfAddr);

// The firmware file, opened before anything is sent and read while the
// body goes out.
class CIntfFirmwareFile {
public:
    CIntfFirmwareFile() = default;
    ~CIntfFirmwareFile();
    CIntfFirmwareFile(const CIntfFirmwareFile&) = delete;
    CIntfFirmwareFile& operator=(const CIntfFirmwareFile&) = delete;

    // Opens a regular file for reading by its native path and takes its
    // size. False with the system's reason (UTF-8, as strerror gives it) when
    // it cannot be.
    bool Open(const std::string& nativePath, std::string* error);
    void Close();
    bool IsOpen() const { return file != nullptr; }
    int64_t Size() const { return size; }

    // For the body reader: reads from the start again / the next bytes, never
    // beyond the size taken at Open. A read that finds the file's size
    // changed (longer or shorter than taken, or ending before it) returns 0
    // and marks the file Changed.
    bool Rewind();
    size_t Read(char* buffer, size_t length);
    // True after a read error or a change of size.
    bool Failed() const;
    bool Changed() const { return changed; }

private:
    bool SizeChanged() const;

    std::FILE* file = nullptr;
    int64_t size = 0;
    int64_t offset = 0;
    bool changed = false;
};

// Posts the file as the body's one part. True when the host answered with
// a 2xx status; `reply` then holds its body (8-bit text as it came). False
// with the HTTP client's message in `error` for a refused or timed-out
// connection, a broken transfer, no data for the no-data limit, a body or
// reply below the floor rate, the overall deadline, a file that changed
// size (the message names `fileName`), an oversized reply or a non-2xx
// status (its status line). Runs on the calling thread; safe from any
// thread.
bool PostIntfFirmware(const std::string& url, CIntfFirmwareFile& file, const std::string& fileName, std::string* reply,
                      std::string* error);

// Judges the host's reply (GBK text). A reply containing "error_msg"
// anywhere is a failure: its JSON error record's error_msg is the message;
// when the reply is no JSON object, or its record gives no text, the reply
// itself is the message, cut to 255 bytes at a GBK character boundary.
// Any other reply, the empty one included, is success (true).
bool JudgeIntfUploadReply(const std::string& reply, std::string* message);

// "IdHTTP Post失败(%s)" in GBK with the HTTP client's message, at most 255
// bytes: a message that would overflow is cut at a GBK character boundary
// (the closing parenthesis stays).
std::string IntfPostFailureText(const std::string& clientMessage);

// `text` cut to at most `maxBytes` bytes, never inside a two-byte GBK
// character.
std::string CutGbk(const std::string& text, size_t maxBytes);

// For tests: the no-data limit in milliseconds (0 restores the default).
// Returns the previous limit.
long SetIntfUploadNoDataTimeoutMs(long ms);
using CScopedIntfUploadNoDataTimeout = Tarn::CScopedSeam<&SetIntfUploadNoDataTimeoutMs>;
// For tests: the whole overall deadline in milliseconds, whatever the file's
// size (0 restores the default). Returns the previous value.
long SetIntfUploadDeadlineMs(long ms);
using CScopedIntfUploadDeadline = Tarn::CScopedSeam<&SetIntfUploadDeadlineMs>;

} // namespace Iot
