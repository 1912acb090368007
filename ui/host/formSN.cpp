/*
 * Asks for a batch and a sequence number and closes as accepted once both pass their checks. The
 * OK handler tests for empty text first, then converts both fields, then tests the range; each
 * refusal puts the focus on the field at fault and keeps the dialog open.
 */
#include "formSN.h"

#include <QPushButton>

#include "ButtonKeys.h"
#include "DialogPlace.h"
#include "FormFields.h"
#include "HandlerGuard.h"
#include "MessageDlg.h"
#include "NumberConvert.h"
#include "GbkQt.h"
#include "ImageLists.h"
#include "LimitedEdit.h"
#include "Prompt.h"

TfrmSN::TfrmSN(QWidget* owner) : QDialog(owner)
{
    SetUpDialog(
        this,
        {.name = "frmSN", .caption = QStringLiteral("设置序列号"), .size = {196, 131}, .font = TDialogFont::Inherited});

    ledBatch = new TLabeledEdit(this, QStringLiteral("批次："));
    ledBatch->setObjectName(QStringLiteral("ledBatch"));
    ledBatch->setGeometry(72, 20, 100, 21);
    ledBatch->SetMaxLength(3);
    ledBatch->SetDigitsOnly(true);
    ledNO = new TLabeledEdit(this, QStringLiteral("序号："));
    ledNO->setObjectName(QStringLiteral("ledNO"));
    ledNO->setGeometry(72, 52, 100, 21);
    ledNO->SetMaxLength(4);
    ledNO->SetDigitsOnly(true);

    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(97, 90, 75, 25);
    btnOK->setIcon(SharedImageLists().ImageListPop.Icon(PopWrite));
    SetNoDefaultButton(btnOK);

    ConnectGuarded(btnOK, &QPushButton::clicked, this, &TfrmSN::btnOKClick);
}

TfrmSN::~TfrmSN() = default;

int TfrmSN::ShowModal()
{
    return ExecModal(this);
}

void TfrmSN::btnOKClick()
{
    const QString batchText = TrimText(ledBatch->text());
    if (batchText.isEmpty()) {
        ShowInfo(QStringLiteral("请输入批次号."));
        FocusIfPossible(ledBatch);
        return;
    }
    const QString numberText = TrimText(ledNO->text());
    if (numberText.isEmpty()) {
        ShowInfo(QStringLiteral("请输入序号."));
        FocusIfPossible(ledNO);
        return;
    }
    // The members are written before the range checks, so after a refusal they can hold a refused
    // value such as 0. The caller may use them only after acceptance.
    batch = StrToInt(batchText);
    number = StrToInt(numberText);
    // The edits take digits only, three here and four below, which bounds the values at 999 and
    // 9999; what is left to refuse is zero, typed as "0" or "000".
    if (batch <= 0) {
        ShowInfo(QStringLiteral("批次号要大于0."));
        FocusIfPossible(ledBatch);
        return;
    }
    if (number <= 0) {
        ShowInfo(QStringLiteral("序号要大于0."));
        FocusIfPossible(ledNO);
        return;
    }
    done(QDialog::Accepted);
}
