// The module frame's module side: the tree, the settings panel and the
// module commands.
#include <QAction>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLayout>
#include <QScrollBar>
#include <QTest>
#include <stdexcept>

#include "HandlerGuard.h"
#include "HostTestSupport.h"
#include "LimitedEdit.h"
#include "ModalAction.h"
#include "ReportList.h"
#include "formSearchIntf.h"
#include "frameDevUi.h"
#include "frameIntf.h"

using FakeHost::SReply;

namespace {

// Runs the module frame against the fake host: SetUp logs a client in, and a test then calls
// Open() to build the frame on it. Tests that need other host tables change them, log in again and
// call Open() afterwards, because the frame is built on whatever client exists at that moment.
class FrameIntfTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // asked for here before Login() uses the host.
        if (HasFatalFailure())
            return;
        client = Login();
    }
    void Open() { frame = std::make_unique<TfrmeIntf>(nullptr, client.get()); }
    void TearDown() override
    {
        // The frame was given a raw pointer to the client, so it goes before the base class takes
        // the rest of the set-up down.
        frame.reset();
        HostTest::TearDown();
    }

    QTreeWidget* Tree() const { return frame->tvIntf; }
    QTreeWidgetItem* Root(int i) const { return Tree()->topLevelItem(i); }
    // Ports count from zero: Port(1, 2) is the third port of the second module, captioned COM3.
    QTreeWidgetItem* Port(int root, int port) const { return Root(root)->child(port); }
    void Select(QTreeWidgetItem* node) const { Tree()->setCurrentItem(node); }
    QStringList RootTexts() const
    {
        QStringList texts;
        for (int i = 0; i < Tree()->topLevelItemCount(); ++i)
            texts << Root(i)->text(0);
        return texts;
    }
    // Every root stands for the cached module at its position, found by id.
    void ExpectTreeMatchesCache() const
    {
        // The order matters here as well as the content: root i is compared with cache element i,
        // so an addition or deletion has to land at the same position in both.
        const Iot::ListResIntfDB& cache = client->GetIntfList();
        // Stops before the loop can index past the cache. A failed ASSERT leaves this helper but
        // not the test that called it.
        ASSERT_EQ(Tree()->topLevelItemCount(), static_cast<int>(cache.size()));
        for (int i = 0; i < Tree()->topLevelItemCount(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(TfrmeIntf::NodeIntfId(Root(i)), cache[i].intf_id);
            const Iot::SResIntfDB* record = frame->NodeModule(Root(i));
            ASSERT_NE(record, nullptr);
            // Compares addresses, not values: the node must lead to the cache's current element. A
            // pointer kept in the node from before the cache moved its records would fail here.
            EXPECT_EQ(record, &cache[i]);
            EXPECT_TRUE(Root(i)->text(0).startsWith(QStringLiteral("[%1] ").arg(cache[i].intf_addr)));
            // Type 3 is the one with ports, and it has four; a root of another type has no
            // children.
            EXPECT_EQ(Root(i)->childCount(), cache[i].intf_type == 3 ? 4 : 0);
        }
    }
    // Queues the search dialog's answer: the module that the operator picks.
    void PickModuleInSearch(int type, int address, int sn)
    {
        // Call this before the click that opens the dialog, since the click does not return until
        // the dialog closes. The values are captured by copy because the action runs after this
        // function has returned.
        ActOnNextModal(
            [type, address, sn](QWidget* widget) {
                auto* dialog = static_cast<TfrmSearchIntf*>(widget);
                // Starts from an empty record, so whatever the dialog's own search found is
                // dropped. The add request then carries intf_id 0 and an empty remark.
                dialog->Intf = Iot::SResIntfDB();
                dialog->Intf.SetIntfType(type);
                dialog->Intf.SetIntfAddr(address);
                dialog->Intf.SetIntfSn(sn);
                dialog->accept();
            },
            "TfrmSearchIntf");
    }

    std::unique_ptr<TfrmeIntf> frame;
};

} // namespace

