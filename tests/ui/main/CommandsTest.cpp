// The host-level commands of the host list against the fake host.
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>

#include "AccessCode.h"
#include "AccessPrompt.h"
#include "CommandsFixture.h"
#include "MirlClientExe.h"
#include "ModalAction.h"
#include "formTime.h"
#include "formUpdate.h"

using FakeHost::SReply;
using Records = std::vector<CScriptedPrompt::SRecord>;

namespace {

// The commands listed in kCommands all show this one text when no row is selected. It is compared
// whole, final ASCII full stop included.
const QString kNoHost = QStringLiteral("请先选择要操作的主机.");

// Runs the command handlers of TfrmMain against the host, prompt and waits that HostFixture
// supplies. Row 0 of the list is an unrelated host and row 1 is the fake host, so a test calls
// SelectHost(), queues the operator's answers, calls a handler and then compares three traces:
// what the prompt showed, what the host received and which pauses were requested. Answers have to
// be queued before the handler runs, because it asks its questions while the call is still in
// progress.
class CommandsTest : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        // A failed ASSERT in the base SetUp() only returns from that function. Without this check
        // the lines below would use a host that may not exist.
        if (HasFatalFailure())
            return;
        form = std::make_unique<TfrmMain>();
        // A row for an unrelated host first, so a command that took the
        // wrong row would talk to nobody.
        AddRow("127.0.0.1", 1, 1);
        // Room type 0 and work mode 0 make the row start as "HLX5100" and "正常模式". The failure
        // tests compare against these texts to show that the row was left alone.
        AddRow(host->Address(), 0, 0);
        // The path of the code file was already built from codeDir when the members were
        // initialised. If the directory could not be made, that path would be "/access-code" in
        // the root.
        ASSERT_TRUE(codeDir.isValid());
    }
    void TearDown() override
    {
        // The window goes before the base class takes down what it set up, so it does not outlive
        // the things it works with.
        form.reset();
        HostFixture::TearDown();
    }

    // Appends a record and rebuilds the list from HostRecords, so a row's index equals the order
    // of the AddRow() calls. HostRow() fetches its item anew each time and keeps no pointer across
    // a refill.
    void AddRow(const std::string& ip, int roomType, int workMode)
    {
        auto record = std::make_unique<Iot::SSearchInfo>();
        // The fields not set below, such as mask, gateway, MAC and version, stay zero.
        std::memset(record.get(), 0, sizeof(Iot::SSearchInfo));
        record->ip = Iot::StringToIp(ip.c_str());
        // With info_ver 1 a record carries no host type and its column stays blank; 2 lets
        // room_type show.
        record->info_ver = 2;
        record->room_type = static_cast<unsigned char>(roomType);
        record->work_mode = static_cast<unsigned char>(workMode);
        form->HostRecords.push_back(std::move(record));
        form->FillHostList();
    }
    QTreeWidgetItem* HostRow() const { return form->lvDevServer->topLevelItem(1); }
    void SelectHost() { HostRow()->setSelected(true); }
    // A failed write marks the test as failed but returns only from this helper; the test that
    // called it runs on.
    void ConfigureAccessCode(const std::string& code)
    {
        std::string error;
        ASSERT_TRUE(Tarn::WriteAccessCodeFile(Tarn::AccessCodePath(), code, &error)) << error;
    }
    // Gives an empty string when no message was shown, so a comparison with an expected text fails
    // cleanly where last() on an empty list would be undefined.
    QString LastMessage() const
    {
        const QStringList texts = prompt.MessageTexts();
        return texts.isEmpty() ? QString() : texts.last();
    }
    // Counts how often the host received this request number, over whatever its log holds since it
    // was last cleared.
    int Count(int number) const
    {
        int n = 0;
        for (int32_t got : host->Numbers())
            n += got == number;
        return n;
    }

    std::unique_ptr<TfrmMain> form;
    // Has to stay above useCodeFile: members are initialised in the order of their declaration,
    // and that one reads codeDir.path().
    QTemporaryDir codeDir;
    Tarn::CScopedAccessCodePath useCodeFile{(codeDir.path() + QStringLiteral("/access-code")).toStdString()};
    // The code files of the test are the running user's own.
    Tarn::CScopedAccessCodeOwner codeOwner{geteuid()};
};

