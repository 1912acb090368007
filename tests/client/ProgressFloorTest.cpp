// The one judge of progress that the socket's receives and sends and the
// HTTP upload share, on a clock of the test's.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "ProgressFloor.h"

using Iot::CProgressFloor;
using EVerdict = CProgressFloor::EVerdict;

namespace {

// Stands for "no judgement is due" in nextMs. Real moments in the table are 0 ms or later, so -1
// can't be mistaken for one.
constexpr long long kNever = -1;

// One call on the judge and what must hold right after it. The meaning of count depends on op, so
// a new operation needs its own case in the switch of the Table test.
struct Step {
    enum Op { Judge, Start, Restart, RestartFrom, Holds } op;
    // Counted from the case's origin, not from the step before: steps at 400 and 899 are 499 ms
    // apart.
    int atMs;
    long long count; // Judge, Start; RestartFrom: the moment, in ms; Holds: MayHold's bytes
    // Compared for Judge alone; the other operations carry K just to fill the place.
    EVerdict verdict; // Judge
    // Checked after every kind of step. After a failing verdict the table expects the moment of
    // that judgement itself, not a later one.
    long long nextMs; // NextJudgement after the step (kNever: none)
};

// A row of the table. Its steps run in order on one judge, so each expectation rests on the steps
// before it.
struct Case {
    const char* name;
    // Bytes per second, then milliseconds. With {1000, 400} a window of 400 ms must gain 400
    // bytes: from 400 to 799 is only 399, so the judgement at 1800 is BelowFloor.
    Iot::SRateFloor floor;
    // 0 sets no limit, so without a floor NextJudgement stays at kNever.
    int noProgressMs;
    std::vector<Step> steps;
    // Judges the total since the start instead of each window's gain, and the floor's milliseconds
    // become the earliest judgement. At 1,024 bytes a second, 65536 bytes last 64000 ms, so the
    // next judgement is at 64001; 4096 bytes last only 4000 ms, so it waits until 10000. Being
    // last with a default lets the other rows leave it out.
    bool sinceStart = false; // CProgressFloor::SinceStart, an upload's body
};

TEST(ProgressFloorTest, Table)
{
    const auto K = EVerdict::Kept;
    const auto Slow = EVerdict::BelowFloor;
    const auto Stuck = EVerdict::NoProgress;
    // Rows pair a judgement just before a deadline with one on it (499 and 500), which pins the
    // exact millisecond. Where Holds is used with a floor rate, the deadline is last progress +
    // bytes at that rate, rounded up + limit: 97000 bytes at 1,024 a second take 94727 ms, and
    // 120000 more give 214727. A Holds at 1000 ms still expects 1144000, not 1145000, since the
    // time counts from the last progress at 0.
    const std::vector<Case> cases = {
        {"neither floor nor limit", {}, 0, {{Step::Judge, 0, 0, K, kNever}, {Step::Judge, 86400000, 0, K, kNever}}},
        {"a rate or window of 0 sets no floor",
         {1000, 0},
         0,
         {{Step::Judge, 100, 5, K, kNever}, {Step::Judge, 5000, 6, K, kNever}}},
        {"windows start at the first byte, and that byte counts",
         {1000, 400},
         0,
         {{Step::Judge, 1000, 0, K, kNever},
          {Step::Judge, 1000, 10, K, 1400},
          {Step::Judge, 1399, 100, K, 1400},
          {Step::Judge, 1400, 400, K, 1800},
          {Step::Judge, 1800, 799, Slow, 1800}}},
        {"a short window fails only at its end",
         {1000, 400},
         0,
         {{Step::Judge, 0, 1, K, 400}, {Step::Judge, 399, 1, K, 400}, {Step::Judge, 400, 1, Slow, 400}}},
        {"a kept window starts the next at its judgement",
         {1000, 400},
         0,
         {{Step::Judge, 0, 1, K, 400}, {Step::Judge, 450, 500, K, 850}, {Step::Judge, 850, 900, K, 1250}}},
        {"nothing moves for the limit", {}, 500, {{Step::Judge, 499, 0, K, 500}, {Step::Judge, 500, 0, Stuck, 500}}},
        {"progress restarts the limit",
         {},
         500,
         {{Step::Judge, 400, 5, K, 900}, {Step::Judge, 899, 5, K, 900}, {Step::Judge, 900, 5, Stuck, 900}}},
        {"a new wait restarts the limit",
         {},
         500,
         {{Step::Restart, 300, 0, K, 800}, {Step::Judge, 799, 0, K, 800}, {Step::Judge, 800, 0, Stuck, 800}}},
        {"a wait that starts later restarts the limit from then",
         {},
         500,
         {{Step::RestartFrom, 300, 2000, K, 2500},
          {Step::Judge, 2499, 0, K, 2500},
          {Step::Judge, 2500, 0, Stuck, 2500}}},
        {"a wait never starts before the moment it is begun",
         {},
         500,
         {{Step::RestartFrom, 300, 100, K, 800}, {Step::Judge, 799, 0, K, 800}, {Step::Judge, 800, 0, Stuck, 800}}},
        {"counting started below 0: windows from the start, gains from there",
         {1000, 400},
         0,
         {{Step::Start, 100, -8, K, 500}, {Step::Judge, 500, 392, K, 900}, {Step::Judge, 900, 791, Slow, 900}}},
        {"counting started below 0: a rise is progress",
         {},
         500,
         {{Step::Start, 0, -8, K, 500}, {Step::Judge, 400, -4, K, 900}, {Step::Judge, 900, -4, Stuck, 900}}},
        {"the earlier of window end and limit is next",
         {1000, 400},
         300,
         {{Step::Judge, 0, 1, K, 300}, {Step::Judge, 200, 2, K, 400}, {Step::Judge, 400, 2, Slow, 400}}},
        // An upload's body on the product's floor (1,024 bytes a second,
        // first judged after 10 s) and stall time (2 minutes).
        {"since the start: a host that takes nothing for long, then much, keeps the floor",
         {1024, 10000},
         120000,
         {{Step::Judge, 0, 65536, K, 64001},
          {Step::Judge, 10000, 65536, K, 64001},
          {Step::Judge, 20000, 65536, K, 64001},
          {Step::Judge, 60000, 131072, K, 128001}},
         true},
        {"since the start: a trickle fails once the rate since the start falls below the floor",
         {1024, 10000},
         120000,
         {{Step::Judge, 0, 4096, K, 10000},
          {Step::Judge, 10000, 10240, K, 10001},
          {Step::Judge, 20000, 20479, Slow, 20000}},
         true},
        {"since the start: a host that takes nothing for the stall time fails, far above the floor",
         {1024, 10000},
         120000,
         {{Step::Judge, 0, 1 << 20, K, 120000},
          {Step::Judge, 119999, 1 << 20, K, 120000},
          {Step::Judge, 120000, 1 << 20, Stuck, 120000}},
         true},
        // What the host's buffers may hold (the largest window it
        // advertised): the stall time counts from when it could have read
        // them at the floor after its last progress.
        {"since the start: a host that reads its 128 KiB buffers at the floor takes nothing for longer than the "
         "stall time and is kept",
         {1024, 10000},
         120000,
         {{Step::Holds, 0, 131072, K, 248000},
          {Step::Judge, 0, 131072, K, 128001},
          {Step::Judge, 121000, 131072, K, 128001},
          {Step::Judge, 125000, 262144, K, 256001}},
         true},
        {"since the start: a host that stops fails the stall time after it could have read its 64 KiB at the floor",
         {1024, 10000},
         120000,
         {{Step::Holds, 0, 65536, K, 184000},
          {Step::Judge, 0, 1 << 20, K, 184000},
          {Step::Judge, 183999, 1 << 20, K, 184000},
          {Step::Judge, 184000, 1 << 20, Stuck, 184000}},
         true},
        {"since the start: a host that sets a 64 KiB receive buffer announces up to some 97 KB and fails some "
         "3 min 35 s after its last byte",
         {1024, 10000},
         120000,
         {{Step::Holds, 0, 97000, K, 214727},
          {Step::Judge, 0, 1 << 20, K, 214727},
          {Step::Judge, 214726, 1 << 20, K, 214727},
          {Step::Judge, 214727, 1 << 20, Stuck, 214727}},
         true},
        {"since the start: a window that grew to 1 MB holds the failure for its time at the floor",
         {1024, 10000},
         120000,
         {{Step::Holds, 0, 65536, K, 184000},
          {Step::Judge, 0, 4 << 20, K, 184000},
          {Step::Holds, 1000, 1 << 20, K, 1144000},
          {Step::Judge, 1143999, 4 << 20, K, 1144000},
          {Step::Judge, 1144000, 4 << 20, Stuck, 1144000}},
         true},
        {"the largest of what the buffers may hold counts, from the last progress",
         {1000, 0},
         500,
         {{Step::Holds, 0, 2000, K, 2500},
          {Step::Holds, 100, 0, K, 2500},
          {Step::Holds, 200, 1000, K, 2500},
          {Step::Judge, 1000, 7, K, 3500},
          {Step::Judge, 3499, 7, K, 3500},
          {Step::Judge, 3500, 7, Stuck, 3500}}},
        {"without a floor the stall time counts from the last progress alone",
         {},
         500,
         {{Step::Holds, 0, 1 << 20, K, 500}, {Step::Judge, 400, 1, K, 900}, {Step::Judge, 900, 1, Stuck, 900}}},
        {"a new wait does not count what the buffers held again",
         {1000, 0},
         500,
         {{Step::Holds, 0, 1000, K, 1500},
          {Step::RestartFrom, 100, 2000, K, 2500},
          {Step::Judge, 2500, 0, Stuck, 2500}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CProgressFloor::TimePoint origin{};
        // Both lambdas below hold this by reference, so it must be declared before the judge and
        // outlive it. Moving it is all that makes time pass; no test sleeps.
        CProgressFloor::TimePoint now = origin;
        // Built while now still equals origin, because the no-progress limit runs from
        // construction: with a limit of 500 and no bytes, the deadline is 500.
        CProgressFloor progress = c.sinceStart
            ? CProgressFloor::SinceStart(c.floor, c.noProgressMs, [&now] { return now; })
            : CProgressFloor(c.floor, c.noProgressMs, [&now] { return now; });
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            SCOPED_TRACE("step " + std::to_string(i) + " at " + std::to_string(step.atMs) + " ms");
            // Must be set before the operation, which reads the clock through the lambda.
            now = origin + std::chrono::milliseconds(step.atMs);
            switch (step.op) {
            case Step::Judge:
                EXPECT_EQ(progress.Judge(step.count), step.verdict);
                break;
            case Step::Start:
                // The count may be negative. From -8, a count of 392 is a gain of 400 and keeps a
                // 400-byte window; 791 then gains 399 and fails.
                progress.Start(step.count);
                break;
            case Step::Restart:
                progress.RestartNoProgress();
                break;
            case Step::RestartFrom:
                // Here count is a moment from origin. One already past has no effect beyond a
                // plain restart: 100 given at 300 ms with a limit of 500 yields 800, not 600.
                progress.RestartNoProgress(origin + std::chrono::milliseconds(step.count));
                break;
            case Step::Holds:
                // A smaller value later must not lower the deadline: after 2000, reports of 0 and
                // 1000 leave it at 2500.
                progress.MayHold(step.count);
                break;
            }
            // Asked after each step, so operations that return no verdict are checked too, through
            // the deadline they leave.
            const auto next = progress.NextJudgement();
            if (step.nextMs == kNever)
                EXPECT_EQ(next, CProgressFloor::TimePoint::max());
            else
                EXPECT_EQ(next, origin + std::chrono::milliseconds(step.nextMs));
        }
    }
}

// After a body, the host may still be reading what its buffers took: at
// the floor rate from the body's first byte it has read the whole body by
// the body's size at that rate, rounded up to the millisecond. No
// threshold: the rule is the same for every size.
TEST(BodyReadByTest, TheBodysSizeAtTheFloorAfterItsFirstByte)
{
    // Hides the Case of the enclosing namespace within this test.
    struct Case {
        Iot::SRateFloor floor;
        long long bytes;
        // Expected wait after the first byte, rounded up: 65537 bytes at 1,024 a second take
        // 64000.98 ms, so 64001. The floor's second number plays no part: 65536 bytes at 20,000 a
        // second take 3276.8 ms, so 3277, whatever the window.
        long long ms;
    };
    const Case cases[] = {
        {{1024, 10000}, 0, 0},
        {{1024, 10000}, 1, 1},
        {{1024, 10000}, 1024, 1000},
        {{1024, 10000}, 65535, 64000},
        {{1024, 10000}, 65536, 64000},
        {{1024, 10000}, 65537, 64001},
        {{1024, 10000}, 300000, 292969},
        {{1024, 10000}, 3000000, 2929688},
        {{1024, 10000}, 8388608, 8192000},
        {{20000, 400}, 65536, 3277},
        {{0, 10000}, 1 << 20, 0}, // no floor: nothing to wait for
    };
    // The real clock serves here because only the distance from start is compared; it is read once
    // so that all rows share the same start.
    const CProgressFloor::TimePoint start = CProgressFloor::Clock::now();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.floor.bytesPerSec) + " B/s, " + std::to_string(c.bytes) + " bytes");
        // Exact equality, so a result off by a fraction of a millisecond fails as well.
        EXPECT_EQ(Iot::BodyReadBy(c.floor, start, c.bytes) - start, std::chrono::milliseconds(c.ms));
    }
}

} // namespace