TEST_F(FrameIntfTest, TreeShowsEveryCachedModuleAndSelectsTheLast)
{
    Open();
    // Opening costs one request, for the device list; the modules come from the list the client
    // already holds.
    EXPECT_EQ(Numbers(), std::vector<int32_t>{202});
    EXPECT_EQ(RootTexts(),
              (QStringList{QStringLiteral("[1] 内置IP模块"), QStringLiteral("[3] RS232/485模块"),
                           QStringLiteral("[5] AI/DI模块"), QStringLiteral("[6] 无端口模块"), QStringLiteral("[9] ")}));
    ASSERT_EQ(Root(1)->childCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Port(1, i)->text(0), QStringLiteral("COM%1").arg(i + 1));
    // With five modules the last root is index 4, and the panel below shows that module's address
    // 9 and serial number 1009.
    EXPECT_EQ(frame->RememberedNode(), Root(4));
    EXPECT_EQ(SelectedItem(Tree()), Root(4));
    EXPECT_EQ(frame->edIntfAddr->text(), QStringLiteral("9"));
    EXPECT_EQ(frame->edSN->text(), QStringLiteral("1009"));
    EXPECT_FALSE(frame->edSN->isEnabled());
    EXPECT_TRUE(frame->edSN->isReadOnly());
    // Five digits are enough for the highest address, 65534, but also let 65535 to 99999 be typed,
    // so the length limit does not replace the range check made on saving.
    EXPECT_EQ(frame->edIntfAddr->MaxLength(), 5);
    EXPECT_TRUE(frame->edIntfAddr->DigitsOnly());
    EXPECT_EQ(frame->edRemark->MaxLength(), 128);
    ExpectTreeMatchesCache();
    EXPECT_TRUE(prompt.Records().empty());
}

TEST_F(FrameIntfTest, TheChosenNodeIsInViewOnceShownAndChoosingDoesNotScrollAtOnce)
{
    {
        // More modules than the tree shows at once; every third one with ports.
        auto lock = host->Lock();
        host->Tables().intfs.clear();
        // Type 3 falls on i = 2, 5, 8 and so on. Root(1) is i = 2 and has ports; Root(59) is i =
        // 60, where 60 % 3 is 0, so it has none.
        for (int i = 1; i <= 60; ++i)
            host->Tables().intfs.push_back({i, i % 3 == 2 ? 3 : 4, i, 1000 + i, ""});
    }
    // The second login makes the client read the changed table; the one from SetUp still holds the
    // five default modules.
    client = Login();
    Open();
    frame->resize(946, 484);
    // An item inside a folded parent has no valid rectangle, and a row cut off at the edge is not
    // contained in the viewport, so this is true just for a fully visible row.
    auto inView = [this](QTreeWidgetItem* node) {
        const QRect rect = Tree()->visualItemRect(node);
        return rect.isValid() && Tree()->viewport()->rect().contains(rect);
    };
    QTreeWidgetItem* last = Root(59);
    EXPECT_EQ(Tree()->currentItem(), last);
    EXPECT_EQ(SelectedItem(Tree()), last);
    frame->show();
    // Scrolling is left to the event loop, so this waits while processing events instead of
    // checking once.
    QTRY_VERIFY(inView(last));
    EXPECT_EQ(Tree()->currentItem(), last);
    EXPECT_EQ(SelectedItem(Tree()), last);
    EXPECT_EQ(frame->RememberedNode(), last);

    // A port of a folded module far above: chosen at once, brought into
    // view (its module unfolded) when the event loop turns.
    QTreeWidgetItem* port = Port(1, 2);
    ASSERT_FALSE(Root(1)->isExpanded());
    // Nothing between here and the next QTRY_VERIFY may run the event loop; otherwise the delayed
    // scroll would happen early and the unchanged-position check would fail.
    const int scrolled = Tree()->verticalScrollBar()->value();
    SelectItem(Tree(), port);
    EXPECT_EQ(frame->RememberedNode(), port);
    EXPECT_EQ(SelectedItem(Tree()), port);
    EXPECT_FALSE(Root(1)->isExpanded());
    EXPECT_EQ(Tree()->verticalScrollBar()->value(), scrolled);
    QTRY_VERIFY(inView(port));
    EXPECT_TRUE(Root(1)->isExpanded());
    frame->hide();
}

