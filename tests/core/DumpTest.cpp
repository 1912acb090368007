/*
 * Pins the text that Dump() gives for a record: one "name : value" line for each scalar field in
 * the order of registration, joined by newlines with none at the end. Some records are filled
 * through their members, while Bare gets its fields one by one through AddVar, which is handed the
 * address of a local variable.
 */
#include <cfloat>
#include <climits>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "TestRecords.h"

using coretest::AllTypes;
using coretest::AreaRow;
using coretest::Bare;

namespace {

TEST(Dump, AreaRowExample)
{
    AreaRow row;
    row.area_id = 7;
    row.area_name = "Lab";
    row.parent_area_id = -1;
    row.area_x = 12.5f;
    row.SetOnlyModified(true);
    row.MarkModified(&row.area_x);
    // Only area_x is marked and the record is set to only-modified, yet all six fields come out:
    // Dump() heeds neither, and the mask is the same afterwards.
    EXPECT_EQ(row.Dump(),
              "area_id : 7\narea_name : Lab\nparent_area_id : -1\nfile_path : \n"
              "area_x : 12.500000\narea_y : 0.000000");
    EXPECT_EQ(row.GetModifiedMask(), 1u << 4);
}

TEST(Dump, EveryScalarType)
{
    AllTypes r;
    r.i = INT_MIN;
    r.u = UINT_MAX;
    r.i64 = INT64_MIN;
    r.s = SHRT_MIN;
    r.c = 0;
    r.f = 0.1f;
    r.d = 1.5;
    r.str = "two\nlines";
    r.date.Parse("2014-02-14");
    r.time.Parse("08:30:00");
    r.dt.Parse("2013-11-05 09:05:07");
    r.list.items = {1};
    EXPECT_EQ(r.Dump(),
              "i : -2147483648\nu : 4294967295\ni64 : -9223372036854775808\ns : -32768\nc : \n"
              "f : 0.100000\nd : 1.500000\nstr : two\nlines\ndate : 2014-02-14\ntime : 08:30:00\n"
              "dt : 2013-11-05 09:05:07");
}

TEST(Dump, SkipsNestedAndUnknownFields)
{
    Bare empty;
    EXPECT_EQ(empty.Dump(), "");

    Bare nestedOnly;
    coretest::IntList list;
    coretest::Point point;
    nestedOnly.AddVar(0, "list", static_cast<Iot::IObject*>(&list), Iot::List);
    nestedOnly.AddVar(0, "obj", static_cast<Iot::IObject*>(&point), Iot::Object);
    EXPECT_EQ(nestedOnly.Dump(), "");

    Bare b;
    int a = 1, z = 2, neg = 3;
    b.AddVar(0, "a", &a, Iot::Int);
    EXPECT_EQ(b.Dump(), "a : 1");
    // Type codes 0, -1 and 14 give no line and no stray newline, so c follows a directly.
    b.AddVar(0, "zero", &z, 0);
    b.AddVar(0, "neg", &neg, -1);
    b.AddVar(0, "big", &neg, 14);
    b.AddVar(0, "c", &z, Iot::Int);
    EXPECT_EQ(b.Dump(), "a : 1\nc : 2");
}

TEST(Dump, LargestFloatFitsInFull)
{
    Bare b;
    float f = -FLT_MAX;
    b.AddVar(0, "f", &f, Iot::Float);
    std::string line = b.Dump();
    EXPECT_EQ(line, "f : -340282346638528859811704183484516925440.000000");
    // Less the four characters of "f : ", the value is a sign, 39 digits, a point and six
    // decimals: 47.
    EXPECT_EQ(line.size() - 4, 47u);
}

} // namespace
