/*
 * Edits the alarm settings of one property on the dialog's own copy, Prop. The constructor copies
 * the given record and fills the widgets from it without asking the host. btnOkClick checks and
 * converts every field, writes them to Prop and sends it, and closes with mrOk only when the
 * client returns 0. The caller's record is not changed here, so the caller has to take Prop over
 * after mrOk.
 */
#include "formAlarmCond.h"

#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QPalette>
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
#include "ShownText.h"

namespace {

// The label belongs to its parent, which deletes it, so the pointers kept in the class need no
// cleanup.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int left, int top)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->move(left, top);
    return label;
}

} // namespace

TfrmAlarmCond::TfrmAlarmCond(QWidget* owner, Iot::CIotClient* client, const Iot::SResDevUiPropDB* prop)
    : QDialog(owner), client(client)
{
    // Room for "分钟" after the last edit.
    SetUpDialog(
        this,
        {.name = "frmAlarmCond", .caption = QStringLiteral("告警条件"), .size = {436, 229}, .centreOnOwner = true});

    Label1 = MakeLabel(this, "Label1", QStringLiteral("条件："), 62, 23);
    cmbAlarmCond = new QComboBox(this);
    cmbAlarmCond->setObjectName(QStringLiteral("cmbAlarmCond"));
    cmbAlarmCond->setGeometry(100, 19, 110, 21);
    cmbAlarmCond->setEditable(false);
    const QString conditions[] = {QStringLiteral("无"),    QStringLiteral("大于"),     QStringLiteral("大于等于"),
                                  QStringLiteral("小于"),  QStringLiteral("小于等于"), QStringLiteral("等于"),
                                  QStringLiteral("不等于")};
    // The position in the array becomes the item's id, and that id is the alarm_cond code that is
    // loaded and stored. The order of the texts must therefore stay as it is: 小于等于 is at position
    // 4, so choosing it stores 4.
    for (int id = 0; id < 7; ++id)
        AddComboItem(cmbAlarmCond, id, conditions[id]);
    cmbAlarmCond->setCurrentIndex(1);
    // The condition value stays text all the way into the record and is not limited to digits, so
    // a value such as -1.5 can be entered.
    lbAlarmValue = MakeDialogEdit(this, "lbAlarmValue", QStringLiteral("条件值："), QRect(290, 19, 110, 21), 5, false);

    // Nine digits allow at most 999999999, which still fits a 32-bit int; a tenth digit could
    // overflow it. The send interval has the same limit.
    lbPreTime = MakeDialogEdit(this, "lbPreTime", QStringLiteral("预警时间："), QRect(100, 58, 110, 21), 9, true);
    Label2 = MakeLabel(this, "Label2", QStringLiteral("秒"), 214, 62);

    lbSendTimes = MakeDialogEdit(this, "lbSendTimes", QStringLiteral("发送次数："), QRect(100, 97, 110, 21), 5, true);
    lbSendInterval =
        MakeDialogEdit(this, "lbSendInterval", QStringLiteral("发送间隔："), QRect(290, 97, 110, 21), 9, true);
    Label3 = MakeLabel(this, "Label3", QStringLiteral("分钟"), 403, 101);

    ledCustomAlarmInfo = MakeDialogEdit(this, "ledCustomAlarmInfo", QStringLiteral("自定义告警内容："),
                                        QRect(100, 136, 300, 21), 55, false);
    Label4 = MakeLabel(this, "Label4", QStringLiteral("提示：如果留空，发生告警时，系统将自动生成告警信息"), 100, 162);
    // Starts from the label's own font, so only the slant differs from the other labels.
    QFont italic = Label4->font();
    italic.setItalic(true);
    Label4->setFont(italic);
    QPalette hint = Label4->palette();
    // The style's accent blue: its selection blue is too light to read on
    // the dialog.
    hint.setColor(QPalette::WindowText, hint.color(QPalette::Link));
    Label4->setPalette(hint);

    btnOk = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("确定"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setGeometry(173, 193, 75, 25);
    SetNoDefaultButton(btnOk);
    ConnectGuarded(btnOk, &QPushButton::clicked, this, &TfrmAlarmCond::btnOkClick);

    // With a null prop the dialog shows the values of a default-constructed record.
    if (prop != nullptr)
        Prop = *prop;
    Prop.SetOnlyModified(false);

    // The item of the stored condition; an unknown code keeps "[1] 大于".
    SelectComboId(cmbAlarmCond, Prop.alarm_cond);
    lbAlarmValue->setText(FromGbk(Prop.alarm_value));
    lbPreTime->setText(IntToStr(Prop.pre_time));
    lbSendTimes->setText(IntToStr(Prop.send_times));
    lbSendInterval->setText(IntToStr(Prop.send_interval));
    ledCustomAlarmInfo->setText(FromGbk(Prop.custom_alarm_info));
}

TfrmAlarmCond::~TfrmAlarmCond() = default;

int TfrmAlarmCond::ShowModal()
{
    return ExecModal(this);
}

void TfrmAlarmCond::btnOkClick()
{
    // Local strings take the results, so Prop stays untouched while a check can still fail. Of the
    // four, only value goes into the record; the other three serve the blank checks, and their
    // numbers are read from the edits again below.
    std::string value;
    std::string preTime;
    std::string sendTimes;
    std::string sendInterval;
    if (!RequiredText(lbAlarmValue, QStringLiteral("条件值"), QStringLiteral("条件值不能为空"), value))
        return;
    if (!RequiredText(lbPreTime, QStringLiteral("预警时间"), QStringLiteral("预警时间不能为空"), preTime))
        return;
    if (!RequiredText(lbSendTimes, QStringLiteral("发送次数"), QStringLiteral("发送次数不能为空"), sendTimes))
        return;
    if (!RequiredText(lbSendInterval, QStringLiteral("发送间隔"), QStringLiteral("发送间隔不能为空"), sendInterval))
        return;
    std::string custom;
    // There is no blank check for this field: the hint in Label4 tells the operator that the
    // system writes the alarm text itself when it is left empty.
    if (!ToGbkField(QStringLiteral("自定义告警内容"), TrimText(ledCustomAlarmInfo->text()), custom))
        return;

    // The numbers are read before the record changes: a pasted text that
    // is no integer stops here with nothing set and nothing sent.
    const int condition = ComboId(cmbAlarmCond);
    const int preSeconds = StrToInt(TrimText(lbPreTime->text()));
    const int times = StrToInt(TrimText(lbSendTimes->text()));
    const int interval = StrToInt(TrimText(lbSendInterval->text()));

    // All checks and conversions are done by now, so the six fields are set together or not at
    // all.
    Prop.SetAlarmCond(condition);
    Prop.SetAlarmValue(value);
    Prop.SetPreTime(preSeconds);
    Prop.SetSendTimes(times);
    Prop.SetSendInterval(interval);
    Prop.SetCustomAlarmInfo(custom);

    Iot::CErrorMsg err;
    // When the store fails, the dialog stays open with the new values already in Prop. Another
    // press of the button sets all six again, but a caller may use Prop as the stored state only
    // after mrOk.
    if (client->ModUiProp(&Prop, &err) != 0) {
        ShowMessageDlg(QStringLiteral("错误"), err.GetMsg(), mtWarning, mbOK, 0);
        return;
    }
    ShowInfo(QStringLiteral("修改告警条件信息完成"));
    done(mrOk);
}

void TfrmAlarmCond::reject()
{
    // Escape and the window's close button end here too. Prop is not rolled back, so after a
    // failed store it can hold values the host did not take.
    done(mrCancel);
}
