// The module list of a host ("附属模块") against the fake host.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <cstring>

#include "LimitedEdit.h"
#include "MirlClientExe.h"
#include "ModListFixture.h"
#include "ModalAction.h"
#include "PauseRecorder.h"
#include "ReportList.h"
#include "StatusBar.h"
#include "formBitRate.h"
#include "formIntf.h"
#include "formIntfTime.h"
#include "formSN.h"

using FakeHost::SReply;

namespace {

// Drives the module list window and the host list command that opens it, calling their slots
// directly while a fake host answers. A test puts modules on the bus, builds the window, selects a
// row by address, queues the answers to the coming prompts and calls a slot. It then compares the
// request bodies the host logged, the messages shown and the rows left. Answers and modal actions
// have to be queued before the slot is called, because the slot runs its dialogs to their end
// before it returns.
const QString kNoModule = QStringLiteral("请先选择要操作的模块.");

class ModuleListTest : public ModFixture {
protected:
    void TearDown() override
    {
        // The window was built with a raw pointer to `client`, so it goes before the base fixture
        // takes down what it set up.
        form.reset();
        ModFixture::TearDown();
    }
    void Open()
    {
        form = std::make_unique<TfrmIntf>(nullptr, client.get());
        // The constructor has already searched the bus. With the log cleared here, Count(102) is 1
        // after exactly one further search and 0 when a command did not search.
        host->ClearLog();
    }
    QTreeWidgetItem* Row(int addr) const
    {
        // Compares the address as decimal text and returns the first match, so the modules of one
        // test need distinct addresses. The result is null when no row has the address.
        for (int i = 0; i < form->lvIntf->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = form->lvIntf->topLevelItem(i);
            if (row->text(TfrmIntf::colIntfAddr) == QString::number(addr))
                return row;
        }
        return nullptr;
    }
    void Select(int addr)
    {
        QTreeWidgetItem* row = Row(addr);
        // A missing row ends only this helper, not the test that called it; the test goes on with
        // whatever was selected before.
        ASSERT_TRUE(row) << addr;
        SelectItem(form->lvIntf, row);
    }
    // "设置序列号" through its dialog: the access code, then the batch and
    // the number typed and OK pressed.
    void SetSerialNumber(const QString& batch, const QString& number)
    {
        // The typed code has to equal the one given to ConfigureAccessCode() earlier in the test,
        // otherwise the slot stops at the code and the action queued for the dialog is not used.
        prompt.QueueInput(true, "Tarn-42");
        ActOnNextModal(
            [=](QWidget* dialog) {
                auto* sn = static_cast<TfrmSN*>(dialog);
                sn->ledBatch->setText(batch);
                sn->ledNO->setText(number);
                sn->btnOK->click();
            },
            "TfrmSN");
        form->tbSetSnClick();
    }
    QString StatusText() const { return form->StatusBar1->Panels[0]->text(); }
    // Picks the records of one kind in the order they were shown, so indexes count input boxes
    // alone and are not shifted by the messages between them. The result is a copy and survives a
    // later prompt.Clear().
    std::vector<CScriptedPrompt::SRecord> Prompts(CScriptedPrompt::Kind kind) const
    {
        std::vector<CScriptedPrompt::SRecord> found;
        for (const auto& r : prompt.Records())
            if (r.kind == kind)
                found.push_back(r);
        return found;
    }

    std::unique_ptr<TfrmIntf> form;
    // Collects the lengths of the pauses the window asks for: {1000} after a successful mode
    // switch, empty after a refused one.
    CPauseRecorder pauses;
};

} // namespace

