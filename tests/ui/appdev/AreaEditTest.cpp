// Adding (307), renaming (308) and deleting (309) areas.
#include "AppDevFixture.h"

using FakeHost::SReply;

namespace {

// Drives the area commands of the tree's menu against a fake host and checks four things after
// each: the prompts shown, the requests sent, the tree, and the area record held by the node. Each
// test starts from the small room, queues the operator's answers before it runs the command, since
// the prompt appears while the command is running, and then reads the host's log and the message
// boxes. Checks made by the frame show an information box and send nothing; an error from the host
// shows a warning and leaves tree and records as they were.
class AreaEdit : public AppDevFixture {
protected:
    void SetUp() override
    {
        // The base set-up makes the client and the host's state used below. An ASSERT that fails
        // in there only leaves that function, hence the check for a fatal failure before going on.
        AppDevFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The host's lists must be in place before the frame is built, because the frame reads
        // them while it is being made. The log is emptied last, so the requests of that build are
        // not counted as a test's own.
        SetSmallRoom();
        MakeFrame();
        host->ClearLog();
    }

    // The operator's menu command on `node`, answering the prompts queued;
    // the tree is expanded first.
    void OnNode(const char* text, void (TfrmeDevUiInfo::*command)())
    {
        // This method hides the base one of the same name, which is not virtual, so the call below
        // has to name the base class or it would recurse.
        frame->tvDevUi->expandAll();
        AppDevFixture::OnNode(text, command);
    }
};

// The 307 request body for a new area under parent 1.
std::string AddBody(const std::string& gbkName, int parent = 1)
{
    // The members stand in the exact order the client writes them, as the whole body is compared
    // as text. The name is pasted in without JSON escaping, so pass only names that need none.
    // With parent 2 the body ends in "parent_area_id":2}.
    return "{\"area_id\":0,\"area_name\":\"" + gbkName +
        "\",\"area_x\":0,\"area_y\":0,\"file_path\":\"\",\"parent_area_id\":" + std::to_string(parent) + "}";
}

} // namespace

TEST_F(AreaEdit, AddUnderTheRootAppendsExpandsAndSelects)
{
    prompt.QueueInput(true, QStringLiteral("  二号机房 "));
    OnNode("总部", &TfrmeDevUiInfo::popAddAreaClick);
    ASSERT_EQ(prompt.Records().size(), 1u);
    const auto& query = prompt.Records()[0];
    EXPECT_EQ(query.kind, CScriptedPrompt::Kind::InputQuery);
    EXPECT_EQ(query.caption, QStringLiteral("区域名称"));
    EXPECT_EQ(query.text, QStringLiteral("请输入新区域的名称"));
    EXPECT_EQ(query.initial, QStringLiteral("新区域"));

    // Request 307 alone: the new node is built from the answer to the add, without reading the
    // area list (310) again.
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{307}));
    EXPECT_EQ(LastBody(307), AddBody(Gbk("二号机房")));
    EXPECT_EQ(Outline(), (QStringList{"总部", "  温湿度甲", "  一号机房", "    UPS乙", "  二号机房"}));
    QTreeWidgetItem* added = Node(QStringLiteral("二号机房"));
    ASSERT_NE(added, nullptr);
    // Picture 0 marks an area node, 1 a device node.
    EXPECT_EQ(NodeImageIndex(added), 0);
    auto* record = NodeArea(added);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->area_id, 3); // the id the host gave
    EXPECT_EQ(record->parent_area_id, 1);
    EXPECT_EQ(record->area_name, Gbk("二号机房"));
    EXPECT_EQ(frame->SelectedNode(), added);
    ForEachTreeNode(frame->tvDevUi, [](QTreeWidgetItem* node) {
        if (node->childCount() > 0) {
            EXPECT_TRUE(node->isExpanded()) << node->text(0).toStdString();
        }
    });
}