TEST_F(FrameIntfTest, SerialModuleHidesTheDeviceListUntilAPortIsChosen)
{
    Open();
    Select(Root(1));
    // The frame has not been shown, so isVisible() would be false in any case; isHidden() reads
    // the group's own state.
    EXPECT_TRUE(frame->grpDev->isHidden());
    EXPECT_EQ(frame->edIntfAddr->text(), QStringLiteral("3"));
    EXPECT_EQ(frame->edSN->text(), QStringLiteral("1003"));

    Select(Port(1, 2));
    EXPECT_FALSE(frame->grpDev->isHidden());
    QStringList ids;
    for (const auto& row : RowTexts(frame->lvDev))
        ids << row[TfrmeIntf::colDevId];
    // These are the devices on the third port of module 2, not those of the whole module.
    EXPECT_EQ(ids, (QStringList{"22", "23", "24"}));
    // A port shows its module's settings.
    EXPECT_EQ(frame->edIntfAddr->text(), QStringLiteral("3"));

    Select(Root(0));
    EXPECT_EQ(frame->edIntfAddr->text(), QStringLiteral("1"));
    EXPECT_EQ(frame->edRemark->text(), QStringLiteral("机房"));
    // A module without ports lists its devices as soon as it is selected, with no port to choose
    // first.
    EXPECT_EQ(frame->lvDev->topLevelItemCount(), 1);
    EXPECT_TRUE(Numbers() == std::vector<int32_t>{202}); // no request for a selection
}

