/*
 * Checks a comma-separated parameter text against a list of parameter definitions, and tests the
 * text helpers on their own. The main test runs a table: each row is turned into definitions,
 * passed to CheckPropParams with its text, and compared by result, error code and message.
 * Messages are written here in UTF-8 and reach the error record as GBK, so they are converted back
 * before comparing. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "CheckPropParams.h"
#include "GbkText.h"

using namespace Rules;

namespace {

// Limits are texts, so that an empty limit (no limit) can be told from a blank one, which reads as
// 0. For an enum, unit lists the allowed values as "value:text" items separated by bars.
struct SDef {
    std::string type, max, min, unit;
};

Iot::ListDefPropParamDB Defs(const std::vector<SDef>& defs)
{
    Iot::ListDefPropParamDB list;
    for (const SDef& d : defs) {
        // emplace_back returns the new element, so the fields are written straight into the list.
        Iot::SDefPropParamDB& record = list.emplace_back();
        record.data_type = d.type;
        record.max_value = d.max;
        record.min_value = d.min;
        record.unit = d.unit;
    }
    return list;
}

struct Case {
    std::vector<SDef> defs;
    std::string params;
    bool ok;
    // The code and the message are compared only in rows that expect a refusal.
    int code;
    std::string message; // UTF-8; the record holds GBK
};

std::string Gbk(const std::string& utf8)
{
    return Tarn::Utf8ToGbk(utf8).gbk;
}

} // namespace

TEST(CheckPropParams, Cases)
{
    const SDef anyInt{"int", "", "", ""};
    // Each of these characters takes two bytes in GBK. The general cap on strings counts bytes,
    // while the limits of a definition count characters: the text just fits the 128 bytes, passes
    // a maximum of 64 and is refused with 63.
    std::string wen64;
    for (int i = 0; i < 64; ++i)
        wen64 += "温";
    const std::string gbk64 = Gbk(wen64); // 128 bytes
    // The count is checked first, then every parameter for emptiness, and only then the values:
    // "11," reports the empty parameter 1 although 11 already exceeds 10. Parameters are numbered
    // from 0. An int is cut at the point, so 12.7 is reported as 12, and text without a number
    // reads as 0. The range is checked before the enum list. Type words are case-sensitive, and
    // without definitions every text passes.
    const Case cases[] = {
        // Count and emptiness.
        {{}, "letters", true, 0, ""},
        {{}, "", true, 0, ""},
        {{anyInt}, "", false, 2, "该属性需要1个参数"},
        {{anyInt, anyInt}, "5", false, 2, "该属性需要2个参数"},
        {{anyInt, anyInt}, "1,2,3", false, 2, "该属性需要2个参数"},
        {{anyInt, anyInt}, "1,", false, 2, "第1个参数为空"},
        {{anyInt, anyInt}, ",1", false, 2, "第0个参数为空"},
        {{anyInt, anyInt}, ",", false, 2, "第0个参数为空"},
        {{{"int", "10", "", ""}, anyInt}, "11,", false, 2, "第1个参数为空"},
        // int
        {{{"int", "10", "", ""}}, "10", true, 0, ""},
        {{{"int", "10", "", ""}}, "11", false, 2, "第0个参数的值11，超过最大值10"},
        {{{"int", "10", "", ""}}, "12.7", false, 2, "第0个参数的值12，超过最大值10"},
        {{{"int", "10", "1", ""}}, " 5", true, 0, ""},
        {{{"int", "10", "1", ""}}, "abc", false, 2, "第0个参数的值0，小于最小值1"},
        {{anyInt}, "xyz", true, 0, ""},
        {{{"int", " ", "", ""}}, "1", false, 2, "第0个参数的值1，超过最大值0"},
        {{anyInt, {"int", "", "3", ""}}, "9,2", false, 2, "第1个参数的值2，小于最小值3"},
        // float
        {{{"float", "3.3", "", ""}}, "3.3", true, 0, ""},
        {{{"float", "3.3", "", ""}}, "3.30", true, 0, ""},
        {{{"float", "3.3", "", ""}}, "3.31", false, 2, "第0个参数的值3.310000，超过最大值3.300000"},
        {{{"float", "", "0", ""}}, "-1", false, 2, "第0个参数的值-1.000000，小于最小值0.000000"},
        {{{"float", "8", "", ""}}, "007.5", true, 0, ""},
        {{{"float", "7", "", ""}}, "007.5", false, 2, "第0个参数的值7.500000，超过最大值7.000000"},
        // enum
        {{{"enum", "", "", "0:off|1:on"}}, "0", true, 0, ""},
        {{{"enum", "", "", "0:off|1:on"}}, "1", true, 0, ""},
        {{{"enum", "", "", "0:off|1:on"}}, "2", false, 2, "第0个参数的值2，不在枚举范围内"},
        {{{"enum", "1", "", "0:off|1:on"}}, "2", false, 2, "第0个参数的值2，超过最大值1"},
        {{{"enum", "", "", "3"}}, "3", true, 0, ""},
        {{{"enum", "", "", ""}}, "0", false, 2, "第0个参数的值0，不在枚举范围内"},
        {{{"enum", "", "", "1:a|"}}, "0", true, 0, ""}, // the empty item allows 0
        // string
        {{{"string", "", "", ""}}, std::string(128, 'a'), true, 0, ""},
        {{{"string", "500", "", ""}}, std::string(129, 'a'), false, 2, "字符串最大支持128个字符"},
        {{{"string", "64", "64", ""}}, gbk64, true, 0, ""},
        {{{"string", "63", "", ""}}, gbk64, false, 2, "第0个参数的值64，超过最大长度63"},
        {{{"string", "", "2", ""}}, "a", false, 2, "第0个参数的值1，小于最小长度2"},
        // other type words pass unchecked
        {{{"INT", "1", "", ""}}, "5", true, 0, ""},
        {{{"bool", "1", "", ""}}, "5", true, 0, ""},
        {{{"", "1", "", ""}}, "5", true, 0, ""},
    };
    for (const Case& c : cases) {
        const Iot::ListDefPropParamDB defs = Defs(c.defs);
        Iot::CErrorMsg err;
        // The record starts with a code and a text no case expects, which shows that a successful
        // check leaves it alone.
        err.SetCode(77);
        err.SetMsg("before");
        const bool ok = CheckPropParams(&defs, c.params, &err);
        EXPECT_EQ(ok, c.ok) << c.params;
        if (c.ok) {
            EXPECT_EQ(err.error_code, 77) << c.params;
            EXPECT_EQ(err.error_msg, "before") << c.params;
        } else {
            EXPECT_EQ(err.error_code, c.code) << c.params;
            EXPECT_EQ(Tarn::GbkToUtf8(err.error_msg), c.message) << c.params;
        }
    }
}

TEST(CheckPropParams, DefinitionsAndTextAreNotChanged)
{
    // The case is one that fails, since 11 is above 10, so the text and the limit are also used
    // for building a message.
    const Iot::ListDefPropParamDB defs = Defs({{"int", "10", "", ""}});
    std::string params = "11";
    Iot::CErrorMsg err;
    EXPECT_FALSE(CheckPropParams(&defs, params, &err));
    EXPECT_EQ(params, "11");
    EXPECT_EQ(defs[0].max_value, "10");
}

TEST(CheckPropParams, SplitString)
{
    struct SCase {
        std::string text;
        std::vector<std::string> pieces;
    };
    // Each comma adds a piece and empty pieces are kept, so "," gives two. An empty text is the
    // exception: it gives no piece, not one empty piece.
    const SCase cases[] = {
        {"", {}},        {"abc", {"abc"}},       {"a,b", {"a", "b"}},
        {",", {"", ""}}, {",a,", {"", "a", ""}}, {"a,,b", {"a", "", "b"}},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(SplitString(c.text, ","), c.pieces) << c.text;
}

TEST(CheckPropParams, SplitAtFirst)
{
    // Both outputs start with other texts, so a call that failed to set one would be noticed.
    // Without a separator the whole text goes to the first and the second is emptied.
    std::string before = "x";
    std::string after = "y";
    SplitAtFirst("5:a:b", ":", &before, &after);
    EXPECT_EQ(before, "5");
    EXPECT_EQ(after, "a:b");
    SplitAtFirst("5", ":", &before, &after);
    EXPECT_EQ(before, "5");
    EXPECT_EQ(after, "");
}

TEST(CheckPropParams, StringToDouble)
{
    struct SCase {
        const char* text;
        float value;
    };
    // Leading blanks and zeros are skipped, and reading stops at the first character that does not
    // fit. "000123e2" is 123 times 100, so 12300.
    const SCase cases[] = {
        {"3.3", 3.3f}, {" -2.5e1x", -25.0f}, {"abc", 0.0f},       {"", 0.0f},   {"7", 7.0f},
        {".5", 0.5f},  {"007.5", 7.5f},      {"-007.25", -7.25f}, {"00", 0.0f}, {"000123e2", 12300.0f},
    };
    // The result is narrowed to float because 3.3 as a double and as a float are different
    // numbers.
    for (const SCase& c : cases)
        EXPECT_EQ(static_cast<float>(StringToDouble(c.text)), c.value) << c.text;
}

TEST(CheckPropParams, WideStrLenAndAnsiToWide)
{
    char16_t noZero[3] = {u'a', u'b', u'c'};
    // The size is given in bytes, so sizeof is right for an array of 16-bit units. -1 means that
    // no zero was found within it.
    EXPECT_EQ(WideStrLen(noZero, sizeof noZero), -1);
    char16_t text[4] = {u'a', u'b', 0, u'c'};
    EXPECT_EQ(WideStrLen(text, sizeof text), 2);
    EXPECT_EQ(WideStrLen(text, 3), -1); // one unit only: 3 / 2
    // Unaligned buffer.
    alignas(2) unsigned char raw[9] = {0xFF, 'x', 0, 'y', 0, 0, 0, 0, 0};
    // raw is aligned to two bytes, so raw + 1 is an odd address. The bytes there form 'x', 'y' and
    // a zero unit, which gives a length of 2.
    EXPECT_EQ(WideStrLen(reinterpret_cast<const char16_t*>(raw + 1), 8), 2);

    char16_t buffer[8] = {};
    // The literal is split because 'a' is a hex digit and would otherwise be read as part of the
    // escape before it.
    EXPECT_EQ(AnsiToWide("\xCE\xC2"
                         "a",
                         buffer, 7),
              0);
    EXPECT_EQ(buffer[0], u'温');
    EXPECT_EQ(buffer[1], u'a');
    EXPECT_EQ(buffer[2], 0);
    // An empty text is reported as a failure, as is a text that does not fit the given size.
    EXPECT_EQ(AnsiToWide("", buffer, 7), -1);
    EXPECT_EQ(AnsiToWide("abc", buffer, 2), -1);
}
