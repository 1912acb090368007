// The selected node: the property list (request 306), the identity edits,
// the linkage frame's device, the docked live view, and "读取" (314).
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

#include "AppDevFixture.h"
#include "LimitedEdit.h"
#include "frameLink.h"

using FakeHost::SReply;

namespace {

// Puts two properties of device 11 into the fake host's lists. The frame is not made here: each
// test calls MakeFrame() itself, after it has chosen the kind of views or changed the lists.
class Selection : public AppDevFixture {
protected:
    void SetUp() override
    {
        AppDevFixture::SetUp();
        if (HasFatalFailure())
            return;
        SetSmallRoom();
        auto lock = host->Lock();
        FakeHost::SUiPropRow temperature;
        temperature.ui_dev_id = 11;
        temperature.ui_prop_id = 1;
        temperature.ui_prop_name = Gbk("温度");
        temperature.prop_type = "rw";
        temperature.show_level = -1;
        temperature.alarm_info = Gbk("正常");
        temperature.alarm_cond = 1;
        temperature.alarm_value = "30";
        temperature.pre_time = 5;
        temperature.send_times = 3;
        temperature.send_interval = 10;
        temperature.custom_alarm_info = Gbk("过热");
        temperature.prop_value = "21.5";
        // A copy that differs only in id, name, type, show level and value. The alarm text stays
        // the same in both rows, so an update that hits the wrong row is easy to see.
        FakeHost::SUiPropRow humidity = temperature;
        humidity.ui_prop_id = 2;
        humidity.ui_prop_name = Gbk("湿度");
        humidity.prop_type = "r";
        humidity.show_level = 2;
        humidity.prop_value = "40";
        Lists().uiProps = {temperature, humidity};
    }

    // The texts of all columns of one row. An index without a row gives an empty list, so a
    // comparison fails instead of following a null pointer.
    QStringList Row(int index) const
    {
        QStringList texts;
        QTreeWidgetItem* row = frame->lvProp->topLevelItem(index);
        for (int i = 0; row && i < frame->lvProp->columnCount(); ++i)
            texts << row->text(i);
        return texts;
    }

    QStringList Edits() const
    {
        return {frame->ledUiDevId->text(), frame->ledUiDevType->text(), frame->ledDevId->text()};
    }
};

} // namespace

TEST_F(Selection, DeviceShowsItsPropertiesIdentityAndLinkage)
{
    MakeFrame();
    // Drops what making the frame sent, so that entry 0 of the log below is the first request
    // caused by the selection.
    host->ClearLog();
    Select(Node(QStringLiteral("温湿度甲")));

    // The node's record itself is the request, whole.
    ASSERT_GE(Count(306), 1);
    EXPECT_EQ(host->Log(FakeHost::kRequestPort)[0].body,
              "{\"area_id\":1,\"area_x\":0,\"area_y\":0,\"dev_id\":101,\"in_map\":0,\"offline_sms\":0,"
              "\"place_begin_time\":\"00:00:00\",\"place_end_time\":\"00:00:00\",\"place_type\":0,"
              "\"place_week_day\":\"\",\"remark\":\"\",\"ui_dev_id\":11,\"ui_dev_name\":\"" +
                  Gbk("温湿度甲") + "\",\"ui_dev_type\":1}");
    ASSERT_EQ(frame->lvProp->topLevelItemCount(), 2);
    // Column 3, the value, is empty although the host's row holds 21.5; it is filled only by a
    // read (314). The last column is the show level, here -1.
    EXPECT_EQ(Row(0), (QStringList{"1", "温度", "rw", "", "正常", "1", "30", "5", "3", "10", "过热", "-1"}));
    EXPECT_EQ(Row(1).at(0), QStringLiteral("2"));
    EXPECT_EQ(Row(1).at(11), QStringLiteral("2"));
    // Each row carries its property record.
    auto* prop = frame->RowProp(frame->lvProp->topLevelItem(1));
    ASSERT_NE(prop, nullptr);
    // The row points into Props itself and holds no copy. Whatever refills or resizes Props must
    // therefore rebuild the rows too, or they are left with dangling pointers.
    EXPECT_EQ(prop, &frame->Props[1]);
    EXPECT_EQ(prop->prop_value, "40");
    EXPECT_EQ(Edits(), (QStringList{"11", "[1] 温湿度", "101"}));
    // The linkage frame lists the device's readable properties.
    EXPECT_EQ(frame->frmeLink1->lvProp->topLevelItemCount(), 2);
    // The same object as the node's record, not an equal copy.
    EXPECT_EQ(frame->SelectedUiDev(), NodeUiDev(Node(QStringLiteral("温湿度甲"))));
    EXPECT_TRUE(prompt.Records().empty());
}

