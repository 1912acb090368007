/*
 * Shows and edits the two texts that explain the values 0 and 1 of one device. The constructor
 * builds the dialog and then reads the stored texts, so ShowModal opens it already filled; if the
 * read fails, the error is shown and the edits stay empty. btnSetClick requires both texts, sends
 * them in one record and closes with mrOk only when the client returns 0.
 */
#include "formDiTrans.h"

#include <QFont>
#include <QPushButton>
#include <QStyle>

#include "ButtonKeys.h"
#include "DialogEdits.h"
#include "DialogPlace.h"
#include "FormFields.h"
#include "HandlerGuard.h"
#include "MessageDlg.h"
#include "GbkQt.h"
#include "LimitedEdit.h"
#include "Prompt.h"

TfrmDiTrans::TfrmDiTrans(QWidget* owner, Iot::CIotClient* client, int uiDevId)
    : QDialog(owner), client(client), uiDevId(uiDevId)
{
    SetUpDialog(
        this,
        {.name = "frmDiTrans", .caption = QStringLiteral("DI含义设置"), .size = {264, 133}, .centreOnOwner = true});

    // The digit limit keeps its default, off, because the meanings are free text.
    ledZeroValue = MakeDialogEdit(this, "ledZeroValue", QStringLiteral("0值含义："), QRect(90, 18, 140, 21), 12);
    ledOneValue = MakeDialogEdit(this, "ledOneValue", QStringLiteral("1值含义："), QRect(90, 54, 140, 21), 12);

    btnSet = new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), QStringLiteral("设置"), this);
    btnSet->setObjectName(QStringLiteral("btnSet"));
    btnSet->setGeometry(94, 94, 75, 25);
    SetNoDefaultButton(btnSet);
    ConnectGuarded(btnSet, &QPushButton::clicked, this, &TfrmDiTrans::btnSetClick);

    setTabOrder(ledZeroValue, ledOneValue);
    setTabOrder(ledOneValue, btnSet);
    ledZeroValue->setFocus();

    Iot::SResDevUiDB request;
    request.SetUiDevId(uiDevId);
    Iot::SResDiTransDB trans;
    Iot::CErrorMsg err;
    if (client->GetDiTrans(&request, &trans, &err) != 0) {
        ShowError(err);
        return;
    }
    ledZeroValue->setText(FromGbk(trans.zero_value));
    ledOneValue->setText(FromGbk(trans.one_value));
}

TfrmDiTrans::~TfrmDiTrans() = default;

int TfrmDiTrans::ShowModal()
{
    return ExecModal(this);
}

void TfrmDiTrans::btnSetClick()
{
    std::string zero;
    // The first failing check ends the handler: with both edits blank only the text for 0 is
    // reported, and nothing is sent.
    if (!RequiredText(ledZeroValue, QStringLiteral("0值含义"), QStringLiteral("0值含义不能为空"), zero))
        return;
    std::string one;
    if (!RequiredText(ledOneValue, QStringLiteral("1值含义"), QStringLiteral("1值含义不能为空"), one))
        return;

    Iot::SResDiTransDB trans;
    trans.SetUiDevId(uiDevId);
    trans.SetZeroValue(zero);
    trans.SetOneValue(one);
    Iot::CErrorMsg err;
    if (client->SetDiTrans(&trans, &err) != 0) {
        // The dialog stays open with the typed texts, so the operator can try again.
        ShowError(err);
        return;
    }
    ShowInfo(QStringLiteral("修改成功"));
    done(mrOk);
}

void TfrmDiTrans::reject()
{
    // Escape and the window's close button also come through here and leave the stored texts
    // alone.
    done(mrCancel);
}
