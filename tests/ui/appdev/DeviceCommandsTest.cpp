// Renaming (303) and deleting (304) an application device.
#include <QPointer>

#include "AppDevFixture.h"
#include "LimitedEdit.h"
#include "frameLink.h"

using FakeHost::SReply;

namespace {

// Runs the rename and delete commands of the device tree against a fake host. The fixture fills
// the host's lists with two areas, three devices and one property, then builds the frame on them
// and expands the tree. Each test queues the operator's answers in `prompt` before it triggers a
// command, because the command asks while it runs. The outcome is then read from three sides: the
// requests that reached the host, the message boxes, and the nodes with the records behind them. A
// test that changes the lists afterwards has to rebuild the frame.
class DeviceCommands : public AppDevFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first because `host` is used right after it. A fatal assertion
        // inside it only leaves that function, so the failure has to be asked for here before
        // going on.
        AppDevFixture::SetUp();
        if (HasFatalFailure())
            return;
        {
            // The block releases the lock before MakeFrame runs, so the frame is built on finished
            // lists.
            auto lock = host->Lock();
            // The third value is the parent area: -1 makes area 1 a root, and area 2 hangs below
            // area 1.
            Lists().areas = {{1, Gbk("总部"), -1}, {2, Gbk("一号机房"), 1}};
            // The values are id 11, type 1, name, area 2 and dev_id 101; RenameBody repeats them.
            // The fields set below differ from their defaults, so a rename that dropped one of
            // them would show in the compared body.
            FakeHost::SUiDevRow armed{11, 1, Gbk("温湿度甲"), 2, 101};
            armed.area_x = 1.5f;
            armed.place_type = 2;
            armed.place_begin_time = "08:30:00";
            armed.place_end_time = "18:00:00";
            armed.place_week_day = "1,2,3,";
            armed.in_map = 1;
            armed.offline_sms = 1;
            armed.remark = "r";
            // The order matters: device 11 comes first in area 2, and RenameChecksTheName reaches
            // it as the first child there.
            Lists().uiDevs = {armed, {12, 2, Gbk("UPS乙"), 2, 102}, {13, 1, Gbk("温湿度丙"), 2, 103}};
            FakeHost::SUiPropRow prop;
            prop.ui_dev_id = 11;
            prop.ui_prop_id = 1;
            prop.ui_prop_name = Gbk("温度");
            Lists().uiProps = {prop};
        }
        MakeFrame();
        frame->tvDevUi->expandAll();
    }

    // The 303 body of device 11 with `gbkName`.
    static std::string RenameBody(const std::string& gbkName)
    {
        // The body is compared as exact text, so the keys stay in alphabetical order and the
        // values must follow SetUp. `gbkName` goes in without JSON escaping and so must not hold
        // quotes or backslashes.
        return "{\"area_id\":2,\"area_x\":1.5,\"area_y\":0,\"dev_id\":101,\"in_map\":1,\"offline_sms\":1,"
               "\"place_begin_time\":\"08:30:00\",\"place_end_time\":\"18:00:00\",\"place_type\":2,"
               "\"place_week_day\":\"1,2,3,\",\"remark\":\"r\",\"ui_dev_id\":11,\"ui_dev_name\":\"" +
            gbkName + "\",\"ui_dev_type\":1}";
    }
};

} // namespace

TEST_F(DeviceCommands, RenameChecksTheName)
{
    // Fifteen Chinese characters take 30 bytes in GBK, and that length is accepted. One more makes
    // 32 bytes and is refused, as are 31 ASCII characters, so the limit counts bytes and not
    // characters.
    const QString fifteen = QStringLiteral("一二三四五六七八九十甲乙丙丁戊");
    // The one accepted name stands last, since it changes the node and the first two cases need
    // the name from SetUp. An empty message marks the case that must be sent; its last field is
    // the GBK name expected in the body.
    const SNameCase cases[] = {
        {"the same name", QStringLiteral("温湿度甲"), QStringLiteral("设备名称没有改变."), {}},
        {"the same name with blanks", QStringLiteral(" 温湿度甲\t "), QStringLiteral("设备名称没有改变."), {}},
        {"blanks only", QStringLiteral("  "), QStringLiteral("设备名称不能为空."), {}},
        {"16 Chinese characters", fifteen + QStringLiteral("己"), QStringLiteral("设备名称太长."), {}},
        {"31 ASCII characters", QString(31, QLatin1Char('d')), QStringLiteral("设备名称太长."), {}},
        {"15 Chinese characters", fifteen, {}, Gbk("一二三四五六七八九十甲乙丙丁戊")},
    };
    for (const SNameCase& c : cases) {
        SCOPED_TRACE(c.name);
        prompt.Clear();
        prompt.QueueInput(true, c.typed);
        // Root area, then area 2, then its first device. The name is read from the tree on each
        // pass, so the lookup still works if an earlier case has renamed the node.
        const QString current = frame->tvDevUi->topLevelItem(0)->child(0)->child(0)->text(0);
        OnNode(current.toUtf8().constData(), &TfrmeDevUiInfo::popModDevUiClick);
        ExpectSentOrRefused(c.message, 303);
        if (c.message.isEmpty()) {
            EXPECT_EQ(LastBody(303), RenameBody(c.sent));
        }
    }
    QTreeWidgetItem* node = Node(fifteen);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(NodeUiDev(node)->ui_dev_name, Gbk("一二三四五六七八九十甲乙丙丁戊"));
    // The hour comes from the "18:00:00" of SetUp: after a rename the node's record still has its
    // other fields.
    EXPECT_EQ(NodeUiDev(node)->place_end_time.hour, 18);
}