TEST_F(ModuleListTest, ListsWhatTheBusSearchFinds)
{
    // The three modules cover the display rules. Type 1 has a name and shows as "[1] ...", while
    // 65532 and 9 show as bare numbers. The random number shows as eight hex digits of its 32-bit
    // pattern: -1 gives FFFFFFFF and 255 is padded to 000000FF.
    SetModules({Module(1, 12, 1001, -1, "2.1.0"), Module(65532, 13, 1002, 255), Module(9, 14, 0, 0x7FFFFFFF)});
    // Built here rather than with Open(), which would clear the log and lose the search request
    // compared below.
    form = std::make_unique<TfrmIntf>(nullptr, client.get());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("附属模块"));
    EXPECT_EQ(Bodies(102), std::vector<std::string>{R"({"type":1})"});
    ASSERT_EQ(form->lvIntf->topLevelItemCount(), 3);
    const QTreeWidgetItem* first = form->lvIntf->topLevelItem(0);
    EXPECT_EQ(first->text(TfrmIntf::colIntfType), QStringLiteral("[1] RS232/RS485模块"));
    EXPECT_EQ(first->text(TfrmIntf::colNetId), "1");
    EXPECT_EQ(first->text(TfrmIntf::colIntfAddr), "12");
    EXPECT_EQ(first->text(TfrmIntf::colIntfRand), "0XFFFFFFFF");
    EXPECT_EQ(first->text(TfrmIntf::colIntfSn), "1001");
    EXPECT_EQ(first->text(TfrmIntf::colIntfVer), "2.1.0");
    EXPECT_EQ(form->lvIntf->topLevelItem(1)->text(TfrmIntf::colIntfType), "65532");
    EXPECT_EQ(form->lvIntf->topLevelItem(1)->text(TfrmIntf::colIntfRand), "0X000000FF");
    EXPECT_EQ(form->lvIntf->topLevelItem(2)->text(TfrmIntf::colIntfType), "9");
    EXPECT_EQ(form->lvIntf->topLevelItem(2)->text(TfrmIntf::colIntfRand), "0X7FFFFFFF");
    EXPECT_EQ(StatusText(), QStringLiteral("共3个模块"));
    EXPECT_TRUE(prompt.Records().empty());
}

TEST_F(ModuleListTest, EmptySearchCountsZero)
{
    SetModules({});
    Open();
    EXPECT_EQ(form->lvIntf->topLevelItemCount(), 0);
    // A search that succeeds with nothing still writes a count; only a first search that fails
    // leaves the status text empty, as FirstSearchFailingOpensEmpty shows.
    EXPECT_EQ(StatusText(), QStringLiteral("共0个模块"));
}

TEST_F(ModuleListTest, FailedSearchKeepsRowsAndTheirRecords)
{
    SetModules({Module(3, 12, 1001, 77)});
    Open();
    // Scripted after Open(), so the first search filled the list and only the repeated one fails.
    host->Script(102, SReply::Error(1, 9, FakeHost::Gbk("总线忙")), 1);
    form->tbSearchClick();
    EXPECT_EQ(LastMessage(), QStringLiteral("总线忙"));
    EXPECT_EQ(prompt.Records().back().type, mtInformation);
    ASSERT_EQ(form->lvIntf->topLevelItemCount(), 1);
    EXPECT_EQ(StatusText(), QStringLiteral("共1个模块"));
    // The row still leads to its whole record.
    Select(12);
    prompt.QueueInput(true, "30");
    form->tbIntfAddrClick();
    // The request carries the module's whole record with just the address replaced, here 12 by 30.
    // The body is compared as exact text with its keys in alphabetical order, so a field added to
    // the record changes each such string in these tests.
    EXPECT_EQ(
        Bodies(105),
        std::vector<std::string>{
            R"({"intf_addr":30,"intf_rand":77,"intf_sn":1001,"intf_type":3,"intf_type_name":"M","intf_ver":"1.0","net_id":1})"});
}

TEST_F(ModuleListTest, FirstSearchFailingOpensEmpty)
{
    // Scripted before Open(), so it is the search inside the constructor that fails. The window
    // still opens.
    host->Script(102, SReply::Error(1, 9, FakeHost::Gbk("总线忙")), 1);
    Open();
    EXPECT_EQ(prompt.MessageTexts(), QStringList{QStringLiteral("总线忙")});
    EXPECT_EQ(form->lvIntf->topLevelItemCount(), 0);
    EXPECT_EQ(StatusText(), QString());
}

TEST_F(ModuleListTest, ToolsNeedASelectedModule)
{
    // The bus keeps the host's own modules, so the list has rows and the refusal comes from the
    // missing selection. No access code is configured either, which shows that the serial number
    // tool checks the selection first.
    Open();
    const std::vector<void (TfrmIntf::*)()> tools = {&TfrmIntf::tbIntfAddrClick, &TfrmIntf::tbBitRateClick,
                                                     &TfrmIntf::tbSetSnClick, &TfrmIntf::tbSetTimeClick,
                                                     &TfrmIntf::tbUpdateInfClick};
    for (auto tool : tools) {
        prompt.Clear();
        (form.get()->*tool)();
        EXPECT_EQ(prompt.MessageTexts(), QStringList{kNoModule});
        // Counts records of all kinds, so a tool that also opened an input box would fail here.
        EXPECT_EQ(prompt.Records().size(), 1u);
    }
    EXPECT_TRUE(host->Log().empty());
}

