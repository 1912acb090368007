// The record list: JSON arrays in and out, appending, copies and ownership.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include <json/value.h>

#include "Records.h"

namespace {

// Two records with the first three fields set, hence the mask 0b111 after reading. Their ids and
// names differ, so a check can tell the order and which read a record came from.
const char* kTwoAreas =
    R"([{"area_id":1,"area_name":"A","parent_area_id":-1},{"area_id":2,"area_name":"B","parent_area_id":1}])";

// Reading never clears the list: the sizes go 0 + 2, then + 0 for the empty array, then + 2 = 4,
// with the second read at indexes 2 and 3.
TEST(RecordList, ReadingAppendsAfterHeldRecords)
{
    Iot::ListResAreaDB areas;
    areas.FromJsonString(kTwoAreas);
    areas.FromJsonString("[]");
    ASSERT_EQ(areas.size(), 2u);
    areas.FromJsonString(kTwoAreas);
    ASSERT_EQ(areas.size(), 4u);
    EXPECT_EQ(areas[0].area_id, 1);
    EXPECT_EQ(areas[1].parent_area_id, 1);
    EXPECT_EQ(areas[2].area_name, "A");
    EXPECT_EQ(areas[3].area_id, 2);
    // Each record carries the marks of what it read, and no only-modified flag.
    EXPECT_EQ(areas[0].GetModifiedMask(), 0b111u);
    EXPECT_FALSE(areas[0].GetOnlyModified());
    EXPECT_EQ(areas[0].GetTableName(), "res_area");
}

// Text that parses to something other than an array and text that does not parse at all end alike,
// without an exception. A lone object is not taken as a list of one.
TEST(RecordList, NonArraysAppendNothing)
{
    for (const char* text : {"null", "5", "\"x\"", "true", "{}", R"({"area_id":3})", "[1,", ""}) {
        Iot::ListResAreaDB areas;
        // The record held beforehand shows that such input does not empty the list either.
        areas.emplace_back();
        areas.FromJsonString(text);
        EXPECT_EQ(areas.size(), 1u) << text;
    }
}

// A null element keeps its place in the list, so later records keep their index; its record has
// default values and no marks.
TEST(RecordList, NullElementAppendsFreshRecord)
{
    Iot::ListResPhoneDB phones;
    phones.FromJsonString(R"([null,{"phone":"1"}])");
    ASSERT_EQ(phones.size(), 2u);
    EXPECT_EQ(phones[0].phone, "");
    EXPECT_EQ(phones[0].GetModifiedMask(), 0u);
    EXPECT_EQ(phones[1].phone, "1");
}

// An array built with an index left out (not one a text can give) reads the
// missing element as null, in its place.
TEST(RecordList, MissingIndexOfABuiltArrayReadsAsNull)
{
    Json::Value built(Json::arrayValue);
    // Writing to index 1 and then 3 makes the array four long, the size being the highest index
    // plus one, and leaves 0 and 2 unset.
    built[1]["phone"] = "2";
    built[3]["phone"] = "4";
    Iot::ListResPhoneDB phones;
    phones.FromJson(built);
    ASSERT_EQ(phones.size(), 4u);
    EXPECT_EQ(phones[0].GetModifiedMask(), 0u);
    EXPECT_EQ(phones[1].phone, "2");
    EXPECT_EQ(phones[2].GetModifiedMask(), 0u);
    EXPECT_EQ(phones[3].phone, "4");
}

// Unlike null, any other element that is not an object stops the read. The records before it stay
// in the list and the failing element leaves none, so a caller that catches the exception holds a
// partly read list.
TEST(RecordList, ElementThatIsNoObjectThrowsAndKeepsEarlierRecords)
{
    for (const char* text :
         {R"([{"phone":"1"},7])", R"([{"phone":"1"},"x"])", R"([{"phone":"1"},[]])", R"([{"phone":"1"},true])"}) {
        Iot::ListResPhoneDB phones;
        EXPECT_THROW(phones.FromJsonString(text), std::runtime_error) << text;
        ASSERT_EQ(phones.size(), 1u) << text;
        EXPECT_EQ(phones[0].phone, "1");
    }
}

TEST(RecordList, WritingArrays)
{
    Iot::ListResPhoneDB phones;
    // An empty list gives empty text, not "[]".
    EXPECT_EQ(phones.ToJsonString(false), "");
    phones.emplace_back();
    phones.emplace_back();
    phones[1].SetPhone("139");
    EXPECT_EQ(phones.ToJsonString(false), R"([{"phone":""},{"phone":"139"}])");
    // A record with nothing marked still holds its place, as null.
    EXPECT_EQ(phones.ToJsonString(true), R"([null,{"phone":"139"}])");
    phones.SetOnlyModified(true);
    // The list's flag outranks the one on the record: the first element is told to write
    // everything, yet still comes out as null.
    phones[0].SetOnlyModified(false);
    EXPECT_EQ(phones.ToJsonString(false), R"([null,{"phone":"139"}])");
}

// Copying or assigning a list carries its only-modified flag along, whereas a single record drops
// or keeps its own. Assignment also replaces the records already held, so 1 becomes 2 and not 3.
TEST(RecordList, CopiesAreIndependent)
{
    Iot::ListResAreaDB source;
    source.FromJsonString(kTwoAreas);
    source.SetOnlyModified(true);

    Iot::ListResAreaDB copy(source);
    EXPECT_TRUE(copy.GetOnlyModified());
    ASSERT_EQ(copy.size(), 2u);
    EXPECT_EQ(copy[1].GetModifiedMask(), source[1].GetModifiedMask());
    copy[0].SetAreaName("Z");
    EXPECT_EQ(source[0].area_name, "A");

    Iot::ListResAreaDB assigned;
    assigned.emplace_back();
    assigned = source;
    ASSERT_EQ(assigned.size(), 2u);
    EXPECT_TRUE(assigned.GetOnlyModified());
    // This read writes through the registry of the assigned record; were it still tied to the
    // source, B would turn into Q there.
    assigned[1].FromJsonString(R"({"area_name":"Q"})");
    EXPECT_EQ(source[1].area_name, "B");

    // Destroying the source leaves working copies.
    const std::string expected = copy.ToJsonString(false);
    // Assigning an empty list discards the source's records, so the copy has to get by on its own.
    source = Iot::ListResAreaDB();
    EXPECT_EQ(copy.ToJsonString(false), expected);
    Iot::ListResAreaDB moved(std::move(copy));
    EXPECT_EQ(moved.ToJsonString(false), expected);
}

// A record that counts its live instances.
struct CountedPhone : Iot::SResPhoneDB {
    static inline int live = 0;
    CountedPhone() { ++live; }
    // Copies must be counted as well, since the destructor counts down for them too. With a copy
    // constructor declared there is no implicit move constructor, so moves come through here.
    CountedPhone(const CountedPhone& other) : Iot::SResPhoneDB(other) { ++live; }
    // Assignment neither creates nor ends an object, so the count stays as it is.
    CountedPhone& operator=(const CountedPhone&) = default;
    ~CountedPhone() override { --live; }
};

// Three records read plus three copied give 6, erasing one leaves 5, clearing the first list takes
// 3 away, and leaving the block ends the last 2. A double destruction would push the count below
// zero, a leak would leave it above.
TEST(RecordList, EachRecordDestroyedOnce)
{
    CountedPhone::live = 0;
    {
        Iot::IotListObject<CountedPhone> list;
        list.FromJsonString(R"([{"phone":"1"},{"phone":"2"},{"phone":"3"}])");
        Iot::IotListObject<CountedPhone> copy(list);
        EXPECT_EQ(CountedPhone::live, 6);
        copy.erase(copy.begin());
        EXPECT_EQ(CountedPhone::live, 5);
        EXPECT_EQ(copy[0].phone, "2");
        list.clear();
        EXPECT_EQ(CountedPhone::live, 2);
    }
    EXPECT_EQ(CountedPhone::live, 0);
}

TEST(RecordList, ListFieldRegistersItsObjectPart)
{
    Iot::SOpPhoneParam param;
    const auto& vars = param.GetVars();
    ASSERT_EQ(vars.size(), 2u);
    // The registry stores a bare void pointer, so it has to hold the address of the IObject part,
    // which need not be that of the list itself.
    EXPECT_EQ(vars[1].address, static_cast<void*>(static_cast<Iot::IObject*>(&param.phones)));
    param.FromJsonString(R"({"phones":[{"phone":"5"}]})");
    param.FromJsonString(R"({"phones":[{"phone":"5"}]})");
    // Equal phones are not merged: each read appends its own, while the mask bit is simply set
    // again.
    EXPECT_EQ(param.phones.size(), 2u);
    EXPECT_EQ(param.GetModifiedMask(), 1u << 1);
}

} // namespace
