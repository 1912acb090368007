// The alarm frame against the fake host: current alarms and their
// confirmation, and the alarm phone numbers.
#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "FakeAlarms.h"
#include "FakeHost.h"
#include "FakeHostCommands.h"
#include "HostFixture.h"
#include "IotClient.h"
#include "JsonOut.h"
#include "ListTexts.h"
#include "PatientSocket.h"
#include "Prompt.h"
#include "ReportList.h"
#include "frameAlarm.h"

using FakeHost::Gbk;
using FakeHost::SReply;

namespace {

// A scripted prompt that also notes what the alarm list showed when each
// message box opened, and can run what happens elsewhere while the next
// number is asked (once, before that prompt's answer).
class CSnapshotPrompt : public CScriptedPrompt {
public:
    std::function<QString()> snapshot;
    std::vector<QString> shots;
    std::function<void()> whileAsked;

    bool InputQuery(const QString& caption, const QString& text, QString& value, bool masked) override
    {
        if (const std::function<void()> run = std::exchange(whileAsked, nullptr))
            run();
        return CScriptedPrompt::InputQuery(caption, text, value, masked);
    }

    int MessageBox(const QString& caption, const QString& text, TMsgDlgType type, TMsgDlgButtons buttons,
                   TMsgDlgButtons defaultButton) override
    {
        shots.push_back(snapshot ? snapshot() : QString());
        return CScriptedPrompt::MessageBox(caption, text, type, buttons, defaultButton);
    }
};

FakeHost::SAlarmRow Alarm(int id, int confirmType, const char* devName)
{
    FakeHost::SAlarmRow row;
    row.alarm_id = id;
    row.ui_dev_id = 91000 + id;
    row.ui_dev_name = Gbk(devName);
    row.ui_dev_type = 81000 + id;
    row.ui_prop_id = 71000 + id;
    row.ui_prop_name = Gbk("温度");
    row.confirm_type = confirmType;
    row.confirm_user = confirmType == 0 ? "" : "op";
    row.alarm_time = "2024-05-06 07:08:09";
    row.send_times = 3;
    row.send_interval = 5;
    row.had_send_times = 2;
    row.current_value = "38.5";
    row.alarm_info = Gbk("温度过高");
    row.had_send_count = 61000 + id;
    return row;
}

class AlarmFrame : public THostFixture<CSnapshotPrompt> {
protected:
    AlarmFrame() : THostFixture(Loopback::kUiAlarm) { }

    void SetUp() override
    {
        THostFixture::SetUp();
        if (HasFatalFailure())
            return;
        frame = std::make_unique<TfrmeAlarm>(nullptr, client.get());
        prompt.snapshot = [this] {
            return ColumnTexts(frame->lvAlarm, TfrmeAlarm::colConfirmType).join(QLatin1Char(','));
        };
    }
    void TearDown() override
    {
        frame.reset();
        THostFixture::TearDown();
    }

    void SetAlarms(std::vector<FakeHost::SAlarmRow> rows)
    {
        auto lock = host->Lock();
        host->State<FakeHost::SAlarmTables>().alarms = std::move(rows);
    }
    void SetPhones(std::vector<std::string> phones)
    {
        auto lock = host->Lock();
        host->State<FakeHost::SAlarmTables>().phones = std::move(phones);
    }
    std::vector<std::string> HostPhones()
    {
        auto lock = host->Lock();
        return host->State<FakeHost::SAlarmTables>().phones;
    }

    std::unique_ptr<TfrmeAlarm> frame;
};

} // namespace

// ---- The frame -----------------------------------------------------------------------

