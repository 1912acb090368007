// The dialogs on one application device: "AI设备配置" (328/329),
// "DI含义设置" (330/331) and "布撤防" (502/501).
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTime>
#include <QTimeEdit>
#include <climits>

#include "HandlerGuard.h"
#include "GbkQt.h"
#include "LimitedEdit.h"
#include "SettingsFixture.h"
#include "formAiTrans.h"
#include "formAlarmCond.h"
#include "formDiTrans.h"
#include "formPlace.h"
#include "formUiPropCfg.h"

using FakeHost::SReply;

namespace {

// The whole application-device record that requests 328, 330 carry.
std::string UiDevRequest(int id)
{
    // Only the id is filled in and the other fields keep their defaults, with times written as
    // "00:00:00". The text is compared exactly, so the alphabetical key order counts.
    return R"({"area_id":0,"area_x":0,"area_y":0,"dev_id":0,"in_map":0,"offline_sms":0,)"
           R"("place_begin_time":"00:00:00","place_end_time":"00:00:00","place_type":0,"place_week_day":"",)"
           R"("remark":"","ui_dev_id":)" +
        std::to_string(id) + R"(,"ui_dev_name":"","ui_dev_type":0})";
}

} // namespace

TEST(IntToString, WritesPlainDecimal)
{
    EXPECT_EQ(IntToString(0), "0");
    EXPECT_EQ(IntToString(6), "6");
    EXPECT_EQ(IntToString(-15), "-15");
    EXPECT_EQ(IntToString(1234567), "1234567");
    // The magnitude of INT_MIN does not fit in an int, so a conversion that negated the number
    // first would overflow on this value.
    EXPECT_EQ(IntToString(INT_MIN), "-2147483648");
}

// Return in an edit must not press a button (and so send a request).
TEST_F(SettingsFixture, NoDialogHasADefaultButton)
{
    AddUiDev(11, 3, "ai");
    const Iot::SUiProp prop;
    const Iot::SResDevUiPropDB settings;
    // Declared after `prop` and `settings`, the dialogs are destroyed before the records whose
    // addresses they were given.
    std::vector<std::unique_ptr<QDialog>> dialogs;
    dialogs.push_back(std::make_unique<TfrmUiPropCfg>(nullptr, &prop));
    dialogs.push_back(std::make_unique<TfrmAlarmCond>(nullptr, client.get(), &settings));
    dialogs.push_back(std::make_unique<TfrmAiTrans>(nullptr, client.get(), 11));
    dialogs.push_back(std::make_unique<TfrmDiTrans>(nullptr, client.get(), 11));
    dialogs.push_back(std::make_unique<TfrmPlace>(nullptr, client.get(), 11));
    for (const auto& dialog : dialogs) {
        SCOPED_TRACE(dialog->windowTitle().toStdString());
        const QList<QPushButton*> buttons = dialog->findChildren<QPushButton*>();
        // The search covers nested children too, so a second button anywhere in a dialog fails
        // here and has to be considered.
        EXPECT_EQ(buttons.size(), 1);
        for (const QPushButton* button : buttons) {
            EXPECT_FALSE(button->isDefault());
            // Qt switches autoDefault on for push buttons inside a dialog, and such a button can
            // become the default one when Return is pressed. Both properties therefore have to be
            // off.
            EXPECT_FALSE(button->autoDefault());
        }
    }
}

// ---- Analog-input scaling ---------------------------------------------------------------

class AiTransTest : public SettingsFixture { };