// Pairs a handler with its name, which SCOPED_TRACE prints so that a failure inside the loop tells
// which command it was.
struct SCommand {
    const char* name;
    void (TfrmMain::*handler)();
};

// The handlers are called directly, without their buttons and menu entries. A command that is not
// listed here is not covered by the test without a selection.
const SCommand kCommands[] = {
    {"popUpdateModeClick", &TfrmMain::popUpdateModeClick},
    {"popNormalModeClick", &TfrmMain::popNormalModeClick},
    {"tbResetDSClick", &TfrmMain::tbResetDSClick},
    {"tbHDTimeClick", &TfrmMain::tbHDTimeClick},
    {"popRebootClick", &TfrmMain::popRebootClick},
    {"popModRoomTypeClick", &TfrmMain::popModRoomTypeClick},
    {"popSetLogLevelClick", &TfrmMain::popSetLogLevelClick},
    {"popCloseRollPollingClick", &TfrmMain::popCloseRollPollingClick},
    {"popOpenRollPollingClick", &TfrmMain::popOpenRollPollingClick},
    {"tbTimeClick", &TfrmMain::tbTimeClick},
    {"btUpdateClick", &TfrmMain::btUpdateClick},
};

} // namespace

TEST_F(CommandsTest, WithoutSelectionEveryCommandOnlySaysSoAndSendsNothing)
{
    // With a code configured, the access check cannot be what stops popModRoomTypeClick; it has to
    // be the missing selection.
    ConfigureAccessCode("Secret");
    for (const SCommand& command : kCommands) {
        SCOPED_TRACE(command.name);
        // The answers the command before left unused must not be taken by this one.
        prompt.Clear();
        // Answers that would let a command go on if it asked anything.
        prompt.QueueResult(mrYes);
        prompt.QueueInput(true, QStringLiteral("Secret"));
        (form.get()->*command.handler)();
        // An assertion, since the next lines read record 0. Exactly one record also proves that
        // none of the queued answers was asked for.
        ASSERT_EQ(prompt.Records().size(), 1u);
        EXPECT_EQ(prompt.Records()[0].kind, CScriptedPrompt::Kind::MessageBox);
        EXPECT_EQ(prompt.Records()[0].caption, QStringLiteral("操作提示"));
        EXPECT_EQ(prompt.Records()[0].text, kNoHost);
    }
    // Checked once after the loop: the log and the pauses have gathered the traces of the whole
    // table by then.
    EXPECT_TRUE(host->Log().empty());
    EXPECT_TRUE(waits.Pauses().empty());
}

TEST_F(CommandsTest, ModeSwitchesRewriteOnlyTheSelectedRow)
{
    SelectHost();
    form->popUpdateModeClick();
    EXPECT_EQ(Trail(), (std::vector<std::string>{"mode:upgrade"}));
    EXPECT_EQ(host->Mode(), 1);
    EXPECT_EQ(HostRow()->text(TfrmMain::colWorkMode), QStringLiteral("升级模式"));
    // The record is checked as well as the column text, because FillHostList() draws from the
    // record; a change to the text alone would be lost at the next refill.
    EXPECT_EQ(form->RowHost(HostRow())->work_mode, 1);
    EXPECT_EQ(form->lvDevServer->topLevelItem(0)->text(TfrmMain::colWorkMode),
              QStringLiteral("升级模式")); // its own, unchanged
    EXPECT_TRUE(prompt.Records().empty());
    // The fixture notes the pause of 1000 ms without sleeping it; the test with the real sleeper
    // measures the time.
    EXPECT_EQ(waits.Pauses(), (std::vector<int>{1000}));

    // Written again even when the row shows it already; then back.
    form->popUpdateModeClick();
    form->popNormalModeClick();
    EXPECT_EQ(Trail(), (std::vector<std::string>{"mode:upgrade", "mode:upgrade", "mode:normal"}));
    EXPECT_EQ(HostRow()->text(TfrmMain::colWorkMode), QStringLiteral("正常模式"));
    form->FillHostList(); // a refill shows the same
    EXPECT_EQ(HostRow()->text(TfrmMain::colWorkMode), QStringLiteral("正常模式"));
}

