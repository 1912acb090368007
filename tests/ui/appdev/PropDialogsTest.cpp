// The two dialogs on one property's settings: "属性配置" (sends nothing)
// and "告警条件" (stores with request 325 itself).
#include <QComboBox>
#include <QPushButton>
#include <cstring>

#include "NumberConvert.h"
#include "GbkQt.h"
#include "LimitedEdit.h"
#include "SettingsFixture.h"
#include "formAlarmCond.h"
#include "formUiPropCfg.h"

namespace {

// Compares the stored bytes, with no tolerance: a value that went through an edit's text must come
// back as the very same float. Unlike ==, this tells 0.0 from -0.0 and lets a NaN equal itself.
bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Each call builds a fresh record, so no dialog can hand a change on to the next case. The alarm
// fields and show_level are filled although this dialog has no edits for them; the tests use them
// to see that they survive OK.
Iot::SUiProp SampleProp()
{
    Iot::SUiProp prop;
    prop.ui_dev_id = 11;
    prop.ui_prop_id = 3;
    prop.ui_prop_name = G("温度");
    prop.prop_type = "rw";
    prop.show_level = 1;
    prop.alarm_cond = 2;
    prop.alarm_value = "30";
    // 0.1 has no exact float, so its text shows how many digits the dialog prints; 2.5 is exact
    // and must show without a tail of digits.
    prop.ui_base = 0.1f;
    prop.ui_scale = 2.5f;
    prop.units = G("℃");
    return prop;
}

// The decimal separator is set per case (CScopedDecimalSeparator).
class UiPropCfgTest : public ::testing::Test {
protected:
    // Declared before usePrompt, which refers to it: members are destroyed in reverse order, so
    // the scope ends while the prompt still exists.
    CScriptedPrompt prompt;
    CScopedPrompt usePrompt{prompt};
};

} // namespace

TEST_F(UiPropCfgTest, ShowsTheFloatsWithFifteenDigitsAndKeepsThemWhenConfirmed)
{
    for (QChar separator : {QLatin1Char('.'), QLatin1Char(',')}) {
        SCOPED_TRACE(QString(separator).toStdString());
        // Must stand before the dialog: the edits are already filled after construction, and OK
        // reads them back, so both have to happen under the same separator.
        CScopedDecimalSeparator useSeparator(separator);
        const Iot::SUiProp prop = SampleProp();
        TfrmUiPropCfg dialog(nullptr, &prop);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("属性配置"));
        EXPECT_EQ(dialog.ledUiPropName->text(), QStringLiteral("温度"));
        // The float nearest to 0.1 is 0.10000000149011612 when written longer; fifteen significant
        // digits of it give 0.100000001490116.
        EXPECT_EQ(dialog.ledUiBase->text(), QStringLiteral("0") + separator + QStringLiteral("100000001490116"));
        EXPECT_EQ(dialog.ledUiScale->text(), QStringLiteral("2") + separator + QStringLiteral("5"));
        EXPECT_EQ(dialog.ledUnits->text(), QStringLiteral("℃"));
        // The shown text is longer than the edit takes from the keyboard.
        EXPECT_EQ(dialog.ledUiBase->MaxLength(), 8);

        // The dialog is never run modally. click() calls the handler directly, so result() can be
        // read on the next line: mrOk if OK was accepted, mrNone if it was refused.
        dialog.btnOk->click();
        EXPECT_EQ(dialog.result(), mrOk);
        // Nine significant digits are enough to bring a float back exactly, so fifteen lose
        // nothing and an untouched value may be confirmed any number of times without drifting.
        EXPECT_TRUE(SameBits(dialog.Prop.ui_base, 0.1f));
        EXPECT_TRUE(SameBits(dialog.Prop.ui_scale, 2.5f));
        EXPECT_EQ(dialog.Prop.ui_prop_name, G("温度"));
        EXPECT_EQ(dialog.Prop.units, G("℃"));
        // The fields the dialog does not edit are those given.
        EXPECT_EQ(dialog.Prop.prop_type, "rw");
        EXPECT_EQ(dialog.Prop.show_level, 1);
        EXPECT_EQ(dialog.Prop.alarm_cond, 2);
        EXPECT_TRUE(prompt.Records().empty());
    }
}

