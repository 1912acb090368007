// How a transfer is judged by its progress rather than by its total time:
// a floor rate over windows (the model is libcurl's low-speed limit) and a
// limit on the time in which nothing moves. The socket's receives and
// sends and the HTTP upload each follow their byte counts with one.
//
//   CProgressFloor progress(floor, recvTimeoutMs);
//   ... bytes arrive ...
//   if (progress.Judge(received) != CProgressFloor::EVerdict::Kept) fail;
//   wait until progress.NextJudgement() at the latest
#pragma once

#include <chrono>
#include <functional>

namespace Iot {

// At least bytesPerSec bytes a second, judged over windows of windowMs that
// follow each other: a window that brings fewer than BytesPerWindow() fails
// at its end (or, for an upload's body, over the whole time since counting
// started, from the end of the first window on: see CProgressFloor::SinceStart).
// A rate or window of 0 or less sets no floor.
struct SRateFloor {
    int bytesPerSec = 0;
    int windowMs = 0;

    bool IsSet() const { return bytesPerSec > 0 && windowMs > 0; }
    long long BytesPerWindow() const { return static_cast<long long>(bytesPerSec) * windowMs / 1000; }
};

class CProgressFloor {
public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;
    // Tests hand in a clock of their own; empty: steady_clock.
    using TClock = std::function<TimePoint()>;

    enum class EVerdict {
        Kept,
        BelowFloor, // a window ended with fewer bytes than the floor
        NoProgress, // nothing moved for the no-progress limit
    };

    // noProgressMs <= 0: no limit on the time without progress. The count
    // starts at 0, and the time without progress from now.
    CProgressFloor(SRateFloor floor, int noProgressMs, TClock clock = {});
    // The floor of an upload's body: the rate since counting started (the
    // body's first byte or first wait), judged from the end of the first
    // window on: a count that falls below bytesPerSec times the time since
    // then fails. A host that closes its receive window while it writes
    // what it has to slow storage takes nothing for seconds to tens of
    // seconds and then much at once: over the whole time it keeps its
    // pace, where a window of a few seconds would hold no reopening.
    static CProgressFloor SinceStart(SRateFloor floor, int noProgressMs, TClock clock = {});

    TimePoint Now() const;
    // Counting starts now at `count` (which may be below 0): the floor's
    // windows start, unless they have. Without it the count starts at 0 and
    // the windows at the first count above 0 (that count is the first
    // window's).
    void Start(long long count);
    // A new wait begins (or the caller saw progress that it cannot count):
    // the time without progress counts from now, or from `notBefore` when
    // that is later (the peer is not expected to move before then, so what
    // its buffers held is not counted again: see MayHold).
    void RestartNoProgress(TimePoint notBefore = TimePoint::min());
    // The peer's own buffers may hold this many bytes of what it took (for
    // a TCP peer: the largest receive window it advertised); the largest
    // so far counts. A peer that reads at the floor takes nothing while it
    // reads them, and more only once its window opens again: the time
    // without progress counts from when it could have read them at the
    // floor after its last progress, so a peer that keeps the floor is
    // never failed while it may still be reading what its buffers took,
    // and one that stops fails at
    //   last progress + bytes / floor rate + no-progress limit.
    // The floor's rate reads them even where it sets no floor for want of
    // a window (a progress judged by its time alone, as the HTTP upload's
    // no-data limit); without a rate, the time without progress counts
    // from the last progress alone.
    void MayHold(long long bytes);
    // Takes the running count now and judges the windows that ended and
    // the time without progress. A count above the last one is progress
    // stamped with the time of this call (the caller's look), not with the
    // moment the peer took the bytes, which may be up to one look earlier.
    // A window that is kept makes the next one start now.
    EVerdict Judge(long long count);
    // The next moment when Judge can fail with the count unchanged
    // (TimePoint::max() when never): the end of the current window or of
    // the time without progress.
    TimePoint NextJudgement() const;

private:
    bool sinceStart = false;
    SRateFloor floor;
    Clock::duration window{};
    Clock::duration noProgress{};
    TClock clock;
    // The count at its last rise, and the last progress: when Judge saw
    // that rise (the time of the call, the caller's look, not the moment
    // the peer took the bytes), or the moment RestartNoProgress set.
    long long lastCount = 0;
    TimePoint lastProgress;
    // What the peer's buffers may hold (MayHold).
    long long mayHold = 0;
    bool windowsStarted = false;
    TimePoint windowStart{};
    long long countAtWindowStart = 0;

    // When the time without progress runs out with the count unchanged
    // (TimePoint::max() without a limit).
    TimePoint StallEnd() const;
};

// When a host that keeps `floor` from the first byte of a body of `bytes`
// bytes, sent from `bodyStart`, has read all of it: the body's size at the
// floor rate after its first byte (rounded up to the millisecond);
// `bodyStart` itself without a floor.
//
// Once every byte of an upload's body is acknowledged, its host may still
// be reading what its own buffers took: a host that writes to slow storage
// lets its receive buffer grow, and the buffer acknowledges the rest of the
// body long before the host has read it. Such a host is not failed while
// it may still be reading: the wait for the answer after a body (on the
// upgrade service, the request service's SQL script, and the no-data limit
// of the module firmware upload) is not judged before this moment, and so
// lasts until then plus the service's own answer time at most, never past
// the upload's bound (the exchange's deadline). A host whose buffers took
// the whole body and which never answers cannot be told from such a host
// and is waited for as long.
CProgressFloor::TimePoint BodyReadBy(const SRateFloor& floor, CProgressFloor::TimePoint bodyStart, long long bytes);

} // namespace Iot
