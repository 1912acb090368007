/*
 * Runs a modal form that is filled from a property record and hands the typed values back through
 * the public member Prop. The constructor builds the edits and loads them from Prop, ShowModal
 * runs the form, and btnOkClick reads each input into a local before it touches Prop. The first
 * input that fails keeps the form open, while reject closes it with Prop as it was loaded.
 */
#include "formUiPropCfg.h"

#include <QFont>
#include <QPushButton>
#include <QStyle>

#include "ButtonKeys.h"
#include "DialogEdits.h"
#include "DialogPlace.h"
#include "FormFields.h"
#include "HandlerGuard.h"
#include "MessageDlg.h"
#include "NumberConvert.h"
#include "GbkQt.h"
#include "LimitedEdit.h"
#include "Prompt.h"

namespace {

// The edits stand in one column, 147 x 21.
TLabeledEdit* MakeEdit(QWidget* parent, const char* name, const QString& label, int top, int maxLength)
{
    // The callers pass tops 36 apart: 24, 60, 96 and 132. The last edit ends at 132 + 21 = 153,
    // above the button at 173.
    return MakeDialogEdit(parent, name, label, QRect(120, top, 147, 21), maxLength);
}

} // namespace

TfrmUiPropCfg::TfrmUiPropCfg(QWidget* owner, const Iot::SUiProp* prop) : QDialog(owner)
{
    SetUpDialog(
        this,
        {.name = "frmUiPropCfg", .caption = QStringLiteral("属性配置"), .size = {310, 216}, .centreOnOwner = true});

    ledUiPropName = MakeEdit(this, "ledUiPropName", QStringLiteral("属性名称："), 24, 32);
    ledUiBase = MakeEdit(this, "ledUiBase", QStringLiteral("转换基值："), 60, 8);
    ledUiScale = MakeEdit(this, "ledUiScale", QStringLiteral("转换比列："), 96, 8);
    ledUnits = MakeEdit(this, "ledUnits", QStringLiteral("自定义单位："), 132, 32);

    btnOk = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("确定"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setGeometry(117, 173, 75, 25);
    SetNoDefaultButton(btnOk);
    ConnectGuarded(btnOk, &QPushButton::clicked, this, &TfrmUiPropCfg::btnOkClick);

    ledUiPropName->setFocus();

    // With no property given, the edits show Prop as its own constructor left it.
    if (prop != nullptr)
        Prop = *prop;
    ledUiPropName->setText(FromGbk(Prop.ui_prop_name));
    ledUiBase->setText(FloatToStr(static_cast<double>(Prop.ui_base)));
    ledUiScale->setText(FloatToStr(static_cast<double>(Prop.ui_scale)));
    ledUnits->setText(FromGbk(Prop.units));
}

TfrmUiPropCfg::~TfrmUiPropCfg() = default;

int TfrmUiPropCfg::ShowModal()
{
    return ExecModal(this);
}

void TfrmUiPropCfg::btnOkClick()
{
    std::string name;
    if (!RequiredText(ledUiPropName, QStringLiteral("属性名称"), QStringLiteral("应该属性名称不能为空."), name))
        return;
    float base = 0;
    if (!TryStrToSingle(TrimText(ledUiBase->text()), base)) {
        ShowInfo(QStringLiteral("基值不是有效的数值"));
        ledUiBase->setFocus();
        return;
    }
    float scale = 0;
    if (!TryStrToSingle(TrimText(ledUiScale->text()), scale)) {
        ShowInfo(QStringLiteral("比列不是有效的数值"));
        ledUiScale->setFocus();
        return;
    }
    std::string units;
    if (!ToGbkField(QStringLiteral("自定义单位"), TrimText(ledUnits->text()), units))
        return;

    // All four inputs have passed by here, so a rejected scale, for example, cannot leave Prop
    // with a new name or base.
    Prop.SetUiPropName(name);
    Prop.SetUiBase(base);
    Prop.SetUiScale(scale);
    Prop.SetUnits(units);
    done(mrOk);
}

void TfrmUiPropCfg::reject()
{
    // Esc and the close box give mrCancel.
    done(mrCancel);
}
