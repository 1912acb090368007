/*
 * Exercises the registry through which a record knows its fields: each entry ties a name to an
 * address, a type code and a bit of a 64-bit mask. Setting, copying and reading JSON mark bits,
 * and writing can be limited to the marked fields. Because entries hold addresses inside their own
 * record, copies must build their own registry while taking over the mask. The tests follow these
 * two rules through lookups, copies, growing vectors and JSON in both directions.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestRecords.h"

using coretest::AllTypes;
using coretest::AreaRow;
using coretest::Bare;
using coretest::Point;

namespace {

// True when every registered address lies inside `object`.
template <typename T>
bool RegistryPointsInto(T& object)
{
    // Entries copied from another record would still point into that one, which this range check
    // reveals. It also returns true for an empty registry, so it proves nothing about the number
    // of entries.
    const char* lo = reinterpret_cast<const char*>(&object);
    const char* hi = lo + sizeof(T);
    for (const auto& var : object.GetVars()) {
        const char* a = static_cast<const char*>(var.address);
        if (a < lo || a >= hi)
            return false;
    }
    return true;
}

TEST(Registry, CaseInsensitiveDuplicateIsDropped)
{
    Bare b;
    int a = 0, c = 0, d = 0;
    b.AddVar(1, "area_id", &a, Iot::Int);
    b.AddVar(0, "Area_ID", &c, Iot::Int);
    b.AddVar(0, "next", &d, Iot::String);
    ASSERT_EQ(b.GetVars().size(), 2u);
    EXPECT_EQ(b.GetVars()[0].name, "area_id");
    EXPECT_EQ(b.GetVars()[0].keyFlag, 1);
    EXPECT_EQ(b.GetVars()[0].bit, 1u);
    // The dropped duplicate used up no bit, so the next field gets 2 and not 4.
    EXPECT_EQ(b.GetVars()[1].bit, 2u);
    EXPECT_EQ(b.GetModifiedMask(), 0u);
    // Non-letters are compared exactly.
    b.AddVar(0, "area@id", &c, Iot::Int);
    // The characters @ (0x40) and ` (0x60) differ by 0x20, just as upper and lower case letters
    // do. Folding case by that bit alone would take these two names for one.
    b.AddVar(0, "area`id", &c, Iot::Int);
    EXPECT_EQ(b.GetVars().size(), 4u);
}

TEST(Registry, FieldsFromThe65thOnHaveNoBit)
{
    Bare b;
    // Sized once, because the registry keeps pointers to the elements and a reallocation would
    // leave them dangling.
    std::vector<int> fields(66, 0);
    for (int k = 0; k < 66; ++k)
        b.AddVar(0, ("f" + std::to_string(k)).c_str(), &fields[k], Iot::Int);
    EXPECT_EQ(b.GetVars()[63].bit, uint64_t{1} << 63);
    // The mask is used up at index 63. Later fields get bit 0, so marking them changes nothing and
    // they never test as modified.
    EXPECT_EQ(b.GetVars()[64].bit, 0u);
    EXPECT_EQ(b.GetVars()[65].bit, 0u);
    b.SetModified("f64");
    b.MarkModified(&fields[65]);
    EXPECT_EQ(b.GetModifiedMask(), 0u);
    EXPECT_FALSE(b.IsModified("f64"));
    b.SetModified("f63");
    EXPECT_TRUE(b.IsModified("f63"));
    // Written with all fields, never in only-modified writing.
    fields[64] = 5;
    EXPECT_NE(b.ToJsonString(false).find("\"f64\":5"), std::string::npos);
    EXPECT_EQ(b.ToJsonString(true), "{\"f63\":0}");
    b.SetAllModified(true);
    EXPECT_EQ(b.ToJsonString(true).find("f64"), std::string::npos);
}

TEST(Registry, NameLookupsDifferByOperation)
{
    AreaRow row;
    row.area_id = 3;
    EXPECT_FALSE(row.IsModified("Area_id"));
    // SetModified needs the registered spelling, so this marks nothing, whereas SetVar below finds
    // the same field regardless of case.
    row.SetModified("AREA_ID");
    int elsewhere = 0;
    row.MarkModified(&elsewhere); // no field of the row
    EXPECT_EQ(row.GetModifiedMask(), 0u);

    int source = 42;
    row.SetVar(Iot::SVar(0, "AREA_ID", &source, Iot::Int, 0));
    EXPECT_EQ(row.area_id, 42);
    EXPECT_TRUE(row.IsModified("area_id"));
    row.ClearModified("area_id");
    EXPECT_EQ(row.GetModifiedMask(), 0u);
    row.MarkModified(&row.area_x);
    // Bits follow the order of registration, not of the JSON text: area_x is written third but was
    // registered fifth, giving 1 << 4 = 16.
    EXPECT_EQ(row.GetModifiedMask(), 1u << 4);
}

TEST(Registry, SetVarNeedsTheSameCode)
{
    AreaRow row;
    float x = 2.5f;
    // A differing type code is refused without conversion and without an exception, and so is an
    // unknown name. The unchanged mask is the only sign that nothing was stored.
    row.SetVar(Iot::SVar(0, "area_id", &x, Iot::Float, 0));
    EXPECT_EQ(row.area_id, 0);
    EXPECT_EQ(row.GetModifiedMask(), 0u);
    row.SetVar(Iot::SVar(0, "nope", &x, Iot::Float, 0));
    EXPECT_EQ(row.GetModifiedMask(), 0u);
}

TEST(Registry, SetVarOnNestedFieldsSetsTheBitOnly)
{
    AllTypes a, other;
    a.obj.x = 1;
    a.list.items = {1, 2};
    other.obj.x = 9;
    other.list.items = {7};
    // Entries 11 and 12 are obj and list. Their contents stay as they were although they now count
    // as modified.
    a.SetVar(other.GetVars()[11]);
    a.SetVar(other.GetVars()[12]);
    EXPECT_EQ(a.obj.x, 1);
    EXPECT_EQ(a.list.items, (std::vector<int>{1, 2}));
    EXPECT_EQ(a.GetModifiedMask(), (1u << 11) | (1u << 12));
}

TEST(Registry, CopyFromCopiesByNameAndCode)
{
    AllTypes src;
    src.i = 5;
    src.str = "txt";
    src.dt.Parse("2014-02-14 14:48:40");
    src.SetModified("i");
    AllTypes dst;
    dst.CopyFrom(src, false);
    EXPECT_EQ(dst.i, 5);
    EXPECT_EQ(dst.str, "txt");
    EXPECT_EQ(dst.dt.Format(), "2014-02-14 14:48:40");
    // Every matched field is marked, also those whose value was equal.
    EXPECT_EQ(dst.GetModifiedMask(), (1u << 13) - 1);
    // With true, only fields marked in the source are copied, here i. The mask drops from 8191 to
    // 1, so CopyFrom replaces earlier marks instead of adding to them.
    dst.CopyFrom(src, true);
    EXPECT_EQ(dst.GetModifiedMask(), 1u);

    // Different record types: only names and codes count.
    AreaRow row;
    Bare b;
    int id = 11;
    std::string name = "n";
    float x = 1.5f;
    b.AddVar(0, "AREA_NAME", &name, Iot::String);
    b.AddVar(0, "area_id", &id, Iot::Int);
    // The entry claims a Double over a four-byte float. The copy must skip it on the code alone,
    // since reading it as declared would run past x.
    b.AddVar(0, "area_x", &x, Iot::Double); // wrong code
    row.CopyFrom(b, false);
    EXPECT_EQ(row.area_id, 11);
    EXPECT_EQ(row.area_name, "n");
    EXPECT_EQ(row.area_x, 0.0f);
    EXPECT_EQ(row.GetModifiedMask(), 3u);

    // Copying from itself changes nothing but the bits.
    dst.CopyFrom(dst, false);
    EXPECT_EQ(dst.str, "txt");
}

TEST(Registry, SetAllModifiedSetsAll64Bits)
{
    AreaRow row;
    row.SetAllModified(true);
    // Bits that belong to no field are set too, so this mask differs from the sum of the record's
    // own bits.
    EXPECT_EQ(row.GetModifiedMask(), ~uint64_t{0});
    row.SetAllModified(false);
    EXPECT_EQ(row.GetModifiedMask(), 0u);
}

TEST(Copies, CopyRebuildsRegistryAndDropsFlag)
{
    AllTypes src;
    src.SetOnlyModified(true);
    src.SetStr("abc");
    AllTypes copy(src);
    // The only-modified flag is a setting of one object and is not inherited by a copy, while the
    // marks are.
    EXPECT_FALSE(copy.GetOnlyModified());
    EXPECT_EQ(copy.GetModifiedMask(), src.GetModifiedMask());
    EXPECT_EQ(copy.GetVars().size(), 13u);
    EXPECT_TRUE(RegistryPointsInto(copy));
    copy.SetStr("xyz");
    copy.SetModified("i");
    EXPECT_EQ(copy.GetModifiedMask(), (1u << 7) | 1u);
    EXPECT_EQ(src.GetModifiedMask(), 1u << 7);
    EXPECT_EQ(src.str, "abc");
}

TEST(Copies, AssignmentKeepsFlagAndRegistryTakesMask)
{
    AllTypes src, dst;
    src.SetModified("d");
    src.d = 2.0;
    dst.SetOnlyModified(true);
    dst.SetModified("i");
    const void* ownAddress = dst.GetVars()[0].address;
    // Assignment replaces the mask, so the mark on i is lost and only that of d, 1 << 6 = 64,
    // remains. The target's flag and field addresses stay its own.
    dst = src;
    EXPECT_TRUE(dst.GetOnlyModified());
    EXPECT_EQ(dst.GetModifiedMask(), 1u << 6);
    EXPECT_EQ(dst.GetVars()[0].address, ownAddress);
    EXPECT_EQ(dst.d, 2.0);
}

TEST(Copies, RecordsInAGrowingVectorKeepTheirOwnRegistry)
{
    std::vector<AreaRow> rows;
    for (int k = 0; k < 50; ++k) {
        AreaRow row;
        row.area_id = k;
        row.MarkModified(&row.area_id);
        // Growth moves the rows to new storage again and again, so each must end up with addresses
        // inside its present place.
        rows.push_back(row);
    }
    for (int k = 0; k < 50; ++k) {
        ASSERT_TRUE(RegistryPointsInto(rows[k]));
        EXPECT_EQ(rows[k].ToJsonString(true), "{\"area_id\":" + std::to_string(k) + "}");
    }
}

TEST(ToJsonString, OnlyModifiedFlagOrArgument)
{
    AreaRow row;
    row.area_id = 7;
    row.area_name = "Lab";
    row.MarkModified(&row.area_name);
    const std::string marked = "{\"area_name\":\"Lab\"}";
    EXPECT_EQ(row.ToJsonString(true), marked);
    row.SetOnlyModified(true);
    EXPECT_EQ(row.ToJsonString(false), marked);
    row.SetOnlyModified(false);
    EXPECT_EQ(row.ToJsonString(false),
              "{\"area_id\":7,\"area_name\":\"Lab\",\"area_x\":0,\"area_y\":0,\"file_path\":\"\","
              "\"parent_area_id\":0}");
    // Writing leaves the mask as it was.
    EXPECT_EQ(row.GetModifiedMask(), 2u);
}

TEST(ToJsonString, NothingWrittenGivesEmptyText)
{
    AreaRow row;
    // The result is empty text and not {}, and FromJsonStringChecked returns false for empty text.
    EXPECT_EQ(row.ToJsonString(true), "");
    Bare empty;
    EXPECT_EQ(empty.ToJsonString(false), "");
}

TEST(FromJsonString, UnparseableTextLeavesObjectUntouched)
{
    // The broken texts carry 5 while the row holds 3, so a partial read would show. The last one
    // nests far beyond the reader's depth limit and must still give false, not an exception.
    const std::string bad[] = {"", "   ", "{\"area_id\":5", "{\"area_id\":5,}x", "not json", std::string(100000, '[')};
    for (const auto& text : bad) {
        AreaRow row;
        row.area_id = 3;
        EXPECT_FALSE(Iot::FromJsonStringChecked(row, text)) << text.substr(0, 20);
        row.FromJsonString(text);
        EXPECT_EQ(row.area_id, 3);
        EXPECT_EQ(row.GetModifiedMask(), 0u);
    }
}

TEST(FromJsonString, CommentsAreDropped)
{
    AreaRow row;
    EXPECT_TRUE(Iot::FromJsonStringChecked(row, "// head\n{\"area_id\": 5, /* inner */ \"area_name\": \"Lab\"}"));
    EXPECT_EQ(row.area_id, 5);
    EXPECT_EQ(row.area_name, "Lab");
    EXPECT_EQ(row.GetModifiedMask(), 3u);
}