TEST_F(AlarmFrame, StartsEmptyAndAsksNothing)
{
    EXPECT_EQ(frame->lvAlarm->topLevelItemCount(), 0);
    EXPECT_EQ(frame->lvPhone->topLevelItemCount(), 0);
    EXPECT_TRUE(host->Log().empty());

    EXPECT_EQ(frame->GroupBox1->title(), QStringLiteral("实时告警"));
    EXPECT_EQ(frame->GroupBox2->title(), QStringLiteral("手机号码管理"));
    EXPECT_EQ(frame->btnRefresh->text(), QStringLiteral("刷新告警"));
    EXPECT_EQ(frame->btnGetPhoneList->text(), QStringLiteral("读取"));
    QStringList headers;
    for (int c = 0; c < frame->lvAlarm->columnCount(); ++c)
        headers << frame->lvAlarm->headerItem()->text(c);
    EXPECT_EQ(headers,
              (QStringList{"编号", "告警时间", "设备名称", "属性名称", "当前值", "确认方式", "确认人", "需发送次数",
                           "发送间隔", "已发送次数", "告警内容"}));
    EXPECT_EQ(frame->lvPhone->headerItem()->text(0), QStringLiteral("手机号码"));
    EXPECT_EQ(frame->popAddPhone->text(), QStringLiteral("增加"));
    EXPECT_EQ(frame->popDelPhone->text(), QStringLiteral("删除"));
    EXPECT_EQ(frame->popConfirmAlarm->text(), QStringLiteral("确认告警"));
    EXPECT_FALSE(frame->btnRefresh->autoDefault());
    EXPECT_FALSE(frame->btnGetPhoneList->autoDefault());

    // Docked into a larger sheet, the phone group takes what the alarm group leaves.
    frame->show();
    frame->resize(1000, 600);
    EXPECT_EQ(frame->GroupBox1->geometry(), QRect(0, 0, 821, 600));
    EXPECT_EQ(frame->GroupBox2->geometry(), QRect(821, 0, 179, 600));
    EXPECT_EQ(frame->btnRefresh->geometry(), QRect(368, 468, 89, 25));
    EXPECT_EQ(frame->btnGetPhoneList->geometry(), QRect(46, 468, 67, 25));
}

// ---- Current alarms ------------------------------------------------------------------

TEST_F(AlarmFrame, RefreshListsTheAlarmsAsTheHostSentThem)
{
    FakeHost::SAlarmRow first = Alarm(17, 0, "一号空调");
    first.send_interval = -4;
    SetAlarms({first, Alarm(3, 2, "UPS")});
    frame->btnRefresh->click();

    EXPECT_TRUE(prompt.Records().empty());
    EXPECT_EQ(host->Numbers(), std::vector<int32_t>{519});
    EXPECT_TRUE(FakeHost::LastBody(*host, 519).empty());
    ASSERT_EQ(frame->lvAlarm->topLevelItemCount(), 2);
    EXPECT_EQ(RowTexts(frame->lvAlarm, 0),
              (QStringList{"17", "2024-05-06 07:08:09", "一号空调", "温度", "38.5", "未确认", "", "3", "-4", "2",
                           "温度过高"}));
    EXPECT_EQ(
        RowTexts(frame->lvAlarm, 1),
        (QStringList{"3", "2024-05-06 07:08:09", "UPS", "温度", "38.5", "客户端", "op", "3", "5", "2", "温度过高"}));
    // The ids other than alarm_id and had_send_count appear nowhere.
    for (int r = 0; r < 2; ++r) {
        for (const QString& cell : RowTexts(frame->lvAlarm, r)) {
            for (const char* hidden : {"6100", "7100", "8100", "9100"})
                EXPECT_FALSE(cell.contains(QLatin1String(hidden))) << cell.toStdString();
        }
    }
    EXPECT_EQ(SelectedItem(frame->lvAlarm), nullptr);
}

TEST_F(AlarmFrame, ConfirmTypeWords)
{
    const struct {
        int code;
        const char* word;
    } cases[] = {{0, "未确认"}, {1, "短信回复"}, {2, "客户端"}, {3, "未确认"}, {-1, "未确认"}};
    std::vector<FakeHost::SAlarmRow> rows;
    for (const auto& c : cases)
        rows.push_back(Alarm(static_cast<int>(rows.size()) + 1, c.code, "dev"));
    SetAlarms(rows);
    frame->btnRefresh->click();
    QStringList expected;
    for (const auto& c : cases)
        expected << QString::fromUtf8(c.word);
    EXPECT_EQ(ColumnTexts(frame->lvAlarm, TfrmeAlarm::colConfirmType), expected);
}