TEST_F(ModuleListTest, AddressPromptRefusesUntilAValidNumber)
{
    SetModules({Module(3, 12, 1001, 77)});
    Open();
    Select(12);
    // Each refused entry costs one input box and one message. Four refusals and the accepted 65534
    // give five boxes, and four refusal messages followed by the completion message.
    for (const char* bad : {"0", "65535", "70000", "12a"})
        prompt.QueueInput(true, bad);
    prompt.QueueInput(true, "65534");
    form->tbIntfAddrClick();
    const auto inputs = Prompts(CScriptedPrompt::Kind::InputQuery);
    ASSERT_EQ(inputs.size(), 5u);
    EXPECT_EQ(inputs[0].caption, QStringLiteral("设置模块地址"));
    EXPECT_EQ(inputs[0].text, QStringLiteral("请输入1到65535之间的数值"));
    // The first box opens empty and does not offer the current address 12. From then on box n
    // starts with the text typed in box n - 1, so inputs[2] holds the second entry.
    EXPECT_EQ(inputs[0].initial, QString());
    EXPECT_EQ(inputs[2].initial, "65535"); // asked again with the text typed
    EXPECT_EQ(inputs[4].initial, "12a");
    QStringList expected(4, QStringLiteral("请输入1到65535之间的数值."));
    expected << QStringLiteral("设置模块地址完成.");
    EXPECT_EQ(prompt.MessageTexts(), expected);
    EXPECT_EQ(
        Bodies(105),
        std::vector<std::string>{
            R"({"intf_addr":65534,"intf_rand":77,"intf_sn":1001,"intf_type":3,"intf_type_name":"M","intf_ver":"1.0","net_id":1})"});
    // A new search shows the module at its new address.
    EXPECT_EQ(Count(105), 1);
    EXPECT_EQ(Count(102), 1);
    EXPECT_TRUE(Row(65534));
}

TEST_F(ModuleListTest, AddressCancelSendsNothingAndFailureIsAnErrorBox)
{
    SetModules({Module(3, 12, 1001, 77), Module(3, 13, 1002, 78)});
    Open();
    Select(12);
    // Cancelling leaves the prompt loop without a message or a request, and the row stays selected
    // for the second attempt.
    prompt.QueueInput(false);
    form->tbIntfAddrClick();
    EXPECT_TRUE(host->Log().empty());

    prompt.QueueInput(true, "13"); // taken by the other module
    form->tbIntfAddrClick();
    EXPECT_EQ(LastMessage(), QStringLiteral("地址已被占用"));
    // A refused address change is an error box, while a failed search is an information box. No
    // new search follows the refusal, so the list stays as it was.
    EXPECT_EQ(prompt.Records().back().type, mtError);
    EXPECT_EQ(Count(102), 0);
}

TEST_F(ModuleListTest, BitRateOnlyForSerialModules)
{
    SetModules({Module(2, 12, 1001, 77), Module(3, 13, 1002, 78)});
    Open();
    Select(12);
    // Type 2 is refused before the port is asked for; type 3 below gets through to the port
    // prompt.
    form->tbBitRateClick();
    EXPECT_EQ(prompt.MessageTexts(), QStringList{QStringLiteral("该模块不是RS232/RS485.")});
    EXPECT_TRUE(Prompts(CScriptedPrompt::Kind::InputQuery).empty());

    prompt.Clear();
    Select(13);
    for (const char* bad : {"0", "5", "x"})
        prompt.QueueInput(true, bad);
    // Ports are typed from 1 but sent from 0, so the 4 typed here becomes port 3 in the request.
    prompt.QueueInput(true, "4");
    // The dialog is modal and has to be closed from inside its own loop, or tbBitRateClick() would
    // not return.
    ActOnNextModal([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); }, "TfrmBitRate");
    form->tbBitRateClick();
    const auto inputs = Prompts(CScriptedPrompt::Kind::InputQuery);
    ASSERT_EQ(inputs.size(), 4u);
    EXPECT_EQ(inputs[0].caption, QStringLiteral("端口号"));
    EXPECT_EQ(inputs[0].text, QStringLiteral("请选择1到4的端口号"));
    EXPECT_EQ(inputs[0].initial, "1");
    EXPECT_EQ(prompt.MessageTexts(), QStringList(3, QStringLiteral("请输入1到4的值.")));
    // The dialog read port index 3 of the module by its bus address alone.
    EXPECT_EQ(Bodies(112), std::vector<std::string>{R"({"bit_rate":0,"intf_addr":13,"intf_id":0,"port":3})"});
    EXPECT_EQ(Count(102), 0);
}

