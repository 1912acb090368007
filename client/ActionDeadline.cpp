#include "ActionDeadline.h"

#include <atomic>

#include "ServiceLimits.h"

namespace Iot {

namespace {

using Clock = std::chrono::steady_clock;

// The deadline of the operator's action on this thread (CActionDeadline).
thread_local std::optional<Clock::time_point> t_actionDeadline;
// How long the operator's turns on this thread have taken in all
// (CActionDeadline::OperatorWait): a time on the thread's action clock is
// the steady clock's less this.
thread_local Clock::duration t_operatorTime{};
// The number of the operator's action on this thread (CActionDeadline),
// and the last number given on any thread.
thread_local std::optional<uint64_t> t_actionNumber;
std::atomic<uint64_t> g_lastActionNumber{0};

uint64_t NewActionNumber()
{
    return g_lastActionNumber.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::optional<Clock::time_point> OnActionClock(std::optional<Clock::time_point> at)
{
    if (at)
        *at -= t_operatorTime;
    return at;
}

std::optional<Clock::time_point> OnSteadyClock(std::optional<Clock::time_point> at)
{
    if (at)
        *at += t_operatorTime;
    return at;
}

} // namespace

CActionDeadline::CActionDeadline()
    : CActionDeadline(ExchangeDefaults().requestDeadlineMs.value_or(kRequestExchangeDeadlineMs))
{
}

CActionDeadline::CActionDeadline(int ms)
    : CActionDeadline(Kind::Nested, Clock::now() + std::chrono::milliseconds(ms > 0 ? ms : 0))
{
}

CActionDeadline::CActionDeadline(std::optional<Clock::time_point> deadline) : CActionDeadline(Kind::Nested, deadline)
{
}

CActionDeadline CActionDeadline::InPlace(int ms)
{
    return CActionDeadline(Kind::Replacing, Clock::now() + std::chrono::milliseconds(ms > 0 ? ms : 0));
}

CActionDeadline CActionDeadline::Lifted()
{
    return CActionDeadline(Kind::Replacing, std::nullopt);
}

CActionDeadline CActionDeadline::OperatorWait()
{
    return CActionDeadline(Kind::OperatorWait, std::nullopt);
}

CActionDeadline::CActionDeadline(Kind kind, std::optional<Clock::time_point> deadline)
    : kind(kind), previous(OnActionClock(t_actionDeadline)), previousNumber(t_actionNumber)
{
    if (kind == Kind::OperatorWait)
        t_actionNumber.reset();
    else if (!t_actionNumber)
        t_actionNumber = NewActionNumber();
    switch (kind) {
    case Kind::Nested:
        if (deadline && (!t_actionDeadline || *deadline < *t_actionDeadline))
            t_actionDeadline = deadline;
        break;
    case Kind::Replacing:
        t_actionDeadline = deadline;
        break;
    case Kind::OperatorWait:
        turnStart = Clock::now() - t_operatorTime;
        t_actionDeadline.reset();
        break;
    }
}

CActionDeadline::~CActionDeadline()
{
    // The time of a turn within another counts once: the outer turn's
    // length is taken on the action clock, which the inner one has already
    // moved back.
    if (kind == Kind::OperatorWait)
        t_operatorTime += (Clock::now() - t_operatorTime) - turnStart;
    t_actionDeadline = OnSteadyClock(previous);
    // The action goes on after a wait under a new number; an inner scope
    // leaves the number in force (a new one if a wait ended within it).
    if (!previousNumber)
        t_actionNumber.reset();
    else if (kind == Kind::OperatorWait)
        t_actionNumber = NewActionNumber();
}

std::optional<Clock::time_point> CActionDeadline::Current()
{
    return t_actionDeadline;
}

std::optional<uint64_t> CActionDeadline::ActionNumber()
{
    return t_actionNumber;
}

} // namespace Iot