TEST_F(AlarmFrame, AnEmptyAnswerEmptiesTheListAndAFailureKeepsIt)
{
    SetAlarms({Alarm(1, 0, "a"), Alarm(2, 0, "b")});
    frame->btnRefresh->click();
    ASSERT_EQ(frame->lvAlarm->topLevelItemCount(), 2);

    host->Script(519, SReply::Error(1, 5, Gbk("数据库忙")), 1);
    frame->btnRefresh->click();
    ASSERT_EQ(prompt.Records().size(), 1u);
    EXPECT_EQ(prompt.Records()[0].text, QStringLiteral("数据库忙"));
    EXPECT_EQ(prompt.Records()[0].type, mtInformation);
    EXPECT_EQ(prompt.Records()[0].buttons, static_cast<TMsgDlgButtons>(mbOK));
    EXPECT_EQ(ColumnTexts(frame->lvAlarm, TfrmeAlarm::colAlarmId), (QStringList{"1", "2"}));

    // A failure without a body shows an empty text; the rows stay.
    host->Script(519, SReply::ErrorNoBody(1), 1);
    frame->btnRefresh->click();
    ASSERT_EQ(prompt.Records().size(), 2u);
    EXPECT_EQ(prompt.Records()[1].text, QString());
    EXPECT_EQ(frame->lvAlarm->topLevelItemCount(), 2);

    SetAlarms({});
    frame->btnRefresh->click();
    EXPECT_EQ(frame->lvAlarm->topLevelItemCount(), 0);
    EXPECT_EQ(prompt.Records().size(), 2u);
}

TEST_F(AlarmFrame, ConfirmEntryFollowsTheSelection)
{
    // Right-click with no row: the popup opens with the entry disabled.
    emit frame->lvAlarm->customContextMenuRequested(QPoint(5, 5));
    EXPECT_TRUE(frame->PopupMenu2->isVisible());
    EXPECT_FALSE(frame->popConfirmAlarm->isEnabled());
    frame->PopupMenu2->hide();

    SetAlarms({Alarm(4, 0, "a")});
    frame->btnRefresh->click();
    SelectItem(frame->lvAlarm, frame->lvAlarm->topLevelItem(0));
    emit frame->lvAlarm->customContextMenuRequested(QPoint(5, 5));
    EXPECT_TRUE(frame->popConfirmAlarm->isEnabled());
    frame->PopupMenu2->hide();
}

TEST_F(AlarmFrame, ConfirmSendsTheIdWithUserOneThenReloadsThenTells)
{
    SetAlarms({Alarm(5, 0, "a"), Alarm(17, 0, "b")});
    frame->btnRefresh->click();
    SelectItem(frame->lvAlarm, frame->lvAlarm->topLevelItem(1));
    frame->popConfirmAlarm->trigger();

    EXPECT_EQ(host->Numbers(), (std::vector<int32_t>{519, 520, 519}));
    EXPECT_EQ(FakeHost::LastBody(*host, 520), R"({"alarm_id":17,"user_id":1})");
    {
        auto lock = host->Lock();
        const auto& alarms = host->State<FakeHost::SAlarmTables>().alarms;
        EXPECT_EQ(alarms[1].confirm_type, 2);
        EXPECT_EQ(alarms[0].confirm_type, 0);
    }
    // The box came after the reload: the list already showed the confirmation.
    ASSERT_EQ(prompt.Records().size(), 1u);
    EXPECT_EQ(prompt.Records()[0].text, QStringLiteral("确认告警完成."));
    EXPECT_EQ(prompt.Records()[0].type, mtInformation);
    EXPECT_EQ(prompt.shots[0], QStringLiteral("未确认,客户端"));
    EXPECT_EQ(RowTexts(frame->lvAlarm, 1)[TfrmeAlarm::colConfirmUser], QStringLiteral("admin"));
}