// Runs each text through both edits, one at a time, and expects either the exact float or a
// refusal that leaves the dialog's copy alone.
TEST_F(UiPropCfgTest, ReadsBaseAndScaleInTheSystemLocale)
{
    struct Case {
        QChar separator;
        QString text;
        bool ok;
        float value;
    };
    const QChar point = QLatin1Char('.');
    const QChar comma = QLatin1Char(',');
    // Blanks around a number are accepted, group separators are not: "1,500" is refused with a
    // point as separator and is 1.5 with a comma, and "1.500,5" fails with a comma too. 4e38 fits
    // a double but lies above the largest float, about 3.4e38, so it is refused instead of turning
    // into infinity. Names such as nan and inf are no numbers here, in either case of letters.
    const Case cases[] = {
        {point, QStringLiteral("1e3"), true, 1000.0f}, {point, QStringLiteral(" -2.5 "), true, -2.5f},
        {point, QStringLiteral("1,5"), false, 0},      {point, QStringLiteral("1,500"), false, 0},
        {point, QStringLiteral("4e38"), false, 0},     {point, QStringLiteral("-4e38"), false, 0},
        {point, QStringLiteral("nan"), false, 0},      {point, QStringLiteral("inf"), false, 0},
        {point, QStringLiteral("-INF"), false, 0},     {point, QString(), false, 0},
        {point, QStringLiteral("   "), false, 0},      {comma, QStringLiteral("1e3"), true, 1000.0f},
        {comma, QStringLiteral("1,5"), true, 1.5f},    {comma, QStringLiteral("1,500"), true, 1.5f},
        {comma, QStringLiteral("1.5"), false, 0},      {comma, QStringLiteral("1.500,5"), false, 0},
        {comma, QStringLiteral("4e38"), false, 0},     {comma, QStringLiteral("nan"), false, 0},
        {comma, QStringLiteral("inf"), false, 0},      {comma, QString(), false, 0},
    };
    for (const Case& c : cases) {
        // The edit not under test keeps its valid sample text, so a message can only come from the
        // one that was changed.
        for (bool base : {true, false}) {
            SCOPED_TRACE(QStringLiteral("'%1' with '%2' as %3")
                             .arg(c.text, QString(c.separator), base ? QStringLiteral("base") : QStringLiteral("scale"))
                             .toStdString());
            CScopedDecimalSeparator useSeparator(c.separator);
            // The prompt belongs to the fixture and outlives the loop pass; without this, the
            // messages of earlier refusals would add up in MessageTexts().
            prompt.Clear();
            const Iot::SUiProp prop = SampleProp();
            TfrmUiPropCfg dialog(nullptr, &prop);
            TLabeledEdit* edit = base ? dialog.ledUiBase : dialog.ledUiScale;
            edit->setText(c.text);
            dialog.btnOk->click();
            const float stored = base ? dialog.Prop.ui_base : dialog.Prop.ui_scale;
            if (c.ok) {
                EXPECT_EQ(dialog.result(), mrOk);
                EXPECT_TRUE(SameBits(stored, c.value)) << stored;
                EXPECT_TRUE(prompt.Records().empty());
            } else {
                EXPECT_EQ(dialog.result(), mrNone);
                const QString message =
                    base ? QStringLiteral("基值不是有效的数值") : QStringLiteral("比列不是有效的数值");
                EXPECT_EQ(prompt.MessageTexts(), QStringList{message});
                // Has to be fatal: the next line reads element 0, which an empty record list does
                // not have.
                ASSERT_FALSE(prompt.Records().empty());
                EXPECT_EQ(prompt.Records()[0].type, mtInformation);
                // focusWidget() names the child that last asked for focus within the dialog. It
                // works on a dialog that is not shown, where hasFocus() would stay false.
                EXPECT_EQ(dialog.focusWidget(), edit);
                // Nothing of the dialog's copy changed.
                EXPECT_TRUE(SameBits(dialog.Prop.ui_base, 0.1f));
                EXPECT_TRUE(SameBits(dialog.Prop.ui_scale, 2.5f));
            }
        }
    }
}