TEST_F(AreaEdit, AddingSelectsTheNewAreaAndEmptiesTheDeviceSide)
{
    UseTestViews();
    frame->tvDevUi->expandAll();
    Select(Node(QStringLiteral("UPS乙")));
    // The device has type 2, which the cached types map to dev_type 34, so the factory does make a
    // view for it; 33 or 0 would give none.
    ASSERT_NE(frame->DockedView(), nullptr);
    // The menu is asked for on the area: the area is now selected.
    prompt.QueueInput(true, QStringLiteral("机柜"));
    OnNode("一号机房", &TfrmeDevUiInfo::popAddAreaClick);
    EXPECT_EQ(frame->SelectedNode(), Node(QStringLiteral("机柜")));
    EXPECT_EQ(frame->DockedView(), nullptr);
    EXPECT_EQ(frame->lvProp->topLevelItemCount(), 0);
    // Not just undocked: the view has been destroyed.
    EXPECT_EQ(CTestView::alive, 0);
    EXPECT_EQ(LastBody(307), AddBody(Gbk("机柜"), 2));
}

TEST_F(AreaEdit, NameChecks)
{
    // Fifteen characters of two GBK bytes each make exactly 30 bytes, the longest name accepted.
    // One more ASCII letter gives 31 bytes and is refused, though that is only 16 characters.
    const QString fifteen = QStringLiteral("一二三四五六七八九十甲乙丙丁戊");
    // Length is measured in GBK bytes after trimming: the row with blanks on both sides has 19
    // characters typed but 30 bytes left. Trimming takes blanks and tabs but not the ideographic
    // space, which QString::trimmed() would remove. The same name is accepted twice under one
    // parent, so adding makes no check for duplicates.
    const SNameCase cases[] = {
        {"30 bytes", fifteen, {}, Gbk("一二三四五六七八九十甲乙丙丁戊")},
        {"30 ASCII", QString(30, QLatin1Char('a')), {}, std::string(30, 'a')},
        {"31 bytes", fifteen + QStringLiteral("x"), QStringLiteral("区域名称太长."), {}},
        {"32 bytes", fifteen + QStringLiteral("己"), QStringLiteral("区域名称太长."), {}},
        {"blanks only", QStringLiteral(" \t  "), QStringLiteral("区域名称不能为空."), {}},
        {"empty", QString(), QStringLiteral("区域名称不能为空."), {}},
        {"trimmed within 30",
         QStringLiteral("  ") + fifteen + QStringLiteral("  "),
         {},
         Gbk("一二三四五六七八九十甲乙丙丁戊")},
        {"ideographic space kept", QStringLiteral("\u3000机房"), {}, Gbk("\u3000机房")},
        {"a character GBK lacks",
         QStringLiteral("机房😀"),
         QStringLiteral("区域名称中的字符“😀”无法发送到主机，请修改。"),
         {}},
    };
    for (const SNameCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Prompt records pile up until cleared, and the check below expects the boxes of this case
        // alone. The areas added by earlier cases stay in the tree.
        prompt.Clear();
        prompt.QueueInput(true, c.typed);
        OnNode("总部", &TfrmeDevUiInfo::popAddAreaClick);
        ExpectSentOrRefused(c.message, 307);
        if (c.message.isEmpty()) {
            EXPECT_EQ(LastBody(307), AddBody(c.sent));
        }
    }
}

TEST_F(AreaEdit, CancelSendsNothing)
{
    prompt.QueueInput(false, QStringLiteral("x"));
    OnNode("总部", &TfrmeDevUiInfo::popAddAreaClick);
    prompt.QueueInput(false, QStringLiteral("x"));
    OnNode("一号机房", &TfrmeDevUiInfo::popModAreaClick);
    prompt.QueueResult(mrNo);
    OnNode("一号机房", &TfrmeDevUiInfo::popDelAreaClick); // has a child: refused before the question
    EXPECT_TRUE(host->Log().empty());
    EXPECT_EQ(Outline(), (QStringList{"总部", "  温湿度甲", "  一号机房", "    UPS乙"}));
}

TEST_F(AreaEdit, FailedAddShowsAWarning)
{
    host->Script(307, SReply::Error(1, 9, Gbk("区域已满")), 1);
    prompt.QueueInput(true, QStringLiteral("新区域"));
    OnNode("总部", &TfrmeDevUiInfo::popAddAreaClick);
    ASSERT_EQ(Boxes().size(), 1u);
    // The host's own error text, decoded from GBK, is what the operator reads.
    EXPECT_EQ(Boxes()[0], std::make_tuple(QStringLiteral("区域已满"), int(mtWarning), TMsgDlgButtons(mbOK)));
    EXPECT_EQ(Node(QStringLiteral("新区域")), nullptr);
}