TEST_F(AiTransTest, ShowsHostValuesWholeAndSendsThemBack)
{
    AddUiDev(11, 3, "ai");
    // The order is input_min, input_max, m_min, m_max, unit, as the body of 329 below shows. The
    // values -20 and 100000 check that sign and length survive the edits.
    WithSettings([](FakeHost::SSettings& s) { s.aiTrans[11] = {-20, 100000, 4, 20, G("毫安")}; });
    TfrmAiTrans dialog(nullptr, client.get(), 11);
    // Constructing the dialog is enough to send the read; nothing has been shown or pressed yet.
    EXPECT_EQ(OnlyBody(328), UiDevRequest(11));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("AI设备配置"));
    EXPECT_EQ(dialog.ledInputMin->text(), QStringLiteral("-20"));
    EXPECT_EQ(dialog.ledInputMax->text(), QStringLiteral("100000"));
    EXPECT_EQ(dialog.ledMMin->text(), QStringLiteral("4"));
    EXPECT_EQ(dialog.ledMMax->text(), QStringLiteral("20"));
    EXPECT_EQ(dialog.ledUnit->text(), QStringLiteral("毫安"));
    EXPECT_TRUE(prompt.Records().empty());

    // Pressed without an edit, the button must send back exactly the values that were read.
    dialog.btnSet->click();
    EXPECT_EQ(OnlyBody(329),
              R"({"input_max":100000,"input_min":-20,"m_max":20,"m_min":4,"ui_dev_id":11,"unit":")" + G("毫安") +
                  R"("})");
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("修改成功")});
    EXPECT_EQ(dialog.result(), mrOk);
}

TEST_F(AiTransTest, EmptyNumbersAreReportedInTheirOrder)
{
    AddUiDev(11, 3, "ai");
    // `focus` is an index into `edits` below, which lists the fields in the order they are
    // checked.
    struct Case {
        QString inputMin, inputMax, mMin, mMax;
        QString message;
        int focus;
    } cases[] = {
        {{}, {}, {}, {}, QStringLiteral("最小量程不能为空"), 0},
        {QStringLiteral("0"), QStringLiteral("  "), {}, QStringLiteral("1"), QStringLiteral("最大量程不能为空"), 1},
        {QStringLiteral("0"), QStringLiteral("5"), {}, {}, QStringLiteral("实际测量最小值不能为空"), 2},
        {QStringLiteral("0"),
         QStringLiteral("5"),
         QStringLiteral("4"),
         {},
         QStringLiteral("实际测量最大值不能为空"),
         3},
    };
    TfrmAiTrans dialog(nullptr, client.get(), 11);
    TLabeledEdit* const edits[] = {dialog.ledInputMin, dialog.ledInputMax, dialog.ledMMin, dialog.ledMMax};
    // Each press reports just the first empty field. In the second case both the maximum range,
    // which holds only blanks, and the smallest measured value are empty, yet only the maximum
    // range is named.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // One dialog serves all the cases, so messages from the previous press must go first.
        prompt.Clear();
        dialog.ledInputMin->setText(c.inputMin);
        dialog.ledInputMax->setText(c.inputMax);
        dialog.ledMMin->setText(c.mMin);
        dialog.ledMMax->setText(c.mMax);
        dialog.btnSet->click();
        EXPECT_EQ(Messages(), QStringList{c.message});
        // focusWidget() names the child that would get the focus once the window is active, so
        // this works although the dialog is never shown.
        EXPECT_EQ(dialog.focusWidget(), edits[c.focus]);
    }
    EXPECT_TRUE(Bodies(329).empty());
    EXPECT_EQ(dialog.result(), mrNone);
}