TEST_F(ModuleListTest, ClockDialogGetsTheBusAddress)
{
    SetModules({Module(5, 12, 1001, 77)});
    Open();
    Select(12);
    ActOnNextModal(
        [](QWidget* dialog) {
            // The read has to be clicked while the dialog is open. Its request has the same shape
            // as one that carries a time, with the time left as zeros, and takes address 12 from
            // the selected row.
            static_cast<TfrmIntfTime*>(dialog)->btnReadTime->click();
            static_cast<QDialog*>(dialog)->reject();
        },
        "TfrmIntfTime");
    form->tbSetTimeClick();
    EXPECT_EQ(Bodies(110),
              std::vector<std::string>{R"({"date_time":"0000-00-00 00:00:00","intf_addr":12,"intf_id":0})"});
}

TEST_F(ModuleListTest, SerialNumberNeedsTheAccessCode)
{
    SetModules({Module(3, 12, 1001, 77)});
    Open();
    Select(12);

    // With an empty code the helper sets the path but writes no file, so the tool finds no code to
    // compare with.
    ConfigureAccessCode(""); // no code configured: refused without asking
    form->tbSetSnClick();
    EXPECT_TRUE(Prompts(CScriptedPrompt::Kind::InputQuery).empty());
    EXPECT_EQ(prompt.MessageTexts().size(), 1);

    ConfigureAccessCode("Tarn-42");
    prompt.Clear();
    // Differs from the configured code only in the case of one letter: the comparison is
    // case-sensitive.
    prompt.QueueInput(true, "tarn-42");
    form->tbSetSnClick();
    const auto asked = Prompts(CScriptedPrompt::Kind::InputQuery);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].caption, QStringLiteral("认证"));
    EXPECT_EQ(asked[0].text, QStringLiteral("请输入认证码"));
    EXPECT_TRUE(asked[0].masked);
    EXPECT_EQ(prompt.MessageTexts(), QStringList{QStringLiteral("对不起，认证失败.")});

    prompt.Clear();
    // Cancelling the code prompt is silent, unlike a wrong code, which gets a message.
    prompt.QueueInput(false);
    form->tbSetSnClick();
    EXPECT_TRUE(prompt.MessageTexts().isEmpty());
    // The log was last cleared in Open(), so this covers all three attempts.
    EXPECT_TRUE(host->Log().empty());
}

TEST_F(ModuleListTest, SerialNumberIsBatchAndFourDigitNumber)
{
    ConfigureAccessCode("Tarn-42");
    struct Case {
        const char* batch;
        const char* number;
        int serial;
    } cases[] = {{"007", "0042", 70042}, {"1", "1", 10001}, {"999", "9999", 9999999}};
    int rand = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serial);
        // A different intf_rand in each round ties the expected body to this round's module, so a
        // record left from the round before would not match.
        SetModules({Module(3, 12, 1001, ++rand)});
        Open();
        Select(12);
        prompt.Clear();
        SetSerialNumber(c.batch, c.number);
        EXPECT_EQ(Bodies(106),
                  std::vector<std::string>{R"({"intf_addr":12,"intf_rand":)" + std::to_string(rand) + R"(,"intf_sn":)" +
                                           std::to_string(c.serial) +
                                           R"(,"intf_type":3,"intf_type_name":"M","intf_ver":"1.0","net_id":1})"});
        // The cell is updated in place from the number sent, since no search runs; the host's own
        // copy is checked separately below.
        EXPECT_EQ(Row(12)->text(TfrmIntf::colIntfSn), QString::number(c.serial));
        EXPECT_EQ(LastMessage(), QStringLiteral("设置序列号完成."));
        EXPECT_EQ(Count(102), 0); // no new search
        EXPECT_EQ(Modules()[0].intf_sn, c.serial);
    }
}