// The settings panel keeps its place at the top of the right pane whether
// or not the device list below it is shown.
TEST_F(FrameIntfTest, TheModulePanelStaysAtTheTop)
{
    Open();
    frame->resize(946, 484);
    frame->show();
    struct SCase {
        const char* name;
        QTreeWidgetItem* node;
        bool listShown;
    };
    // The order makes the list go hidden, shown, shown, hidden, shown, so the layout is checked
    // after changes in both directions. The nodes exist only once Open() has run.
    const SCase cases[] = {
        {"RS232/485 module", Root(1), false},
        {"its port", Port(1, 0), true},
        {"IP module", Root(0), true},
        {"RS232/485 module again", Root(1), false},
        {"module without ports", Root(3), true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Select(c.node);
        // Layout changes arrive as posted events. They are delivered first, then the outer layout
        // sizes pnRight, and then the inner one places the groups in it; in another order the
        // geometry read below could be stale.
        QCoreApplication::sendPostedEvents();
        frame->layout()->activate();
        frame->pnRight->layout()->activate();
        EXPECT_EQ(frame->grpDev->isVisible(), c.listShown);
        EXPECT_EQ(frame->grpIntfInfo->geometry(), QRect(0, 0, frame->pnRight->width(), 65));
        EXPECT_EQ(frame->pnRight->y(), 0);
        if (c.listShown) {
            EXPECT_EQ(frame->grpDev->y(), 65);
            // The list takes all the height under the 65 pixels of the settings panel, so no gap
            // is left at the bottom.
            EXPECT_EQ(frame->grpDev->height(), frame->pnRight->height() - 65);
        }
    }
    frame->hide();
}

TEST_F(FrameIntfTest, HostWithoutModules)
{
    {
        auto lock = host->Lock();
        host->Tables().intfs.clear();
    }
    client = Login();
    Open();
    EXPECT_EQ(Tree()->topLevelItemCount(), 0);
    EXPECT_EQ(frame->RememberedNode(), nullptr);
    EXPECT_EQ(frame->lvDev->topLevelItemCount(), 0);
    // With no node to hit, the popup handler must cope with a null item and leave adding as the
    // one enabled command.
    frame->tvIntfContextPopup(QPoint(5, 5));
    EXPECT_TRUE(frame->popAddIntf->isEnabled());
    EXPECT_FALSE(frame->popDelIntf->isEnabled());
    EXPECT_FALSE(frame->popSetTime->isEnabled());
    EXPECT_FALSE(frame->popBitRate->isEnabled());
}

TEST_F(FrameIntfTest, RightClickSelectsAndEnablesWhatFitsTheNode)
{
    Open();
    frame->resize(946, 484);
    frame->show();
    // The ports need to be unfolded to have a rectangle whose centre can be clicked.
    Tree()->expandItem(Root(1));
    QTRY_VERIFY(Tree()->visualItemRect(Port(1, 3)).isValid());

    struct SCase {
        const char* name;
        QTreeWidgetItem* node; // null: the empty area below the nodes
        bool del, time, rate;
    };
    // Deleting and setting the time belong to a module, the bit rate to a port. The serial module
    // comes just before the empty area, so it is still the remembered node when the last case
    // runs.
    const SCase cases[] = {
        {"module", Root(0), true, true, false},
        {"port", Port(1, 2), false, false, true},
        {"serial module", Root(1), true, true, false},
        {"empty area", nullptr, false, false, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The expanded tree has nine rows, five modules and four ports, which leaves the bottom of
        // the viewport free for the empty-area click.
        const QPoint pos =
            c.node ? Tree()->visualItemRect(c.node).center() : QPoint(10, Tree()->viewport()->height() - 3);
        QTreeWidgetItem* before = frame->RememberedNode();
        frame->tvIntfContextPopup(pos);
        EXPECT_TRUE(frame->popAddIntf->isEnabled());
        EXPECT_EQ(frame->popDelIntf->isEnabled(), c.del);
        EXPECT_EQ(frame->popSetTime->isEnabled(), c.time);
        EXPECT_EQ(frame->popBitRate->isEnabled(), c.rate);
        // A click on the empty area keeps the earlier selection, yet the node commands are
        // disabled: they follow what was clicked, not what is remembered.
        EXPECT_EQ(frame->RememberedNode(), c.node ? c.node : before);
    }
    frame->hide();
}

TEST_F(FrameIntfTest, ModuleAddressLimits)
{
    struct SCase {
        QString typed;
        bool sent;
        QString message;
        int type;
    };
    // 65534 is the highest address accepted and 65535 the first refused; zero is valid. The
    // refusals are information boxes from the handler's own check, while empty text fails in the
    // conversion and is reported as an error.
    const SCase cases[] = {
        {"65534", true, QStringLiteral("修改模块信息完成"), mtInformation},
        {"0", true, QStringLiteral("修改模块信息完成"), mtInformation},
        {"65535", false, QStringLiteral("模块地址不能超过65534"), mtInformation},
        {"99999", false, QStringLiteral("模块地址不能超过65534"), mtInformation},
        {"", false, QString(), mtError}, // no number: the conversion error
    };
    Open();
    Select(Root(0));
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Messages and requests are cleared for each case, so the counts below belong to this case
        // alone.
        prompt.Clear();
        host->ClearLog();
        frame->edIntfAddr->setText(c.typed);
        // RunGuarded turns an exception from the handler into a message box, which is how the
        // empty-text case gets its single record.
        RunGuarded([&] { frame->btnModClick(); });
        EXPECT_EQ(Count(107), c.sent ? 1 : 0);
        ASSERT_EQ(prompt.Records().size(), 1u);
        EXPECT_EQ(prompt.Records()[0].type, c.type);
        // The conversion error's wording is not pinned down; for that case the type and the number
        // of messages are enough.
        if (!c.message.isEmpty()) {
            EXPECT_EQ(prompt.Records()[0].text, c.message);
        }
        if (c.sent) {
            // The whole body is compared: the id, serial number, type and remark go along
            // unchanged with the new address, the remark in GBK bytes.
            EXPECT_EQ(LastBody(107),
                      "{\"intf_addr\":" + c.typed.toStdString() +
                          ",\"intf_id\":1,\"intf_sn\":1001,\"intf_type\":1,\"remark\":\"" + FakeHost::Gbk("机房") +
                          "\"}");
        }
    }
}

TEST_F(FrameIntfTest, ChangingAddressAndRemark)
{
    Open();
    // From a port: the change is its module's.
    Select(Port(1, 1));
    frame->edIntfAddr->setText("7");
    // Blanks and tabs around the remark are trimmed before sending; the cache must end up with the
    // trimmed text too.
    frame->edRemark->setText(QStringLiteral("  新备注\t "));
    RunGuarded([&] { frame->btnModClick(); });
    EXPECT_EQ(LastBody(107),
              "{\"intf_addr\":7,\"intf_id\":2,\"intf_sn\":1003,\"intf_type\":3,\"remark\":\"" +
                  FakeHost::Gbk("新备注") + "\"}");
    EXPECT_EQ(LastMessage(), QStringLiteral("修改模块信息完成"));
    EXPECT_EQ(Root(1)->text(0), QStringLiteral("[7] RS232/485模块"));
    // The cache is updated along with the caption. If just the node changed, the panel would show
    // the old address when the module is selected again.
    EXPECT_EQ(client->GetIntfList()[1].intf_addr, 7);
    EXPECT_EQ(client->GetIntfList()[1].remark, FakeHost::Gbk("新备注"));
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{202, 107})); // the device list is not asked again

    // Only the remark: the address goes unchanged and the node keeps its text.
    frame->edRemark->setText(QStringLiteral("B"));
    RunGuarded([&] { frame->btnModClick(); });
    EXPECT_EQ(LastBody(107), "{\"intf_addr\":7,\"intf_id\":2,\"intf_sn\":1003,\"intf_type\":3,\"remark\":\"B\"}");
    EXPECT_EQ(Root(1)->text(0), QStringLiteral("[7] RS232/485模块"));

    // A refusal changes nothing.
    host->Script(107, SReply::Error(1, 9, FakeHost::Gbk("地址冲突")), 1);
    frame->edIntfAddr->setText("8");
    RunGuarded([&] { frame->btnModClick(); });
    // The host's GBK text reaches the operator decoded, without a prefix of the frame's own.
    EXPECT_EQ(LastMessage(), QStringLiteral("地址冲突"));
    EXPECT_EQ(Root(1)->text(0), QStringLiteral("[7] RS232/485模块"));
    EXPECT_EQ(client->GetIntfList()[1].intf_addr, 7);
}

