// The prompt seam: every message box, plain message, input prompt and
// open-file dialog of the client goes through the one IPrompt in force.
//
// The product uses CQtPrompt (installed by default). A test installs its
// own IPrompt with CScopedPrompt, so no test ever waits for a person.
//
// Message boxes: ShowMessageDlg (MessageDlg.h) is the entry for windows; it
// calls Prompts().MessageBox. The other entries are the free functions
// ShowMessage, InputQuery and PromptOpenFile below.
#pragma once

#include <QString>
#include <QStringList>

#include "ScopedSeam.h"

// Message box types (the values callers pass as `type`).
enum TMsgDlgType : int {
    mtWarning = 0,
    mtError = 1,
    mtInformation = 2,
    mtConfirmation = 3,
    mtCustom = 4,
};

// Message box buttons: a set of bits, combine with |.
using TMsgDlgButtons = unsigned;
enum TMsgDlgBtn : unsigned {
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
    mbAbort = 1u << 4,
    mbRetry = 1u << 5,
    mbIgnore = 1u << 6,
    mbAll = 1u << 7,
    mbNoToAll = 1u << 8,
    mbYesToAll = 1u << 9,
    mbHelp = 1u << 10,
    mbClose = 1u << 11,
};
constexpr TMsgDlgButtons mbYesNo = mbYes | mbNo;
constexpr TMsgDlgButtons mbOKCancel = mbOK | mbCancel;
constexpr TMsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;

// The button of a message box that Return presses: `wanted` when it is one
// of `buttons`, else OK when the box has it, else Yes, else the first
// button of the box (in the order of TMsgDlgBtn); 0 for no buttons.
TMsgDlgBtn DefaultButtonOf(TMsgDlgButtons buttons, TMsgDlgButtons wanted = 0);

// Modal results of message boxes and dialogs.
enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrClose = 8,
    mrHelp = 9,
    mrAll = 12,
    mrNoToAll = 13,
    mrYesToAll = 14,
};

class IPrompt {
public:
    virtual ~IPrompt() = default;

    // A modal message box of `type` with `buttons`; returns the modal
    // result (mrOk, mrYes, mrNo, ...). The caption is recorded by the
    // scripted prompt but never shown: the box's title comes from its type,
    // in the language of the buttons ("信息", "确认", "警告", "错误" under
    // Qt's Chinese catalogue). `defaultButton` is the button that Return
    // presses; 0 leaves the choice to DefaultButtonOf.
    virtual int MessageBox(const QString& caption, const QString& text, TMsgDlgType type, TMsgDlgButtons buttons,
                           TMsgDlgButtons defaultButton) = 0;
    // The plain message box: the text and an OK button under the
    // application's title.
    virtual void ShowMessage(const QString& text) = 0;
    // Asks for one line of text. `value` holds the initial text and, on OK,
    // the answer; returns true on OK. `masked` hides the typed characters.
    virtual bool InputQuery(const QString& caption, const QString& prompt, QString& value, bool masked) = 0;
    // The open-file dialog. `filter` uses Qt's syntax ("升级文件 (*.bin);;所有文件 (*)").
    // Returns true and sets `path` when a file was chosen.
    virtual bool OpenFile(const QString& title, const QString& filter, QString& path) = 0;
};

// The Qt dialogs.
class CQtPrompt : public IPrompt {
public:
    int MessageBox(const QString& caption, const QString& text, TMsgDlgType type, TMsgDlgButtons buttons,
                   TMsgDlgButtons defaultButton) override;
    void ShowMessage(const QString& text) override;
    bool InputQuery(const QString& caption, const QString& prompt, QString& value, bool masked) override;
    bool OpenFile(const QString& title, const QString& filter, QString& path) override;
};

// The prompt in force (the Qt one unless a test installed another).
IPrompt& Prompts();
// Installs `prompt` (not owned); null restores the Qt prompt. Returns the
// previous one.
IPrompt* SetPrompts(IPrompt* prompt);

// Installs a prompt for one scope and restores the previous one after it.
class CScopedPrompt : public Tarn::CScopedSeam<&SetPrompts> {
public:
    explicit CScopedPrompt(IPrompt& prompt) : CScopedSeam(&prompt) { }
};

// Shortcuts through Prompts(); while one waits for the answer, the operator
// has the turn (Iot::CActionDeadline::OperatorWait). ShowMessageDlg does the
// same.
void ShowMessage(const QString& text);
bool InputQuery(const QString& caption, const QString& prompt, QString& value, bool masked = false);
bool PromptOpenFile(const QString& title, const QString& filter, QString& path);