// "确认告警" is one operator action: the confirmation (520) and the
// reload (519) each come within the exchange's deadline, but they share
// one, so the command ends by it, not after two. The confirmation takes a
// fifth of the 4 s (room for a busy machine), the reload most of it.
TEST_F(AlarmFrame, ConfirmAndReloadShareOneDeadline)
{
    SetAlarms({Alarm(5, 0, "a")});
    frame->btnRefresh->click();
    SelectItem(frame->lvAlarm, frame->lvAlarm->topLevelItem(0));
    host->ClearLog();
    prompt.Clear();
    const Iot::CScopedExchangeDefaults deadlines({.requestDeadlineMs = 4000, .floor = {1, 2000}});
    host->Script(520, SReply::Trickle(SReply::Ok(), 100), 1); // about 0.8 s
    SReply reload = SReply::Ok("[]");
    reload.delayMs = 3500;
    host->Script(519, reload, 1);
    const auto start = std::chrono::steady_clock::now();
    frame->popConfirmAlarm->trigger();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(5500));
    EXPECT_EQ(host->Numbers(), (std::vector<int32_t>{520, 519}));
    // The reload failed at the command's deadline; the list stays as it was.
    ASSERT_EQ(prompt.MessageTexts().size(), 1);
    EXPECT_TRUE(prompt.MessageTexts()[0].startsWith(QStringLiteral("确认告警完成，但告警列表读取失败：")))
        << prompt.MessageTexts()[0].toStdString();
    EXPECT_EQ(frame->lvAlarm->topLevelItemCount(), 1);
}

TEST_F(AlarmFrame, FailedConfirmKeepsTheListAndFailedReloadComesFirst)
{
    SetAlarms({Alarm(8, 0, "a")});
    frame->btnRefresh->click();
    SelectItem(frame->lvAlarm, frame->lvAlarm->topLevelItem(0));

    host->Script(520, SReply::Error(1, 9, Gbk("无权确认")), 1);
    frame->popConfirmAlarm->trigger();
    EXPECT_EQ(host->Numbers(), (std::vector<int32_t>{519, 520}));
    ASSERT_EQ(prompt.MessageTexts(), QStringList{QStringLiteral("无权确认")});
    EXPECT_EQ(ColumnTexts(frame->lvAlarm, TfrmeAlarm::colConfirmType), QStringList{QStringLiteral("未确认")});

    // Confirmed on the host, but the reload fails: one box says both, and
    // the row shows the confirmation that the host now holds.
    prompt.Clear();
    host->Script(519, SReply::Error(1, 5, "reload failed"), 1);
    frame->popConfirmAlarm->trigger();
    EXPECT_EQ(prompt.MessageTexts(), QStringList{QStringLiteral("确认告警完成，但告警列表读取失败：reload failed")});
    EXPECT_EQ(ColumnTexts(frame->lvAlarm, TfrmeAlarm::colConfirmType), QStringList{QStringLiteral("客户端")});
}

// After the host took a confirmation, no row shows the state it had before
// when the reload fails: the confirmed row says "客户端" and no longer names
// the one who confirmed it before; the other rows stay.
TEST_F(AlarmFrame, ConfirmedRowShowsTheConfirmationWhenTheReloadFails)
{
    // Alarm 8 was confirmed by a text message reply before.
    SetAlarms({Alarm(8, 1, "a"), Alarm(9, 0, "b")});
    frame->btnRefresh->click();
    ASSERT_EQ(ColumnTexts(frame->lvAlarm, TfrmeAlarm::colConfirmUser), (QStringList{"op", ""}));
    SelectItem(frame->lvAlarm, frame->lvAlarm->topLevelItem(0));
    prompt.Clear();
    prompt.shots.clear();
    host->ClearLog();
    host->Script(519, SReply::Error(1, 5, "reload failed"), 1);
    frame->popConfirmAlarm->trigger();
    EXPECT_EQ(host->Numbers(), (std::vector<int32_t>{520, 519}));
    EXPECT_EQ(prompt.MessageTexts(), QStringList{QStringLiteral("确认告警完成，但告警列表读取失败：reload failed")});
    // The box already found the row confirmed.
    ASSERT_EQ(prompt.shots.size(), 1u);
    EXPECT_EQ(prompt.shots[0], QStringLiteral("客户端,未确认"));
    EXPECT_EQ(ColumnTexts(frame->lvAlarm, TfrmeAlarm::colConfirmType), (QStringList{"客户端", "未确认"}));
    EXPECT_EQ(ColumnTexts(frame->lvAlarm, TfrmeAlarm::colConfirmUser), (QStringList{"", ""}));
    EXPECT_EQ(ColumnTexts(frame->lvAlarm, TfrmeAlarm::colAlarmId), (QStringList{"8", "9"}));
}

// ---- Phone numbers -------------------------------------------------------------------