TEST_F(FrameIntfTest, AddingAndDeletingModulesKeepsTreeAndCacheTogether)
{
    Open();
    // Enough additions that the cache's records move in memory.
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        host->ClearLog();
        PickModuleInSearch(3, 20 + i, 5000 + i);
        frame->popAddIntfClick();
        // Zero means the queued answer was used, so the search dialog really opened.
        EXPECT_EQ(PendingModalActions(), 0);
        EXPECT_EQ(LastBody(104),
                  "{\"intf_addr\":" + std::to_string(20 + i) +
                      ",\"intf_id\":0,\"intf_sn\":" + std::to_string(5000 + i) + ",\"intf_type\":3,\"remark\":\"\"}");
        // An addition reads the device list again, once; the deletions below do not.
        EXPECT_EQ(Count(202), 1);
        ASSERT_EQ(Tree()->topLevelItemCount(), 6 + i);
        EXPECT_EQ(frame->RememberedNode(), Root(5 + i)); // the new module, last
        EXPECT_EQ(Root(5 + i)->text(0), QStringLiteral("[%1] RS232/485模块").arg(20 + i));
        EXPECT_EQ(TfrmeIntf::NodeIntfId(Root(5 + i)), 100 + i); // the id the host gave it
        ExpectTreeMatchesCache();
    }

    // Delete the first, a middle and the last module: no question asked.
    for (int index : {0, 4, 8}) {
        SCOPED_TRACE(index);
        prompt.Clear();
        host->ClearLog();
        // The id and the count are taken before the deletion, since the node is gone afterwards.
        const int id = TfrmeIntf::NodeIntfId(Root(index));
        const int count = Tree()->topLevelItemCount();
        Select(Root(index));
        frame->popDelIntfClick();
        // The comma after the id keeps a short id from matching the start of a longer one, such as
        // 1 in 100.
        EXPECT_NE(LastBody(108).find("\"intf_id\":" + std::to_string(id) + ","), std::string::npos);
        EXPECT_EQ(Numbers(), std::vector<int32_t>{108});
        EXPECT_EQ(prompt.MessageTexts(), QStringList{QStringLiteral("删除模块完成")});
        ASSERT_EQ(Tree()->topLevelItemCount(), count - 1);
        // One root fewer puts the last at count - 2: after the first deletion, 11 roots become 10
        // and index 9 is selected.
        EXPECT_EQ(frame->RememberedNode(), Root(count - 2));
        ExpectTreeMatchesCache();
    }

    // The settings still reach the module the node stands for.
    Select(Root(2));
    const int id = TfrmeIntf::NodeIntfId(Root(2));
    frame->edIntfAddr->setText("321");
    RunGuarded([&] { frame->btnModClick(); });
    EXPECT_NE(LastBody(107).find(",\"intf_id\":" + std::to_string(id) + ","), std::string::npos);
    EXPECT_NE(LastBody(107).find("{\"intf_addr\":321,"), std::string::npos);
    ExpectTreeMatchesCache();
}