// Three dialogs on the same record: the order of the checks, the trimming on OK, and a cancel that
// drops what was typed.
TEST_F(UiPropCfgTest, NameIsRequiredAndTextsAreStoredTrimmed)
{
    const Iot::SUiProp prop = SampleProp();
    {
        TfrmUiPropCfg dialog(nullptr, &prop);
        // A tab counts as blank like the spaces, so this name is empty once trimmed.
        dialog.ledUiPropName->setText(QStringLiteral(" \t "));
        // With a bad base and a bad scale too, only the name is reported.
        dialog.ledUiBase->setText(QStringLiteral("x"));
        dialog.ledUiScale->setText(QStringLiteral("y"));
        dialog.btnOk->click();
        EXPECT_EQ(dialog.result(), mrNone);
        EXPECT_EQ(prompt.MessageTexts(), QStringList{QStringLiteral("应该属性名称不能为空.")});
        EXPECT_EQ(dialog.focusWidget(), dialog.ledUiPropName);
        EXPECT_EQ(dialog.Prop.ui_prop_name, G("温度"));

        prompt.Clear();
        // The same dialog goes on with "x" and "y" still in the other edits. Now the base is
        // reported and the scale is not: checking stops at the first failure, in the order name,
        // base, scale.
        dialog.ledUiPropName->setText(QStringLiteral("名称"));
        dialog.btnOk->click();
        EXPECT_EQ(prompt.MessageTexts(), QStringList{QStringLiteral("基值不是有效的数值")});
    }
    {
        prompt.Clear();
        TfrmUiPropCfg dialog(nullptr, &prop);
        // 32 Chinese characters: no byte limit here (64 GBK bytes).
        const QString longName = QString(32, QChar(0x6E29));
        // 35 characters go in and 32 must be stored; the blanks at both ends may not count towards
        // the 64 bytes.
        dialog.ledUiPropName->setText(QStringLiteral("  ") + longName + QStringLiteral(" "));
        dialog.ledUnits->setText(QStringLiteral("   "));
        dialog.btnOk->click();
        EXPECT_EQ(dialog.result(), mrOk);
        EXPECT_EQ(dialog.Prop.ui_prop_name.size(), 64u);
        EXPECT_EQ(FromGbk(dialog.Prop.ui_prop_name), longName);
        // Only the name is required; units made of blanks are accepted and stored as an empty
        // string.
        EXPECT_EQ(dialog.Prop.units, "");
        EXPECT_TRUE(dialog.Prop.IsModified("ui_prop_name"));
        // Base and scale were not touched in this dialog, yet they count as modified after OK,
        // just like the name and the units.
        EXPECT_TRUE(dialog.Prop.IsModified("ui_base"));
        EXPECT_TRUE(dialog.Prop.IsModified("ui_scale"));
        EXPECT_TRUE(dialog.Prop.IsModified("units"));
    }
    {
        prompt.Clear();
        TfrmUiPropCfg dialog(nullptr, &prop);
        dialog.ledUiPropName->setText(QStringLiteral("x"));
        // The typed "x" never reaches Prop, because the edits are copied into it on an accepted OK
        // and not while typing.
        dialog.reject();
        EXPECT_EQ(dialog.result(), mrCancel);
        EXPECT_EQ(dialog.Prop.ui_prop_name, G("温度"));
    }
}

// ---- Alarm condition dialog -----------------------------------------------------------

namespace {

// Gives the fake host one property, 11/3, for request 325 to change. The dialog is handed its own
// record from Settings(), so a test can compare three things: what was given, what was sent and
// what the host holds afterwards.
class AlarmCondTest : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        // A fatal failure in the base set-up only returns from that function. Without this check
        // the code below would go on and use a host that may not have been set up.
        if (HasFatalFailure())
            return;
        auto lock = host->Lock();
        FakeHost::SUiPropRow row;
        row.ui_dev_id = 11;
        row.ui_prop_id = 3;
        row.ui_prop_name = G("温度");
        // The display fields differ on purpose from those a test sends (show_level 2, units "V"),
        // so that it shows whether the host took them over. alarm_value is left empty, which marks
        // a row that no request has changed.
        row.show_level = 1;
        row.ui_base = 0.5f;
        row.ui_scale = 2.0f;
        row.units = G("℃");
        host->State<FakeHost::SUiLists>().uiProps.push_back(row);
    }

    // The settings as the frame builds them from a property row.
    static Iot::SResDevUiPropDB Settings(int alarmCond, std::string alarmValue = "30")
    {
        Iot::SResDevUiPropDB record;
        record.SetUiDevId(11);
        record.SetUiPropId(3);
        record.SetUiPropName(G("温度"));
        record.SetAlarmCond(alarmCond);
        record.SetAlarmValue(std::move(alarmValue));
        record.SetPreTime(10);
        record.SetSendTimes(3);
        record.SetSendInterval(5);
        record.SetCustomAlarmInfo(G("过热"));
        return record;
    }
};

} // namespace