TEST_F(ModuleListTest, LaterRequestsCarryTheNewSerialNumber)
{
    ConfigureAccessCode("Tarn-42");
    SetModules({Module(3, 12, 1001, 77)});
    Open();
    Select(12);
    SetSerialNumber("2", "5");
    // 2 * 10000 + 5. The rest of the test means nothing unless the host took this number, hence
    // the fatal check.
    ASSERT_EQ(Modules()[0].intf_sn, 20005);

    // The module is known by its number now: the address change still finds it.
    prompt.Clear();
    prompt.QueueInput(true, "40");
    form->tbIntfAddrClick();
    EXPECT_EQ(LastMessage(), QStringLiteral("设置模块地址完成."));
    // The body has to carry 20005 and not 1001, which proves that the record behind the row
    // changed along with the visible cell.
    EXPECT_EQ(
        Bodies(105),
        std::vector<std::string>{
            R"({"intf_addr":40,"intf_rand":77,"intf_sn":20005,"intf_type":3,"intf_type_name":"M","intf_ver":"1.0","net_id":1})"});
    EXPECT_EQ(Modules()[0].intf_addr, 40);
}

TEST_F(ModuleListTest, SerialNumberDialogClosedSendsNothing)
{
    ConfigureAccessCode("Tarn-42");
    SetModules({Module(3, 12, 1001, 77)});
    Open();
    Select(12);
    prompt.QueueInput(true, "Tarn-42");
    // Closing the dialog without OK drops the change, although the access code was accepted.
    ActOnNextModal([](QWidget* dialog) { dialog->close(); }, "TfrmSN");
    form->tbSetSnClick();
    EXPECT_TRUE(host->Log().empty());
    EXPECT_TRUE(prompt.MessageTexts().isEmpty());

    host->Script(106, SReply::Error(1, 1, FakeHost::Gbk("写入失败")), 1);
    SetSerialNumber("2", "5");
    EXPECT_EQ(LastMessage(), QStringLiteral("写入失败"));
    EXPECT_EQ(prompt.Records().back().type, mtError);
    // The row takes the new number only after the host accepts it, so a failed write leaves 1001
    // on display.
    EXPECT_EQ(Row(12)->text(TfrmIntf::colIntfSn), "1001");
}

TEST_F(ModuleListTest, ModeMenuOffersOneDirection)
{
    // Only 65532 is offered the way back to normal mode. Its neighbour 65531 and the negative type
    // -1 are treated like the ordinary type 3, so the window tests for that one value and not for
    // a range.
    SetModules({Module(3, 11, 1, 1), Module(65531, 12, 2, 2), Module(65532, 13, 3, 3), Module(-1, 14, 4, 4)});
    Open();
    form->lvIntfContextPopup();
    EXPECT_FALSE(form->popUpdateMode->isEnabled());
    EXPECT_FALSE(form->popNormalMode->isEnabled());
    struct Case {
        int addr;
        bool update;
    } cases[] = {{11, true}, {12, true}, {13, false}, {14, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.addr);
        Select(c.addr);
        // The menu entries are set when the popup is requested, so it is requested again after
        // each selection.
        form->lvIntfContextPopup();
        EXPECT_EQ(form->popUpdateMode->isEnabled(), c.update);
        EXPECT_EQ(form->popNormalMode->isEnabled(), !c.update);
    }
    EXPECT_EQ(form->popUpdateMode->text(), QStringLiteral("切换升级模式"));
    EXPECT_EQ(form->popNormalMode->text(), QStringLiteral("切换到正常模式"));
}

TEST_F(ModuleListTest, ModeSwitchAsksSendsTheRecordAndSearchesAgain)
{
    SetModules({Module(3, 12, 1001, 77)});
    Open();
    // Unlike the toolbar commands, the mode switch shows no message when nothing is selected.
    form->SwitchMode(); // no row: silent
    EXPECT_TRUE(prompt.Records().empty());

    Select(12);
    prompt.QueueResult(mrNo);
    form->popUpdateModeClick();
    EXPECT_EQ(prompt.MessageTexts(), QStringList{QStringLiteral("确定要切换模式么?(建议您记住切换模式前的模块类型)")});
    EXPECT_EQ(prompt.Records()[0].type, mtConfirmation);
    EXPECT_EQ(prompt.Records()[0].buttons, mbYesNo);
    EXPECT_TRUE(host->Log().empty());

    prompt.Clear();
    prompt.QueueResult(mrYes);
    form->popUpdateModeClick();
    EXPECT_EQ(
        Bodies(118),
        std::vector<std::string>{
            R"({"intf_addr":12,"intf_rand":77,"intf_sn":1001,"intf_type":3,"intf_type_name":"M","intf_ver":"1.0","net_id":1})"});
    EXPECT_EQ(LastMessage(), QStringLiteral("切换完成."));
    // The window waits one second after the host's answer and searches once; the new type 65532 in
    // the row comes from that search, not from the reply.
    EXPECT_EQ(pauses.Pauses(), std::vector<int>{1000});
    EXPECT_EQ(Count(102), 1);
    EXPECT_EQ(Row(12)->text(TfrmIntf::colIntfType), "65532");

    // And back: the request is the same.
    prompt.Clear();
    prompt.QueueResult(mrYes);
    // The search has run since the first selection, so the row is looked up and selected again.
    Select(12);
    form->popNormalModeClick();
    // The log still holds the first switch, hence two. Both menu entries send request 118 with no
    // direction in it; the host flips the mode, and the type returns to 3.
    EXPECT_EQ(Bodies(118).size(), 2u);
    EXPECT_EQ(Row(12)->text(TfrmIntf::colIntfType), QStringLiteral("3"));
}