TEST_F(DeviceCommands, RenameSendsTheTrimmedNameAndAnotherCase)
{
    {
        // The frame from SetUp was built with the old name, so this change only shows once the
        // frame is rebuilt below.
        auto lock = host->Lock();
        Lists().uiDevs[1].ui_dev_name = "ups b";
    }
    frame.reset();
    MakeFrame();
    frame->tvDevUi->expandAll();
    // Against "ups b" the trimmed text differs in case alone. It counts as a new name, so the
    // check for an unchanged name is case-sensitive.
    prompt.QueueInput(true, QStringLiteral("  UPS B  "));
    OnNode("ups b", &TfrmeDevUiInfo::popModDevUiClick);
    ASSERT_EQ(prompt.Records().size(), 1u);
    EXPECT_EQ(prompt.Records()[0].caption, QStringLiteral("修改设备名称"));
    EXPECT_EQ(prompt.Records()[0].text, QStringLiteral("请输入的新设备名称"));
    EXPECT_EQ(prompt.Records()[0].initial, QStringLiteral("ups b"));
    // A single 303 and no list request: the tree takes the new name from the command itself.
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{303}));
    EXPECT_NE(LastBody(303).find("\"ui_dev_name\":\"UPS B\""), std::string::npos);
    EXPECT_NE(Node(QStringLiteral("UPS B")), nullptr);
}

TEST_F(DeviceCommands, RefusedRenameKeepsTheNode)
{
    // The last argument limits the scripted error to one reply. The host's own text must then
    // appear as a warning.
    host->Script(303, SReply::Error(1, 3, Gbk("名称重复")), 1);
    prompt.QueueInput(true, QStringLiteral("新名"));
    OnNode("温湿度甲", &TfrmeDevUiInfo::popModDevUiClick);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], std::make_tuple(QStringLiteral("名称重复"), int(mtWarning), TMsgDlgButtons(mbOK)));
    QTreeWidgetItem* node = Node(QStringLiteral("温湿度甲"));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(NodeUiDev(node)->ui_dev_name, Gbk("温湿度甲"));
}

TEST_F(DeviceCommands, DeleteAsksFirst)
{
    prompt.QueueResult(mrNo);
    OnNode("UPS乙", &TfrmeDevUiInfo::popDelDevUiClick);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0],
              std::make_tuple(QStringLiteral("确定删除应用设备[UPS乙]么"), int(mtConfirmation),
                              TMsgDlgButtons(mbYes | mbNo)));
    // Answering No must end the command before anything is sent.
    EXPECT_TRUE(host->Log().empty());
    EXPECT_NE(Node(QStringLiteral("UPS乙")), nullptr);

    host->Script(304, SReply::Error(1, 8, Gbk("设备使用中")), 1);
    prompt.QueueResult(mrYes);
    OnNode("UPS乙", &TfrmeDevUiInfo::popDelDevUiClick);
    ASSERT_EQ(Boxes().size(), 3u); // No, then Yes, then the host's refusal
    EXPECT_EQ(Boxes()[2], std::make_tuple(QStringLiteral("设备使用中"), int(mtWarning), TMsgDlgButtons(mbOK)));
    ASSERT_NE(Node(QStringLiteral("UPS乙")), nullptr);
    // A refused delete also leaves the device's details on show, here its id 12.
    EXPECT_EQ(frame->ledUiDevId->text(), QStringLiteral("12"));
}

