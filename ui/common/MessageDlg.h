// The message boxes of the client, all through the prompt seam.
#pragma once

#include <QString>
#include <optional>
#include <string>

#include "GbkText.h"
#include "Prompt.h"

namespace Iot {
class CErrorMsg;
}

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
int ShowMessageDlg(const QString& caption, const Tarn::GbkString& gbkText, TMsgDlgType type, TMsgDlgButtons buttons,
                   int helpContext = 0, TMsgDlgButtons defaultButton = 0);

// ShowMessageDlg("提示", text) with the information icon and OK.
void ShowInfo(const QString& text);
// ShowMessageDlg("错误", the text of a failed request) with the
// information icon and OK.
void ShowError(const Iot::CErrorMsg& error);
// Why a list is read, which decides what a failed read says: a read on its
// own shows the request's error (ShowError); a read after a change that the
// host took says both, "<done>，但<list>列表读取失败：<error>"
// ("添加设备完成", "设备"), under the caption "错误".
//   bool LoadDevList(const TListRead& read = TListRead());
//   LoadDevList(TListRead::AfterChange(QStringLiteral("添加设备完成")));
class TListRead {
public:
    // A read on its own.
    TListRead() = default;
    // A read after the change that `done` names.
    static TListRead AfterChange(const QString& done);

    // Shows that reading `list` failed with `error`, as the read's cause says.
    void ShowFailure(const QString& list, const Iot::CErrorMsg& error) const;

private:
    std::optional<QString> done;
};
// The question before data on a host is removed or wiped: a confirmation
// box with Yes and No whose default is No, so one Return keeps the data.
// True on Yes.
bool ConfirmRemoval(const QString& caption, const QString& text);