// The module is stored and shown; that the device list could not be read
// afterwards is said with it, not as a bare failure.
TEST_F(FrameIntfTest, AFailedReloadAfterAnAddSaysTheAddSucceeded)
{
    Open();
    host->ClearLog();
    // Scripted after Open(), because opening sends a 202 too and would use up the failure.
    host->Script(202, SReply::Error(1, 5, FakeHost::Gbk("数据库忙")), 1);
    PickModuleInSearch(3, 20, 5000);
    frame->popAddIntfClick();
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{102, 104, 202})); // the search, the add, the reload
    EXPECT_EQ(prompt.MessageTexts(), QStringList{QStringLiteral("添加模块完成，但设备列表读取失败：数据库忙")});
    // The node must be there in spite of the failed reload, since the host has already stored the
    // module.
    ASSERT_EQ(Tree()->topLevelItemCount(), 6);
    EXPECT_EQ(Root(5)->text(0), QStringLiteral("[20] RS232/485模块"));
}

TEST_F(FrameIntfTest, FailedOrEmptyAddAnswerChangesNothing)
{
    struct SCase {
        const char* name;
        SReply reply;
        bool textGiven;
    };
    // The second answer reports success but carries no module, so there is no id to build a node
    // from. It has to be treated as a failure, with a message that starts with <IOT>.
    const SCase cases[] = {
        {"refused", SReply::Error(1, 4, FakeHost::Gbk("模块已存在")), true},
        {"success without the module", SReply::Ok(), false},
    };
    Open();
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        prompt.Clear();
        host->ClearLog();
        host->Script(104, c.reply, 1);
        QTreeWidgetItem* selected = frame->RememberedNode();
        PickModuleInSearch(3, 40, 4040);
        frame->popAddIntfClick();
        EXPECT_EQ(Count(104), 1);
        // The reload follows a successful addition only; a failed one stops before it.
        EXPECT_EQ(Count(202), 0);
        ASSERT_FALSE(prompt.MessageTexts().isEmpty());
        const QString text = prompt.MessageTexts().last();
        if (c.textGiven)
            EXPECT_EQ(text, QStringLiteral("模块已存在"));
        else
            EXPECT_TRUE(text.startsWith(QStringLiteral("<IOT>"))) << text.toStdString();
        EXPECT_EQ(client->GetIntfList().size(), 5u);
        // The selection stays on the node that was chosen before the attempt.
        EXPECT_EQ(frame->RememberedNode(), selected);
        ExpectTreeMatchesCache();
    }
}

