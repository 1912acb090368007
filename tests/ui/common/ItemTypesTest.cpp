// The item types of the trees and lists: each class has a number of its
// own, and a cast to a class refuses an item of any other, so that a node
// of one tree never passes for a node of another (the module frame's rows
// and nodes: FrameIntfTest).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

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

// The enumeration of the types as the header writes it, comments and
// white space left out: from "enum class TItemType" to its closing brace,
// or "" when the header writes none or more than one.
std::string ItemTypeEnumeration(const std::string& header)
{
    std::string code;
    for (size_t i = 0; i < header.size();) {
        if (header.compare(i, 2, "//") == 0) {
            i = header.find('\n', i);
        } else if (header.compare(i, 2, "/*") == 0) {
            const size_t end = header.find("*/", i + 2);
            i = end == std::string::npos ? end : end + 2;
        } else {
            if (header[i] != ' ' && header[i] != '\t' && header[i] != '\n' && header[i] != '\r' && header[i] != '\\')
                code += header[i];
            ++i;
        }
    }
    const std::string head = "enumclassTItemType";
    const size_t start = code.find(head);
    if (start == std::string::npos || code.find(head, start + 1) != std::string::npos)
        return {};
    const size_t end = code.find('}', start);
    return end == std::string::npos ? std::string() : code.substr(start, end + 1 - start);
}

// What the enumeration may hold: Qt's last number, the rows and the end. A
// number given by hand among the rows shifts the rows' numbers, which the
// header's static_asserts refuse; one given after the end compiles and may
// repeat a row's number (Extra = QTreeWidgetItem::UserType + 1 is
// AreaNode's), so nothing but the rows may stand there.
const char kRowsOnly[] = "enumclassTItemType:int{BeforeFirst=QTreeWidgetItem::UserType,"
                         "TARN_ITEM_TYPES(TARN_ITEM_TYPE_ENUMERATOR)AfterLast}";

TEST(ItemTypes, TheEnumerationHoldsNothingButTheRows)
{
    const struct {
        const char* name;
        const char* header;
        bool rowsOnly;
    } cases[] = {
        {"the rows",
         "enum class TItemType : int {\n    BeforeFirst = QTreeWidgetItem::UserType, // Qt's\n"
         "    TARN_ITEM_TYPES(TARN_ITEM_TYPE_ENUMERATOR) AfterLast /* no type */\n};",
         true},
        {"a number given by hand after the end",
         "enum class TItemType : int {\n    BeforeFirst = QTreeWidgetItem::UserType,\n"
         "    TARN_ITEM_TYPES(TARN_ITEM_TYPE_ENUMERATOR) AfterLast,\n    Extra = QTreeWidgetItem::UserType + 1\n};",
         false},
        {"a type without a number after the end",
         "enum class TItemType : int { BeforeFirst = QTreeWidgetItem::UserType, "
         "TARN_ITEM_TYPES(TARN_ITEM_TYPE_ENUMERATOR) AfterLast, Extra };",
         false},
        {"a type among the rows",
         "enum class TItemType : int { BeforeFirst = QTreeWidgetItem::UserType, Extra = 1001, "
         "TARN_ITEM_TYPES(TARN_ITEM_TYPE_ENUMERATOR) AfterLast };",
         false},
        {"a second enumeration of the name",
         "enum class TItemType : int { BeforeFirst = QTreeWidgetItem::UserType, "
         "TARN_ITEM_TYPES(TARN_ITEM_TYPE_ENUMERATOR) AfterLast };\nnamespace X { enum class TItemType { Extra }; }",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ItemTypeEnumeration(c.header) == kRowsOnly, c.rowsOnly) << ItemTypeEnumeration(c.header);
    }
    std::ifstream in(TARN_ITEM_TYPES_HEADER, std::ios::binary);
    std::ostringstream header;
    header << in.rdbuf();
    ASSERT_FALSE(header.str().empty()) << TARN_ITEM_TYPES_HEADER;
    EXPECT_EQ(ItemTypeEnumeration(header.str()), kRowsOnly)
        << "give the type a row in TARN_ITEM_TYPES, never a number of its own";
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
