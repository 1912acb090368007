// The frame as a whole: its layout, the requests of its construction, the
// area tree and the tree's context menu.
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

#include <string>
#include <vector>

#include "AppDevFixture.h"
#include "LimitedEdit.h"
#include "frameLink.h"

using FakeHost::SReply;

namespace {

// Adds nothing to AppDevFixture; it only gives these tests their own suite name. They share one
// order: the host's tables and scripted replies are set first and MakeFrame comes after, because
// the frame sends its read requests while it is being constructed.
class FrameTree : public AppDevFixture { };

} // namespace

TEST_F(FrameTree, LayoutCaptionsAndColumns)
{
    MakeFrame();
    EXPECT_EQ(frame->GroupBox1->title(), QStringLiteral("区域设备"));
    EXPECT_EQ(frame->GroupBox1->width(), 200);
    ASSERT_EQ(frame->pageMain->count(), 3);
    EXPECT_EQ(frame->pageMain->tabText(0), QStringLiteral("属性列表"));
    EXPECT_EQ(frame->pageMain->tabText(1), QStringLiteral("设备信息"));
    EXPECT_EQ(frame->pageMain->tabText(2), QStringLiteral("联动策略"));
    EXPECT_EQ(frame->pageMain->currentWidget(), frame->sheetProp);
    EXPECT_EQ(frame->grpProp->title(), QStringLiteral("应用设备信息"));
    EXPECT_EQ(frame->grpProp->height(), 57);
    EXPECT_EQ(frame->grpUiDevInfo->title(), QStringLiteral("属性信息"));
    EXPECT_EQ(frame->lvProp->height(), 346);
    EXPECT_EQ(frame->btnRead->text(), QStringLiteral("读取"));
    // An auto-default button in a dialog can be pressed by Enter, so the flag has to be off for
    // Enter not to start a read.
    EXPECT_FALSE(frame->btnRead->autoDefault());
    EXPECT_EQ(frame->ledUiDevId->EditLabel()->text(), QStringLiteral("应用设备编号："));
    EXPECT_EQ(frame->ledUiDevType->EditLabel()->text(), QStringLiteral("应用设备类型："));
    EXPECT_EQ(frame->ledDevId->EditLabel()->text(), QStringLiteral("原始设备编号："));
    EXPECT_TRUE(frame->ledUiDevId->isReadOnly() && frame->ledUiDevType->isReadOnly() && frame->ledDevId->isReadOnly());
    EXPECT_EQ(frame->frmeLink1->parentWidget(), frame->sheetLink);

    const QStringList columns = {"属性ID",     "属性名称", "属性类型", "属性值",   "告警状态",       "告警条件",
                                 "告警条件值", "预警时间", "发送次数", "发送间隔", "自定义告警内容", "显示级别"};
    // Minimum widths in column order, so a wider column passes too. The -1 at index 4 (告警状态) marks
    // the column that takes the spare room: its width depends on the view, so the loop checks
    // StretchColumn() for it instead.
    const int widths[] = {50, 60, 60, 50, -1, 60, 72, 60, 60, 60, 100, 60};
    // Asserted, not just expected, because the loop below indexes both 12-entry lists and the
    // header by the same number.
    ASSERT_EQ(frame->lvProp->columnCount(), 12);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(frame->lvProp->headerItem()->text(i), columns[i]);
        if (widths[i] > 0) {
            EXPECT_GE(frame->lvProp->columnWidth(i), widths[i]) << i;
        } else {
            EXPECT_EQ(frame->lvProp->StretchColumn(), i);
        }
    }

    // Captions are gathered in menu order and compared as a whole list, so a moved, missing or
    // extra item fails as well as a renamed one.
    QStringList items;
    for (QAction* action : frame->PopupMenu1->actions())
        items << action->text();
    EXPECT_EQ(items,
              (QStringList{"增加子区域", "修改区域名称", "删除区域", "添加应用设备", "修改设备名称", "删除应用设备",
                           "设备安装信息", "DI含义", "AI转换", "布撤防"}));
    items.clear();
    for (QAction* action : frame->PopupMenu2->actions())
        items << action->text();
    EXPECT_EQ(items, (QStringList{"修改属性配置", "修改告警条件", "修改显示级别"}));
}

