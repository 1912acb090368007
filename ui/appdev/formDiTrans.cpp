#include "formDiTrans.h"

#include <QFont>
#include <QPushButton>
#include <QStyle>

#include "DialogPlace.h"
#include "FormUtils.h"
#include "GbkQt.h"
#include "LimitedEdit.h"
#include "Prompt.h"

namespace {

TLabeledEdit* MakeEdit(QWidget* parent, const char* name, const QString& label, int top)
{
    auto* edit = new TLabeledEdit(parent, label);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(90, top, 140, 21);
    edit->SetMaxLength(12);
    return edit;
}

// The trimmed GBK text of a meaning, or false after the message.
bool MeaningText(TLabeledEdit* edit, const QString& field, const QString& emptyMessage, std::string& text)
{
    if (!ToGbkField(field, TrimText(edit->text()), text))
        return false;
    if (text.empty()) {
        ShowMessageDlg(QStringLiteral("提示"), emptyMessage, mtInformation, mbOK, 0);
        edit->setFocus();
        return false;
    }
    return true;
}

} // namespace

TfrmDiTrans::TfrmDiTrans(QWidget* owner, Iot::CIotClient* client, int uiDevId)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      client(client), uiDevId(uiDevId)
{
    setObjectName(QStringLiteral("frmDiTrans"));
    setWindowTitle(QStringLiteral("DI含义设置"));
    setFixedSize(264, 133);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(11);
    setFont(tahoma);

    ledZeroValue = MakeEdit(this, "ledZeroValue", QStringLiteral("0值含义："), 18);
    ledOneValue = MakeEdit(this, "ledOneValue", QStringLiteral("1值含义："), 54);

    btnSet = new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), QStringLiteral("设置"), this);
    btnSet->setObjectName(QStringLiteral("btnSet"));
    btnSet->setGeometry(94, 94, 75, 25);
    btnSet->setAutoDefault(false);
    connect(btnSet, &QPushButton::clicked, this, &TfrmDiTrans::btnSetClick);

    setTabOrder(ledZeroValue, ledOneValue);
    setTabOrder(ledOneValue, btnSet);
    ledZeroValue->setFocus();

    CentreOnOwnerForm(this, owner);

    Iot::SResDevUiDB request;
    request.SetUiDevId(uiDevId);
    Iot::SResDiTransDB trans;
    Iot::CErrorMsg err;
    if (client->GetDiTrans(&request, &trans, &err) != 0) {
        ShowMessageDlg(QStringLiteral("错误"), err.GetMsg(), mtInformation, mbOK, 0);
        return;
    }
    ledZeroValue->setText(FromGbk(trans.zero_value));
    ledOneValue->setText(FromGbk(trans.one_value));
}

TfrmDiTrans::~TfrmDiTrans() = default;

int TfrmDiTrans::ShowModal()
{
    return exec();
}

void TfrmDiTrans::btnSetClick()
{
    RunGuarded([this] {
        std::string zero;
        if (!MeaningText(ledZeroValue, QStringLiteral("0值含义"), QStringLiteral("0值含义不能为空"), zero))
            return;
        std::string one;
        if (!MeaningText(ledOneValue, QStringLiteral("1值含义"), QStringLiteral("1值含义不能为空"), one))
            return;

        Iot::SResDiTransDB trans;
        trans.SetUiDevId(uiDevId);
        trans.SetZeroValue(zero);
        trans.SetOneValue(one);
        Iot::CErrorMsg err;
        if (client->SetDiTrans(&trans, &err) != 0) {
            ShowMessageDlg(QStringLiteral("错误"), err.GetMsg(), mtInformation, mbOK, 0);
            return;
        }
        ShowMessageDlg(QStringLiteral("提示"), QStringLiteral("修改成功"), mtInformation, mbOK, 0);
        done(mrOk);
    });
}

void TfrmDiTrans::reject()
{
    done(mrCancel);
}