TEST_F(AlarmCondTest, ShowsTheSettingsAndSendsAllFifteenKeys)
{
    Iot::SResDevUiPropDB given = Settings(4, "123456");
    // Fields the dialog does not edit pass through as the opener set them.
    given.SetPropType("rw");
    given.SetShowLevel(2);
    given.SetUiBase(0.5f);
    given.SetUnits("V");
    // Asks for modified fields only, but the expected body still has all fifteen keys, among them
    // acq_cycle and ui_scale, which nobody set here and which go out as 0.
    given.SetOnlyModified(true);
    TfrmAlarmCond dialog(nullptr, client.get(), &given);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("告警条件"));
    EXPECT_EQ(dialog.cmbAlarmCond->count(), 7);
    EXPECT_EQ(dialog.cmbAlarmCond->currentText(), QStringLiteral("[4] 小于等于"));
    // Longer than the edit takes from the keyboard, shown whole.
    EXPECT_EQ(dialog.lbAlarmValue->text(), QStringLiteral("123456"));
    EXPECT_EQ(dialog.lbPreTime->text(), QStringLiteral("10"));
    EXPECT_EQ(dialog.lbSendTimes->text(), QStringLiteral("3"));
    EXPECT_EQ(dialog.lbSendInterval->text(), QStringLiteral("5"));
    EXPECT_EQ(dialog.ledCustomAlarmInfo->text(), QStringLiteral("过热"));

    // The seven entries run from [0] to [6], so index 5 is also condition 5.
    dialog.cmbAlarmCond->setCurrentIndex(5);
    // Trimmed before it is converted, and zero is a valid time. The blank alarm text below becomes
    // an empty string and, unlike the number fields, raises no message.
    dialog.lbPreTime->setText(QStringLiteral(" 0 "));
    dialog.ledCustomAlarmInfo->setText(QStringLiteral("  "));
    dialog.btnOk->click();

    // Compares the whole body, so a key that is added, dropped or reordered fails here. The name
    // is put in as GBK bytes, the form in which the record holds it.
    EXPECT_EQ(OnlyBody(325),
              R"({"acq_cycle":0,"alarm_cond":5,"alarm_value":"123456","custom_alarm_info":"","pre_time":0,)"
              R"("prop_type":"rw","send_interval":5,"send_times":3,"show_level":2,"ui_base":0.5,"ui_dev_id":11,)"
              R"("ui_prop_id":3,"ui_prop_name":")" +
                  G("温度") + R"(","ui_scale":0,"units":"V"})");
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("修改告警条件信息完成")});
    EXPECT_EQ(prompt.Records()[0].type, mtInformation);
    EXPECT_EQ(dialog.result(), mrOk);
    // After a successful store, the dialog's copy holds the new settings too.
    EXPECT_EQ(dialog.Prop.alarm_cond, 5);
    EXPECT_EQ(dialog.Prop.pre_time, 0);
    EXPECT_EQ(dialog.Prop.custom_alarm_info, "");

    // The host took the alarm condition and kept the display settings.
    const FakeHost::SUiPropRow row = PropRow(11, 3);
    EXPECT_EQ(row.alarm_cond, 5);
    EXPECT_EQ(row.alarm_value, "123456");
    EXPECT_EQ(row.show_level, 1);
    EXPECT_EQ(row.ui_base, 0.5f);
    EXPECT_EQ(row.units, G("℃"));
}