TEST_F(DeviceCommands, DeletingTheShownDeviceFreesItsViewFirst)
{
    // The frame made in SetUp predates the test views, so it is dropped and built again.
    UseTestViews();
    frame.reset();
    MakeFrame();
    frame->tvDevUi->expandAll();
    Select(Node(QStringLiteral("温湿度甲")));
    // QPointer turns null when its object is destroyed. The later check on `view` therefore proves
    // that the view was deleted and not merely undocked.
    QPointer<TfrmIotDev> view = frame->DockedView();
    ASSERT_TRUE(view);
    ASSERT_EQ(frame->frmeLink1->lvProp->topLevelItemCount(), 1);

    prompt.QueueResult(mrYes);
    OnNode("温湿度甲", &TfrmeDevUiInfo::popDelDevUiClick);
    ASSERT_EQ(Count(304), 1);
    // The node's own record went, whole.
    EXPECT_EQ(LastBody(304).substr(0, 13), "{\"area_id\":2,");
    EXPECT_NE(LastBody(304).find("\"ui_dev_id\":11"), std::string::npos);
    EXPECT_FALSE(view);
    EXPECT_EQ(Node(QStringLiteral("温湿度甲")), nullptr);
    EXPECT_EQ(Outline(), (QStringList{"总部", "  一号机房", "    UPS乙", "    温湿度丙"}));

    // The frame shows what the tree selects now, or nothing.
    Iot::SResDevUiDB* shown = frame->SelectedUiDev();
    // Which node becomes current after the deletion is left open. Either a device is selected and
    // exactly one view is alive for it, or nothing is shown and no view is left.
    if (shown != nullptr) {
        EXPECT_EQ(frame->ledUiDevId->text(), QString::number(shown->ui_dev_id));
        ASSERT_TRUE(frame->DockedView());
        EXPECT_EQ(frame->DockedView()->UiDev(), shown);
        EXPECT_EQ(CTestView::alive, 1);
    } else {
        EXPECT_EQ(frame->ledUiDevId->text(), QString());
        EXPECT_EQ(frame->DockedView(), nullptr);
        EXPECT_EQ(frame->lvProp->topLevelItemCount(), 0);
        EXPECT_EQ(CTestView::alive, 0);
    }
    // Every node left still owns its record.
    ForEachTreeNode(frame->tvDevUi, [](QTreeWidgetItem* node) {
        EXPECT_TRUE(NodeArea(node) != nullptr || NodeUiDev(node) != nullptr);
    });
}

TEST_F(DeviceCommands, DeletingTheLastDeviceEmptiesTheDeviceSide)
{
    UseTestViews();
    {
        auto lock = host->Lock();
        Lists().areas = {{1, Gbk("总部"), -1}};
        // With a single device in the lists, no other device can take over the selection, so the
        // empty state is certain here. The property row of device 11 from SetUp stays in the
        // lists.
        Lists().uiDevs = {{11, 1, Gbk("温湿度甲"), 1, 101}};
    }
    frame.reset();
    MakeFrame();
    Select(Node(QStringLiteral("温湿度甲")));
    ASSERT_TRUE(frame->DockedView());
    prompt.QueueResult(mrYes);
    OnNode("温湿度甲", &TfrmeDevUiInfo::popDelDevUiClick);
    ASSERT_EQ(Count(304), 1);
    EXPECT_EQ(Outline(), QStringList{"总部"});
    EXPECT_EQ(frame->DockedView(), nullptr);
    EXPECT_EQ(CTestView::alive, 0);
    EXPECT_EQ(frame->lvProp->topLevelItemCount(), 0);
    EXPECT_EQ(frame->ledUiDevId->text(), QString());
    EXPECT_EQ(frame->ledUiDevType->text(), QString());
    EXPECT_EQ(frame->ledDevId->text(), QString());
    EXPECT_EQ(frame->frmeLink1->lvProp->topLevelItemCount(), 0);
    EXPECT_EQ(frame->SelectedUiDev(), nullptr);
}

TEST_F(DeviceCommands, DeviceCommandsIgnoreAreas)
{
    Select(Node(QStringLiteral("一号机房")));
    // Selecting the area may itself cause requests; clearing the log leaves only what the commands
    // below send.
    host->ClearLog();
    RunGuarded([&] { frame->popModDevUiClick(); });
    RunGuarded([&] { frame->popDelDevUiClick(); });
    frame->popInstallInfoClick();
    EXPECT_TRUE(prompt.Records().empty());
    EXPECT_TRUE(host->Log().empty());
}