TEST_F(AiTransTest, AFailedReadStillLetsTheScalingBeWritten)
{
    AddUiDev(11, 3, "ai");
    host->Script(328, SReply::Error(1, 4, G("读取失败")), 1);
    TfrmAiTrans dialog(nullptr, client.get(), 11);
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("读取失败")});
    // A failed read is announced as information, and the fields stay empty.
    EXPECT_EQ(prompt.Records()[0].type, mtInformation);
    for (TLabeledEdit* edit : {dialog.ledInputMin, dialog.ledInputMax, dialog.ledMMin, dialog.ledMMax, dialog.ledUnit})
        EXPECT_TRUE(edit->text().isEmpty());

    prompt.Clear();
    // The minimum of 10 lies above the maximum of 0 on purpose: the dialog does not compare the
    // two.
    dialog.ledInputMin->setText(QStringLiteral("10"));
    dialog.ledInputMax->setText(QStringLiteral("0"));
    // Blanks around a number are dropped, so " 1 " arrives as 1 in the body below.
    dialog.ledMMin->setText(QStringLiteral(" 1 "));
    dialog.ledMMax->setText(QStringLiteral("1"));
    // Only the outer blanks go; the one inside stays, giving "k Pa".
    dialog.ledUnit->setText(QStringLiteral(" k Pa "));
    // A pasted text that is no integer stops at its conversion.
    dialog.ledMMax->setText(QStringLiteral("1.5"));
    dialog.btnSet->click();
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("“1.5”不是有效的整数")});
    EXPECT_TRUE(Bodies(329).empty());

    // A failed write keeps the dialog open; the next press sends again.
    prompt.Clear();
    dialog.ledMMax->setText(QStringLiteral("1"));
    // Only the next 329 fails, so the second press further down reaches the host normally.
    host->Script(329, SReply::Error(1, 5, G("写入失败")), 1);
    dialog.btnSet->click();
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("写入失败")});
    EXPECT_EQ(dialog.result(), mrNone);
    dialog.btnSet->click();
    // The refused request is logged as well, which makes two; index 1 is the repeated one.
    ASSERT_EQ(Bodies(329).size(), 2u);
    // A minimum above the maximum goes as it is; blanks around the unit do not.
    EXPECT_EQ(Bodies(329)[1], R"({"input_max":0,"input_min":10,"m_max":1,"m_min":1,"ui_dev_id":11,"unit":"k Pa"})");
    EXPECT_EQ(dialog.result(), mrOk);
    WithSettings([](FakeHost::SSettings& s) { EXPECT_EQ(s.aiTrans[11].input_min, 10); });
}

// ---- Digital-input meanings -------------------------------------------------------------

class DiTransTest : public SettingsFixture { };

TEST_F(DiTransTest, LongHostMeaningsAreShownAndSentBackWhole)
{
    AddUiDev(12, 4, "di");
    // This is longer than the edit's limit of 12, so it tells whether text from the host is cut
    // when it is put into the edit.
    const std::string zero = G("门已经关闭并且上锁了请放心吧"); // 14 characters
    const std::string one = G("门被打开");
    WithSettings([&](FakeHost::SSettings& s) { s.diTrans[12] = {zero, one}; });
    TfrmDiTrans dialog(nullptr, client.get(), 12);
    EXPECT_EQ(OnlyBody(330), UiDevRequest(12));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("DI含义设置"));
    EXPECT_EQ(dialog.ledZeroValue->text(), FromGbk(zero));
    EXPECT_EQ(dialog.ledOneValue->text(), QStringLiteral("门被打开"));
    // The limit is in force although the edit already holds 14 characters: host text may exceed it
    // and must not be shortened.
    EXPECT_EQ(dialog.ledZeroValue->MaxLength(), 12);

    // Nothing was edited, so both meanings must go back in full, the overlong one included.
    dialog.btnSet->click();
    EXPECT_EQ(OnlyBody(331), R"({"one_value":")" + one + R"(","ui_dev_id":12,"zero_value":")" + zero + R"("})");
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("修改成功")});
    EXPECT_EQ(dialog.result(), mrOk);
    WithSettings([&](FakeHost::SSettings& s) { EXPECT_EQ(s.diTrans[12].zero_value, zero); });
}