namespace {

// A prompt whose first message box fails, as any fault on a handler's path.
class CFailingOncePrompt : public CScriptedPrompt {
public:
    int MessageBox(const QString& caption, const QString& text, TMsgDlgType type, TMsgDlgButtons buttons,
                   TMsgDlgButtons defaultButton) override
    {
        // The flag is set before the throw, so the next box, the one reporting this very fault,
        // goes through and is recorded.
        if (!failed) {
            failed = true;
            throw std::runtime_error("提示失败");
        }
        return CScriptedPrompt::MessageBox(caption, text, type, buttons, defaultButton);
    }

private:
    bool failed = false;
};

// The frame's own rows and nodes keep their records and refuse to pass for
// the area tree's nodes (they once shared its item numbers).
TEST_F(FrameIntfTest, ItsRowsAndNodesAreNoAreaTreeNodes)
{
    Open();
    QTreeWidgetItem* serial = nullptr;
    // Looks for the first module that has ports instead of relying on its position in the default
    // tables.
    for (int i = 0; i < Tree()->topLevelItemCount() && serial == nullptr; ++i) {
        if (Root(i)->childCount() > 0)
            serial = Root(i);
    }
    ASSERT_NE(serial, nullptr);
    QTreeWidgetItem* port = serial->child(2);
    Select(port);
    // An empty list would give a null row, which the checks below could not use.
    ASSERT_GT(frame->lvDev->topLevelItemCount(), 0);
    QTreeWidgetItem* row = frame->lvDev->topLevelItem(0);

    const Iot::SResDevDB* dev = frame->RowDev(row);
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(row->text(TfrmeIntf::colDevId), QString::number(dev->dev_id));
    EXPECT_NE(frame->NodeModule(port), nullptr);
    for (QTreeWidgetItem* item : {row, serial, port}) {
        // NodeArea and NodeUiDev are given items of a foreign kind and must answer null, not read
        // the item's data as one of their own records.
        EXPECT_EQ(NodeArea(item), nullptr);
        EXPECT_EQ(NodeUiDev(item), nullptr);
    }
    // The same holds the other way round: a tree node is not taken for a device row.
    EXPECT_EQ(frame->RowDev(serial), nullptr);
}

} // namespace

TEST_F(FrameIntfTest, AFaultOnTheAddModulePathIsShownAndStopsIt)
{
    Open();
    host->ClearLog();
    // The search fails, and telling so fails too.
    host->Script(102, SReply::Error(1, 5, FakeHost::Gbk("搜索失败")), 1);
    CFailingOncePrompt failing;
    // Declared after the prompt it installs, so it is destroyed first and the failing prompt is no
    // longer in use when it goes.
    CScopedPrompt use(failing);
    // Triggers the action instead of calling popAddIntfClick(), so the fault passes through the
    // action's connection, where it must be caught and shown.
    frame->popAddIntf->trigger();
    // The first box threw before it was recorded. The one record is therefore the second box,
    // carrying the exception's text and not the search failure's.
    ASSERT_EQ(failing.Records().size(), 1u);
    EXPECT_EQ(failing.Records()[0].type, mtError);
    EXPECT_EQ(failing.Records()[0].text, QStringLiteral("提示失败"));
    EXPECT_EQ(Count(102), 1);
    EXPECT_EQ(Count(104), 0);
    EXPECT_EQ(client->GetIntfList().size(), 5u);
}

TEST_F(FrameIntfTest, CancelledSearchSendsNothing)
{
    Open();
    host->ClearLog();
    // Closes the dialog as its cancel button would; the handler must then neither send the
    // addition nor touch the cache.
    ActOnNextModal([](QWidget* widget) { static_cast<QDialog*>(widget)->reject(); }, "TfrmSearchIntf");
    frame->popAddIntfClick();
    EXPECT_EQ(Count(104), 0);
    EXPECT_EQ(client->GetIntfList().size(), 5u);
}

