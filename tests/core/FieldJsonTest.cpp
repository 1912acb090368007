/*
 * Pins how each field type of a record is read from JSON and written to it, and which modified
 * bits a read sets. The table tests fill a record with known old values, read a document with a
 * single member into it and get the field back as text from Dump(), so one string comparison
 * serves every scalar type. A read works field by field in the order of registration and stores as
 * it goes, so a failure leaves the earlier fields changed. The writing tests cover number formats,
 * keys already present in the target, and nested records and lists.
 */
#include <sstream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "JsonText.h"
#include "TestRecords.h"

using coretest::AllTypes;
using coretest::Point;

namespace {

// The value text of one field, taken from the dump ("name : value" lines).
std::string FieldText(AllTypes& r, const std::string& name)
{
    // Splitting at newlines means that a text value which itself holds one would come back cut at
    // its first line. The " : " in the head keeps "d" from matching the lines of "date" or "dt".
    std::istringstream lines(r.Dump());
    std::string line;
    const std::string head = name + " : ";
    while (std::getline(lines, line))
        if (line.compare(0, head.size(), head) == 0)
            return line.substr(head.size());
    // Also the result for obj and list, since Dump() gives nested fields no line.
    return "<missing>";
}

// A record whose old values differ from what the tables expect of a successful read, so that a
// field left alone shows. The members are assigned directly, which sets no modified bit; the mask
// seen after a read is therefore the work of that read.
AllTypes WithOldValues()
{
    AllTypes r;
    r.i = 99;
    r.u = 99;
    r.i64 = 99;
    r.s = 99;
    r.c = 'z';
    r.f = 9.5f;
    r.d = 9.5;
    r.str = "old";
    r.date.Parse("2000-01-01");
    r.time.Parse("01:02:03");
    r.dt.Parse("2000-01-01 01:02:03");
    return r;
}

struct ReadCase {
    const char* field;
    const char* member; // JSON text of the member's value
    const char* expected;
    // Whether the read sets the field's bit. It does so even when the text holds nothing usable
    // and the old value stays, as with "abc" for i; of the rows here, only null leaves the bit
    // clear.
    bool marked;
};

TEST(FieldJson, ReaderTable)
{
    // A boolean for i goes by its text "true", which has no digits, so 99 stays, whereas u takes
    // it as 1. For c the number 65 is the text "65", whose first character is 6. A real passes
    // through six significant digits: 3.14159265358979 becomes 3.14159 and dumps as 3.141590. A
    // time without seconds keeps the old ones, so 08:30 over 01:02:03 gives 08:30:03. A date alone
    // sets the time of dt to zero, but a time alone leaves dt as it was.
    const ReadCase cases[] = {
        // Int: text path, reals truncated
        {"i", "\"42\"", "42", true},
        {"i", "\"  42\"", "42", true},
        {"i", "\"12abc\"", "12", true},
        {"i", "\"+7\"", "7", true},
        {"i", "-2147483648", "-2147483648", true},
        {"i", "2.75", "2", true},
        {"i", "-2.75", "-2", true},
        {"i", "1000000.0", "1000000", true},
        {"i", "true", "99", true},
        {"i", "\"\"", "99", true},
        {"i", "\"abc\"", "99", true},
        {"i", "\"-\"", "99", true},
        {"i", "null", "99", false},
        // Short and Int64
        {"s", "-5", "-5", true},
        {"s", "\"-32768\"", "-32768", true},
        {"i64", "\"-9223372036854775808\"", "-9223372036854775808", true},
        {"i64", "1e15", "1000000000000000", true},
        // The ends of each range are read.
        {"s", "32767", "32767", true},
        {"s", "-32768", "-32768", true},
        {"i", "2147483647", "2147483647", true},
        {"i", "\"-2147483648\"", "-2147483648", true},
        {"i", "2147483647.9", "2147483647", true},
        {"u", "0", "0", true},
        {"i64", "9223372036854775807", "9223372036854775807", true},
        // UInt: the library's unsigned conversion
        {"u", "7", "7", true},
        {"u", "7.9", "7", true},
        {"u", "true", "1", true},
        {"u", "4294967295", "4294967295", true},
        // Char: first non-blank character
        {"c", "65", "6", true},
        {"c", "\"  xy\"", "x", true},
        {"c", "\" \"", "z", true},
        // Float and Double: through the six-digit text
        {"f", "1.2345678", "1.234570", true},
        {"f", "\"abc\"", "9.500000", true},
        {"f", "\"1e\"", "9.500000", true},
        {"f", "\".5\"", "0.500000", true},
        {"d", "3.14159265358979", "3.141590", true},
        {"d", "\" -2.5xyz\"", "-2.500000", true},
        {"d", "\"1E2\"", "100.000000", true},
        {"d", "\"inf\"", "9.500000", true},
        // Too small for the type reads as zero.
        {"f", "1e-50", "0.000000", true},
        {"f", "\"-1e-50\"", "-0.000000", true},
        {"d", "\"1e-400\"", "0.000000", true},
        {"d", "\"1e-99999\"", "0.000000", true},
        // String: the whole text
        {"str", "15", "15", true},
        {"str", "\"  a \"", "  a ", true},
        {"str", "true", "true", true},
        {"str", "2.5", "2.5", true},
        {"str", "\"a\\u0000b\"", "a", true},
        {"str", "\"\"", "", true},
        // Dates and times
        {"date", "\"2014-02-14 10:00:00\"", "2014-02-14", true},
        {"date", "\"2014-02-14T10:00\"", "2014-02-14", true},
        {"date", "\"letters\"", "2000-01-01", true},
        {"time", "\"08:30\"", "08:30:03", true},
        {"dt", "\"2014-02-14 14:48:40\"", "2014-02-14 14:48:40", true},
        {"dt", "\"  2014-02-14   14:48:40 more\"", "2014-02-14 14:48:40", true},
        {"dt", "\"2014-02-14\"", "2014-02-14 00:00:00", true},
        {"dt", "\"14:48:40\"", "2000-01-01 01:02:03", true},
    };
    for (const auto& c : cases) {
        AllTypes r = WithOldValues();
        std::string text = std::string("{\"") + c.field + "\":" + c.member + "}";
        ASSERT_TRUE(Iot::FromJsonStringChecked(r, text)) << text;
        EXPECT_EQ(FieldText(r, c.field), c.expected) << text;
        uint64_t bit = 0;
        for (const auto& var : r.GetVars())
            if (var.name == c.field)
                bit = var.bit;
        // The whole mask is compared, not just this field's bit, so a mark on any other field
        // fails the row too.
        EXPECT_EQ(r.GetModifiedMask(), c.marked ? bit : 0u) << text;
    }
}

// A number beyond the range of its field fails the conversion like a value
// of the wrong type, whether it comes as a JSON integer, a JSON real or a
// number text; the field is never left at a made-up value.
TEST(FieldJson, NumbersOutOfRangeThrow)
{
    struct Case {
        const char* field;
        const char* member;
    };
    // Many rows lie one step past an end of the range, such as 2147483648 for i. Reals are cut
    // before they are judged: 2147483647.9 is read in the table above, while 2147483648.0 fails
    // here.
    const Case cases[] = {
        {"i", "2147483648"},
        {"i", "-2147483649"},
        {"i", "4294967296"},
        {"i", "18446744073709551616"},
        {"i", "1e10"},
        {"i", "1.7e308"},
        {"i", "-1.7e308"},
        {"i", "2147483648.0"},
        {"i", "\"2147483648\""},
        {"i", "\" -2147483649\""},
        {"i", "\"99999999999999999999999\""},
        {"u", "4294967296"},
        {"u", "18446744073709551616"},
        {"u", "-1"},
        {"u", "1.7e308"},
        {"i64", "9223372036854775808"},
        {"i64", "18446744073709551615"},
        {"i64", "-1e19"},
        {"i64", "1.7e308"},
        {"i64", "-9.3e18"},
        {"i64", "\"9223372036854775808\""},
        {"i64", "\"-9223372036854775809\""},
        {"s", "32768"},
        {"s", "-32769"},
        {"s", "40000.0"},
        {"s", "1.7e308"},
        {"s", "\"40000\""},
        {"s", "\"-32769\""},
        {"s", "18446744073709551616"},
        {"f", "1e39"},
        {"f", "-1e39"},
        {"f", "1.7e308"},
        {"f", "\"1e39\""},
        {"f", "\"-3.5e38\""},
        {"d", "\"1e400\""},
        {"d", "\"-1e400\""},
        {"d", "\"1e99999\""},
    };
    for (const auto& c : cases) {
        AllTypes r = WithOldValues();
        const std::string text = std::string("{\"") + c.field + "\":" + c.member + "}";
        const std::string before = FieldText(r, c.field);
        try {
            Iot::FromJsonStringChecked(r, text);
            // Records the failure without leaving the loop, so the remaining rows still run.
            ADD_FAILURE() << "no throw: " << text;
        } catch (const Iot::CConversionError& e) {
            // The reason in the operator's words, naming the member.
            EXPECT_EQ(e.Kind(), Iot::EConversion::OutOfRange) << text;
            EXPECT_EQ(std::string(e.what()), std::string("成员\"") + c.field + "\"的数值超出范围") << text;
        }
        EXPECT_EQ(FieldText(r, c.field), before) << text;
    }
    // The largest values of the real types are read.
    AllTypes r;
    // Both values have few digits, so the six-digit text gives them back exactly and they can be
    // compared with ==.
    EXPECT_TRUE(Iot::FromJsonStringChecked(r, R"({"f":3.4e38,"d":-1.7e308})"));
    EXPECT_EQ(r.f, 3.4e38f);
    EXPECT_EQ(r.d, -1.7e308);
}

TEST(FieldJson, ConversionErrorsThrowRuntimeError)
{
    struct Case {
        const char* text;
        const char* taken; // a field registered earlier, taken before the throw
    };
    // The member that fails stands between one registered before it and, in the rows for scalar
    // fields, one registered after it. Unlike i, u does not accept a number as text, so "5"
    // throws.
    const Case cases[] = {
        {"{\"i\":1,\"u\":\"5\",\"s\":3}", "i"},
        {"{\"i\":1,\"u\":-1,\"s\":3}", "i"},
        {"{\"i\":1,\"u\":5e10,\"s\":3}", "i"},
        {"{\"i\":1,\"u\":[],\"s\":3}", "i"},
        {"{\"i\":1,\"s\":[1],\"c\":\"q\"}", "i"},
        {"{\"i\":1,\"str\":{},\"time\":\"01:01:01\"}", "i"},
        // A nested record given anything but an object or null.
        {"{\"i\":1,\"obj\":5}", "i"},
        {"{\"i\":1,\"obj\":[{\"x\":2}]}", "i"},
    };
    for (const auto& c : cases) {
        AllTypes r;
        // CConversionError is caught here as a std::runtime_error: -1 for u raises that very type
        // in the test above.
        EXPECT_THROW(r.FromJsonString(c.text), std::runtime_error) << c.text;
        EXPECT_TRUE(r.IsModified(c.taken)) << c.text;
        EXPECT_EQ(r.i, 1);
        // Fields after the failing one stay untouched.
        EXPECT_EQ(r.s, 0) << c.text;
        EXPECT_EQ(r.c, 0) << c.text;
        EXPECT_EQ(r.time.Format(), "00:00:00") << c.text;
    }
}

// The 64-bit and short integers are written as text, the int and unsigned int as numbers. An empty
// list gives null, and an unset date and time gives zeros. Keys come out in alphabetical order, as
// the JSON library stores them, not in the order of registration. Quotes are escaped while GBK
// bytes pass unchanged.
TEST(FieldJson, WritesEachTypeCode)
{
    AllTypes r;
    r.i = -5;
    r.u = 4294967295u;
    r.i64 = -5;
    r.s = -5;
    r.c = 'A';
    r.f = 1.2345678f;
    r.d = 0.1;
    r.str = "\xC4\xE3 \"q\"";
    r.date.Parse("2014-02-14");
    r.time.Parse("08:05:00");
    r.obj.x = 3;
    EXPECT_EQ(r.ToJsonString(false),
              "{\"c\":\"A\",\"d\":0.1,\"date\":\"2014-02-14\",\"dt\":\"0000-00-00 00:00:00\","
              "\"f\":1.23457,\"i\":-5,\"i64\":\"-5\",\"list\":null,\"obj\":{\"x\":3,\"y\":0},"
              "\"s\":\"-5\",\"str\":\"\xC4\xE3 \\\"q\\\"\",\"time\":\"08:05:00\",\"u\":4294967295}");

    Json::Value v;
    // Widened directly to double, 0.1f would be about 0.100000001; rounding to six digits first
    // gives a clean 0.1.
    r.f = 0.1f;
    r.ToJson(v, false);
    EXPECT_EQ(Iot::JsonWriteCompact(v["f"]), "0.1");
    EXPECT_TRUE(v["f"].isDouble());
    EXPECT_TRUE(v["u"].isUInt());
    r.f = 5.0f;
    EXPECT_NE(r.ToJsonString(false).find("\"f\":5,"), std::string::npos);
    r.c = ' ';
    // A blank is written as it is but does not survive the way back: the reader skips blanks and
    // keeps the old character.
    EXPECT_NE(r.ToJsonString(false).find("\"c\":\" \""), std::string::npos);
}

TEST(FieldJson, FloatRoundTripKeepsSixDigits)
{
    AllTypes r;
    r.f = 1.2345678f;
    AllTypes back;
    back.FromJsonString(r.ToJsonString(false));
    EXPECT_EQ(back.f, 1.23457f);
}

// A member already in the target is kept, even with a value of another type, but one that is null
// counts as free and is filled.
TEST(FieldJson, FirstWriterOfAKeyWins)
{
    Point p;
    p.x = 4;
    p.y = 6;
    Json::Value target;
    target["x"] = "kept";
    target["y"] = Json::Value();
    p.ToJson(target, false);
    EXPECT_EQ(Iot::JsonWriteCompact(target), "{\"x\":\"kept\",\"y\":6}");
}

// An array is not turned into an object. A null target is, as the write into a fresh value in
// WritesEachTypeCode shows.
TEST(FieldJson, NonObjectTargetIsLeftAlone)
{
    Point p;
    Json::Value target(Json::arrayValue);
    p.ToJson(target, false);
    EXPECT_EQ(Iot::JsonWriteCompact(target), "[]");
}

TEST(FieldJson, NestedFieldsFollowTheirBitsAndOwnMarks)
{
    AllTypes r;
    // Only-modified with no bit: the target stays null.
    Json::Value none;
    r.ToJson(none, true);
    EXPECT_TRUE(none.isNull());

    r.SetModified("obj");
    r.SetModified("list");
    // The nested record has no marked field and the list is empty: both null.
    EXPECT_EQ(r.ToJsonString(true), "{\"list\":null,\"obj\":null}");
    r.obj.SetX(8);
    // Assigned directly, y gets no mark, while SetX marks x. In only-modified mode a nested member
    // needs the parent's bit for obj as well as its own, so only x is written.
    r.obj.y = 9;
    r.list.items = {1, 2};
    EXPECT_EQ(r.ToJsonString(true), "{\"list\":[1,2],\"obj\":{\"x\":8}}");
    // The nested object's own flag plays no part.
    r.obj.SetOnlyModified(true);
    EXPECT_NE(r.ToJsonString(false).find("\"obj\":{\"x\":8,\"y\":9}"), std::string::npos);
}

TEST(FieldJson, NestedReadsAndListAppends)
{
    AllTypes r;
    const std::string text = "{\"obj\":{\"y\":5},\"list\":[3,4]}";
    r.FromJsonString(text);
    // The second read adds to the list instead of replacing it: 3, 4 becomes 3, 4, 3, 4. A caller
    // that reuses a record must empty its lists first if it wants only the new elements.
    r.FromJsonString(text);
    EXPECT_EQ(r.obj.y, 5);
    EXPECT_TRUE(r.obj.IsModified("y"));
    EXPECT_EQ(r.list.items, (std::vector<int>{3, 4, 3, 4}));
    // The eleven scalar fields hold bits 0 to 10, so the two nested ones have 11 and 12.
    EXPECT_EQ(r.GetModifiedMask(), (1u << 11) | (1u << 12));
}

TEST(FieldJson, UnknownTypeCodeIsNeitherWrittenNorRead)
{
    coretest::Bare b;
    int x = 1, y = 2;
    b.AddVar(0, "x", &x, 14);
    b.AddVar(0, "y", &y, Iot::Int);
    EXPECT_EQ(b.ToJsonString(false), "{\"y\":2}");
    b.FromJsonString("{\"x\":7,\"y\":8}");
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 8);
    // The field with the unknown code still takes up bit 0, so y has bit 1 and the mask is 2.
    EXPECT_EQ(b.GetModifiedMask(), 2u);
}

} // namespace
