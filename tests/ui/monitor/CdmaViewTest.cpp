// The text-message modem view: the signal level, text messages and calls.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "LimitedEdit.h"
#include "ViewsFixture.h"
#include "formCDMA.h"

namespace {

// Each test gets a fresh view on its own fixture. The tests script the host's answers, click the
// view's buttons, then compare the boxes shown with the requests the host logged, so a refusal has
// to show its text and also leave the log empty.
class CdmaView : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        view = MakeView<TfrmCDMA>();
    }
    // The view goes before the client it was given.
    void TearDown() override
    {
        view.reset();
        ViewFixture::TearDown();
    }

    // The request bodies of 313 as the host got them.
    std::vector<std::string> Writes() const { return Bodies(313); }

    // Owned here, so a test that docks the view into a local widget has to undock it before that
    // widget dies.
    std::unique_ptr<TfrmCDMA> view;
};

// The two actions refuse a missing number with different texts: a message uses this one for an
// empty number as well as a short one, a call uses kNoPhone.
const QString kShortPhone = QStringLiteral("手机号码不能为空或者小于5位.");
const QString kNoPhone = QStringLiteral("手机号码不能为空.");
const QString kBadPhone = QStringLiteral("手机号码只能由数字组成，开头可以有一个“+”.");
const QString kNoSms = QStringLiteral("短信内容不能为空.");
const QString kLongSms = QStringLiteral("最多支持25个字.");
const QString kSmsSent = QStringLiteral("发送短信完成.");
const QString kCallSent = QStringLiteral("发送拨打电话命令完成.");

// The value goes into the JSON as it is, so the caller passes it in GBK and already escaped: a"b
// is written a\"b. Property 0 takes messages, property 1 takes calls.
std::string SmsBody(const std::string& gbkValue)
{
    return "{\"prop_value\":\"" + gbkValue + "\",\"ui_dev_id\":7,\"ui_prop_id\":0}";
}

std::string CallBody(const std::string& gbkValue)
{
    return "{\"prop_value\":\"" + gbkValue + "\",\"ui_dev_id\":7,\"ui_prop_id\":1}";
}

} // namespace

TEST_F(CdmaView, OpeningTheViewSendsNothing)
{
    QWidget sheet;
    view->setParent(&sheet);
    sheet.show();
    view->show();
    EXPECT_EQ(view->Label1->text(), QStringLiteral("信号：?分贝"));
    EXPECT_TRUE(view->edPhoneDo->text().isEmpty());
    EXPECT_TRUE(view->edSMSDo->text().isEmpty());
    EXPECT_EQ(Requests(), 0u);
    // The sheet deletes its children when it goes out of scope, and TearDown would then delete the
    // view a second time. The checks above are EXPECT, which carry on after a failure, so this
    // line is still reached.
    view->setParent(nullptr);
}

// Only 1 to 31 count as a level, and the range is tested after the cut to one byte. 257 is 0x101,
// low byte 1, so it shows 1; -255 ends in the byte 0x01 and shows 1 too; 128 becomes -128 and
// shows no signal. "017" is read as decimal 17, not as octal.
TEST_F(CdmaView, TheSignalLevelIsTheLowByteOfTheAnswerReadAsSigned)
{
    struct Case {
        std::string value;
        QString label;
    };
    const Case cases[] = {
        {"0", QStringLiteral("没有信号")},       {"1", QStringLiteral("信号：1分贝")},
        {"31", QStringLiteral("信号：31分贝")},  {"32", QStringLiteral("没有信号")},
        {"99", QStringLiteral("没有信号")},      {"-5", QStringLiteral("没有信号")},
        {"257", QStringLiteral("信号：1分贝")},  {"128", QStringLiteral("没有信号")},
        {"-255", QStringLiteral("信号：1分贝")}, {"017", QStringLiteral("信号：17分贝")},
    };
    for (const Case& c : cases) {
        SetReadValue(2, c.value);
        // Neighbouring cases such as 32, 99 and -5 expect the same label, so without this reset a
        // click that changed nothing would pass.
        view->Label1->setText(QStringLiteral("信号：?分贝"));
        view->btnRefresh->click();
        EXPECT_EQ(view->Label1->text(), c.label) << c.value;
    }
    const auto bodies = Bodies(312);
    ASSERT_EQ(bodies.size(), std::size(cases));
    EXPECT_EQ(bodies[0], "{\"params\":\"\",\"ui_dev_id\":7,\"ui_prop_id\":2}");
    EXPECT_TRUE(prompt.Records().empty());
}

