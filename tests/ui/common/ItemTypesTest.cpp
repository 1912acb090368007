// The item types of the trees and lists: each class has a number of its
// own, and a cast to a class refuses an item of any other, so that a node
// of one tree never passes for a node of another (the module frame's rows
// and nodes: FrameIntfTest).
#include <gtest/gtest.h>

#include <iterator>
#include <memory>

#include "ItemTypes.h"
#include "frameDevUi.h"

namespace {

// The numbers come from one list of rows (TARN_ITEM_TYPES), and the
// header holds them to it at compile time: DistinctItemTypes over every
// type, and as many numbers in the enumeration as rows. Here the check
// itself: a repeated number or one of Qt's own is refused.
TEST(ItemTypes, TheCheckRefusesASharedNumberAndQtsOwn)
{
    EXPECT_TRUE(DistinctItemTypes(kAllItemTypes, std::size(kAllItemTypes)));
    const auto number = [](int n) { return static_cast<TItemType>(n); };
    const int first = QTreeWidgetItem::UserType + 1;
    const TItemType shared[] = {number(first), number(first + 1), number(first + 2), number(first + 1)};
    EXPECT_FALSE(DistinctItemTypes(shared, std::size(shared)));
    const TItemType qts[] = {number(first), number(QTreeWidgetItem::UserType)};
    EXPECT_FALSE(DistinctItemTypes(qts, std::size(qts)));
    const TItemType apart[] = {number(first + 5), number(first)};
    EXPECT_TRUE(DistinctItemTypes(apart, std::size(apart)));
}

// An area node and a device node of the area tree: each is its own kind
// only, and a plain item numbered as one of them is neither.
TEST(ItemTypes, RecordNodesAreFoundOnlyAsTheirOwnKind)
{
    Iot::SResAreaDB area;
    area.SetAreaId(7);
    Iot::SResDevUiDB device;
    device.SetUiDevId(9);
    const std::unique_ptr<QTreeWidgetItem> areaNode(NewAreaNode(area));
    const std::unique_ptr<QTreeWidgetItem> deviceNode(NewDeviceNode(device));
    QTreeWidgetItem fakeArea(static_cast<int>(TItemType::AreaNode));
    QTreeWidgetItem fakeDevice(static_cast<int>(TItemType::UiDevNode));

    ASSERT_NE(NodeArea(areaNode.get()), nullptr);
    EXPECT_EQ(NodeArea(areaNode.get())->area_id, 7);
    ASSERT_NE(NodeUiDev(deviceNode.get()), nullptr);
    EXPECT_EQ(NodeUiDev(deviceNode.get())->ui_dev_id, 9);
    EXPECT_EQ(NodeUiDev(areaNode.get()), nullptr);
    EXPECT_EQ(NodeArea(deviceNode.get()), nullptr);
    EXPECT_EQ(NodeArea(&fakeArea), nullptr);
    EXPECT_EQ(NodeUiDev(&fakeDevice), nullptr);
    EXPECT_EQ(NodeArea(nullptr), nullptr);
    EXPECT_EQ(ItemCast<TAreaNode>(static_cast<QTreeWidgetItem*>(nullptr)), nullptr);
}

} // namespace