TEST_F(CommandsTest, FailedModeSwitchShowsTheHostTextAndKeepsTheRow)
{
    SelectHost();
    // The per cent sign has to reach the message box unchanged. A host text used as a format
    // string would come out altered.
    host->ScriptUpgrade(1, SReply::ErrorRaw(7, "busy 100%"), 1);
    form->popUpdateModeClick();
    ASSERT_EQ(prompt.Records().size(), 1u);
    EXPECT_EQ(prompt.Records()[0].caption, QStringLiteral("错误"));
    EXPECT_EQ(prompt.Records()[0].text, QStringLiteral("busy 100%"));
    // A failed mode switch is shown as information, while failed log level and polling commands
    // are shown as warnings.
    EXPECT_EQ(prompt.Records()[0].type, mtInformation);
    EXPECT_EQ(HostRow()->text(TfrmMain::colWorkMode), QStringLiteral("正常模式"));
    // The second of waiting belongs to a successful switch only.
    EXPECT_TRUE(waits.Pauses().empty());
}

// The one command that keeps its real pause: the host gets a full second
// after the switch before the busy window closes.
TEST_F(CommandsTest, ModeSwitchWaitsARealSecond)
{
    // An empty function replaces the recording sleeper of the fixture by real sleeping until the
    // end of this test.
    Tarn::CScopedSleeper realSleep({});
    SelectHost();
    // The steady clock does not jump when the system time is set, so the difference is the time
    // that really passed.
    const auto start = std::chrono::steady_clock::now();
    form->popUpdateModeClick();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // Only a lower limit is checked, as a busy machine may take longer.
    EXPECT_GE(elapsed, std::chrono::milliseconds(1000));
    EXPECT_EQ(HostRow()->text(TfrmMain::colWorkMode), QStringLiteral("升级模式"));
}

TEST_F(CommandsTest, ResetDriverService)
{
    SelectHost();
    // Answering No has to end the command before anything is sent; the question itself is checked
    // afterwards from its record.
    prompt.QueueResult(mrNo);
    form->tbResetDSClick();
    EXPECT_TRUE(host->Log().empty());
    ASSERT_EQ(prompt.Records().size(), 1u);
    EXPECT_EQ(prompt.Records()[0].type, mtConfirmation);
    EXPECT_EQ(prompt.Records()[0].buttons, TMsgDlgButtons(mbYes | mbNo));
    EXPECT_EQ(prompt.Records()[0].text, QStringLiteral("重置驱动服务，将删除所有数据，恢复到出厂状态，是否继续?"));
    // One Return must not wipe the host.
    EXPECT_EQ(prompt.Records()[0].defaultButton, mbNo);

    prompt.Clear();
    prompt.QueueResult(mrYes);
    form->tbResetDSClick();
    EXPECT_EQ(Trail(), (std::vector<std::string>{"903"}));
    EXPECT_EQ(waits.Pauses(), (std::vector<int>{4000}));
    EXPECT_EQ(LastMessage(), QStringLiteral("重置驱动服务完成."));

    // A refused request: its text, no wait, no success message.
    prompt.Clear();
    // The host's error text travels in GBK and has to appear decoded in the message box.
    host->Script(903, SReply::Error(1, 12, FakeHost::Gbk("驱动忙")), 1);
    prompt.QueueResult(mrYes);
    form->tbResetDSClick();
    // The question and the error text make two records; a success message would be a third.
    ASSERT_EQ(prompt.Records().size(), 2u);
    EXPECT_EQ(prompt.Records()[1].caption, QStringLiteral("错误"));
    EXPECT_EQ(prompt.Records()[1].text, QStringLiteral("驱动忙"));
    // prompt.Clear() does not touch the recorded pauses, so the single 4000 is still that of the
    // successful reset, and the refused one added none.
    EXPECT_EQ(waits.Pauses(), (std::vector<int>{4000}));
}