// A text that is no integer shows the conversion error and leaves the label;
// nothing leaves the handler.
TEST_F(CdmaView, ASignalTextThatIsNoIntegerShowsTheConversionError)
{
    // A good reading first, so that the label holds a value the bad texts could overwrite.
    SetReadValue(2, "12");
    view->btnRefresh->click();
    // For "12dB" the label proves nothing, since a lenient parser would also give 12; the error
    // box is what tells the two apart. The last text is all digits but too large for a 32-bit
    // integer.
    for (const char* value : {"abc", "", "12dB", "1.5", "99999999999"}) {
        prompt.Clear();
        SetReadValue(2, value);
        view->btnRefresh->click();
        EXPECT_EQ(view->Label1->text(), QStringLiteral("信号：12分贝")) << value;
        ASSERT_EQ(prompt.Records().size(), 1u) << value;
        EXPECT_EQ(prompt.Records()[0].type, mtError);
        EXPECT_TRUE(prompt.Records()[0].text.contains(QStringLiteral("不是有效的整数")))
            << prompt.Records()[0].text.toStdString();
    }
}

TEST_F(CdmaView, AFailedSignalReadKeepsTheLabel)
{
    {
        // The braces release the host's lock before the click, whose request the host has to
        // answer.
        auto lock = host->Lock();
        Views().readReplies[{kDevId, 2}] = FakeHost::SReply::Error(1, 4, Gbk("模块无响应"));
    }
    view->btnRefresh->click();
    EXPECT_EQ(view->Label1->text(), QStringLiteral("信号：?分贝"));
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("模块无响应")});
    EXPECT_TRUE(OnlyPlainBoxes());
}

// The number is trimmed before it is measured: "  1234 " has seven characters but counts as four
// and is refused. It is also checked before the text, so two empty edits name only the phone.
// Commas in the text are sent unchanged; a number cannot hold one, so the first comma ends the
// number.
TEST_F(CdmaView, TextMessagesAreCheckedThenSentAsPhoneCommaText)
{
    struct Case {
        QString phone;
        QString sms;
        QString message;
        std::string body; // empty: nothing sent
    };
    // The limit counts characters, not bytes: 25 of these take 50 bytes in GBK and are still sent,
    // while 26 are refused.
    const QString chinese25 = QString(25, QChar(0x6D4B)); // "测" x 25
    const QString chinese26 = QString(26, QChar(0x6D4B));
    std::string gbk25;
    for (int i = 0; i < 25; ++i)
        gbk25 += Gbk("测");
    const Case cases[] = {
        {QString(), QString(), kShortPhone, {}},
        {QStringLiteral("1234"), QStringLiteral("hi"), kShortPhone, {}},
        {QStringLiteral("  1234 "), QStringLiteral("hi"), kShortPhone, {}},
        {QStringLiteral("12345"), QStringLiteral("hi"), kSmsSent, SmsBody("12345,hi")},
        {QStringLiteral(" 13800138000\t"), QStringLiteral(" 你好,世界 "), kSmsSent,
         SmsBody("13800138000,\xC4\xE3\xBA\xC3,\xCA\xC0\xBD\xE7")},
        {QStringLiteral("+8613800138000"), QStringLiteral("a\"b"), kSmsSent, SmsBody("+8613800138000,a\\\"b")},
        {QStringLiteral("12345"), QString(), kNoSms, {}},
        {QStringLiteral("12345"), QStringLiteral("   "), kNoSms, {}},
        {QStringLiteral("12345"), chinese25, kSmsSent, SmsBody("12345," + gbk25)},
        {QStringLiteral("12345"), chinese26, kLongSms, {}},
        {QStringLiteral("138,0013800"), QStringLiteral("hi"), kBadPhone, {}},
        {QStringLiteral("13800+13800"), QStringLiteral("hi"), kBadPhone, {}},
        {QStringLiteral("++13800"), QStringLiteral("hi"), kBadPhone, {}},
        {QStringLiteral("１３８００"), QStringLiteral("hi"), kBadPhone, {}}, // full-width digits
        {QStringLiteral("12345"),
         QStringLiteral("hi😀"),
         QStringLiteral("短信内容中的字符“😀”无法发送到主机，请修改。"),
         {}},
    };
    for (const Case& c : cases) {
        prompt.Clear();
        host->ClearLog();
        view->edPhoneDo->setText(c.phone);
        // Unlike typing, setText is not cut at 25 characters, so the 26-character case reaches the
        // check made on the click.
        view->edSMSDo->setText(c.sms);
        view->btnSendSMS->click();
        EXPECT_EQ(Messages(), QStringList{c.message}) << c.phone.toStdString() << " / " << c.sms.toStdString();
        if (c.body.empty()) {
            EXPECT_EQ(Requests(), 0u) << c.phone.toStdString();
        } else {
            EXPECT_EQ(Writes(), std::vector<std::string>{c.body});
        }
        // The edits keep what was typed.
        EXPECT_EQ(view->edPhoneDo->text(), c.phone);
        EXPECT_EQ(view->edSMSDo->text(), c.sms);
    }
}

