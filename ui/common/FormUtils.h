// The message box and the small helpers that the windows share.
#pragma once

#include <QObject>
#include <QString>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "Prompt.h"
#include "ScopedSeam.h"

class QWidget;
class TLabeledEdit;
namespace Iot {
class CErrorMsg;
class CIotClient;
struct SHostList;
}

// The conversion error of ParseBracketId (a text that is no 32-bit integer).
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The one message box of the client. The caption is accepted but not
// shown: the box's title comes from its type. Returns the modal result
// (mrOk, mrYes, mrNo, ...). Goes through the prompt seam.
// `defaultButton` is the button that Return presses (mbNo before a
// question that destroys data); 0 gives OK, else Yes (DefaultButtonOf).
//
// Two forms, so that texts are never decoded the wrong way:
//  - QString text for the UI's own texts: pass a QString
//    (QStringLiteral("请先选择要操作的主机.") or u"..."_s);
//  - std::string text for 8-bit GBK text from a host or a record
//    (err.GetMsg()), decoded leniently here.
// A bare string literal as text is ambiguous on purpose: say which it is.
int ShowMessageDlg(const QString& caption, const QString& text, TMsgDlgType type, TMsgDlgButtons buttons,
                   int helpContext = 0, TMsgDlgButtons defaultButton = 0);
int ShowMessageDlg(const QString& caption, const std::string& gbkText, TMsgDlgType type, TMsgDlgButtons buttons,
                   int helpContext = 0, TMsgDlgButtons defaultButton = 0);

// ShowMessageDlg("提示", text) with the information icon and OK.
void ShowInfo(const QString& text);
// ShowMessageDlg("错误", the text of a failed request) with the
// information icon and OK.
void ShowError(const Iot::CErrorMsg& error);
// After a change that the host took, the list that shows it could not be
// read again: one box says both, "<done>，但<list>列表读取失败：<error>"
// ("添加设备完成", "设备"), under the caption "错误".
void ShowDoneButListUnread(const QString& done, const QString& list, const Iot::CErrorMsg& error);
// The question before data on a host is removed or wiped: a confirmation
// box with Yes and No whose default is No, so one Return keeps the data.
// True on Yes.
bool ConfirmRemoval(const QString& caption, const QString& text);

// Gives `widget` the focus when it can take it (visible and enabled).
void FocusIfPossible(QWidget* widget);

// A field the operator must fill: the edit's trimmed text in GBK, or false
// after telling why: a character GBK cannot hold (the message names
// `field`), or an empty text (`emptyMessage` under "提示", and the edit
// takes the focus).
bool RequiredText(TLabeledEdit* edit, const QString& field, const QString& emptyMessage, std::string& gbk);

// The integer between the first "[" and the first "]" of a text such as
// "[12] 温度"; 0 when either bracket is missing. Throws EConvertError when
// the text between them is no 32-bit integer (empty, letters, out of
// range, "]" before "["). The windows do not read their combo boxes with
// it: an id combo keeps each item's id as the item's data (ComboId).
int ParseBracketId(const QString& text);

// The strict integer conversion of a window's text: leading blanks, an
// optional sign, decimal digits and nothing else, within 32 bits. Throws
// EConvertError ("'<text>' is not a valid integer value") otherwise; a
// handler under RunGuarded then shows that text and stops.
int StrToInt(const QString& text);
// StrToInt without the exception: false (and `value` untouched) for a text
// that is no such integer.
bool TryStrToInt(const QString& text, int& value);
// StrToInt that also takes "$1F", "0x1F" and "x1F" (32 unsigned bits).
int StrToIntWithHex(const QString& text);
// The decimal text of an integer (no grouping).
QString IntToStr(long long value);

// The decimal separator of the system locale (the one the operator reads
// and types numbers with).
QChar SystemDecimalSeparator();
// For tests: SystemDecimalSeparator() answers `separator` instead of the
// system locale's (a comma or a point); a null QChar restores the system's.
// Returns the previous override.
QChar SetDecimalSeparatorOverride(QChar separator);
using CScopedDecimalSeparator = Tarn::CScopedSeam<&SetDecimalSeparatorOverride>;
// A real with 15 significant digits, written with the system's decimal
// separator (0.1f shows as "0.100000001490116").
QString FloatToStr(double value);
// Reads a single-precision real typed with the system's decimal separator
// (no group separators, no NaN or infinity, within the float range).
// False and `value` untouched otherwise.
bool TryStrToSingle(const QString& text, float& value);

// True for a dotted IPv4 address of four parts 0..255 whose first and
// fourth parts are not 0 (an empty or non-numeric middle part counts as 0).
bool IsValidIp(std::string ipText);

// Copies the client's file version (from the build) into a buffer of at
// least 64 bytes, at most 63 bytes of text and a zero; nothing for a null
// buffer.
void GetExeFileVersion(char* buffer);

// Before an add to `list`: true when the client says the host's list takes
// one record more (CIotClient::ListRoom); otherwise the operator is told,
// naming the list ("设备" say) and the limit, or why the list could not be
// read, and false comes back.
bool ListHasRoom(Iot::CIotClient& client, const Iot::SHostList& list);

// Runs the body of an event handler. An exception (a conversion error of
// ParseBracketId and the like) never leaves the handler: its text is shown
// through the prompt seam in an error box and the rest of the handler is
// skipped. Returns true when the body ran to its end.
template <typename Body>
bool RunGuarded(Body&& body);

// Shows the exception being handled (only within a catch block) in the
// error box of RunGuarded.
void ShowCaughtException();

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