// A host with as many modules as the client reads gets none more from it.
TEST_F(FrameIntfTest, AnAddAtTheListCapIsRefusedBeforeTheSearch)
{
    // The answer made before the client asks: a text this large made on
    // the host's side could outlast the client's wait for the first byte.
    std::vector<std::string> rows;
    // The loop ends on the number of rows, not on the id. Addresses wrap at 256 and so repeat, for
    // example 1000 % 256 = 232; the ids stay distinct.
    for (int id = 1000; rows.size() < Iot::kMaxListElements; ++id)
        rows.push_back(FakeHost::IntfRowJson({id, 1, id % 256, id, ""}));
    // Has to be scripted before Login(), which is when the client reads the module list.
    host->Script(103, SReply::Ok(FakeHost::JsonArray(rows)));
    client = Login();
    Open();
    ASSERT_EQ(Tree()->topLevelItemCount(), static_cast<int>(Iot::kMaxListElements));
    host->ClearLog();
    prompt.Clear();
    bool opened = false;
    // Queued although no dialog is expected: should one open, it is closed and the flag fails the
    // test, instead of the test waiting in it forever.
    ActOnNextModal(
        [&opened](QWidget* widget) {
            opened = true;
            static_cast<QDialog*>(widget)->reject();
        },
        "TfrmSearchIntf");
    frame->popAddIntfClick();
    // Drops the unused action so that it does not stay pending after this test.
    CancelModalActions();
    EXPECT_FALSE(opened);
    EXPECT_EQ(Count(104), 0);
    EXPECT_EQ(prompt.MessageTexts(), QStringList{QStringLiteral("模块个数已达上限100000，不能再添加.")});
}

TEST_F(FrameIntfTest, DeleteActsOnlyOnAModuleNode)
{
    Open();
    host->ClearLog();
    // A port has a module behind it, but neither deleting nor setting the time may act on that
    // module from here: no request and no message.
    Select(Port(1, 0));
    frame->popDelIntfClick();
    frame->popSetTimeClick();
    EXPECT_TRUE(Numbers().empty());
    EXPECT_TRUE(prompt.Records().empty());

    host->Script(108, SReply::Error(1, 3, "busy"), 1);
    Select(Root(1));
    frame->popDelIntfClick();
    EXPECT_EQ(LastMessage(), QStringLiteral("busy"));
    // The node is removed only after the host agrees, so a refusal leaves all five modules in
    // place.
    EXPECT_EQ(Tree()->topLevelItemCount(), 5);
    ExpectTreeMatchesCache();
}

TEST_F(FrameIntfTest, BitRateDialogGetsThePortIndex)
{
    Open();
    host->ClearLog();
    Select(Port(1, 2)); // COM3
    bool opened = false;
    ActOnNextModal(
        [&opened](QWidget* widget) {
            opened = true;
            static_cast<QDialog*>(widget)->reject();
        },
        "TfrmBitRate");
    frame->popBitRateClick();
    EXPECT_TRUE(opened);
    // The dialog asks for the rate of its port when it is shown.
    EXPECT_NE(LastBody(112).find("\"port\":2"), std::string::npos) << LastBody(112);
    EXPECT_NE(LastBody(112).find("\"intf_id\":2,"), std::string::npos) << LastBody(112);

    // The port is the node's own, not read back from its caption.
    Port(1, 2)->setText(0, QStringLiteral("端口"));
    // Without clearing, LastBody(112) could still return the first dialog's request and hide a
    // missing second one.
    host->ClearLog();
    opened = false;
    ActOnNextModal(
        [&opened](QWidget* widget) {
            opened = true;
            static_cast<QDialog*>(widget)->reject();
        },
        "TfrmBitRate");
    frame->popBitRateClick();
    EXPECT_TRUE(opened);
    EXPECT_NE(LastBody(112).find("\"port\":2"), std::string::npos) << LastBody(112);

    // On a module node nothing opens.
    host->ClearLog();
    Select(Root(1));
    // No dialog answer is queued here, and the empty log shows that no rate was asked for.
    frame->popBitRateClick();
    EXPECT_TRUE(Numbers().empty());
}

TEST_F(FrameIntfTest, ClockDialogOpensForAModule)
{
    Open();
    Select(Root(0));
    bool opened = false;
    // The test covers the opening of the dialog for a module node; it is rejected at once, so no
    // time is set through it.
    ActOnNextModal(
        [&opened](QWidget* widget) {
            opened = true;
            static_cast<QDialog*>(widget)->reject();
        },
        "TfrmIntfTime");
    frame->popSetTimeClick();
    EXPECT_TRUE(opened);
}
