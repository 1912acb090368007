/*
 * Puts up the client's message boxes. The helpers for information, errors, failed list reads and
 * removals choose caption, type and buttons, and all end in the QString form of ShowMessageDlg,
 * which alone calls Prompts(). Host text is decoded on the way there.
 */
#include "MessageDlg.h"

#include "ErrorMsg.h"
#include "GbkQt.h"
#include "ActionDeadline.h"
#include "ShownText.h"

int ShowMessageDlg(const QString& caption, const QString& text, TMsgDlgType type, TMsgDlgButtons buttons,
                   int /*helpContext*/, TMsgDlgButtons defaultButton)
{
    // Held in a named local so that it lives until the box has returned its answer.
    const auto answering = Iot::CActionDeadline::OperatorWait();
    return Prompts().MessageBox(caption, text, type, buttons, defaultButton);
}

int ShowMessageDlg(const QString& caption, const Tarn::GbkString& gbkText, TMsgDlgType type, TMsgDlgButtons buttons,
                   int helpContext, TMsgDlgButtons defaultButton)
{
    return ShowMessageDlg(caption, ShownHostText(gbkText, kShownMessageChars), type, buttons, helpContext,
                          defaultButton);
}

void ShowInfo(const QString& text)
{
    ShowMessageDlg(QStringLiteral("提示"), text, mtInformation, mbOK, 0);
}

void ShowError(const Iot::CErrorMsg& error)
{
    ShowMessageDlg(QStringLiteral("错误"), error.GetMsg(), mtInformation, mbOK, 0);
}

TListRead TListRead::AfterChange(const QString& done)
{
    TListRead read;
    read.done = done;
    return read;
}

void TListRead::ShowFailure(const QString& list, const Iot::CErrorMsg& error) const
{
    // Tests whether a text was given, not whether it is empty: AfterChange with an empty text
    // still counts as a read after a change.
    if (!done) {
        ShowError(error);
        return;
    }
    // The host's part is decoded before joining, as the whole goes to the QString form.
    ShowMessageDlg(QStringLiteral("错误"),
                   *done + QStringLiteral("，但") + list + QStringLiteral("列表读取失败：") +
                       ShownHostText(error.GetMsg(), kShownMessageChars),
                   mtInformation, mbOK, 0);
}

bool ConfirmRemoval(const QString& caption, const QString& text)
{
    // Any result other than mrYes counts as a refusal.
    return ShowMessageDlg(caption, text, mtConfirmation, mbYesNo, 0, mbNo) == mrYes;
}
