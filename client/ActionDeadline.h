// The deadline of one operator action, shared by every exchange that the
// action makes with a host, and the number that tells one stretch of the
// operator's work from the next.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace Iot {

// One operator action (the login sequence, opening the host window,
// everything one click or key starts) shares one deadline, the request
// service's exchange deadline, whatever the host does: while a
// CActionDeadline lives, every exchange that the calling thread makes, with
// either service, ends by its deadline (each keeps its own deadline as
// well). An exchange that would begin after it fails with the call text and
// sends nothing; one under way fails as at its own deadline. The windows'
// handler guard (ConnectGuarded) makes one for every handler, and a task
// for a worker thread takes the deadline in force with it (Current, then
// the constructor from a time point on the worker).
//
// Scopes nest, and an inner scope never extends the outer one; the previous
// deadline comes back when one ends. Two scopes replace the deadline in
// force instead: a command that uploads a file is held to the upload's own
// bound, which grows with the file, in place of the action's (InPlace), or
// leaves each of its exchanges to its own deadline (Lifted).
//
// The deadline bounds the waits on hosts, not the operator: while the
// operator answers a prompt or works in a modal window (OperatorWait), no
// action is in force on the thread, so a handler run meanwhile is an action
// of its own; afterwards the action's deadline has moved on by the time the
// operator took.
//
// Each action has a number (ActionNumber): what the client learnt of a host
// under one number is what the host held during that stretch of the
// operator's work. An operator's wait ends it: the action goes on after the
// wait under a new number, as other installers may have changed the host
// meanwhile. An outermost scope starts a new number, an inner one keeps
// the number in force; none is in force outside every scope and during a
// wait. Numbers are never given twice, on any thread (a worker's scope
// starts one of its own).
class CActionDeadline {
public:
    using Clock = std::chrono::steady_clock;
    // The request service's exchange deadline from now.
    CActionDeadline();
    explicit CActionDeadline(int ms);
    // The deadline handed over with a task (none: this scope adds none).
    explicit CActionDeadline(std::optional<Clock::time_point> deadline);
    // `ms` from now in place of the deadline in force, later or not.
    static CActionDeadline InPlace(int ms);
    // No action's deadline: each exchange keeps only its own.
    static CActionDeadline Lifted();
    // The operator's turn: see above.
    static CActionDeadline OperatorWait();
    ~CActionDeadline();
    CActionDeadline(const CActionDeadline&) = delete;
    CActionDeadline& operator=(const CActionDeadline&) = delete;

    // The deadline in force on the calling thread, if any.
    static std::optional<Clock::time_point> Current();
    // The number of the action in force on the calling thread, if any.
    static std::optional<uint64_t> ActionNumber();

private:
    enum class Kind { Nested, Replacing, OperatorWait };
    CActionDeadline(Kind kind, std::optional<Clock::time_point> deadline);

    Kind kind;
    // The deadline in force before this scope, and for an operator's turn
    // its start, on the thread's action clock (which stands still while the
    // operator answers), so that a turn within this scope moves them on.
    std::optional<Clock::time_point> previous;
    Clock::time_point turnStart{};
    // The action number in force before this scope.
    std::optional<uint64_t> previousNumber;
};

} // namespace Iot
