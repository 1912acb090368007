// The message box and the small helpers that the windows share.
#pragma once

#include <QString>
#include <functional>
#include <stdexcept>
#include <string>

#include "Prompt.h"
#include "ScopedSeam.h"

class QWidget;
class TLabeledEdit;
namespace Iot {
class CErrorMsg;
}

// The conversion error of ParseBracketId (a text that is no 32-bit integer).
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The one message box of the client. The caption is accepted but not
// shown: the box's title comes from its type. Returns the modal result
// (mrOk, mrYes, mrNo, ...). Goes through the prompt seam.
//
// Two forms, so that texts are never decoded the wrong way:
//  - QString text for the UI's own texts: pass a QString
//    (QStringLiteral("请先选择要操作的主机.") or u"..."_s);
//  - std::string text for 8-bit GBK text from a host or a record
//    (err.GetMsg()), decoded leniently here.
// A bare string literal as text is ambiguous on purpose: say which it is.
int ShowMessageDlg(const QString& caption, const QString& text, TMsgDlgType type,
                   TMsgDlgButtons buttons, int helpContext = 0);
int ShowMessageDlg(const QString& caption, const std::string& gbkText, TMsgDlgType type,
                   TMsgDlgButtons buttons, int helpContext = 0);

// ShowMessageDlg("提示", text) with the information icon and OK.
void ShowInfo(const QString& text);
// ShowMessageDlg("错误", the text of a failed request) with the
// information icon and OK.
void ShowError(const Iot::CErrorMsg& error);

// Gives `widget` the focus when it can take it (visible and enabled).
void FocusIfPossible(QWidget* widget);

// A field the operator must fill: the edit's trimmed text in GBK, or false
// after telling why: a character GBK cannot hold (the message names
// `field`), or an empty text (`emptyMessage` under "提示", and the edit
// takes the focus).
bool RequiredText(TLabeledEdit* edit, const QString& field, const QString& emptyMessage, std::string& gbk);

// The integer between the first "[" and the first "]" of a combo item
// such as "[12] 温度"; 0 when either bracket is missing. Throws
// EConvertError when the text between them is no 32-bit integer
// (empty, letters, out of range, "]" before "[").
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
using CScopedDecimalSeparator = CScopedSeam<&SetDecimalSeparatorOverride>;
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

// Access letters of a property: "r" readable, "w" writable (case-sensitive).
bool IsPropReadable(std::string propType);
bool IsPropWritable(std::string propType);

// Runs the body of an event handler. An exception (a conversion error of
// ParseBracketId and the like) never leaves the handler: its text is shown
// in an error box and the rest of the handler is skipped. Returns true
// when the body ran to its end.
//   connect(btn, &QPushButton::clicked, this, [this] { RunGuarded([&] { ... }); });
bool RunGuarded(const std::function<void()>& body);
