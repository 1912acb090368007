/*
 * Turns what the operator types into modem writes, and one modem reading into the signal label.
 * Both sending slots pass the phone edit through TakePhone first, then hand the checked GBK text
 * to WriteDevProp of the base, which shows a request error itself. The done message therefore
 * appears only after a write that returned true. No OnShow handler is set, so the label keeps its
 * "?" until the first successful refresh.
 */
#include "formCDMA.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <cstdint>

#include "ButtonKeys.h"
#include "FormFields.h"
#include "HandlerGuard.h"
#include "NumberConvert.h"
#include "GbkQt.h"
#include "LimitedEdit.h"
#include "ViewLook.h"
#include "WireTexts.h"

namespace {

constexpr int kPhoneMaxLength = 15;
constexpr int kSmsMaxLength = 25;
constexpr int kSmsMinPhoneBytes = 5;

// QChar::isDigit would also accept digits of other scripts, such as full-width ones, so the range
// is compared directly.
bool IsAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

bool IsPhoneNumberText(const QString& text)
{
    // A lone "+" gives start 1 and size 1 and is refused by the length test, as is an empty text
    // with 0 and 0. "+123" is checked from index 1, and a second "+" fails there as a non-digit.
    const int start = text.startsWith(QLatin1Char('+')) ? 1 : 0;
    if (text.size() <= start)
        return false;
    for (int i = start; i < text.size(); ++i) {
        if (!IsAsciiDigit(text[i]))
            return false;
    }
    return true;
}

TfrmCDMA::TfrmCDMA(QWidget* owner) : TfrmIotDev(owner)
{
    setObjectName(QStringLiteral("frmCDMA"));
    setWindowTitle(QStringLiteral("frmCDMA"));
    setFont(TahomaFont(11));
    resize(797, 394);

    Label1 = new QLabel(QStringLiteral("信号：?分贝"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(TahomaCellFont(14));
    Label1->setGeometry(40, 60, 240, 20);

    btnRefresh = MakeSpeedButton(this, QStringLiteral("btnRefresh"), QStringLiteral("刷新"), TViewIcon::Refresh,
                                 QRect(40, 92, 70, 41));

    edPhoneDo = new TLabeledEdit(this, QStringLiteral("手机号码"));
    edPhoneDo->setObjectName(QStringLiteral("edPhoneDo"));
    // Typing brings the digits and "+" only; a pasted text is checked when
    // it is used.
    edPhoneDo->SetTypedCharacters([](QChar c) { return IsAsciiDigit(c) || c == QLatin1Char('+'); },
                                  QStringLiteral("本栏只能输入数字和“+”"));
    edPhoneDo->setGeometry(420, 58, 257, 21);
    edPhoneDo->SetMaxLength(kPhoneMaxLength);
    edSMSDo = new TLabeledEdit(this, QStringLiteral("短信内容"));
    edSMSDo->setObjectName(QStringLiteral("edSMSDo"));
    edSMSDo->setGeometry(420, 96, 257, 21);
    edSMSDo->SetMaxLength(kSmsMaxLength);

    btnSendSMS = new QPushButton(ViewIcon(TViewIcon::Sms), QStringLiteral("发送短信"), this);
    btnSendSMS->setObjectName(QStringLiteral("btnSendSMS"));
    btnSendSMS->setGeometry(420, 136, 97, 25);
    btnSendSMS->setIconSize(QSize(16, 16));
    SetNoDefaultButton(btnSendSMS);
    btnCall = new QPushButton(ViewIcon(TViewIcon::Call), QStringLiteral("拨打电话"), this);
    btnCall->setObjectName(QStringLiteral("btnCall"));
    btnCall->setGeometry(530, 136, 97, 25);
    btnCall->setIconSize(QSize(16, 16));
    SetNoDefaultButton(btnCall);

    // Each call puts the second widget behind the first, so the chain has to be built from front
    // to back.
    setTabOrder(edPhoneDo, edSMSDo);
    setTabOrder(edSMSDo, btnSendSMS);
    setTabOrder(btnSendSMS, btnCall);

    ConnectGuarded(btnRefresh, &QToolButton::clicked, this, &TfrmCDMA::btnRefreshClick);
    ConnectGuarded(btnSendSMS, &QPushButton::clicked, this, &TfrmCDMA::btnSendSMSClick);
    ConnectGuarded(btnCall, &QPushButton::clicked, this, &TfrmCDMA::btnCallClick);
}

TfrmCDMA::~TfrmCDMA() = default;

void TfrmCDMA::ShowSignal(signed char level)
{
    // The level is promoted to int for QString::number, so 25 is written as "25" and not as the
    // character with that code.
    if (level >= 1 && level <= 31)
        Label1->setText(QStringLiteral("信号：") + QString::number(level) + QStringLiteral("分贝"));
    else
        Label1->setText(QStringLiteral("没有信号"));
}

// Only the low byte of the answer counts: 25 is shown as 25, while 255 becomes -1 and reads as no
// signal. A failed request leaves the label alone.
void TfrmCDMA::btnRefreshClick()
{
    std::string value;
    if (!ReadDevProp(2, value))
        return;
    // A text that is no integer throws the conversion error here; the
    // guard of the handler shows it and the label stays as it was.
    const int level = StrToInt(FromGbk(value));
    // The low byte, read as a signed number.
    ShowSignal(static_cast<signed char>(static_cast<int8_t>(level & 0xFF)));
}

// `phone` may already be filled when a later check returns false, so callers must not use it then.
bool TfrmCDMA::TakePhone(int minBytes, const char* shortText, std::string& phone)
{
    const QString text = TrimText(edPhoneDo->text());
    if (!ToGbkField(QStringLiteral("手机号码"), text, phone)) {
        FocusIfPossible(edPhoneDo);
        return false;
    }
    // The length is in GBK bytes and includes a leading "+": with minBytes 5, "1234" is refused
    // and "+1234" passes.
    if (phone.empty() || phone.size() < static_cast<size_t>(minBytes)) {
        ShowOwnMessage(Iot::Detail::kCaptionHint, shortText);
        FocusIfPossible(edPhoneDo);
        return false;
    }
    // Only digits go to the modem, so a "," can never split the
    // "phone,text" of a message.
    if (!IsPhoneNumberText(text)) {
        ShowOwnMessage(Iot::Detail::kCaptionHint, Iot::Detail::kPhoneDigitsOnly);
        FocusIfPossible(edPhoneDo);
        return false;
    }
    return true;
}

void TfrmCDMA::btnSendSMSClick()
{
    std::string phone;
    if (!TakePhone(kSmsMinPhoneBytes, Iot::Detail::kPhoneEmptyOrShort, phone))
        return;

    std::string sms;
    if (!ToGbkField(QStringLiteral("短信内容"), TrimText(edSMSDo->text()), sms)) {
        FocusIfPossible(edSMSDo);
        return;
    }
    if (sms.empty()) {
        ShowOwnMessage(Iot::Detail::kCaptionHint, Iot::Detail::kSmsEmpty);
        FocusIfPossible(edSMSDo);
        return;
    }
    // The limit counts characters, not bytes.
    if (FromGbk(sms).size() > kSmsMaxLength) {
        ShowOwnMessage(Iot::Detail::kCaptionHint, Iot::Detail::kSmsTooLong);
        return;
    }

    // The phone part holds no comma, so the first one in the value is the separator added here,
    // even when the message has its own: "+12345" and "a,b" give "+12345,a,b".
    if (!WriteDevProp(0, phone + "," + sms))
        return;
    ShowOwnMessage(Iot::Detail::kCaptionDone, Iot::Detail::kSmsSent);
}

void TfrmCDMA::btnCallClick()
{
    std::string phone;
    // One digit is enough for a call. A lone "+" also meets this length but is then refused by
    // IsPhoneNumberText.
    if (!TakePhone(1, Iot::Detail::kPhoneEmpty, phone))
        return;
    if (!WriteDevProp(1, phone))
        return;
    ShowOwnMessage(Iot::Detail::kCaptionDone, Iot::Detail::kCallSent);
}
