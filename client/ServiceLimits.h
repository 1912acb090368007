// The limits and timings of the host services: ports, time-outs,
// deadlines, floor rates, the uploads' bounds and the caps of what the
// client reads; and the two values that carry them into an exchange: the
// limits of an upload, which every call that sends a body takes, and the
// exchanges' deadlines and answer floor, which a test may shorten.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "ProgressFloor.h"
#include "ScopedSeam.h"

namespace Iot {

// Ports and bounds of the two host services.
constexpr int kRequestPort = 3333;
constexpr int kUpgradePort = 5555;
constexpr int kRequestConnectTimeoutMs = 3000;
// The stall time of an upload's body, the one rule of the upgrade
// service, the request service's SQL script and the module firmware
// upload: a host that takes nothing of a body for this long, counted from
// when it could have read at the floor rate what its own buffers may hold
// after the last byte it took (the largest receive window it advertised
// during the send; CProgressFloor::MayHold), fails. A host that takes
// anything keeps the upload going as long as it keeps the floor rate
// (kAnswerFloorBytesPerSec, judged since the body's first byte). A host
// that reads steadily, or writes what it receives to slow storage, closes
// its receive window once its buffers are full and advertises room only
// when it has read much of them (and the system's window probes, which
// back off to 51 s and then 102 s apart, find it open): it takes nothing
// while it reads what they hold, at the floor up to their size at the
// floor rate and the probes' wait (a host at 1,050 bytes a second with the
// system's default buffers, which take some 128 KB at once, for some
// 121 s). So a host that keeps the floor is never failed while it may
// still be reading what its buffers took, and a host that stops reading
// and keeps the connection open fails this long after that, 2 minutes and
// a second for each 1,024 bytes of the largest window after its last
// byte: with a window of 64 KiB some 3 min 4 s, of 97 KB (what a host
// that sets a receive buffer of 64 KiB announces, the system doubling the
// buffer) some 3 min 35 s, of 1 MiB some 19 min.
constexpr int kUploadStallMs = 120000;
constexpr int kUpgradeConnectTimeoutMs = 2000;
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
// 16 MiB in 134 s (163 s). Upgrade service: connect 2 s, 60 s while the
// host runs a command, 1 MiB in 8.4 s. An exchange that sends a body (an upload) keeps the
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
// first window on), and a host that takes nothing of it for the uploads'
// stall time fails then (SUploadLimits). The module firmware upload over
// HTTP keeps the same floor for its body (since its first byte) and for
// its reply (over windows).
constexpr int kAnswerFloorBytesPerSec = 1024;
constexpr int kAnswerFloorWindowMs = 10000;
// That floor as one value: the answers' and the uploads' alike.
inline constexpr SRateFloor kAnswerFloor{kAnswerFloorBytesPerSec, kAnswerFloorWindowMs};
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
// Head and file together stay below this many bytes.
constexpr int64_t kMaxUploadTotal = 8388608;

// The limits of an upload: a module's firmware over HTTP, a host file over
// the upgrade service, the SQL script of request 904; every body that the
// client sends keeps them, as the call that sends it hands them in (the
// product's values unless a test hands in its own).
struct SUploadLimits {
    // The floor rate of the body since its first byte (and of the HTTP
    // upload's reply, over windows).
    SRateFloor floor = kAnswerFloor;
    // A host that takes nothing of the body for this long, after it could
    // have read at the floor rate what its buffers may hold, fails
    // (kUploadStallMs).
    int stallMs = kUploadStallMs;
    // The HTTP upload ends when no byte moves either way for this long
    // (the host may work on the module this long before it answers).
    int noDataMs = kUploadStallMs;
    // The upload's bound, in place of UploadBoundMs of its size: the whole
    // HTTP upload's bound. An exchange of the request or upgrade service
    // that sends a body keeps the longer of it and the service's own
    // deadline (a deadline that a test set in SExchangeDefaults holds
    // instead).
    std::optional<long long> boundMs = std::nullopt;

    // The bound of an upload of `bytes` bytes, in milliseconds.
    long long BoundMs(int64_t bytes) const { return boundMs ? *boundMs : UploadBoundMs(bytes); }
};

// The deadlines that the exchanges of each service start from, and the
// floor rate of every answer. A deadline that is not set is the service's
// constant, or an upload's bound when that is longer; a deadline set here
// (a test's) holds whatever the body's size. Tests shorten them; the
// exchange reads them once when it begins.
struct SExchangeDefaults {
    std::optional<int> requestDeadlineMs = std::nullopt;
    std::optional<int> upgradeDeadlineMs = std::nullopt;
    SRateFloor floor = kAnswerFloor;
};
// Sets the values in force; returns the previous values.
SExchangeDefaults SetExchangeDefaults(SExchangeDefaults defaults);
using CScopedExchangeDefaults = Tarn::CScopedSeam<&SetExchangeDefaults>;
// The values in force.
SExchangeDefaults ExchangeDefaults();

} // namespace Iot
