/*
 * Judges a transfer by a minimum byte rate over time windows and by a limit on the time without a
 * rise of the count. The caller passes its running total to Judge and waits until NextJudgement at
 * the latest. Both rely on StallEnd, which grants extra time for bytes that the peer's buffers may
 * hold.
 */
#include "ProgressFloor.h"

#include <algorithm>

namespace Iot {

CProgressFloor::CProgressFloor(SRateFloor floor, int noProgressMs, TClock clock)
    : floor(floor), noProgress(std::chrono::milliseconds(std::max(noProgressMs, 0))), clock(std::move(clock))
{
    // Without a complete floor the window stays zero and no window ever starts, yet StallEnd still
    // uses a positive rate.
    if (floor.IsSet())
        window = std::chrono::milliseconds(floor.windowMs);
    lastProgress = Now();
}

CProgressFloor CProgressFloor::SinceStart(SRateFloor floor, int noProgressMs, TClock clock)
{
    CProgressFloor progress(floor, noProgressMs, std::move(clock));
    progress.sinceStart = true;
    return progress;
}

CProgressFloor::TimePoint CProgressFloor::Now() const
{
    return clock ? clock() : Clock::now();
}

void CProgressFloor::Start(long long count)
{
    lastCount = count;
    if (windowsStarted || !floor.IsSet())
        return;
    windowsStarted = true;
    windowStart = Now();
    countAtWindowStart = count;
}

void CProgressFloor::RestartNoProgress(TimePoint notBefore)
{
    lastProgress = std::max(Now(), notBefore);
    mayHold = 0;
}

void CProgressFloor::MayHold(long long bytes)
{
    mayHold = std::max(mayHold, bytes);
}

CProgressFloor::TimePoint CProgressFloor::StallEnd() const
{
    if (noProgress <= Clock::duration::zero())
        return TimePoint::max();
    // A peer that keeps the floor reads what its buffers hold by then
    // (rounded up to the millisecond, as BodyReadBy rounds).
    const TimePoint readBy = floor.bytesPerSec > 0 ? BodyReadBy(floor, lastProgress, mayHold) : lastProgress;
    // With 1000 bytes a second, 5000 held bytes and a 4000 ms limit, this is 9 s after the last
    // progress.
    return readBy + noProgress;
}

CProgressFloor::EVerdict CProgressFloor::Judge(long long count)
{
    const TimePoint now = Now();
    // Tested before the stall, so a rise first seen after StallEnd still counts as progress.
    if (count > lastCount) {
        lastCount = count;
        lastProgress = now;
    } else if (now >= StallEnd()) {
        return EVerdict::NoProgress;
    }
    if (!floor.IsSet())
        return EVerdict::Kept;
    if (!windowsStarted) {
        if (count > 0) {
            windowsStarted = true;
            windowStart = now;
            countAtWindowStart = 0;
        }
        return EVerdict::Kept;
    }
    if (now - windowStart < window)
        return EVerdict::Kept;
    // Here the window start stays put: at 1000 bytes a second, 2500 ms after it, 2499 bytes fail
    // and 2500 pass.
    if (sinceStart) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - windowStart).count();
        const long long owed = static_cast<long long>(floor.bytesPerSec) * ms / 1000;
        return count - countAtWindowStart < owed ? EVerdict::BelowFloor : EVerdict::Kept;
    }
    if (count - countAtWindowStart < floor.BytesPerWindow())
        return EVerdict::BelowFloor;
    windowStart = now;
    countAtWindowStart = count;
    return EVerdict::Kept;
}

CProgressFloor::TimePoint CProgressFloor::NextJudgement() const
{
    TimePoint next = TimePoint::max();
    if (windowsStarted && sinceStart) {
        // When the count as it stands falls below the floor.
        const long long ahead = std::max(lastCount - countAtWindowStart, 0LL);
        // Started windows imply a set floor, so the rate is not zero. Being 5000 bytes ahead at
        // 1000 a second gives 5001 ms, when 5001 bytes are owed.
        const auto behind = std::chrono::milliseconds(ahead * 1000 / floor.bytesPerSec + 1);
        next = windowStart + std::max<Clock::duration>(window, behind);
    } else if (windowsStarted) {
        next = windowStart + window;
    }
    return std::min(next, StallEnd());
}

CProgressFloor::TimePoint BodyReadBy(const SRateFloor& floor, CProgressFloor::TimePoint bodyStart, long long bytes)
{
    if (floor.bytesPerSec <= 0 || bytes <= 0)
        return bodyStart;
    // Rounds up: 1 byte at 300 a second takes 4 ms, not 3.
    const long long ms = (bytes * 1000 + floor.bytesPerSec - 1) / floor.bytesPerSec;
    return bodyStart + std::chrono::milliseconds(ms);
}

} // namespace Iot