TEST_F(CommandsTest, EnableHardwareClockSendsThePcTime)
{
    SelectHost();
    form->tbHDTimeClick();
    EXPECT_EQ(Trail(), (std::vector<std::string>{"7"}));
    // Only the key and the opening quote are looked for, since the time itself differs from run to
    // run.
    EXPECT_NE(FakeHost::LastBody(*host, 7).find("\"date_time\":\""), std::string::npos);
    EXPECT_EQ(LastMessage(), QStringLiteral("启用硬件时钟完成."));

    prompt.Clear();
    host->Script(7, SReply::Error(1, 3, "no rtc"), 1);
    form->tbHDTimeClick();
    // One record means that this command asks no question first: the error text is all that
    // appears.
    ASSERT_EQ(prompt.Records().size(), 1u);
    EXPECT_EQ(prompt.Records()[0].caption, QStringLiteral("错误"));
    EXPECT_EQ(prompt.Records()[0].text, QStringLiteral("no rtc"));
}

TEST_F(CommandsTest, RebootAsksFirstAndIgnoresItsResult)
{
    SelectHost();
    prompt.QueueResult(mrNo);
    form->popRebootClick();
    EXPECT_TRUE(host->Log().empty());
    EXPECT_EQ(prompt.Records().at(0).text, QStringLiteral("确定要重启主板么?"));
    // Return confirms a reboot, unlike the driver reset, where the default is No because data
    // would be lost.
    EXPECT_EQ(prompt.Records().at(0).defaultButton, mbYes);

    // First the host accepts the request, then it answers with an error that has no body. Both
    // rounds must look the same to the operator.
    for (bool hostAnswers : {true, false}) {
        SCOPED_TRACE(hostAnswers);
        prompt.Clear();
        host->ClearLog();
        if (!hostAnswers)
            host->Script(10, SReply::ErrorNoBody(1), 1);
        prompt.QueueResult(mrYes);
        form->popRebootClick();
        EXPECT_EQ(Trail(), (std::vector<std::string>{"10"}));
        EXPECT_EQ(prompt.Records().size(), 1u); // only the question
    }
    // Two pauses for two rounds: the wait follows the request even when the host reports an error,
    // and the declined question added none.
    EXPECT_EQ(waits.Pauses(), (std::vector<int>{5000, 5000}));
}