TEST(FromJsonString, NullTopLevelReadsNothing)
{
    AreaRow row;
    row.area_id = 3;
    // True means that the text was parsed, not that any field was filled.
    EXPECT_TRUE(Iot::FromJsonStringChecked(row, "null"));
    EXPECT_EQ(row.area_id, 3);
    EXPECT_EQ(row.GetModifiedMask(), 0u);
}

TEST(FromJsonString, NonObjectTopLevelThrowsAndReadsNothing)
{
    for (const char* text : {"[1,2]", "5", "\"x\"", "true"}) {
        AreaRow row;
        row.area_id = 3;
        // Well-formed JSON of the wrong kind throws, unlike malformed text, which returns false;
        // callers have to expect both.
        EXPECT_THROW(Iot::FromJsonStringChecked(row, text), std::runtime_error) << text;
        EXPECT_EQ(row.area_id, 3);
        EXPECT_EQ(row.GetModifiedMask(), 0u);
    }
}

TEST(FromJsonString, NestingNearTheReaderLimitStillParses)
{
    AreaRow row;
    // The innermost array lies at level 501, below the limit of 1000. x is no field of the row and
    // is passed over.
    std::string deep = "{\"area_id\":1,\"x\":" + std::string(500, '[') + std::string(500, ']') + "}";
    EXPECT_TRUE(Iot::FromJsonStringChecked(row, deep));
    EXPECT_EQ(row.area_id, 1);
}

} // namespace