// Tries three ways to reach the selected node again: selecting it, calling the change handler
// directly, and a right click. The count is compared with that after the first selection, so the
// test does not depend on how many requests one selection takes.
TEST_F(Selection, TheSameNodeAgainSendsNothing)
{
    MakeFrame();
    QTreeWidgetItem* device = Node(QStringLiteral("温湿度甲"));
    Select(device);
    const int after = Count(306);
    EXPECT_GE(after, 1);
    Select(device);
    frame->tvDevUiChange();
    EXPECT_TRUE(RightClick(device));
    EXPECT_EQ(Count(306), after);
}

TEST_F(Selection, AreaEmptiesTheDeviceSide)
{
    UseTestViews();
    MakeFrame();
    Select(Node(QStringLiteral("温湿度甲")));
    ASSERT_EQ(frame->lvProp->topLevelItemCount(), 2);
    // A QPointer turns null when its widget is deleted, so the check below proves that the old
    // view is destroyed and not merely hidden.
    QPointer<TfrmIotDev> view = frame->DockedView();
    ASSERT_TRUE(view);

    host->ClearLog();
    Select(Node(QStringLiteral("一号机房")));
    // An area has no properties to ask for: the device side is emptied without any request.
    EXPECT_TRUE(host->Log().empty());
    EXPECT_EQ(frame->lvProp->topLevelItemCount(), 0);
    EXPECT_EQ(Edits(), (QStringList{"", "", ""}));
    EXPECT_EQ(frame->frmeLink1->lvProp->topLevelItemCount(), 0);
    EXPECT_FALSE(view);
    EXPECT_EQ(frame->DockedView(), nullptr);
    EXPECT_EQ(frame->SelectedUiDev(), nullptr);
}

TEST_F(Selection, LiveViewIsDockedAndReplaced)
{
    UseTestViews();
    MakeFrame();
    // A child is visible only if its parents are, so the sheet that holds the view has to be the
    // current page for the isVisible() check below.
    frame->pageMain->setCurrentWidget(frame->sheetInfo);
    QTreeWidgetItem* first = Node(QStringLiteral("温湿度甲"));
    Select(first);
    QPointer<TfrmIotDev> view = frame->DockedView();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->parentWidget(), frame->sheetInfo);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->UiDev(), NodeUiDev(first));
    EXPECT_EQ(view->Client(), client.get());
    EXPECT_EQ(view->size(), frame->sheetInfo->size());

    frame->tvDevUi->expandAll();
    Select(Node(QStringLiteral("UPS乙")));
    EXPECT_FALSE(view);
    ASSERT_TRUE(frame->DockedView());
    // One instance is left after the change: the view of the first device is gone before the test
    // looks, and the new one exists once.
    EXPECT_EQ(CTestView::alive, 1);
    EXPECT_EQ(frame->DockedView()->UiDev()->ui_dev_id, 12);
    // The active page is left as it was.
    EXPECT_EQ(frame->pageMain->currentWidget(), frame->sheetInfo);

    // The docked view must go with the frame, which the counter shows.
    frame.reset();
    EXPECT_EQ(CTestView::alive, 0);
}

TEST_F(Selection, TheLiveViewFactoryMakesTheView)
{
    UseRealViews();
    MakeFrame();
    // Type 1 is a temperature-humidity device (dev_type 32).
    Select(Node(QStringLiteral("温湿度甲")));
    TfrmIotDev* view = frame->DockedView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->parentWidget(), frame->sheetInfo);
    EXPECT_EQ(view->UiDev(), frame->SelectedUiDev());
    EXPECT_EQ(view->Client(), client.get());
    // The counter of the test views stays at zero, so the view found above came from the real
    // factory.
    EXPECT_EQ(CTestView::made, 0);
}

TEST_F(Selection, TypeWithoutViewOrUnknownType)
{
    UseTestViews();
    {
        auto lock = host->Lock();
        // Replaced before the frame is made, so that it loads these two devices. Type 3 is known
        // but has no live view; type 77 is not known at all.
        Lists().uiDevs = {{11, 3, Gbk("门禁甲"), 1, 7}, {12, 77, Gbk("未知乙"), 1, 8}};
    }
    MakeFrame();
    Select(Node(QStringLiteral("门禁甲")));
    EXPECT_EQ(frame->DockedView(), nullptr);
    EXPECT_EQ(Edits(), (QStringList{"11", "[3] 门禁", "7"}));
    Select(Node(QStringLiteral("未知乙")));
    EXPECT_EQ(frame->DockedView(), nullptr);
    // An id the lookup does not know shows bare.
    EXPECT_EQ(Edits(), (QStringList{"12", "77", "8"}));
    EXPECT_EQ(CTestView::made, 0);
}