TEST_F(AreaEdit, AnswerWithoutAnAreaIdAddsNothing)
{
    // The host reports success, but the answer has no area_id, so there is no id for a new node to
    // carry; the frame treats this as a failure.
    host->Script(307, SReply::Ok("{\"area_name\":\"x\",\"parent_area_id\":1}"), 1);
    prompt.QueueInput(true, QStringLiteral("新区域"));
    OnNode("总部", &TfrmeDevUiInfo::popAddAreaClick);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(std::get<1>(Boxes()[0]), int(mtWarning));
    EXPECT_EQ(Outline(), (QStringList{"总部", "  温湿度甲", "  一号机房", "    UPS乙"}));
}

TEST_F(AreaEdit, RenameChecksAndSends)
{
    struct Case {
        const char* name;
        QString typed;
        QString message; // empty: sent
    };
    {
        // An ASCII name is needed for the case that differs only in upper and lower case. The
        // frame is then rebuilt, as it would otherwise still show the old name.
        auto lock = host->Lock();
        Lists().areas[1].area_name = "Room A";
    }
    frame.reset();
    MakeFrame();
    // The accepted name must come last: after it the node is called "ROOM A" and the loop would no
    // longer find "Room A". The checks after the loop also read the prompt left by that last case.
    const Case cases[] = {
        {"the same name", QStringLiteral("Room A"), QStringLiteral("区域名称没有改变.")},
        {"the same name with blanks", QStringLiteral("  Room A \t"), QStringLiteral("区域名称没有改变.")},
        {"blanks only", QStringLiteral("   "), QStringLiteral("区域名称不能为空.")},
        {"31 bytes", QString(31, QLatin1Char('r')), QStringLiteral("区域名称太长.")},
        {"another case", QStringLiteral("ROOM A"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompt.Clear();
        prompt.QueueInput(true, c.typed);
        OnNode("Room A", &TfrmeDevUiInfo::popModAreaClick);
        ExpectSentOrRefused(c.message, 308);
    }
    ASSERT_EQ(prompt.Records().size(), 1u);
    EXPECT_EQ(prompt.Records()[0].caption, QStringLiteral("修改区域名称"));
    EXPECT_EQ(prompt.Records()[0].text, QStringLiteral("请输入的新区域名称"));
    EXPECT_EQ(prompt.Records()[0].initial, QStringLiteral("Room A"));
    // Every field of the node's record travels, with the new name.
    EXPECT_EQ(LastBody(308),
              "{\"area_id\":2,\"area_name\":\"ROOM A\",\"area_x\":0,\"area_y\":0,"
              "\"file_path\":\"\",\"parent_area_id\":1}");
    QTreeWidgetItem* node = Node(QStringLiteral("ROOM A"));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(NodeArea(node)->area_name, "ROOM A");
    EXPECT_EQ(frame->SelectedNode(), node);
}

TEST_F(AreaEdit, FailedRenameKeepsTheOldName)
{
    host->Script(308, SReply::Error(1, 5, Gbk("重名")), 1);
    prompt.QueueInput(true, QStringLiteral("二号"));
    OnNode("一号机房", &TfrmeDevUiInfo::popModAreaClick);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], std::make_tuple(QStringLiteral("重名"), int(mtWarning), TMsgDlgButtons(mbOK)));
    QTreeWidgetItem* node = Node(QStringLiteral("一号机房"));
    ASSERT_NE(node, nullptr);
    // The record must keep the old name as well as the node's text, since a later request is
    // written from the record.
    EXPECT_EQ(NodeArea(node)->area_name, Gbk("一号机房"));
    // The next prompt offers the old name again.
    prompt.Clear();
    prompt.QueueInput(false);
    OnNode("一号机房", &TfrmeDevUiInfo::popModAreaClick);
    EXPECT_EQ(prompt.Records()[0].initial, QStringLiteral("一号机房"));
}