TEST_F(FrameTree, ConstructionReadsDevicesThenAreas)
{
    SetSmallRoom();
    MakeFrame();
    // 305 is the device read and 310 the area read. The vector comparison fixes their order and
    // also rules out a third request.
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{305, 310}));
    for (const FakeHost::SRequest& request : host->Log(FakeHost::kRequestPort)) {
        EXPECT_EQ(request.length, 0);
        EXPECT_TRUE(request.body.empty());
    }
    EXPECT_TRUE(prompt.Records().empty());
    // Building the tree must not select a node by itself.
    EXPECT_EQ(frame->SelectedNode(), nullptr);
    EXPECT_EQ(frame->UiDevs.size(), 2u);
}

TEST_F(FrameTree, TreeBuildTable)
{
    using Areas = std::vector<FakeHost::SAreaRow>;
    using Devices = std::vector<FakeHost::SUiDevRow>;
    // Each case is a pair of host tables and the tree they must give. Outline lines are indented
    // by two spaces for each level below the root.
    struct Case {
        const char* name;
        Areas areas;
        Devices devices;
        QStringList outline;
        // One entry for each expected root, so its size is also the expected number of top-level
        // nodes.
        std::vector<bool> expandedRoots;
    };
    // An area row is id, name, parent id, with -1 for a root; a device's fourth value is its area.
    // In the first case devices 11 and 13 sit in area 1 and so come before child area 3; 14 comes
    // before area 4 inside 3, and 12 ends up under 4. In the cycle case the second rows for ids 1
    // and 2 add no node, while 8, 9 and 5 never lead back to a root, so only root, child and the
    // device in area 2 remain.
    const Case cases[] = {
        {"devices before child areas, in list order",
         {{1, Gbk("大楼"), -1}, {3, Gbk("机房"), 1}, {4, Gbk("机柜"), 3}},
         {{11, 1, Gbk("甲"), 1, 0}, {12, 2, "UPS", 4, 0}, {13, 1, Gbk("乙"), 1, 0}, {14, 1, Gbk("丙"), 3, 0}},
         {"大楼", "  甲", "  乙", "  机房", "    丙", "    机柜", "      UPS"},
         {true}},
        {"two roots: only the first expanded",
         {{1, "A", -1}, {2, "B", -1}, {3, "A1", 1}},
         {{11, 1, "b-dev", 2, 0}},
         {"A", "  A1", "B", "  b-dev"},
         {true, false}},
        {"orphans are hidden",
         {{1, "root", -1}, {6, "orphan", 99}, {7, "under orphan", 6}},
         {{11, 1, "lost", 6}, {12, 1, "nowhere", 55}, {13, 1, "kept", 1}},
         {"root", "  kept"},
         {true}},
        {"a cycle and a repeated id end",
         {{1, "root", -1},
          {2, "child", 1},
          {1, "again", 2},
          {8, "cycle a", 9},
          {9, "cycle b", 8},
          {5, "self", 5},
          {2, "twice", 1}},
         {{11, 1, "d", 2}},
         {"root", "  child", "    d"},
         {true}},
        {"no root: empty tree", {{1, "a", 2}, {2, "b", 1}}, {{11, 1, "d", 1}}, {}, {}},
        {"no areas", {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetTables(c.areas, c.devices);
        MakeFrame();
        EXPECT_EQ(Outline(), c.outline);
        // Asserted because topLevelItem returns null past the end and the next loop dereferences
        // it.
        ASSERT_EQ(frame->tvDevUi->topLevelItemCount(), static_cast<int>(c.expandedRoots.size()));
        for (size_t i = 0; i < c.expandedRoots.size(); ++i)
            EXPECT_EQ(frame->tvDevUi->topLevelItem(static_cast<int>(i))->isExpanded(), c.expandedRoots[i]);
        // Only the first root opens; the areas beneath stay closed.
        ForEachTreeNode(frame->tvDevUi, [&](QTreeWidgetItem* node) {
            // Roots are skipped here, since the loop above has already compared them with
            // expandedRoots.
            if (node->parent() != nullptr) {
                EXPECT_FALSE(node->isExpanded()) << node->text(0).toStdString();
            }
        });
        EXPECT_TRUE(prompt.Records().empty());
        // Drops this case's frame before the next case replaces the host's tables.
        frame.reset();
    }
}

TEST_F(FrameTree, NodesOwnCopiesOfTheirRecords)
{
    {
        // The host's lists are changed under its lock. The inner braces release it before
        // MakeFrame, so it is not held while the frame makes its requests.
        auto lock = host->Lock();
        Lists().areas = {{1, Gbk("总部"), -1, "map.png", 1.5f, 2.5f}};
        FakeHost::SUiDevRow device{11, 2, Gbk("UPS甲"), 1, 101};
        device.place_type = 1;
        device.place_begin_time = "08:00:00";
        device.place_week_day = "1,2,";
        device.remark = Gbk("备注");
        Lists().uiDevs = {device};
    }
    MakeFrame();
    QTreeWidgetItem* area = frame->tvDevUi->topLevelItem(0);
    ASSERT_NE(area, nullptr);
    // Image 0 stands for an area and image 1, checked below, for a device.
    EXPECT_EQ(NodeImageIndex(area), 0);
    auto* areaRecord = NodeArea(area);
    ASSERT_NE(areaRecord, nullptr);
    EXPECT_EQ(areaRecord->area_id, 1);
    EXPECT_EQ(areaRecord->parent_area_id, -1);
    EXPECT_EQ(areaRecord->file_path, "map.png");
    EXPECT_FLOAT_EQ(areaRecord->area_y, 2.5f);

    QTreeWidgetItem* device = area->child(0);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(NodeImageIndex(device), 1);
    auto* record = NodeUiDev(device);
    ASSERT_NE(record, nullptr);
    EXPECT_NE(record, &frame->UiDevs[0]); // a copy of its own
    // Comparing the JSON text covers the fields it writes in one go, so the copy is checked beyond
    // the few fields named below.
    EXPECT_EQ(record->ToJsonString(false), frame->UiDevs[0].ToJsonString(false));
    // The host's row holds the time as the text "08:00:00"; the record holds it split into parts,
    // so the hour is the number 8.
    EXPECT_EQ(record->place_begin_time.hour, 8);
    // The record keeps its text in GBK, as the host sent it, while the node's caption on the next
    // line is already converted to Unicode.
    EXPECT_EQ(record->remark, Gbk("备注"));
    EXPECT_EQ(device->text(0), QStringLiteral("UPS甲"));
}

TEST_F(FrameTree, FailedReadsAreShown)
{
    // The number of the request that fails, the host's error text, and the requests expected in
    // the log by the end of construction.
    struct Case {
        int failing;
        const char* text;
        std::vector<int32_t> sent;
    };
    // Either failed read leaves no tree at all (without the devices, areas
    // that hold some would look empty and could be deleted); after a failed
    // device read the areas are not asked for.
    const Case cases[] = {
        {305, "设备读取失败", {305}},
        {310, "区域读取失败", {305, 310}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        SetSmallRoom();
        // Boxes and requests pile up over the loop, so both records are emptied before each case;
        // otherwise the second case would count the first one's box and requests.
        prompt.Clear();
        host->ClearLog();
        host->Script(c.failing, SReply::Error(1, 7, Gbk(c.text)), 1);
        MakeFrame();
        EXPECT_EQ(Numbers(), c.sent);
        EXPECT_EQ(Outline(), QStringList());
        // With no nodes there is only empty space to click, and that opens no menu.
        EXPECT_FALSE(RightClick(nullptr));
        ASSERT_EQ(Boxes().size(), 1u);
        // The host's own error text is shown unchanged apart from the conversion from GBK, in an
        // information box with just an OK button, although its caption says error.
        EXPECT_EQ(Boxes()[0], std::make_tuple(QString::fromUtf8(c.text), int(mtInformation), TMsgDlgButtons(mbOK)));
        EXPECT_EQ(prompt.Records()[0].caption, QStringLiteral("错误"));
        EXPECT_EQ(frame->pageMain->currentWidget(), frame->sheetProp);

        // The linkage frame has the client all the same: a device given to
        // it has its properties read.
        Iot::SResDevUiDB device;
        device.ui_dev_id = 11;
        // Clears the construction's requests so that the log below holds only what SetUiDev sends.
        host->ClearLog();
        frame->frmeLink1->SetUiDev(&device);
        EXPECT_EQ(Numbers(), (std::vector<int32_t>{306}));
        // The device is a local of this loop body, so it is taken back from the linkage frame
        // while it still exists and before the frame is destroyed.
        frame->frmeLink1->SetUiDev(nullptr);
        frame.reset();
    }
}

TEST_F(FrameTree, TransportFailureOfTheDeviceReadIsShown)
{
    SetSmallRoom();
    // Here the connection is closed instead of an error reply being sent, so there is no text from
    // the host to show.
    host->Script(305, SReply::CloseAfter(0, SReply::Ok()), 1);
    MakeFrame();
    ASSERT_EQ(Boxes().size(), 1u);
    // Only the prefix is compared, as the message does not come from a scripted reply.
    EXPECT_TRUE(std::get<0>(Boxes()[0]).startsWith(QStringLiteral("<IOT>")));
    EXPECT_EQ(Outline(), QStringList());
}

TEST_F(FrameTree, ContextMenuByNodeKind)
{
    SetSmallRoom();
    MakeFrame();
    // Areas below the root start closed, and a node inside a closed one has no row on screen to
    // click.
    frame->tvDevUi->expandAll();
    struct Case {
        const char* node; // null: empty space
        bool opens;
        QStringList enabled;
    };
    // The root 总部 can take new areas and devices but cannot be renamed or deleted; the area below
    // it can. Both devices get the same six items, none of which applies to areas.
    const Case cases[] = {
        {"总部", true, {"增加子区域", "添加应用设备"}},
        {"一号机房", true, {"增加子区域", "修改区域名称", "删除区域", "添加应用设备"}},
        {"温湿度甲", true, {"修改设备名称", "删除应用设备", "设备安装信息", "DI含义", "AI转换", "布撤防"}},
        {"UPS乙", true, {"修改设备名称", "删除应用设备", "设备安装信息", "DI含义", "AI转换", "布撤防"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        QTreeWidgetItem* node = Node(QString::fromUtf8(c.node));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(RightClick(node), c.opens);
        EXPECT_EQ(EnabledItems(), c.enabled);
        // A right click also makes the clicked node the selected one, so the menu's commands act
        // on it.
        EXPECT_EQ(frame->SelectedNode(), node);
    }

    // Empty space: no menu, the selection stays where it was.
    QTreeWidgetItem* before = frame->SelectedNode();
    // Taken from the last case, a device. The click on empty space must leave the items' states
    // alone as well as the selection.
    const QStringList enabledBefore = EnabledItems();
    EXPECT_FALSE(RightClick(nullptr));
    EXPECT_EQ(frame->SelectedNode(), before);
    EXPECT_EQ(EnabledItems(), enabledBefore);
}

// The Menu key opens the menu of the current node, at the node, as a right
// click on it does (the other lists of the program open theirs too); a node
// scrolled out of view is brought into view first.
TEST_F(FrameTree, TheMenuKeyOpensTheCurrentNodesMenu)
{
    // A room taller than the tree: "总部" holds 40 areas, the last one
    // "UPS乙".
    std::vector<FakeHost::SAreaRow> areas = {{1, Gbk("总部"), -1}, {2, Gbk("一号机房"), 1}};
    // Ids 3 to 41 give 39 areas, which with area 2 makes the 40. Area 41 holds UPS乙, so that
    // device is the bottom row and 总部 the top one, the two ends the scrolling cases need.
    for (int id = 3; id < 42; ++id)
        areas.push_back({id, Gbk("区域" + std::to_string(id)), 1});
    SetTables(areas, {{11, 1, Gbk("温湿度甲"), 1, 101}, {12, 41, Gbk("UPS乙"), 2, 102}});
    MakeFrame();
    QTreeWidget* tree = frame->tvDevUi;
    tree->expandAll();
    frame->show();
    // Row positions, focus and the menu's place on screen mean little until the window is really
    // shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    tree->setFocus();
    // The key as the platform hands it on: a context-menu event from the
    // keyboard to the focus widget, at its input cursor (the current node's
    // place, in view or not).
    auto pressMenuKey = [&] {
        const QPoint pos = tree->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        QContextMenuEvent keyboard(QContextMenuEvent::Keyboard, pos, tree->mapToGlobal(pos));
        QApplication::sendEvent(tree, &keyboard);
        // Visibility and position are read while the menu is still up. Hiding it afterwards
        // matters for the next case, where a menu left open would pass as newly opened.
        const bool opened = frame->PopupMenu1->isVisible();
        const QPoint at = frame->PopupMenu1->pos();
        frame->PopupMenu1->hide();
        return std::make_pair(opened, at);
    };

    const struct {
        const char* name;
        bool scrolledAway; // the list scrolled to its other end first
        QStringList enabled;
    } cases[] = {
        {"总部", false, {"增加子区域", "添加应用设备"}},
        {"一号机房", false, {"增加子区域", "修改区域名称", "删除区域", "添加应用设备"}},
        {"温湿度甲", false, {"修改设备名称", "删除应用设备", "设备安装信息", "DI含义", "AI转换", "布撤防"}},
        {"UPS乙", false, {"修改设备名称", "删除应用设备", "设备安装信息", "DI含义", "AI转换", "布撤防"}},
        {"总部", true, {"增加子区域", "添加应用设备"}},
        {"UPS乙", true, {"修改设备名称", "删除应用设备", "设备安装信息", "DI含义", "AI转换", "布撤防"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.scrolledAway ? ", scrolled out of view" : ""));
        QTreeWidgetItem* node = Node(QString::fromUtf8(c.name));
        ASSERT_NE(node, nullptr);
        tree->setCurrentItem(node);
        tree->scrollToItem(node);
        // Lets pending layout and scrolling finish, so that the scroll bar and row positions read
        // next are current.
        QApplication::processEvents();
        if (c.scrolledAway) {
            QScrollBar* bar = tree->verticalScrollBar();
            // Jumps to the end away from the node. For 总部 the bar is at its minimum and goes to
            // the maximum; for UPS乙 it is at the bottom, not the minimum, and goes to the minimum.
            bar->setValue(bar->value() == bar->minimum() ? bar->maximum() : bar->minimum());
            QApplication::processEvents();
            // Proves the setup: if the row were still partly visible, the case would pass without
            // any scrolling by the menu key.
            ASSERT_FALSE(tree->viewport()->rect().intersects(tree->visualItemRect(node)));
        }
        const auto [opened, at] = pressMenuKey();
        EXPECT_TRUE(opened);
        EXPECT_EQ(EnabledItems(), c.enabled);
        EXPECT_EQ(frame->SelectedNode(), node);
        // At the node's row, which is in view.
        const QRect row = tree->visualItemRect(node);
        // The row's rectangle is read after the key press, so its centre lies inside the viewport
        // only if the node was scrolled back into view.
        EXPECT_TRUE(tree->viewport()->rect().contains(row.center()));
        const QPoint rowTop = tree->viewport()->mapToGlobal(row.topLeft());
        // Both values are screen coordinates. The menu's top edge may lie anywhere from the row's
        // top to its bottom; the horizontal place is left open.
        EXPECT_GE(at.y(), rowTop.y());
        EXPECT_LE(at.y(), rowTop.y() + row.height());
    }
}

TEST_F(FrameTree, ContextMenuOnAnEmptyTreeNeverOpens)
{
    // No tables are set, so the tree is built without a single node.
    MakeFrame();
    EXPECT_FALSE(RightClick(nullptr));
    // Nor from the keyboard: no node is current.
    frame->tvDevUi->setFocus();
    // With no current node there is no row to take a position from, so a fixed point inside the
    // tree is used.
    QContextMenuEvent keyboard(QContextMenuEvent::Keyboard, QPoint(5, 5), frame->tvDevUi->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(frame->tvDevUi, &keyboard);
    EXPECT_FALSE(frame->PopupMenu1->isVisible());
    // Starts as false so that a true afterwards can only come from the handler, which claims the
    // event on an empty tree even though it opens nothing.
    bool handled = false;
    frame->tvDevUiContextPopup(frame->tvDevUi, QPoint(5, 5), handled);
    EXPECT_TRUE(handled);
    // Another sender than the tree: nothing at all.
    handled = false;
    frame->tvDevUiContextPopup(frame->btnRead, QPoint(5, 5), handled);
    EXPECT_FALSE(handled);
}