TEST_F(DiTransTest, EmptyMeaningsAndAFailedRead)
{
    AddUiDev(12, 4, "di");
    host->Script(330, SReply::Error(1, 4, G("没有记录")), 1);
    TfrmDiTrans dialog(nullptr, client.get(), 12);
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("没有记录")});
    EXPECT_TRUE(dialog.ledZeroValue->text().isEmpty());
    EXPECT_TRUE(dialog.ledOneValue->text().isEmpty());

    prompt.Clear();
    // After the failed read both fields are empty, and the zero meaning is checked first. Writing
    // stays possible, as with the analog scaling.
    dialog.btnSet->click();
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("0值含义不能为空")});
    EXPECT_EQ(dialog.focusWidget(), dialog.ledZeroValue);

    prompt.Clear();
    dialog.ledZeroValue->setText(QStringLiteral(" 关 闭 "));
    // A lone tab counts as empty. The zero field now holds text, so the check moves on to the
    // second field.
    dialog.ledOneValue->setText(QStringLiteral("\t"));
    dialog.btnSet->click();
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("1值含义不能为空")});
    EXPECT_EQ(dialog.focusWidget(), dialog.ledOneValue);
    EXPECT_TRUE(Bodies(331).empty());

    prompt.Clear();
    dialog.ledOneValue->setText(QStringLiteral("打开"));
    host->Script(331, SReply::Error(1, 5, G("写入失败")), 1);
    dialog.btnSet->click();
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("写入失败")});
    EXPECT_EQ(dialog.result(), mrNone);
    dialog.btnSet->click();
    ASSERT_EQ(Bodies(331).size(), 2u);
    // The zero meaning was typed as " 关 闭 "; the outer blanks are gone and the inner one is kept.
    EXPECT_EQ(Bodies(331)[1],
              R"({"one_value":")" + G("打开") + R"(","ui_dev_id":12,"zero_value":")" + G("关 闭") + R"("})");
    EXPECT_EQ(dialog.result(), mrOk);
}

// ---- Arming schedule -----------------------------------------------------------------

namespace {

// Fixture for the arming dialog on device 13. Store puts a schedule on the host before a dialog is
// constructed, because the constructor reads it. Check then works the day list, and Body gives the
// text expected for both the read (502) and the write (501).
class PlaceTest : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        if (HasFatalFailure())
            return;
        AddUiDev(13, 1, "th");
    }
    void Store(int type, std::string week, std::string begin = "00:00:00", std::string end = "00:00:00")
    {
        // The row takes the weekdays last, while Store takes them right after the type so that the
        // times can be left out.
        WithSettings([&](FakeHost::SSettings& s) { s.places[13] = {type, begin, end, week}; });
    }
    static std::vector<bool> Checked(const TfrmPlace& dialog)
    {
        std::vector<bool> days;
        // The row number is the day number, with Sunday as 0, so index 1 of the result stands for
        // Monday.
        for (int i = 0; i < dialog.lvDay->count(); ++i)
            days.push_back(dialog.lvDay->item(i)->checkState() == Qt::Checked);
        return days;
    }
    static void Check(TfrmPlace& dialog, std::initializer_list<int> days)
    {
        // All ticks are cleared first, so the result doesn't depend on what the stored schedule
        // had ticked. The given days must lie between 0 and 6, since item() returns null for other
        // rows.
        for (int i = 0; i < dialog.lvDay->count(); ++i)
            dialog.lvDay->item(i)->setCheckState(Qt::Unchecked);
        for (int day : days)
            dialog.lvDay->item(day)->setCheckState(Qt::Checked);
    }
    static std::string Body(int type, const char* begin, const char* end, const char* week)
    {
        return std::string(R"({"place_begin_time":")") + begin + R"(","place_end_time":")" + end +
            R"(","place_type":)" + std::to_string(type) + R"(,"place_week_day":")" + week + R"(","ui_dev_id":13})";
    }
};

} // namespace