// A call has no minimum length, so "1" is dialled. A character the host's encoding lacks is
// reported before the digit rule is applied: "10086😀" names the character, while "10086;" gets
// kBadPhone.
TEST_F(CdmaView, CallsNeedANumberOfDigitsOnly)
{
    struct Case {
        QString phone;
        QString message;
        std::string body;
    };
    const Case cases[] = {
        {QString(), kNoPhone, {}},
        {QStringLiteral("   "), kNoPhone, {}},
        {QStringLiteral("1234"), kCallSent, CallBody("1234")},
        {QStringLiteral("1"), kCallSent, CallBody("1")},
        {QStringLiteral(" +10086 "), kCallSent, CallBody("+10086")},
        {QStringLiteral("10,086"), kBadPhone, {}},
        {QStringLiteral("+"), kBadPhone, {}},
        {QStringLiteral("10086;"), kBadPhone, {}},
        {QStringLiteral("10086😀"), QStringLiteral("手机号码中的字符“😀”无法发送到主机，请修改。"), {}},
    };
    // Text left in the message edit must not show up in the body of a call.
    view->edSMSDo->setText(QStringLiteral("not used"));
    for (const Case& c : cases) {
        prompt.Clear();
        host->ClearLog();
        view->edPhoneDo->setText(c.phone);
        view->btnCall->click();
        EXPECT_EQ(Messages(), QStringList{c.message}) << c.phone.toStdString();
        if (c.body.empty())
            EXPECT_EQ(Requests(), 0u) << c.phone.toStdString();
        else
            EXPECT_EQ(Writes(), std::vector<std::string>{c.body});
    }
}

TEST_F(CdmaView, AFourDigitNumberIsRefusedForAMessageButCalled)
{
    view->edPhoneDo->setText(QStringLiteral("1234"));
    view->edSMSDo->setText(QStringLiteral("hello"));
    view->btnSendSMS->click();
    view->btnCall->click();
    EXPECT_EQ(Messages(), (QStringList{kShortPhone, kCallSent}));
    EXPECT_EQ(Writes(), std::vector<std::string>{CallBody("1234")});
}

TEST_F(CdmaView, AFailedSendShowsTheHostsTextAndKeepsTheEdits)
{
    {
        auto lock = host->Lock();
        // The key is the device id and the property id, so the message and the call fail in
        // different ways within one test.
        Views().writeReplies[{kDevId, 0}] = FakeHost::SReply::Error(1, 2, Gbk("短信猫忙"));
        Views().writeReplies[{kDevId, 1}] = FakeHost::SReply::ErrorNoBody(1);
    }
    view->edPhoneDo->setText(QStringLiteral("13800138000"));
    view->edSMSDo->setText(QStringLiteral("测试"));
    view->btnSendSMS->click();
    view->btnCall->click();
    // A host error without a text shows an empty box.
    EXPECT_EQ(Messages(), (QStringList{QStringLiteral("短信猫忙"), QString()}));
    EXPECT_TRUE(OnlyPlainBoxes());
    EXPECT_EQ(view->edPhoneDo->text(), QStringLiteral("13800138000"));
    EXPECT_EQ(view->edSMSDo->text(), QStringLiteral("测试"));
}