TEST_F(ModuleListTest, ModeSwitchFailureIsAnInformationBox)
{
    SetModules({Module(3, 12, 1001, 77)});
    Open();
    Select(12);
    host->Script(118, SReply::Error(1, 1, FakeHost::Gbk("模块无应答")), 1);
    prompt.QueueResult(mrYes);
    form->SwitchMode();
    EXPECT_EQ(LastMessage(), QStringLiteral("模块无应答"));
    EXPECT_EQ(prompt.Records().back().type, mtInformation);
    // The pause and the new search belong to success only. The failure is an information box here,
    // whereas address and serial number failures are error boxes.
    EXPECT_TRUE(pauses.Pauses().empty());
    EXPECT_EQ(Count(102), 0);
}

// ---- "模块管理" in the host list ----------------------------------------------------

class ModuleCommandTest : public ModFixture {
protected:
    void SetUp() override
    {
        ModFixture::SetUp();
        // A fatal failure in the base SetUp() ends only that function. Without this check the code
        // below would use a host that may not have started.
        if (HasFatalFailure())
            return;
        main = std::make_unique<TfrmMain>();
        auto record = std::make_unique<Iot::SSearchInfo>();
        // Only the address and info_ver are set below; the other fields stay zero.
        std::memset(record.get(), 0, sizeof(Iot::SSearchInfo));
        record->ip = Iot::StringToIp(host->Address().c_str());
        record->info_ver = 2;
        main->HostRecords.push_back(std::move(record));
        // The rows are made from HostRecords, so the record has to be in place first. The tests
        // rely on it being row 0.
        main->FillHostList();
    }
    void TearDown() override
    {
        main.reset();
        ModFixture::TearDown();
    }
    std::unique_ptr<TfrmMain> main;
};

TEST_F(ModuleCommandTest, NoHostSelected)
{
    main->tbIntfClick();
    EXPECT_EQ(prompt.MessageTexts(), QStringList{QStringLiteral("请先选择要操作的主机.")});
    EXPECT_TRUE(host->Log().empty());
}

TEST_F(ModuleCommandTest, LoginFailureShowsItsTextInAnInformationBox)
{
    host->Script(212, SReply::Error(1, 2, FakeHost::Gbk("版本不符")));
    main->lvDevServer->topLevelItem(0)->setSelected(true);
    main->tbIntfClick();
    EXPECT_EQ(prompt.MessageTexts(), QStringList{QStringLiteral("版本不符")});
    EXPECT_EQ(prompt.Records().back().type, mtInformation);
    // The login stops at the refused request 212. Compared with the successful run below, 103, 300
    // and the module search 102 are missing.
    EXPECT_EQ(host->Numbers(), (std::vector<int32_t>{101, 201, 212}));
}

TEST_F(ModuleCommandTest, OpensTheModuleListAfterTheLogin)
{
    main->lvDevServer->topLevelItem(0)->setSelected(true);
    // Starts at -1 so that the test fails if the dialog never opened. The values are copied out in
    // the callback because the dialog is only reachable while it is open.
    int rows = -1;
    QString caption;
    ActOnNextModal(
        [&](QWidget* dialog) {
            auto* list = static_cast<TfrmIntf*>(dialog);
            rows = list->lvIntf->topLevelItemCount();
            caption = list->windowTitle();
            list->reject();
        },
        "TfrmIntf");
    main->tbIntfClick();
    // This fixture does not replace the modules, so these are the three the fake host starts with.
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(caption, QStringLiteral("附属模块"));
    EXPECT_EQ(host->Numbers(), (std::vector<int32_t>{101, 201, 212, 103, 300, 102}));
    EXPECT_TRUE(prompt.Records().empty());
}