// The access code is asked for before the type prompt, and the comparison is exact: "secret" does
// not match "Secret". In the cases that must fail, the appearance of the type prompt would mean
// that the check was passed.
TEST_F(CommandsTest, HostTypeAccessCode)
{
    SelectHost();
    struct Case {
        const char* name;
        const char* configured; // null: no installation setting
        const char* typed;
        QString message; // the last message; empty when the type prompt came
    } cases[] = {
        {"not configured", nullptr, "Secret",
         QStringLiteral("未设置认证码，此操作不可用. 认证码文件 %1 不存在. 请由安装人员运行 %2 设置认证码.")
             .arg(QString::fromStdString(Tarn::AccessCodePath()), AccessCodeToolCommand())},
        {"wrong", "Secret", "nope", "对不起，认证失败."},
        {"case differs", "Secret", "secret", "对不起，认证失败."},
        {"empty typed", "Secret", "", "对不起，认证失败."},
        {"right", "Secret", "Secret", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompt.Clear();
        // Removes the code of the case before, so that "not configured" really finds no file. The
        // result is ignored because the file need not exist.
        std::remove(Tarn::AccessCodePath().c_str());
        if (c.configured)
            ConfigureAccessCode(c.configured);
        // Two answers are queued for each case. A refused code leaves the second one unused, and
        // Clear() drops it before the next case.
        prompt.QueueInput(true, QString::fromUtf8(c.typed));
        prompt.QueueInput(false); // the type prompt, cancelled
        form->popModRoomTypeClick();
        // The type prompt is recognised by its caption among the records, whatever else was shown.
        bool typeAsked = false;
        for (const auto& r : prompt.Records())
            typeAsked = typeAsked || r.caption == QStringLiteral("设置主机类型");
        if (!c.message.isEmpty()) {
            EXPECT_FALSE(typeAsked);
            EXPECT_EQ(LastMessage(), c.message);
        } else {
            EXPECT_TRUE(typeAsked);
            ASSERT_GE(prompt.Records().size(), 1u);
            EXPECT_EQ(prompt.Records()[0].caption, QStringLiteral("认证"));
            EXPECT_TRUE(prompt.Records()[0].masked);
        }
    }
    EXPECT_TRUE(host->Log().empty());
}

TEST_F(CommandsTest, HostTypeInput)
{
    ConfigureAccessCode("Secret");
    SelectHost();
    // Text that is no number and a number outside 0 to 2 give different messages. Leading blanks
    // and a plus sign are accepted, so "  +1" sends 1, but a trailing blank as in "1 " makes the
    // text invalid.
    struct Case {
        const char* typed;
        const char* message; // null: sent
        int sent;
        const char* shown;
    } cases[] = {
        {"3", "请输入0到2的数字", 0, nullptr},  {"-1", "请输入0到2的数字", 0, nullptr},
        {"x", "请输入有效的数字", 0, nullptr},  {"", "请输入有效的数字", 0, nullptr},
        {"1 ", "请输入有效的数字", 0, nullptr}, {"2", nullptr, 2, "HLX5100S"},
        {"  +1", nullptr, 1, "HLX5016"},        {"0", nullptr, 0, "HLX5100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        prompt.Clear();
        host->ClearLog();
        // The code is queued again for each case: a successful check is not remembered for the
        // next command.
        prompt.QueueInput(true, QStringLiteral("Secret"));
        prompt.QueueInput(true, QString::fromUtf8(c.typed));
        form->popModRoomTypeClick();
        ASSERT_GE(prompt.Records().size(), 2u);
        EXPECT_EQ(prompt.Records()[1].text, QStringLiteral("0:5100 1:5016 2:5100S"));
        EXPECT_TRUE(prompt.Records()[1].initial.isEmpty());
        if (c.message) {
            EXPECT_EQ(LastMessage(), QString::fromUtf8(c.message));
            EXPECT_TRUE(host->Log().empty());
        } else {
            EXPECT_EQ(prompt.Records().size(), 2u); // no message on success
            EXPECT_EQ(Trail(), (std::vector<std::string>{"8"}));
            EXPECT_EQ(FakeHost::LastBody(*host, 8),
                      "{\"compile_time\":\"\",\"room_type\":" + std::to_string(c.sent) + ",\"ver\":\"\"}");
            EXPECT_EQ(HostRow()->text(TfrmMain::colHostType), QString::fromUtf8(c.shown));
            EXPECT_EQ(form->RowHost(HostRow())->room_type, c.sent);
        }
    }

    // A refused request leaves the row.
    prompt.Clear();
    host->Script(8, SReply::Error(1, 9, "type locked"), 1);
    prompt.QueueInput(true, QStringLiteral("Secret"));
    prompt.QueueInput(true, QStringLiteral("1"));
    form->popModRoomTypeClick();
    EXPECT_EQ(prompt.Records().back().caption, QStringLiteral("错误"));
    EXPECT_EQ(LastMessage(), QStringLiteral("type locked"));
    // The last accepted case was "0", so the row shows "HLX5100"; the refused "1" would have made
    // it "HLX5016". Reordering the cases above changes the text expected here.
    EXPECT_EQ(HostRow()->text(TfrmMain::colHostType), QStringLiteral("HLX5100"));
}

TEST_F(CommandsTest, LogLevelInput)
{
    SelectHost();
    // Unlike the host type, a text that is no number and a level outside 1 to 4 share one message.
    struct Case {
        const char* typed;
        bool sent;
    } cases[] = {{"0", false}, {"5", false}, {"3x", false}, {"", false}, {"4", true}, {" 1", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        prompt.Clear();
        host->ClearLog();
        prompt.QueueInput(true, QString::fromUtf8(c.typed));
        form->popSetLogLevelClick();
        // The level prompt and the message that follows it, in the accepted and in the refused
        // cases alike.
        ASSERT_GE(prompt.Records().size(), 2u);
        EXPECT_EQ(prompt.Records()[0].caption, QStringLiteral("日志级别  (数值越大,信息越多)"));
        EXPECT_EQ(prompt.Records()[0].text, QStringLiteral("1:错误信息; 2:重要信息; 3:调试信息 4:全部调试信息"));
        EXPECT_EQ(prompt.Records()[0].initial, QStringLiteral("2"));
        if (c.sent) {
            // The request carries the number without the typed blank: " 1" goes out as
            // {"log_level":1}.
            EXPECT_EQ(FakeHost::LastBody(*host, 11),
                      "{\"log_level\":" + QString::fromUtf8(c.typed).trimmed().toStdString() + "}");
            EXPECT_EQ(LastMessage(), QStringLiteral("设置日志级别完成."));
        } else {
            EXPECT_TRUE(host->Log().empty());
            EXPECT_EQ(LastMessage(), QStringLiteral("请输入1到4的数字"));
        }
    }

    prompt.Clear();
    // Cancelling leaves the prompt as the only record, with neither a complaint nor a completion
    // message.
    prompt.QueueInput(false);
    form->popSetLogLevelClick();
    EXPECT_EQ(prompt.Records().size(), 1u);

    prompt.Clear();
    host->Script(11, SReply::Error(1, 4, "no log"), 1);
    prompt.QueueInput(true, QStringLiteral("3"));
    form->popSetLogLevelClick();
    EXPECT_EQ(prompt.Records().back().caption, QStringLiteral("错误"));
    EXPECT_EQ(prompt.Records().back().type, mtWarning);
    EXPECT_EQ(LastMessage(), QStringLiteral("no log"));
}

TEST_F(CommandsTest, Polling)
{
    SelectHost();
    prompt.QueueResult(mrNo);
    form->popCloseRollPollingClick();
    EXPECT_TRUE(host->Log().empty());
    EXPECT_EQ(prompt.Records().at(0).text, QStringLiteral("确定要关闭主动轮询么?"));
    EXPECT_EQ(prompt.Records().at(0).defaultButton, mbYes);

    prompt.Clear();
    prompt.QueueResult(mrYes);
    form->popCloseRollPollingClick();
    // Switching off and on use the same request 213; only the value of enable tells them apart.
    EXPECT_EQ(FakeHost::LastBody(*host, 213), "{\"enable\":0}");
    EXPECT_EQ(LastMessage(), QStringLiteral("关闭主动轮询完成."));

    prompt.Clear(); // no question before switching it on
    form->popOpenRollPollingClick();
    ASSERT_EQ(prompt.Records().size(), 1u);
    EXPECT_EQ(FakeHost::LastBody(*host, 213), "{\"enable\":1}");
    EXPECT_EQ(LastMessage(), QStringLiteral("打开主动轮询完成."));

    prompt.Clear();
    host->Script(213, SReply::Error(1, 2, "polling stuck"), 1);
    form->popOpenRollPollingClick();
    EXPECT_EQ(prompt.Records().back().caption, QStringLiteral("错误"));
    EXPECT_EQ(prompt.Records().back().type, mtWarning);
    EXPECT_EQ(LastMessage(), QStringLiteral("polling stuck"));
    // The close, the open and the refused open each sent one request. The close that was declined
    // at the start sent none.
    EXPECT_EQ(Count(213), 3);
}

TEST_F(CommandsTest, ClockAndUpgradeDialogsOpenForTheSelectedHost)
{
    SelectHost();
    QString seen;
    // Arranged before the handler is called, because the handler returns only after its modal
    // dialog is closed.
    ActOnNextModal(
        [&](QWidget* dialog) {
            seen = dialog->windowTitle();
            static_cast<QDialog*>(dialog)->reject();
        },
        "TfrmTime");
    form->tbTimeClick();
    EXPECT_EQ(seen, QStringLiteral("设置时间"));
    EXPECT_TRUE(host->Log().empty()); // opening sends nothing

    ActOnNextModal(
        [&](QWidget* dialog) {
            seen = dialog->windowTitle();
            static_cast<QDialog*>(dialog)->reject();
        },
        "TfrmUpdate");
    form->btUpdateClick();
    EXPECT_EQ(seen, QStringLiteral("在线升级[") + QString::fromStdString(host->Address()) + QStringLiteral("]"));
    // No action is left waiting, so both dialogs really appeared.
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_TRUE(prompt.Records().empty());
}