TEST_F(AlarmFrame, ReadListsThePhonesAndAFailureKeepsThem)
{
    SetPhones({"13800000001", "13800000002"});
    frame->btnGetPhoneList->click();
    EXPECT_EQ(host->Numbers(), std::vector<int32_t>{517});
    EXPECT_EQ(ColumnTexts(frame->lvPhone, 0), (QStringList{"13800000001", "13800000002"}));

    host->Script(517, SReply::Error(1, 2, Gbk("读取失败")), 1);
    frame->btnGetPhoneList->click();
    EXPECT_EQ(prompt.MessageTexts(), QStringList{QStringLiteral("读取失败")});
    EXPECT_EQ(ColumnTexts(frame->lvPhone, 0), (QStringList{"13800000001", "13800000002"}));

    SetPhones({"139"});
    frame->btnGetPhoneList->click();
    EXPECT_EQ(ColumnTexts(frame->lvPhone, 0), QStringList{"139"});
}

TEST_F(AlarmFrame, AddSendsTheTrimmedNumberAndAppendsIt)
{
    SetPhones({"13900000000"});
    frame->btnGetPhoneList->click();
    prompt.QueueInput(true, QStringLiteral("  13800138000\t "));
    frame->popAddPhone->trigger();

    ASSERT_EQ(prompt.Records().size(), 1u);
    EXPECT_EQ(prompt.Records()[0].kind, CScriptedPrompt::Kind::InputQuery);
    EXPECT_EQ(prompt.Records()[0].caption, QStringLiteral("手机号码"));
    EXPECT_EQ(prompt.Records()[0].text, QStringLiteral("请输入的手机号码"));
    EXPECT_EQ(prompt.Records()[0].initial, QString());
    EXPECT_EQ(FakeHost::LastBody(*host, 518), R"({"op_type":0,"phones":[{"phone":"13800138000"}]})");
    EXPECT_EQ(ColumnTexts(frame->lvPhone, 0), (QStringList{"13900000000", "13800138000"}));
    EXPECT_EQ(HostPhones(), (std::vector<std::string>{"13900000000", "13800138000"}));
    // No reload, no message.
    EXPECT_EQ(host->Numbers(), (std::vector<int32_t>{517, 518}));

    // The same number again is sent again: the host decides.
    prompt.QueueInput(true, QStringLiteral("13800138000"));
    frame->popAddPhone->trigger();
    EXPECT_EQ(host->Numbers(), (std::vector<int32_t>{517, 518, 518}));
    EXPECT_EQ(frame->lvPhone->topLevelItemCount(), 3);
}

TEST_F(AlarmFrame, AddRefusesEmptyAndCancelSendsNothing)
{
    const struct {
        const char* name;
        bool ok;
        QString typed;
        QStringList messages;
    } cases[] = {
        {"cancel", false, QStringLiteral("138"), {}},
        {"empty", true, QString(), {QStringLiteral("手机号码不能为空.")}},
        {"blanks", true, QStringLiteral("  \t "), {QStringLiteral("手机号码不能为空.")}},
    };
    // The list read, so that an add has nothing to count first.
    frame->btnGetPhoneList->click();
    host->ClearLog();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompt.Clear();
        prompt.QueueInput(c.ok, c.typed);
        frame->popAddPhone->trigger();
        EXPECT_EQ(prompt.MessageTexts(), c.messages);
        EXPECT_TRUE(host->Log().empty());
        EXPECT_EQ(frame->lvPhone->topLevelItemCount(), 0);
    }

    // A character that GBK cannot hold is refused, naming the field.
    prompt.Clear();
    prompt.QueueInput(true, QStringLiteral("138\U0001F600"));
    frame->popAddPhone->trigger();
    ASSERT_EQ(prompt.MessageTexts().size(), 1);
    EXPECT_TRUE(prompt.MessageTexts()[0].contains(QStringLiteral("手机号码")));
    EXPECT_TRUE(host->Log().empty());
}

// "增加" before "读取" on a host that fails the count: its text is shown and
// nothing is asked or added, as room for one more is not known.
TEST_F(AlarmFrame, AddWhoseCountFailsShowsTheErrorAndAddsNothing)
{
    host->Script(517, SReply::Error(1, 4, "list busy"), 1);
    prompt.QueueInput(true, QStringLiteral("13900000000"));
    frame->popAddPhone->trigger();
    EXPECT_EQ(host->Numbers(), std::vector<int32_t>{517});
    ASSERT_EQ(prompt.Records().size(), 1u); // no number asked
    EXPECT_EQ(prompt.MessageTexts(), QStringList{QStringLiteral("list busy")});
}

