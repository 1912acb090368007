/*
 * Shows and edits the scaling of one analog-input device. The constructor builds the edits and
 * then reads the stored values, so they are in place before ShowModal runs; if the read fails, the
 * error is shown and the edits stay empty. btnSetClick checks, converts and sends the input, and
 * closes with mrOk only when the client returns 0, so after a failure the operator still has what
 * was typed.
 */
#include "formAiTrans.h"

#include <QFont>
#include <QPushButton>
#include <QStyle>

#include "ButtonKeys.h"
#include "DialogEdits.h"
#include "DialogPlace.h"
#include "HandlerGuard.h"
#include "MessageDlg.h"
#include "NumberConvert.h"
#include "GbkQt.h"
#include "LimitedEdit.h"
#include "Prompt.h"

namespace {

// The edits are 121 x 21 and take at most 5 characters.
TLabeledEdit* MakeEdit(QWidget* parent, const char* name, const QString& label, int left, int top, bool digitsOnly)
{
    return MakeDialogEdit(parent, name, label, QRect(left, top, 121, 21), 5, digitsOnly);
}

} // namespace

TfrmAiTrans::TfrmAiTrans(QWidget* owner, Iot::CIotClient* client, int uiDevId)
    : QDialog(owner), client(client), uiDevId(uiDevId)
{
    SetUpDialog(
        this,
        {.name = "frmAiTrans", .caption = QStringLiteral("AI设备配置"), .size = {524, 242}, .centreOnOwner = true});

    ledInputMin = MakeEdit(this, "ledInputMin", QStringLiteral("最小量程："), 120, 40, true);
    ledInputMax = MakeEdit(this, "ledInputMax", QStringLiteral("最大量程："), 376, 40, true);
    ledMMin = MakeEdit(this, "ledMMin", QStringLiteral("实际测量最小值："), 120, 90, true);
    ledMMax = MakeEdit(this, "ledMMax", QStringLiteral("实际测量最大值："), 376, 90, true);
    ledUnit = MakeEdit(this, "ledUnit", QStringLiteral("单位："), 120, 140, false);

    btnSet = new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), QStringLiteral("设置"), this);
    btnSet->setObjectName(QStringLiteral("btnSet"));
    btnSet->setGeometry(224, 195, 75, 25);
    SetNoDefaultButton(btnSet);
    ConnectGuarded(btnSet, &QPushButton::clicked, this, &TfrmAiTrans::btnSetClick);

    // Tab follows the screen (the order of creation); the first edit on
    // it has the focus.
    ledInputMin->setFocus();

    Iot::SResDevUiDB request;
    request.SetUiDevId(uiDevId);
    Iot::SResAiTransDB trans;
    Iot::CErrorMsg err;
    if (client->GetAiTrans(&request, &trans, &err) != 0) {
        ShowError(err);
        return;
    }
    ledInputMin->setText(IntToStr(trans.input_min));
    ledInputMax->setText(IntToStr(trans.input_max));
    ledMMin->setText(IntToStr(trans.m_min));
    ledMMax->setText(IntToStr(trans.m_max));
    ledUnit->setText(FromGbk(trans.unit));
}

TfrmAiTrans::~TfrmAiTrans() = default;

int TfrmAiTrans::ShowModal()
{
    return ExecModal(this);
}

void TfrmAiTrans::btnSetClick()
{
    // Pairs each number edit with its message, so one loop checks them in screen order and stops
    // at the first blank one. If both 最小量程 and 实际测量最小值 are blank, only 最小量程 is reported and gets
    // the focus.
    struct SNumber {
        TLabeledEdit* edit;
        const char16_t* message;
    };
    const SNumber numbers[] = {
        {ledInputMin, u"最小量程不能为空"},
        {ledInputMax, u"最大量程不能为空"},
        {ledMMin, u"实际测量最小值不能为空"},
        {ledMMax, u"实际测量最大值不能为空"},
    };
    for (const SNumber& number : numbers) {
        // Trimmed first, so an edit that holds only spaces counts as empty.
        if (TrimText(number.edit->text()).isEmpty()) {
            ShowInfo(QString::fromUtf16(number.message));
            number.edit->setFocus();
            return;
        }
    }

    Iot::SResAiTransDB trans;
    trans.SetUiDevId(uiDevId);
    // All conversions come before the client call, so a text that StrToInt refuses leaves the
    // stored scaling as it was. Five digits give at most 99999, which fits an int.
    trans.SetInputMin(StrToInt(TrimText(ledInputMin->text())));
    trans.SetInputMax(StrToInt(TrimText(ledInputMax->text())));
    trans.SetMMin(StrToInt(TrimText(ledMMin->text())));
    trans.SetMMax(StrToInt(TrimText(ledMMax->text())));
    std::string unit;
    // The unit is not in the table above and so has no blank check; a text that fails the
    // conversion ends the handler before anything is sent.
    if (!ToGbkField(QStringLiteral("单位"), TrimText(ledUnit->text()), unit))
        return;
    trans.SetUnit(unit);

    Iot::CErrorMsg err;
    if (client->SetAiTrans(&trans, &err) != 0) {
        ShowError(err);
        return;
    }
    ShowInfo(QStringLiteral("修改成功"));
    done(mrOk);
}

void TfrmAiTrans::reject()
{
    // QDialog calls this for Escape and for the window's close button, so both end with mrCancel
    // and store nothing.
    done(mrCancel);
}