TEST_F(PlaceTest, ShowsTheStoredSchedule)
{
    const std::vector<bool> none(7, false);
    // The expected radio button is a pointer to member because each case builds its own dialog. A
    // day is ticked only when a list entry matches its number: "0,7" ticks Sunday alone, and in
    // "1, 3" the blank keeps the 3 from being taken. Types other than 0 and 1 show as disarmed.
    struct Case {
        int type;
        std::string week;
        QRadioButton* TfrmPlace::*radio;
        std::vector<bool> days;
    } cases[] = {
        {1, "1,3,5", &TfrmPlace::rdbSetByTime, {false, true, false, true, false, true, false}},
        {1, "5,3,1", &TfrmPlace::rdbSetByTime, {false, true, false, true, false, true, false}},
        {1, "1, 3", &TfrmPlace::rdbSetByTime, {false, true, false, false, false, false, false}},
        {1, "0,7", &TfrmPlace::rdbSetByTime, {true, false, false, false, false, false, false}},
        {1, "", &TfrmPlace::rdbSetByTime, none},
        {0, "1,2", &TfrmPlace::rdbSet, none},
        {2, "1,2", &TfrmPlace::rdbUnset, none},
        {3, "", &TfrmPlace::rdbUnset, none},
        {-1, "", &TfrmPlace::rdbUnset, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " '" + c.week + "'");
        host->ClearLog();
        // The times are stored for every type, so the untimed cases show that they are really
        // ignored.
        Store(c.type, c.week, "08:30:15", "17:45:00");
        TfrmPlace dialog(nullptr, client.get(), 13);
        // The read carries the device id with default values, whatever is stored.
        EXPECT_EQ(OnlyBody(502), Body(0, "00:00:00", "00:00:00", ""));
        EXPECT_TRUE((dialog.*c.radio)->isChecked());
        EXPECT_EQ(Checked(dialog), c.days);
        EXPECT_EQ(dialog.lvDay->item(0)->text(), QStringLiteral("[0] 星期天"));
        EXPECT_EQ(dialog.lvDay->item(6)->text(), QStringLiteral("[6] 星期六"));
        // Times are taken in mode 1 only.
        const bool timed = c.type == 1;
        EXPECT_EQ(dialog.dtpBeginTime->time(), timed ? QTime(8, 30, 15) : QTime(0, 0, 0));
        // In the other modes the controls keep their starting span, 00:00:00 to 23:59:59.
        EXPECT_EQ(dialog.dtpEndTime->time(), timed ? QTime(17, 45, 0) : QTime(23, 59, 59));
        EXPECT_TRUE(dialog.btnSet->isEnabled());
    }
    EXPECT_TRUE(prompt.Records().empty());
}