TEST_F(AreaEdit, DeleteIsRefusedWhileTheAreaHasChildren)
{
    OnNode("一号机房", &TfrmeDevUiInfo::popDelAreaClick);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0],
              std::make_tuple(QStringLiteral("区域[一号机房]存在子区域或者设备，不允许删除."), int(mtInformation),
                              TMsgDlgButtons(mbOK)));
    EXPECT_TRUE(host->Log().empty());

    // Its last device goes first; then the area may go, after the question.
    prompt.Clear();
    prompt.QueueResult(mrYes);
    OnNode("UPS乙", &TfrmeDevUiInfo::popDelDevUiClick);
    ASSERT_EQ(Numbers(), (std::vector<int32_t>{304}));
    prompt.Clear();
    prompt.QueueResult(mrNo);
    OnNode("一号机房", &TfrmeDevUiInfo::popDelAreaClick);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(
        Boxes()[0],
        std::make_tuple(QStringLiteral("确定删除区域[一号机房]么"), int(mtConfirmation), TMsgDlgButtons(mbYes | mbNo)));
    // No is the default button, so a stray Enter deletes nothing.
    EXPECT_EQ(prompt.Records().back().defaultButton, mbNo);
    EXPECT_TRUE(host->Log().empty());

    prompt.QueueResult(mrYes);
    OnNode("一号机房", &TfrmeDevUiInfo::popDelAreaClick);
    // Guards the index below. Only the first request is pinned, as the deletion moves the
    // selection to another node and what that may send is left open.
    ASSERT_FALSE(Numbers().empty());
    EXPECT_EQ(Numbers()[0], 309);
    EXPECT_EQ(LastBody(309),
              "{\"area_id\":2,\"area_name\":\"" + Gbk("一号机房") +
                  "\",\"area_x\":0,\"area_y\":0,\"file_path\":\"\",\"parent_area_id\":1}");
    EXPECT_EQ(Outline(), (QStringList{"总部", "  温湿度甲"}));
    // The tree selected another node, and the frame shows it.
    QTreeWidgetItem* now = frame->SelectedNode();
    ASSERT_NE(now, nullptr);
    // The selection may land on the root or on the device; device 11 is the only one left, so its
    // id must then be shown.
    if (NodeImageIndex(now) == 1) {
        EXPECT_EQ(frame->ledUiDevId->text(), QStringLiteral("11"));
    }
}

TEST_F(AreaEdit, FailedDeleteKeepsTheNode)
{
    {
        // An area without children is needed here: the one in the small room holds a device and
        // would be refused before any request.
        auto lock = host->Lock();
        Lists().areas.push_back({3, Gbk("空区域"), 1});
    }
    frame.reset();
    MakeFrame();
    host->Script(309, SReply::Error(1, 6, Gbk("删除失败")), 1);
    prompt.QueueResult(mrYes);
    OnNode("空区域", &TfrmeDevUiInfo::popDelAreaClick);
    // The first box is the question answered with Yes, the second the host's error.
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[1], std::make_tuple(QStringLiteral("删除失败"), int(mtWarning), TMsgDlgButtons(mbOK)));
    ASSERT_NE(Node(QStringLiteral("空区域")), nullptr);
    EXPECT_NE(NodeArea(Node(QStringLiteral("空区域"))), nullptr);
}

TEST_F(AreaEdit, AreaCommandsIgnoreDeviceNodes)
{
    frame->tvDevUi->expandAll();
    Select(Node(QStringLiteral("温湿度甲")));
    // Emptied after the selection, so that anything sent for showing the device is not counted
    // against the commands.
    host->ClearLog();
    RunGuarded([&] { frame->popAddAreaClick(); });
    RunGuarded([&] { frame->popModAreaClick(); });
    RunGuarded([&] { frame->popDelAreaClick(); });
    // Adding a device needs an area node too, so it is ignored here like the three area commands.
    RunGuarded([&] { frame->popAddDevUiClick(); });
    EXPECT_TRUE(prompt.Records().empty());
    EXPECT_TRUE(host->Log().empty());
}
