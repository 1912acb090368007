// The item types of the trees and lists: each class has a number of its
// own, and a cast to a class refuses an item of any other, so that a node
// of one tree never passes for a node of another (the module frame's rows
// and nodes: FrameIntfTest).
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "ItemTypes.h"
#include "frameDevUi.h"

namespace {

TEST(ItemTypes, AreDistinctAndAboveQtsOwn)
{
    std::set<int> seen;
    for (const TItemType type : kAllItemTypes) {
        const int number = static_cast<int>(type);
        EXPECT_GT(number, QTreeWidgetItem::UserType);
        EXPECT_TRUE(seen.insert(number).second) << number << " is taken twice";
    }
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
