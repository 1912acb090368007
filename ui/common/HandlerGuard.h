// The guard of every event handler: an exception never leaves it, and each
// runs as one operator action under that action's deadline.
#pragma once

#include <QObject>
#include <cstddef>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

// Runs the body of an event handler. An exception (a conversion error of
// ParseBracketId and the like) never leaves the handler: its text is shown
// through the prompt seam in an error box and the rest of the handler is
// skipped. Returns true when the body ran to its end.
template <typename Body>
bool RunGuarded(Body&& body);

// Shows the exception being handled (only within a catch block) in the
// error box of RunGuarded, as CaughtExceptionText tells it.
void ShowCaughtException();

// What the operator is told of the exception being handled (only within a
// catch block): a conversion error its own text (EConvertError, or the
// object layer's, Iot::CaughtFault), memory running out "申请内存失败", and
// any other exception `unknown`: a library's or the system's wording is
// never shown.
QString CaughtExceptionText(const QString& unknown = QStringLiteral("未知错误"));

// Runs `body` as one operator action: under RunGuarded, with the action's
// deadline (Iot::CActionDeadline) for every request it makes, on this
// thread and in the tasks it hands to a worker. Within another action (a
// handler that a handler's own change sets off) it shares that one's
// deadline. Returns what RunGuarded returns.
bool RunAction(const std::function<void()>& body);

template <typename Body>
bool RunGuarded(Body&& body)
{
    try {
        body();
        return true;
    } catch (...) {
        ShowCaughtException();
    }
    return false;
}

namespace GuardedDetail {

// A member handler bound to its receiver, callable with exactly the
// arguments the member takes.
template <typename Receiver, typename Member>
struct BoundMember {
    Receiver* receiver;
    Member member;
    template <typename... Args>
    requires std::is_invocable_v<Member, Receiver*, Args...>
    void operator()(Args&&... args) const { std::invoke(member, receiver, std::forward<Args>(args)...); }
};

// Calls `handler` with the longest leading part of the signal's arguments
// that it takes, as Qt does for a slot with fewer parameters.
template <typename Handler, typename Tuple, std::size_t... I>
void CallLeading(const Handler& handler, const Tuple& args, std::index_sequence<I...>)
{
    if constexpr (std::is_invocable_v<const Handler&, std::tuple_element_t<I, Tuple>...>) {
        std::invoke(handler, std::get<I>(args)...);
    } else if constexpr (sizeof...(I) == 0) {
        static_assert(sizeof(Handler) == 0, "the handler cannot be called with the signal's arguments");
    } else {
        CallLeading(handler, args, std::make_index_sequence<sizeof...(I) - 1>());
    }
}

} // namespace GuardedDetail

// Connects a control's signal to an event handler that runs as one
// operator action (RunAction: the action's deadline, then RunGuarded):
// every signal handler of the windows is connected this way, so none can
// miss the deadline, and its body does not guard itself again (a test that
// calls a handler directly calls it under RunAction or RunGuarded, as the
// connection does). The handler is a member of `receiver` or any callable;
// it gets as many of the signal's leading arguments as it takes. What Qt
// calls without a signal (a show event, an event filter) or a window runs
// by hand (a dialog's first fill while it is built) calls RunGuarded itself
// where it can fail; in the program the application object's notify guards
// every event as well, so nothing that escapes a handler ends the program.
//   ConnectGuarded(btnOk, &QPushButton::clicked, this, &TfrmX::btnOkClick);
template <typename Sender, typename Signal, typename Receiver, typename Handler>
QMetaObject::Connection ConnectGuarded(Sender* sender, Signal signal, Receiver* receiver, Handler handler)
{
    auto call = [&] {
        if constexpr (std::is_member_function_pointer_v<Handler>)
            return GuardedDetail::BoundMember<Receiver, Handler>{receiver, handler};
        else
            return handler;
    }();
    return QObject::connect(sender, signal, receiver, [call](const auto&... args) -> void {
        RunAction([&] {
            GuardedDetail::CallLeading(call, std::forward_as_tuple(args...),
                                       std::index_sequence_for<decltype(args)...>());
        });
    });
}