TEST_F(PlaceTest, WritesTheScheduleAsTheControlsSay)
{
    // The days of the first case are given out of order, yet the body lists them from 0 to 6, as
    // the rows stand. An end before the begin, 22:00 to 06:00, is accepted as it is. The last two
    // cases set days and times that must not be sent, since only mode 1 carries them.
    struct Case {
        const char* name;
        QRadioButton* TfrmPlace::*radio;
        std::initializer_list<int> days;
        QTime begin, end;
        std::string body;
    } cases[] = {
        {"every day",
         &TfrmPlace::rdbSetByTime,
         {6, 0, 1, 2, 3, 4, 5},
         QTime(8, 30, 15),
         QTime(17, 0, 0),
         Body(1, "08:30:15", "17:00:00", "0,1,2,3,4,5,6")},
        {"saturday",
         &TfrmPlace::rdbSetByTime,
         {6},
         QTime(22, 0, 0),
         QTime(6, 0, 0),
         Body(1, "22:00:00", "06:00:00", "6")},
        {"always armed",
         &TfrmPlace::rdbSet,
         {1, 2},
         QTime(8, 0, 0),
         QTime(9, 0, 0),
         Body(0, "00:00:00", "00:00:00", "")},
        {"disarmed", &TfrmPlace::rdbUnset, {3}, QTime(8, 0, 0), QTime(9, 0, 0), Body(2, "00:00:00", "00:00:00", "")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host->ClearLog();
        prompt.Clear();
        // Each case starts from the same stored schedule, because the previous one has just
        // written its own.
        Store(0, "");
        TfrmPlace dialog(nullptr, client.get(), 13);
        (dialog.*c.radio)->setChecked(true);
        Check(dialog, c.days);
        dialog.dtpBeginTime->setTime(c.begin);
        dialog.dtpEndTime->setTime(c.end);
        dialog.btnSet->click();
        EXPECT_EQ(OnlyBody(501), c.body);
        EXPECT_EQ(Messages(), QStringList{QStringLiteral("修改成功")});
        EXPECT_EQ(dialog.result(), mrOk);
    }
}

TEST_F(PlaceTest, ModeOneNeedsADayAndAStoredModeThreeIsWrittenAsTwo)
{
    Store(1, "2", "01:00:00", "02:00:00");
    {
        // The block destroys this dialog before the second half of the test stores another
        // schedule.
        TfrmPlace dialog(nullptr, client.get(), 13);
        // The stored "2" had ticked a day; an empty list clears it, leaving mode 1 without days.
        Check(dialog, {});
        dialog.btnSet->click();
        EXPECT_EQ(Messages(), QStringList{QStringLiteral("请勾选布防的星期")});
        EXPECT_TRUE(Bodies(501).empty());
        EXPECT_EQ(dialog.result(), mrNone);

        // A failed write keeps the dialog open with its controls.
        prompt.Clear();
        Check(dialog, {2});
        host->Script(501, SReply::Error(1, 9, G("写入失败")), 1);
        dialog.btnSet->click();
        EXPECT_EQ(Messages(), QStringList{QStringLiteral("写入失败")});
        EXPECT_EQ(dialog.result(), mrNone);
    }
    host->ClearLog();
    Store(3, "1,2");
    TfrmPlace dialog(nullptr, client.get(), 13);
    // Type 3 opened as disarmed, so pressing the button without touching anything already replaces
    // the 3 with a 2 on the host.
    dialog.btnSet->click();
    EXPECT_EQ(OnlyBody(501), Body(2, "00:00:00", "00:00:00", ""));
    WithSettings([](FakeHost::SSettings& s) { EXPECT_EQ(s.places[13].place_type, 2); });
}

TEST_F(PlaceTest, AScheduleThatCouldNotBeReadIsNotOverwritten)
{
    host->Script(502, SReply::Error(1, 3, G("读取失败")), 1);
    TfrmPlace dialog(nullptr, client.get(), 13);
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("读取失败")});
    // The seven days are there all the same, "撤防" and the layout's times.
    EXPECT_EQ(dialog.lvDay->count(), 7);
    EXPECT_TRUE(dialog.rdbUnset->isChecked());
    EXPECT_EQ(dialog.dtpBeginTime->time(), QTime(0, 0, 0));
    EXPECT_EQ(dialog.dtpEndTime->time(), QTime(23, 59, 59));
    // Unlike the scaling and meaning dialogs, this one blocks the write after a failed read.
    // Otherwise a press would replace the unseen schedule with the defaults on display.
    EXPECT_FALSE(dialog.btnSet->isEnabled());
    // click() does nothing on a disabled button, so the handler is called directly to show that it
    // refuses by itself as well.
    RunGuarded([&] { dialog.btnSetClick(); });
    EXPECT_TRUE(Bodies(501).empty());
    EXPECT_EQ(dialog.result(), mrNone);
}

TEST_F(PlaceTest, AStoredTimeThatIsNoTimeOfDayIsNamed)
{
    // Each time breaks a different limit, hour 25 and minute 60. They are judged separately and
    // each gets its own message.
    Store(1, "1", "25:00:00", "07:60:00");
    TfrmPlace dialog(nullptr, client.get(), 13);
    EXPECT_EQ(Messages(),
              (QStringList{QStringLiteral("开始时间25:00:00不是有效的时间，显示为00:00:00。"),
                           QStringLiteral("结束时间07:60:00不是有效的时间，显示为23:59:59。")}));
    EXPECT_EQ(dialog.dtpBeginTime->time(), QTime(0, 0, 0));
    EXPECT_EQ(dialog.dtpEndTime->time(), QTime(23, 59, 59));

    // What the operator saw is what goes back.
    dialog.btnSet->click();
    EXPECT_EQ(OnlyBody(501), Body(1, "00:00:00", "23:59:59", "1"));
}