// "增加" before "读取": the host's list is counted first, and a host that
// holds as many numbers as the client reads gets none more; nothing is
// asked and no 518 is sent.
TEST_F(AlarmFrame, AddBeforeReadingCountsTheHostsListFirst)
{
    std::vector<std::string> full;
    for (size_t i = 0; i < Iot::kMaxListElements; ++i)
        full.push_back(R"({"phone":")" + std::to_string(13800000000 + i) + R"("})");
    host->Script(517, SReply::Ok(FakeHost::JsonArray(full)));
    prompt.QueueInput(true, QStringLiteral("13900000000"));
    frame->popAddPhone->trigger();
    EXPECT_EQ(host->Numbers(), std::vector<int32_t>{517});
    ASSERT_EQ(prompt.Records().size(), 1u); // no number asked
    EXPECT_EQ(prompt.MessageTexts(), QStringList{QStringLiteral("手机号码个数已达上限100000，不能再添加.")});
    EXPECT_EQ(frame->lvPhone->topLevelItemCount(), 0);

    // One number short of the cap: the number is asked and sent.
    full.pop_back();
    host->Script(517, SReply::Ok(FakeHost::JsonArray(full)));
    const std::unique_ptr<Iot::CIotClient> otherClient = NewClient();
    auto other = std::make_unique<TfrmeAlarm>(nullptr, otherClient.get());
    prompt.Clear();
    host->ClearLog();
    prompt.QueueInput(true, QStringLiteral("13900000000"));
    other->popAddPhone->trigger();
    // Once the number is typed, the host's list is counted again before it goes.
    EXPECT_EQ(host->Numbers(), (std::vector<int32_t>{517, 517, 518}));
    EXPECT_TRUE(prompt.MessageTexts().isEmpty());
}

// Two installers at a host that holds one number short of the cap. A
// presses "增加"; while A's prompt is open, B adds a number and confirms;
// then A confirms. The host's list is counted again after A's input: A's
// number is refused with the limit, and the host holds as many numbers as
// a window reads, B's the last.
TEST_F(AlarmFrame, TheCountThatDecidesAnAddIsTakenAfterTheNumberIsTyped)
{
    const Iot::CScopedSocketFactory patient(PatientSockets()); // lists of megabytes
    std::vector<std::string> numbers;
    for (int i = 0; i < 99999; ++i)
        numbers.push_back(std::to_string(13000000000 + i));
    SetPhones(numbers);
    const std::unique_ptr<Iot::CIotClient> otherClient = NewClient();
    auto other = std::make_unique<TfrmeAlarm>(nullptr, otherClient.get());
    prompt.whileAsked = [&] { other->popAddPhone->trigger(); };
    prompt.QueueInput(true, QStringLiteral("13911111111")); // B's
    prompt.QueueInput(true, QStringLiteral("13922222222")); // A's
    frame->popAddPhone->trigger();

    EXPECT_EQ(prompt.Records().size(), 3u); // two numbers asked, one refusal
    EXPECT_EQ(prompt.MessageTexts(), QStringList{QStringLiteral("手机号码个数已达上限100000，不能再添加.")});
    EXPECT_EQ(Count(518), 1);
    EXPECT_EQ(FakeHost::LastBody(*host, 518), R"({"op_type":0,"phones":[{"phone":"13911111111"}]})");
    const std::vector<std::string> held = HostPhones();
    EXPECT_EQ(held.size(), 100000u);
    EXPECT_EQ(held.back(), "13911111111");
    EXPECT_EQ(frame->lvPhone->topLevelItemCount(), 0);
    EXPECT_EQ(other->lvPhone->topLevelItemCount(), 100000);
}

