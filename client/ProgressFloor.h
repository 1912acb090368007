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
    // the time without progress counts from now.
    void RestartNoProgress();
    // Takes the running count now and judges the windows that ended and
    // the time without progress. A window that is kept makes the next one
    // start now.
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
    long long lastCount = 0;
    TimePoint lastProgress;
    bool windowsStarted = false;
    TimePoint windowStart{};
    long long countAtWindowStart = 0;
};

} // namespace Iot