TEST_F(Selection, FailedPropertyReadLeavesAnEmptyList)
{
    MakeFrame();
    Select(Node(QStringLiteral("温湿度甲")));
    ASSERT_EQ(frame->lvProp->topLevelItemCount(), 2);
    frame->tvDevUi->expandAll();
    // Set only after the first device was read, so that the list holds two rows when the read for
    // the second device fails. Old rows left standing would look like properties of the new
    // device.
    host->Script(306, SReply::Error(1, 4, Gbk("属性读取失败")), 1);
    Select(Node(QStringLiteral("UPS乙")));
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes()[0], std::make_tuple(QStringLiteral("属性读取失败"), int(mtInformation), TMsgDlgButtons(mbOK)));
    EXPECT_EQ(frame->lvProp->topLevelItemCount(), 0);
    EXPECT_TRUE(frame->Props.empty());
    // The identity edits show the new device all the same, so they do not depend on the failed
    // request.
    EXPECT_EQ(Edits(), (QStringList{"12", "[2] UPS", "102"}));
}

TEST_F(Selection, ReadUpdatesTheFirstMatchingRow)
{
    {
        auto lock = host->Lock();
        // A second row with the same id, and a value that matches no row.
        FakeHost::SUiPropRow twin = Lists().uiProps[0];
        // The twin has id 1 like the first row and comes third in the list; its name only tells
        // the two apart.
        twin.ui_prop_name = "twin";
        Lists().uiProps.push_back(twin);
    }
    MakeFrame();
    Select(Node(QStringLiteral("温湿度甲")));
    ASSERT_EQ(frame->lvProp->topLevelItemCount(), 3);
    host->ClearLog();
    host->Script(314,
                 SReply::Ok("[{\"ui_prop_id\":1,\"prop_value\":\"22.5\",\"alarm_info\":\"" + Gbk("高温") +
                            "\"},{\"ui_prop_id\":9,\"prop_value\":\"x\",\"alarm_info\":\"y\"}]"));
    frame->btnRead->click();
    // Just the read itself: the property list is not requested again.
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{314}));
    // Unlike request 306, which sends the node's whole record, this one fills in only ui_dev_id
    // and leaves the rest at defaults.
    EXPECT_EQ(LastBody(314),
              "{\"area_id\":0,\"area_x\":0,\"area_y\":0,\"dev_id\":0,\"in_map\":0,\"offline_sms\":0,"
              "\"place_begin_time\":\"00:00:00\",\"place_end_time\":\"00:00:00\",\"place_type\":0,"
              "\"place_week_day\":\"\",\"remark\":\"\",\"ui_dev_id\":11,\"ui_dev_name\":\"\",\"ui_dev_type\":0}");
    // Columns 3 and 4 are the value and the alarm text. For id 1 the search stops at row 0, so the
    // twin in row 2 keeps its texts, and the entry with id 9 is dropped without a message.
    EXPECT_EQ(Row(0).mid(3, 2), (QStringList{"22.5", "高温"}));
    EXPECT_EQ(Row(1).mid(3, 2), (QStringList{"", "正常"}));
    EXPECT_EQ(Row(2).mid(3, 2), (QStringList{"", "正常"}));
    // The records behind the rows keep what 306 gave.
    EXPECT_EQ(frame->Props[0].prop_value, "21.5");

    // A failure shows its text and changes no row.
    host->Script(314, SReply::Error(1, 2, Gbk("读取超时")), 1);
    frame->btnRead->click();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], std::make_tuple(QStringLiteral("读取超时"), int(mtInformation), TMsgDlgButtons(mbOK)));
    EXPECT_EQ(Row(0).mid(3, 2), (QStringList{"22.5", "高温"}));
}

// Presses the button twice: right after the frame is made, and again with a node selected that is
// no device.
TEST_F(Selection, ReadWithoutADeviceSendsNothing)
{
    MakeFrame();
    host->ClearLog();
    frame->btnRead->click();
    Select(Node(QStringLiteral("总部")));
    frame->btnRead->click();
    EXPECT_TRUE(host->Log().empty());
}

TEST_F(Selection, PropertyMenuFollowsTheSelectedRow)
{
    MakeFrame();
    Select(Node(QStringLiteral("温湿度甲")));
    // Reads the three actions anew at each call, so it can be used before and after the row is
    // selected.
    auto states = [this] {
        return std::vector<bool>{frame->popUiPropCfg->isEnabled(), frame->popModAlarmCond->isEnabled(),
                                 frame->popModShowLevel->isEnabled()};
    };
    // Called directly, with no row selected, to bring the menu's actions up to date.
    frame->lvPropContextPopup();
    EXPECT_EQ(states(), (std::vector<bool>{false, false, false}));
    SelectItem(frame->lvProp, frame->lvProp->topLevelItem(1));
    // The second time a real event is sent, to the viewport, because that is where a scroll area
    // gets its mouse and context menu events. This also tests that the event is connected to the
    // handler.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            frame->lvProp->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(frame->lvProp->viewport(), &event);
    EXPECT_TRUE(frame->PopupMenu2->isVisible());
    // The menu opens without blocking, so the test has to close it; an open popup would go on
    // grabbing input.
    frame->PopupMenu2->hide();
    EXPECT_EQ(states(), (std::vector<bool>{true, true, true}));
}
