// Records hold the addresses of their own members: copies, assignments and
// containers that move records around must never leave a registry pointing
// into another object (AddressSanitizer reports any such use).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Records.h"

namespace {

// Copy construction takes over values, mask and table name but resets the only-modified flag, so
// the flag set on the original is not found on the copy. Independence is shown by changing the
// copy and then reading the original.
TEST(RecordCopy, CopyKeepsMaskDropsFlagAndIsIndependent)
{
    Iot::SResDevUiDB listed;
    listed.FromJsonString(R"({"ui_dev_id":4,"ui_dev_name":"Door","area_x":1.5})");
    listed.SetOnlyModified(true);
    const uint64_t listedMask = listed.GetModifiedMask();
    // Reading marks each key found in the text, one bit per field in registration order: bits 0, 2
    // and 4 give 1 + 4 + 16 = 21.
    ASSERT_EQ(listedMask, (1u << 0) | (1u << 2) | (1u << 4));

    Iot::SResDevUiDB copy(listed);
    EXPECT_EQ(copy.GetTableName(), "res_dev_ui");
    EXPECT_EQ(copy.GetModifiedMask(), listedMask);
    EXPECT_FALSE(copy.GetOnlyModified());
    EXPECT_EQ(copy.ui_dev_name, "Door");

    copy.SetRemark("moved");
    copy.SetUiDevName("Gate");
    // ui_dev_name was marked already, so only remark adds a bit: 21 + 8192 = 8213.
    EXPECT_EQ(copy.GetModifiedMask(), listedMask | (1u << 13));
    EXPECT_EQ(listed.GetModifiedMask(), listedMask);
    EXPECT_EQ(listed.ui_dev_name, "Door");
    EXPECT_EQ(listed.remark, "");
}

// Assignment replaces the mask instead of merging it: the marks on parent_area_id and area_y
// vanish, and parent_area_id goes from -1 to the 0 held by the source.
TEST(RecordCopy, AssignmentTakesValuesMaskAndTableKeepsOwnFlag)
{
    Iot::SResAreaDB source;
    source.SetAreaName("Lobby");
    source.SetOnlyModified(true);

    Iot::SResAreaDB target;
    target.SetParentAreaId(-1);
    target.SetAreaY(3);
    target.SetOnlyModified(false);
    target = source;
    EXPECT_EQ(target.GetModifiedMask(), 1u << 1);
    EXPECT_FALSE(target.GetOnlyModified());
    EXPECT_EQ(target.area_name, "Lobby");
    EXPECT_EQ(target.parent_area_id, 0);
    EXPECT_EQ(target.GetTableName(), "res_area");
    // The target's registry still points at the target.
    target.SetAreaName("Hall");
    EXPECT_EQ(source.area_name, "Lobby");
    // The writer finds its values through the registered addresses, so a registry leading to the
    // source would print Lobby here.
    EXPECT_EQ(target.ToJsonString(true), R"({"area_name":"Hall"})");

    // A record built on the heap and then assigned is a complete copy.
    auto* heap = new Iot::SResAreaDB;
    *heap = source;
    EXPECT_EQ(heap->GetTableName(), "res_area");
    EXPECT_EQ(heap->ToJsonString(true), R"({"area_name":"Lobby"})");
    delete heap;
}

// Growth moves the records to new storage and destroys the old ones, so each registry has to
// follow its record. The insert and erase at the front also shift every row by one place and back.
TEST(RecordCopy, GrowingVectorOfRecordsKeepsWorking)
{
    std::vector<Iot::SResDevUiDB> rows;
    for (int i = 0; i < 200; ++i) {
        rows.emplace_back();
        rows.back().SetUiDevId(i);
        rows.back().FromJsonString(R"({"ui_dev_name":"n","place_begin_time":"08:05:00"})");
    }
    rows.insert(rows.begin(), Iot::SResDevUiDB());
    rows.erase(rows.begin());
    for (int i = 0; i < 200; ++i) {
        rows[i].SetRemark(std::to_string(i));
        // ui_dev_id is marked too, but as a key it appears only in the condition.
        ASSERT_EQ(rows[i].GetUpdateSql(),
                  "update res_dev_ui set ui_dev_name='n', place_begin_time='08:05:00', remark='" + std::to_string(i) +
                      "'");
        ASSERT_EQ(rows[i].GetConditionSql().rfind("ui_dev_id=" + std::to_string(i), 0), 0u);
    }
}

TEST(RecordCopy, GrowingVectorOfRecordsWithNestedListKeepsWorking)
{
    std::vector<Iot::SOpPhoneParam> params;
    for (int i = 0; i < 50; ++i) {
        Iot::SOpPhoneParam p;
        p.FromJsonString(R"({"op_type":1,"phones":[{"phone":"1"},{"phone":"2"}]})");
        params.push_back(p);
    }
    for (auto& p : params) {
        ASSERT_EQ(p.ToJsonString(false), R"({"op_type":1,"phones":[{"phone":"1"},{"phone":"2"}]})");
        // Reading a list field appends, so 2 + 1 phones make 3, and op_type, absent from this
        // text, keeps its 1.
        p.FromJsonString(R"({"phones":[{"phone":"3"}]})");
        ASSERT_EQ(p.phones.size(), 3u);
    }
    // A moved-from record is a copy source only: the target owns its values.
    Iot::SOpPhoneParam moved(std::move(params.front()));
    // Destroying the sources first means that an address kept from them would be read after its
    // memory is freed.
    params.clear();
    EXPECT_EQ(moved.ToJsonString(false), R"({"op_type":1,"phones":[{"phone":"1"},{"phone":"2"},{"phone":"3"}]})");
}

TEST(RecordCopy, SetPhonesCopiesTheListAndMarksIt)
{
    Iot::ListResPhoneDB phones;
    phones.emplace_back();
    phones.back().SetPhone("13800000000");
    Iot::SOpPhoneParam param;
    param.SetPhones(phones);
    EXPECT_EQ(param.GetModifiedMask(), 1u << 1);
    // The caller's list is changed after the call, so the old number can only come from the
    // parameter's own copy.
    phones.front().SetPhone("changed");
    EXPECT_EQ(param.phones.front().phone, "13800000000");
    EXPECT_EQ(param.ToJsonString(true), R"({"phones":[{"phone":"13800000000"}]})");
}

} // namespace