TEST_F(CdmaView, TypingTakesDigitsAndPlusAndTheLimits)
{
    // The limit of 15 counts accepted characters only. Space, dash, comma and letters are dropped,
    // which leaves the 14 characters +8613800138000, so just the first of the four nines fits.
    QTest::keyClicks(view->edPhoneDo, QStringLiteral("+86 138-0013,8000abc9999"));
    EXPECT_EQ(view->edPhoneDo->text(), QStringLiteral("+86138001380009")); // 15 characters
    QTest::keyClicks(view->edSMSDo, QString(30, QLatin1Char('x')));
    EXPECT_EQ(view->edSMSDo->text(), QString(25, QLatin1Char('x')));
}

// A "," pasted into the phone number never reaches the "phone,text" of a
// message: the number is refused and nothing is sent.
TEST_F(CdmaView, APastedCommaIsRefused)
{
    QApplication::clipboard()->setText(QStringLiteral("138,00138000"));
    view->edPhoneDo->setFocus();
    QTest::keyClick(view->edPhoneDo, Qt::Key_V, Qt::ControlModifier);
    // Pasting gets past the filter on typed keys. If the comma were lost here, the refusals below
    // would prove nothing, hence ASSERT.
    ASSERT_EQ(view->edPhoneDo->text(), QStringLiteral("138,00138000"));
    view->edSMSDo->setText(QStringLiteral("x,y"));
    view->btnSendSMS->click();
    view->btnCall->click();
    EXPECT_EQ(Messages(), (QStringList{kBadPhone, kBadPhone}));
    EXPECT_EQ(Requests(), 0u);
}

TEST_F(CdmaView, ARefusedFieldTakesTheFocus)
{
    view->show();
    view->activateWindow();
    // hasFocus is true only in the active window, so the focus checks mean nothing until this
    // succeeds.
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));

    // click() does not move the focus by itself. With the focus parked on the button, an edit can
    // only gain it from the handler.
    view->btnSendSMS->setFocus();
    view->btnSendSMS->click(); // both edits empty: only the phone is named
    EXPECT_EQ(Messages(), QStringList{kShortPhone});
    EXPECT_TRUE(view->edPhoneDo->hasFocus());

    view->edPhoneDo->setText(QStringLiteral("12345"));
    view->btnSendSMS->setFocus();
    view->btnSendSMS->click();
    EXPECT_TRUE(view->edSMSDo->hasFocus());

    view->edSMSDo->setText(QString(26, QLatin1Char('x')));
    view->btnSendSMS->setFocus();
    view->btnSendSMS->click();
    EXPECT_TRUE(view->btnSendSMS->hasFocus()); // too long: the focus stays
    // The boxes are not cleared between the clicks, so this also checks that each click showed
    // exactly one.
    EXPECT_EQ(Messages(), (QStringList{kShortPhone, kNoSms, kLongSms}));
    EXPECT_EQ(Requests(), 0u);
}

// The rule is one optional leading "+" and then at least one ASCII digit. The Arabic-Indic digits
// are there because a Unicode digit test such as QChar::isDigit would accept them. Length is not
// part of it: "1" passes, and the minimum of five belongs to sending a message.
TEST_F(CdmaView, PhoneNumberTexts)
{
    for (const char* good : {"1", "12345", "+8613800138000", "000"})
        EXPECT_TRUE(IsPhoneNumberText(QString::fromUtf8(good))) << good;
    for (const char* bad : {"", "+", "++1", "1+", "1 2", "1,2", "12a", "١٢٣", "-1"})
        EXPECT_FALSE(IsPhoneNumberText(QString::fromUtf8(bad))) << bad;
}