// "增加" before "读取": the list read for the count is what the window then
// shows, with the new number after it, as the host holds them.
TEST_F(AlarmFrame, AddBeforeReadingShowsTheHostsListWithTheNewNumber)
{
    SetPhones({"111", "222"});
    prompt.QueueInput(true, QStringLiteral("333"));
    frame->popAddPhone->trigger();
    EXPECT_EQ(host->Numbers(), (std::vector<int32_t>{517, 518}));
    EXPECT_TRUE(prompt.MessageTexts().isEmpty());
    EXPECT_EQ(ColumnTexts(frame->lvPhone, 0), (QStringList{"111", "222", "333"}));
    EXPECT_EQ(HostPhones(), (std::vector<std::string>{"111", "222", "333"}));

    // The next add counts on from there and appends.
    host->ClearLog();
    prompt.QueueInput(true, QStringLiteral("444"));
    frame->popAddPhone->trigger();
    EXPECT_EQ(host->Numbers(), std::vector<int32_t>{518});
    EXPECT_EQ(ColumnTexts(frame->lvPhone, 0), (QStringList{"111", "222", "333", "444"}));
}

TEST_F(AlarmFrame, FailedAddLeavesTheList)
{
    host->Script(518, SReply::Error(1, 3, Gbk("号码无效")), 1);
    prompt.QueueInput(true, QStringLiteral("12"));
    frame->popAddPhone->trigger();
    EXPECT_EQ(prompt.MessageTexts(), QStringList{QStringLiteral("号码无效")});
    EXPECT_EQ(frame->lvPhone->topLevelItemCount(), 0);
}

TEST_F(AlarmFrame, DeleteSendsTheNumberAsTheHostHoldsIt)
{
    // A byte that does not decode is shown as U+FFFD; the request still
    // names the number by the host's own bytes.
    SetPhones({"111",
               "139\xFF"
               "0"});
    frame->btnGetPhoneList->click();
    ASSERT_EQ(frame->lvPhone->topLevelItemCount(), 2);
    SelectItem(frame->lvPhone, frame->lvPhone->topLevelItem(1));
    frame->popDelPhone->trigger();
    EXPECT_EQ(prompt.MessageTexts(), QStringList{});
    EXPECT_EQ(FakeHost::LastBody(*host, 518),
              "{\"op_type\":1,\"phones\":[{\"phone\":\"139\xFF"
              "0\"}]}");
    EXPECT_EQ(ColumnTexts(frame->lvPhone, 0), QStringList{"111"});
    EXPECT_EQ(HostPhones(), std::vector<std::string>{"111"});
}

TEST_F(AlarmFrame, DeleteSendsTheSelectedNumberAndRemovesOnlyItsRow)
{
    // An empty list: "增加" enabled, "删除" disabled.
    emit frame->lvPhone->customContextMenuRequested(QPoint(5, 5));
    EXPECT_TRUE(frame->popAddPhone->isEnabled());
    EXPECT_FALSE(frame->popDelPhone->isEnabled());
    frame->PopupMenu1->hide();

    SetPhones({"111", "222", "333"});
    frame->btnGetPhoneList->click();
    SelectItem(frame->lvPhone, frame->lvPhone->topLevelItem(1));
    emit frame->lvPhone->customContextMenuRequested(QPoint(5, 5));
    EXPECT_TRUE(frame->popDelPhone->isEnabled());
    frame->PopupMenu1->hide();

    // A failure keeps the row.
    host->Script(518, SReply::Error(1, 3, "locked"), 1);
    frame->popDelPhone->trigger();
    EXPECT_EQ(prompt.MessageTexts(), QStringList{"locked"});
    EXPECT_EQ(ColumnTexts(frame->lvPhone, 0), (QStringList{"111", "222", "333"}));

    frame->popDelPhone->trigger();
    EXPECT_EQ(FakeHost::LastBody(*host, 518), R"({"op_type":1,"phones":[{"phone":"222"}]})");
    EXPECT_EQ(ColumnTexts(frame->lvPhone, 0), (QStringList{"111", "333"}));
    EXPECT_EQ(SelectedItem(frame->lvPhone), nullptr);
    EXPECT_EQ(HostPhones(), (std::vector<std::string>{"111", "333"}));
    EXPECT_EQ(prompt.MessageTexts().size(), 1);

    // Without a selected row nothing is sent.
    const size_t before = host->Log().size();
    frame->popDelPhone->trigger();
    EXPECT_EQ(host->Log().size(), before);
}
