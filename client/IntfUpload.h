// Module firmware upload: one HTTP POST to port 8002 of the host,
// "/UpdateIntf?intf_addr=<bus address>", whose multipart/form-data body has
// exactly one part: the file field "uploaded_file" with the file's name
// (without folders), content type "dat" and transfer encoding "binary".
//
// The body streams from the open file while it is sent; the file is never
// read into memory as a whole. The file is sent from one snapshot: its size
// is taken once, when it is opened, and exactly that many bytes go out; its
// identity is checked after every read, the last one included, and a file
// that changes while it is read for the body (even to the same size) ends
// the upload with a message that names it. A change after its last byte
// was read leaves the body as it was read: the host's answer decides.
//
//   CIntfFirmwareFile file;
//   if (!file.Open(nativePath, &error)) ...        // nothing sent
//   std::string reply, failure;
//   if (PostIntfFirmware(IntfUploadUrl(host, addr), file, baseName, &reply, &failure)) ...
#pragma once

#include <cstdint>
#include <string>

#include "ActionDeadline.h"
#include "SendFile.h"
#include "ServiceLimits.h"

namespace Iot {

constexpr int kIntfUploadPort = 8002;
constexpr long kIntfUploadConnectTimeoutMs = 3000;
// An upload keeps the limits that its call hands in (SUploadLimits, in
// ServiceLimits.h; the product's unless a test hands in its own). It ends
// when no byte moves in either direction for the no-data limit (the host
// may work on the module this long before it answers; the uploads' stall
// time). Once the host has taken the whole body it may still be reading
// what its buffers took: the limit then counts from when it has read all
// of it at the floor rate (BodyReadBy, in ProgressFloor.h). Besides, the
// body and the reply each keep the upload's floor rate: the body over the
// whole time since its first byte was taken, and a host that takes nothing
// of it for the stall time (and the no-data limit), after it could have
// read at the floor what its buffers may hold, fails (kUploadStallMs, in
// ServiceLimits.h); the reply over windows from its first
// byte (the wait between them is the no-data limit's). A host that
// trickles its reply fails within two windows (20 s). The whole upload has
// an overall deadline: the upload's bound (SUploadLimits::BoundMs), from
// the file's size on the slowest link an upload is made for.
// The overall deadline of the upload of a file of `fileSize` bytes under
// `limits`, in milliseconds.
long IntfUploadDeadlineMs(int64_t fileSize, const SUploadLimits& limits = {});
// Reply bodies longer than this are refused.
constexpr size_t kMaxIntfUploadReply = size_t{1} << 20;
// The failure texts are formed in buffers of this size (text and a zero).
constexpr size_t kIntfUploadTextBuffer = 256;

// "http://%s:8002/UpdateIntf?intf_addr=%d".
std::string IntfUploadUrl(const std::string& host, int intfAddr);

// The firmware file, taken for sending as every file that goes to a host
// (CSendFile, of any size): opened before anything is sent and read while
// the body goes out, exactly the size taken at Open is sent, and a file
// that changes meanwhile, even to the same size, ends the upload.
class CIntfFirmwareFile : public CSendFile { };

// The upload's bound, from now: the command that uploads `file` is held to
// it in place of the action's deadline (IntfUploadDeadlineMs of its size),
// the upload and what follows it alike. PostIntfFirmware keeps the
// deadline in force on its thread, so the bound is worked out once:
//
//   const auto bound = Iot::IntfUploadBound(file);
//   ... run the upload on a worker (which takes the deadline with it) ...
CActionDeadline IntfUploadBound(const CIntfFirmwareFile& file, const SUploadLimits& limits = {});

// Posts the file as the body's one part. A file that changes while it is
// read for the body is disowned: the transfer ends, and its connection is
// closed with a reset, so that the host never gets a whole body of it.
// True when the host answered with a 2xx status; `reply` then holds its
// body (8-bit text as it came). False with the reason in `error`, in the
// operator's words (GBK; never the HTTP client's own wording), for a
// refused or timed-out connection, a broken transfer, no data for the
// no-data limit, a body or reply below the floor rate (each with its
// figures), the overall deadline (the action's deadline in force on the
// calling thread, or else the file's own bound), a file that changed, or
// could not be read, before its last byte was read (the message names
// `fileName`), an oversized reply or a non-2xx status (its status line as
// the host sent it).
// Runs on the calling thread; safe from any thread.
// `transferCode` gets the HTTP client's code of the transfer (a CURLcode),
// by which a caller tells how it ended without reading the client's
// wording, which differs between its versions and steps: CURLE_OK when it
// ran to its end (the status decides), CURLE_OPERATION_TIMEDOUT when the
// overall deadline ended it in whichever step (the name's lookup, the
// connect or the transfer), CURLE_ABORTED_BY_CALLBACK when one of the
// upload's own limits did (the text names it); -1 when no transfer began.
bool PostIntfFirmware(const std::string& url, CIntfFirmwareFile& file, const std::string& fileName, std::string* reply,
                      std::string* error, const SUploadLimits& limits = {}, int* transferCode = nullptr);

// Judges the host's reply (GBK text). A reply containing "error_msg"
// anywhere is a failure: its JSON error record's error_msg is the message;
// when the reply is no JSON object, or its record gives no text, the reply
// itself is the message, cut to 255 bytes at a GBK character boundary.
// Any other reply, the empty one included, is success (true).
bool JudgeIntfUploadReply(const std::string& reply, std::string* message);

// "IdHTTP Post失败(%s)" in GBK with PostIntfFirmware's message, at most 255
// bytes: a message that would overflow is cut at a GBK character boundary
// (the closing parenthesis stays).
std::string IntfPostFailureText(const std::string& clientMessage);

// `text` cut to at most `maxBytes` bytes, never inside a two-byte GBK
// character.
std::string CutGbk(const std::string& text, size_t maxBytes);

} // namespace Iot