// A stored condition outside 0 to 6 selects entry 1, not entry 0. Pressing OK without touching the
// box therefore replaces a stored 9 or -1 by 1.
TEST_F(AlarmCondTest, AnUnknownConditionShowsAndSendsOne)
{
    struct Case {
        int stored;
        QString shown;
        int sent;
    } cases[] = {{0, QStringLiteral("[0] 无"), 0},
                 {6, QStringLiteral("[6] 不等于"), 6},
                 {9, QStringLiteral("[1] 大于"), 1},
                 {-1, QStringLiteral("[1] 大于"), 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // OnlyBody() expects exactly one request 325, so those of earlier cases have to go first.
        host->ClearLog();
        const Iot::SResDevUiPropDB given = Settings(c.stored);
        TfrmAlarmCond dialog(nullptr, client.get(), &given);
        EXPECT_EQ(dialog.cmbAlarmCond->currentText(), c.shown);
        dialog.btnOk->click();
        // The closing comma belongs to the search: without it, an expected 1 would also be found
        // in a value such as 12.
        EXPECT_NE(OnlyBody(325).find("\"alarm_cond\":" + std::to_string(c.sent) + ","), std::string::npos);
        EXPECT_EQ(dialog.result(), mrOk);
    }
}

TEST_F(AlarmCondTest, TheFourFieldsAreRequiredInOrder)
{
    // Where several fields are missing, only the first one is reported, in the order value,
    // pre-alarm time, sending count, interval. "0" counts as filled in, blanks alone do not.
    struct Case {
        const char* name;
        QString value, preTime, sendTimes, sendInterval;
        QString message;
        int focus; // 0 value, 1 pre-alarm time, 2 sending count, 3 interval
    } cases[] = {
        {"all empty", {}, {}, {}, {}, QStringLiteral("条件值不能为空"), 0},
        {"value blanks", QStringLiteral("  "), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"),
         QStringLiteral("条件值不能为空"), 0},
        {"pre-alarm time", QStringLiteral("5"), {}, {}, {}, QStringLiteral("预警时间不能为空"), 1},
        {"sending count",
         QStringLiteral("5"),
         QStringLiteral("0"),
         {},
         QStringLiteral("1"),
         QStringLiteral("发送次数不能为空"),
         2},
        {"interval", QStringLiteral("5"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral(" "),
         QStringLiteral("发送间隔不能为空"), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompt.Clear();
        // "[0] 无" needs the four fields too.
        const Iot::SResDevUiPropDB given = Settings(0);
        TfrmAlarmCond dialog(nullptr, client.get(), &given);
        dialog.lbAlarmValue->setText(c.value);
        dialog.lbPreTime->setText(c.preTime);
        dialog.lbSendTimes->setText(c.sendTimes);
        dialog.lbSendInterval->setText(c.sendInterval);
        dialog.btnOk->click();
        EXPECT_EQ(Messages(), QStringList{c.message});
        // In the order of the checks, so that the case's focus number is the index into this
        // array.
        TLabeledEdit* const edits[] = {dialog.lbAlarmValue, dialog.lbPreTime, dialog.lbSendTimes,
                                       dialog.lbSendInterval};
        EXPECT_EQ(dialog.focusWidget(), edits[c.focus]);
        EXPECT_EQ(dialog.result(), mrNone);
    }
    // The log is not cleared between the cases, so this one check covers all of them.
    EXPECT_TRUE(Bodies(325).empty());
}

TEST_F(AlarmCondTest, APastedNumberThatIsNoIntegerSendsNothing)
{
    const Iot::SResDevUiPropDB given = Settings(1);
    TfrmAlarmCond dialog(nullptr, client.get(), &given);
    // setText() stands in for a paste. The field is not empty and so passes the check for missing
    // values; it is the conversion to an integer that refuses it.
    dialog.lbSendInterval->setText(QStringLiteral("1a"));
    dialog.btnOk->click();
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("“1a”不是有效的整数")});
    EXPECT_TRUE(Bodies(325).empty());
    EXPECT_EQ(dialog.result(), mrNone);
    // A refused number leaves the dialog's copy with the interval it was given.
    EXPECT_EQ(dialog.Prop.send_interval, 5);
}

TEST_F(AlarmCondTest, AFailedStoreKeepsTheDialogOpen)
{
    // The last argument limits the scripted error to one reply, so the second press below reaches
    // the host's normal handling and is stored.
    host->Script(325, FakeHost::SReply::Error(1, 7, G("主机忙")), 1);
    const Iot::SResDevUiPropDB given = Settings(1);
    TfrmAlarmCond dialog(nullptr, client.get(), &given);
    dialog.lbAlarmValue->setText(QStringLiteral("40"));
    dialog.btnOk->click();
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("主机忙")});
    EXPECT_EQ(prompt.Records()[0].type, mtWarning);
    EXPECT_EQ(dialog.result(), mrNone);
    // Still the empty value from SetUp: the failed request changed nothing on the host.
    EXPECT_EQ(PropRow(11, 3).alarm_value, "");

    // Pressed again, the request goes again with what the edits hold.
    prompt.Clear();
    dialog.lbAlarmValue->setText(QStringLiteral("41"));
    dialog.btnOk->click();
    // Counts the failed request as well, since the log was not cleared. It is fatal because
    // element 1 is read next.
    ASSERT_EQ(Bodies(325).size(), 2u);
    EXPECT_NE(Bodies(325)[1].find("\"alarm_value\":\"41\""), std::string::npos);
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("修改告警条件信息完成")});
    EXPECT_EQ(dialog.result(), mrOk);
    EXPECT_EQ(PropRow(11, 3).alarm_value, "41");
}
