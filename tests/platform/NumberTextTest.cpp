/*
 * Runs tables of texts and numbers through the Tarn number helpers and compares the outcome with
 * the one written in the row. The helpers with an output argument are called with a preset value
 * in it, so a refusal shows both in the returned bool and in the value left alone. ReadInteger and
 * ReadReal instead return a record of result, value and end, and take a form that sets blanks,
 * sign, base, width, separator and range. Their tables pair a form with a text, so one text can
 * stand under several forms with different outcomes. Further tests cover writing numbers as text,
 * digit runs of two million characters and numbers below the normal range.
 */
#include "NumberText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace {

// One text with the outcome for both readers. An empty optional means that the reader returns
// false and leaves its output as it was.
struct SIntCase {
    const char* text;
    std::optional<int> strict;
    // Equal to `strict` for decimal texts. The two differ where a hex prefix stands before valid
    // digits: "$1F" is refused by the strict reader and gives 31 here.
    std::optional<int> withHex;
};

TEST(NumberText, IntegerTable)
{
    // A leading blank is accepted, but a trailing one, a tab or a line break is not. Hex digits
    // fill the 32-bit pattern of the int: "$FFFFFFFF" has all 32 bits set and gives -1, while
    // "$100000000" needs a 33rd bit and is refused. Decimal texts must fit the signed range, so
    // "2147483648" is refused although it has fewer than 33 bits.
    const SIntCase cases[] = {
        {"5", 5, 5},
        {" 5", 5, 5},
        {"5 ", std::nullopt, std::nullopt},
        {"-12", -12, -12},
        {"+7", 7, 7},
        {"007", 7, 7},
        {"", std::nullopt, std::nullopt},
        {" ", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"1.5", std::nullopt, std::nullopt},
        {"5a", std::nullopt, std::nullopt},
        {"$1F", std::nullopt, 31},
        {"0x1f", std::nullopt, 31},
        {"0X1F", std::nullopt, 31},
        {"x10", std::nullopt, 16},
        {"-$10", std::nullopt, -16},
        {"$FFFFFFFF", std::nullopt, -1},
        {"$100000000", std::nullopt, std::nullopt},
        {"$", std::nullopt, std::nullopt},
        {"0x", std::nullopt, std::nullopt},
        {"$1G", std::nullopt, std::nullopt},
        // The hex digits of either case, and the characters next to them in
        // ASCII ('/' ':' '@' 'G' '`' 'g'), which are no digits.
        {"$9", std::nullopt, 9},
        {"$a", std::nullopt, 10},
        {"$A", std::nullopt, 10},
        {"$f", std::nullopt, 15},
        {"0xF", std::nullopt, 15},
        {"$1g", std::nullopt, std::nullopt},
        {"0x1g", std::nullopt, std::nullopt},
        {"xg", std::nullopt, std::nullopt},
        {"$g", std::nullopt, std::nullopt},
        {"$1/", std::nullopt, std::nullopt},
        {"$1:", std::nullopt, std::nullopt},
        {"$1@", std::nullopt, std::nullopt},
        {"$1`", std::nullopt, std::nullopt},
        {"$/", std::nullopt, std::nullopt},
        {"$:", std::nullopt, std::nullopt},
        {"$@", std::nullopt, std::nullopt},
        {"$`", std::nullopt, std::nullopt},
        {"2147483647", 2147483647, 2147483647},
        {"-2147483648", INT32_MIN, INT32_MIN},
        {"2147483648", std::nullopt, std::nullopt},
        {"-2147483649", std::nullopt, std::nullopt},
        {"99999999999999999999", std::nullopt, std::nullopt},
        {"\t5", std::nullopt, std::nullopt},
        {"5\n", std::nullopt, std::nullopt},
        {"- 5", std::nullopt, std::nullopt},
        {"--5", std::nullopt, std::nullopt},
        {"+-5", std::nullopt, std::nullopt},
        {"00000000000000000000012", 12, 12}, // leading zeros do not count towards the range
        {"\xEF\xBC\x95", std::nullopt, std::nullopt}, // full-width 5
        {"1\xEF\xBC\x92", std::nullopt, std::nullopt}, // 1 and a full-width 2
        {"\xD9\xA5", std::nullopt, std::nullopt}, // Arabic-Indic 5
        {"\u00A05", std::nullopt, std::nullopt}, // no-break space
        {"$\xEF\xBC\xA6", std::nullopt, std::nullopt}, // full-width F
    };
    for (const auto& c : cases) {
        // No row expects 4242, so a single comparison with value_or(4242) checks the number read
        // on success and the untouched output on a refusal.
        int strict = 4242;
        const bool strictOk = Tarn::StrToIntStrict(c.text, strict);
        EXPECT_EQ(strictOk, c.strict.has_value()) << '"' << c.text << '"';
        EXPECT_EQ(strict, c.strict.value_or(4242)) << '"' << c.text << '"';
        // A separate variable with the same preset, so that what the strict reader stored cannot
        // pass for a result of the hex reader.
        int hex = 4242;
        const bool hexOk = Tarn::StrToIntHex(c.text, hex);
        EXPECT_EQ(hexOk, c.withHex.has_value()) << '"' << c.text << '"';
        EXPECT_EQ(hex, c.withHex.value_or(4242)) << '"' << c.text << '"';
    }
}

// The hex digits of either case and nothing else: in particular not the
// characters next to them in ASCII.
TEST(NumberText, HexDigitTable)
{
    // A character that is no digit gives -1 and not 0, because 0 is the value of the digit '0'.
    // The byte 0xEF starts the UTF-8 form of full-width digits and must not count as one.
    const struct {
        char c;
        int value;
    } cases[] = {
        {'0', 0},  {'9', 9},  {'a', 10}, {'f', 15}, {'A', 10}, {'F', 15}, {'/', -1},  {':', -1},
        {'@', -1}, {'G', -1}, {'`', -1}, {'g', -1}, {' ', -1}, {'x', -1}, {'\0', -1}, {'\xEF', -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tarn::HexDigitValue(c.c), c.value) << "'" << c.c << "'";
    int digits = 0;
    // Goes through the 256 values of a signed char. The counter is an int because a signed char
    // could not reach 128 and the loop would not end.
    for (int c = -128; c < 128; ++c)
        digits += Tarn::HexDigitValue(static_cast<char>(c)) >= 0;
    // 10 decimal digits, 6 lower-case and 6 upper-case letters make 22. The total catches an
    // accepted character that the table above does not list.
    EXPECT_EQ(digits, 22);
}

TEST(NumberText, InvalidIntegerText)
{
    EXPECT_EQ(Tarn::InvalidIntegerText("5a"),
              "\u201c5a\u201d\u4e0d\u662f\u6709\u6548\u7684\u6574\u6570"); // “5a”不是有效的整数
    // An empty text keeps its pair of quotes, so the message still shows that nothing was entered.
    EXPECT_EQ(Tarn::InvalidIntegerText(""), "\u201c\u201d\u4e0d\u662f\u6709\u6548\u7684\u6574\u6570");
}

TEST(NumberText, FloatToStr15Table)
{
    // Numbers are rounded to 15 significant digits and trailing zeros are dropped. 123456789012345
    // has exactly 15 digits and stays plain; 1234567890123456 has 16, so it is rounded and written
    // with an exponent. The plain form ends at 1E15 on the large side, and on the small side
    // 0.0001 is still plain while 0.00001 becomes 1E-5. The exponent has no plus sign and no
    // padding zeros.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0"},
        {1.0, "1"},
        {-2.5, "-2.5"},
        {static_cast<double>(0.1f), "0.100000001490116"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.333333333333333"},
        {123456789012345.0, "123456789012345"},
        {1234567890123456.0, "1.23456789012346E15"},
        {1e15, "1E15"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {1.5e-7, "1.5E-7"},
        {-2.5e20, "-2.5E20"},
        {100.0, "100"},
        {std::numeric_limits<double>::infinity(), "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
        {std::nan(""), "NAN"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tarn::FloatToStr15(c.value), c.text) << c.text;
    // 0.1f widened to double is not 0.1, and 15 digits are enough to show the difference. The
    // separator argument replaces just the decimal point; an exponent is written the same way with
    // either separator.
    EXPECT_EQ(Tarn::FloatToStr15(static_cast<double>(0.1f), ','), "0,100000001490116");
    EXPECT_EQ(Tarn::FloatToStr15(1.5e-7, ','), "1,5E-7");
}

TEST(NumberText, SingleTableInBothSeparators)
{
    // One text read with either separator. An empty optional means refused with the output left
    // alone, as in the integer table.
    struct SCase {
        const char* text;
        std::optional<float> point; // separator '.'
        std::optional<float> comma; // separator ','
    };
    // There is no grouping of thousands: "1,500" with a comma as separator is 1.5 and not 1500,
    // and a text holding both characters is refused either way. Too large and too small are
    // treated differently: "4e38" lies above FLT_MAX, about 3.4e38, and is refused, while "1e-500"
    // is accepted as 0. Blanks may stand on both sides, unlike in the integer table.
    const SCase cases[] = {
        {"1e3", 1000.0f, 1000.0f},
        {"1,5", std::nullopt, 1.5f},
        {"1.5", 1.5f, std::nullopt},
        {"1,500", std::nullopt, 1.5f},
        {"1,500.5", std::nullopt, std::nullopt},
        {"1.500,5", std::nullopt, std::nullopt},
        {"4e38", std::nullopt, std::nullopt},
        {"3e38", 3e38f, 3e38f},
        {"nan", std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt},
        {"-inf", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {" ", std::nullopt, std::nullopt},
        {" -2 ", -2.0f, -2.0f},
        {".5", 0.5f, std::nullopt},
        {"5.", 5.0f, std::nullopt},
        {".", std::nullopt, std::nullopt},
        {"1e", std::nullopt, std::nullopt},
        {"1e-500", 0.0f, 0.0f},
        {"1e500", std::nullopt, std::nullopt},
        {"0.100000001490116", 0.1f, std::nullopt},
        {"12abc", std::nullopt, std::nullopt},
        // Leading zeros of the integer part are no digits of the number.
        {"007.5", 7.5f, std::nullopt},
        {"007,5", std::nullopt, 7.5f},
        {"-007.25", -7.25f, std::nullopt},
        {"00", 0.0f, 0.0f},
        {"000123e2", 12300.0f, 12300.0f},
        {"0.5", 0.5f, std::nullopt},
        {"00.05", 0.05f, std::nullopt},
        // Just above the midpoint of 1 and the next float: read once from the
        // text it rounds up (read through a double first, it would round to
        // the midpoint and from there to 1).
        {"1.000000059604644775390625000001", 1.00000011920928955078125f, std::nullopt},
    };
    for (const auto& c : cases) {
        // No row expects 77, so it marks an output that was not written.
        float v = 77.0f;
        EXPECT_EQ(Tarn::StrToSingleText(c.text, '.', v), c.point.has_value()) << '"' << c.text << '"';
        EXPECT_EQ(v, c.point.value_or(77.0f)) << '"' << c.text << '"';
        // Set back before the second read, as the first may have stored a number: after ".5" with
        // a point, v holds 0.5, and the comma read that refuses the same text is expected to leave
        // 77.
        v = 77.0f;
        EXPECT_EQ(Tarn::StrToSingleText(c.text, ',', v), c.comma.has_value()) << '"' << c.text << '"';
        EXPECT_EQ(v, c.comma.value_or(77.0f)) << '"' << c.text << '"';
    }
}

TEST(NumberText, ShownRealReadsBackToTheSameFloat)
{
    // A float shown with 15 digits and read back keeps every bit, so a
    // dialog that shows a value and sends it back unchanged sends the same.
    for (float f : {0.1f, 1.0f / 3.0f, 123.456f, -7.25e-12f, FLT_MAX, FLT_MIN, 16777217.0f}) {
        // Nine significant digits tell any two floats apart, so the 15 written here are more than
        // enough. The list takes in both ends of the normal range, FLT_MAX and FLT_MIN. The
        // literal 16777217.0f is 2^24 + 1, which a float cannot hold, so f is already 16777216
        // before it is written.
        float back = 0;
        ASSERT_TRUE(Tarn::StrToSingleText(Tarn::FloatToStr15(f), '.', back)) << f;
        EXPECT_EQ(back, f);
    }
}

TEST(NumberText, DoubleOverflowRefusedUnderflowIsZero)
{
    // Starts at 1, a value that neither overflow nor underflow would produce, so the check after
    // the refused "1e400" shows that d was not written.
    double d = 1;
    EXPECT_FALSE(Tarn::StrToFloatText("1e400", '.', d));
    EXPECT_EQ(d, 1);
    EXPECT_TRUE(Tarn::StrToFloatText("-1e-400", '.', d));
    EXPECT_EQ(d, 0);
    // -0.0 compares equal to 0, so the sign kept through the underflow needs a check of its own.
    EXPECT_TRUE(std::signbit(d));
    // A zero mantissa stays zero whatever the exponent, so this text must not be refused as an
    // overflow like "1e400".
    EXPECT_TRUE(Tarn::StrToFloatText("0.000e999", '.', d));
    EXPECT_EQ(d, 0);
}

using Tarn::ENumberRead;
// The results of the reader tables, short.
constexpr auto T = ENumberRead::Taken;
// Rows with this result expect the value 0, and the integer rows also the end 0, even where digits
// were seen before the text turned out wrong, as in "12 " under the strict form.
constexpr auto N = ENumberRead::NoNumber;
// The number is well formed but does not fit. The value is then the limit on its side, and the end
// still stands after the whole number: "2147483648" gives INT32_MAX and end 10.
constexpr auto R = ENumberRead::OutOfRange;

// The one integer reader in each caller's form: the operator's (strict,
// with and without the hex forms), the stream's of the core (16, 32 and 64
// bits), the C library's "%02d" of the dates, and the fields of the host's
// address texts.
TEST(NumberText, IntegerReaderTable)
{
    using Tarn::SIntegerForm;
    // The default form takes a blank in front but no tab, and nothing after the number. In this
    // form "0x1F" is refused as a whole and not read as 0.
    const SIntegerForm op{};
    const SIntegerForm hex{.hexForms = true};
    // Skips white space of any C kind and stops at the first character that does not belong to the
    // number, so "+7.5" gives 7 with end 2. The forms below that start as copies of it keep these
    // rules and change the range or the width.
    const SIntegerForm s32 = Tarn::kStreamInteger;
    SIntegerForm s16 = s32;
    s16.min = INT16_MIN;
    s16.max = INT16_MAX;
    SIntegerForm s64 = s32;
    s64.min = INT64_MIN;
    s64.max = INT64_MAX;
    SIntegerForm w2 = s32;
    // At most two characters of the number are taken: "123" gives 12 with end 2 and leaves the 3
    // for whatever is read next.
    w2.width = 2;
    // Ranges without zero: a number past either end is held as the end on
    // its side.
    SIntegerForm positive = s32;
    // "0" and "-9300000000000000000" both lie below this range and give 1. The second does not fit
    // into 64 signed bits either, so the side must follow from the sign and not from a wrapped
    // value.
    positive.min = 1;
    positive.max = 100;
    SIntegerForm negative = s32;
    negative.min = -100;
    negative.max = -1;
    // Text after the number is allowed, so " 033." gives 33 and its end, 4, is the index of the
    // dot. The leading zero does not make the number octal. A sign is refused, even "+".
    const SIntegerForm ipField{
        .blanks = Tarn::ELeadingBlanks::WhiteSpace, .sign = false, .textAfter = true, .min = 0, .max = 255};
    // Takes one or two hex digits without a prefix, blank or sign: "dEf" gives 0xDE and leaves the
    // "f", and "1g" stops after one digit. Two hex digits cannot exceed 255, so no row of this
    // form is out of range.
    const SIntegerForm macField{.blanks = Tarn::ELeadingBlanks::None,
                                .sign = false,
                                .base = 16,
                                .width = 2,
                                .textAfter = true,
                                .min = 0,
                                .max = 255};
    const struct {
        const char* name;
        // A reference to one of the forms above, not a copy, so those must be declared before the
        // table and live as long as it does.
        const SIntegerForm& form;
        const char* text;
        ENumberRead result;
        int64_t value;
        // Index of the first character not read, counted from the start of the text with blanks
        // and sign included: six white-space characters and "-12" give 9.
        std::size_t end;
    } cases[] = {
        {"op", op, " 12", T, 12, 3},
        {"op", op, "12 ", N, 0, 0},
        {"op", op, "\t12", N, 0, 0},
        {"op", op, "+", N, 0, 0},
        {"op", op, "-2147483648", T, INT32_MIN, 11},
        {"op", op, "2147483648", R, INT32_MAX, 10},
        {"op", op, "-2147483649", R, INT32_MIN, 11},
        {"op", op, "0x1F", N, 0, 0},
        {"hex", hex, "-$10", T, -16, 4},
        {"hex", hex, "$FFFFFFFF", T, -1, 9},
        {"hex", hex, "0X7fffffff", T, INT32_MAX, 10},
        {"hex", hex, "$100000000", R, INT32_MAX, 10},
        {"hex", hex, "0", T, 0, 1},
        {"hex", hex, "0x", N, 0, 0},
        {"hex", hex, "$1g", N, 0, 0},
        {"s32", s32, " \t\n\v\f\r-12abc", T, -12, 9},
        {"s32", s32, "+7.5", T, 7, 2},
        {"s32", s32, "99999999999x", R, INT32_MAX, 11},
        {"s32", s32, "-99999999999", R, INT32_MIN, 12},
        {"s32", s32, "- 5", N, 0, 0},
        {"s32", s32, "$5", N, 0, 0},
        {"s32", s32, "", N, 0, 0},
        {"s16", s16, "32767", T, 32767, 5},
        {"s16", s16, "32768", R, INT16_MAX, 5},
        {"s16", s16, "-32769", R, INT16_MIN, 6},
        {"s64", s64, "-9223372036854775808", T, INT64_MIN, 20},
        {"s64", s64, "9223372036854775808", R, INT64_MAX, 19},
        {"s64", s64, "-99999999999999999999999", R, INT64_MIN, 24},
        {"s64", s64, "000000000000000000000000009", T, 9, 27},
        {"s64", s64, "18446744073709551620", R, INT64_MAX, 20}, // ten times its first 19 digits wraps 64 bits
        {"1..100", positive, "0", R, 1, 1},
        {"1..100", positive, "-9300000000000000000", R, 1, 20},
        {"-100..-1", negative, "9300000000000000000", R, -1, 19},
        {"w2", w2, "123", T, 12, 2},
        {"w2", w2, "-12", T, -1, 2}, // the sign counts towards the width
        {"w2", w2, "  7:", T, 7, 3}, // white space does not
        {"w2", w2, "-", N, 0, 0},
        {"ip", ipField, " 033.", T, 33, 4},
        {"ip", ipField, "0000000000000000000000255", T, 255, 25},
        {"ip", ipField, "256", R, 255, 3},
        {"ip", ipField, "-1", N, 0, 0},
        {"ip", ipField, "+1", N, 0, 0},
        {"mac", macField, "dEf", T, 0xDE, 2},
        {"mac", macField, "f0", T, 0xF0, 2},
        {"mac", macField, " 1", N, 0, 0},
        {"mac", macField, "g", N, 0, 0},
        {"mac", macField, "G", N, 0, 0},
        {"mac", macField, "/", N, 0, 0},
        {"mac", macField, ":", N, 0, 0},
        {"mac", macField, "@", N, 0, 0},
        {"mac", macField, "`", N, 0, 0},
        {"mac", macField, "1g", T, 1, 1},
    };
    for (const auto& c : cases) {
        // Many texts stand under more than one form, so a failure names the form as well as the
        // text.
        SCOPED_TRACE(std::string(c.name) + " \"" + c.text + "\"");
        const Tarn::SIntegerRead read = Tarn::ReadInteger(c.text, c.form);
        EXPECT_EQ(read.result, c.result);
        EXPECT_EQ(read.value, c.value);
        EXPECT_EQ(read.end, c.end);
    }
}

// The one real reader in each caller's form: the operator's (with either
// separator) and the stream's of the core and the property check, into
// float and double.
TEST(NumberText, RealReaderTable)
{
    using Tarn::SRealForm;
    // Blanks are accepted on both sides, but the end stays behind the number: " -2.5e1 " has 8
    // characters and ends at 7. A tab or any other text around the number refuses it.
    const SRealForm point{};
    const SRealForm comma{.decimalSeparator = ','};
    // Reads as far as the number goes, so "1,5" gives 1 with end 1 and "+.5.5" stops before the
    // second point. An exponent that was begun must have digits, though: "1e+" is refused and not
    // read as 1.
    const SRealForm stream = Tarn::kStreamReal;
    const struct {
        const char* name;
        const SRealForm& form;
        const char* text;
        // Float and double have their own result because a text can fit one and not the other:
        // "4e38" is out of range for float and held at FLT_MAX, but is an ordinary double.
        ENumberRead singleResult;
        float single;
        ENumberRead doubleResult;
        double value;
        // Shared by both types, as the length of the number depends on its text and not on the
        // range it must fit.
        std::size_t end;
    } cases[] = {
        {"point", point, " -2.5e1 ", T, -25.0f, T, -25.0, 7},
        {"point", point, "\t1", N, 0, N, 0, 0},
        {"point", point, "1,5", N, 0, N, 0, 0},
        {"point", point, "1.5x", N, 0, N, 0, 0},
        {"point", point, "1e", N, 0, N, 0, 0},
        {"point", point, "e1", N, 0, N, 0, 0},
        {"point", point, ".", N, 0, N, 0, 0},
        {"point", point, ".5", T, 0.5f, T, 0.5, 2},
        {"point", point, "5.", T, 5.0f, T, 5.0, 2},
        {"point", point, "nan", N, 0, N, 0, 0},
        {"point", point, "-inf", N, 0, N, 0, 0},
        {"point", point, "", N, 0, N, 0, 0},
        {"point", point, "4e38", R, FLT_MAX, T, 4e38, 4},
        {"point", point, "-1e400", R, -FLT_MAX, R, -DBL_MAX, 6},
        {"point", point, "1e-50", T, 0.0f, T, 1e-50, 5},
        {"point", point, "-1e-400", T, -0.0f, T, -0.0, 7},
        {"point", point, "0e99999999", T, 0.0f, T, 0.0, 10},
        {"point", point, "1.000000059604644775390625000001", T, 1.00000011920928955078125f, T,
         1.000000059604644775390625, 32},
        {"point", point, "007.5", T, 7.5f, T, 7.5, 5},
        {"point", point, "-007.25 ", T, -7.25f, T, -7.25, 7},
        {"point", point, "+0012.5e-1", T, 1.25f, T, 1.25, 10},
        {"point", point, "00", T, 0.0f, T, 0.0, 2},
        {"point", point, "-00.0", T, -0.0f, T, -0.0, 5},
        {"point", point, "000123e2", T, 12300.0f, T, 12300.0, 8},
        {"point", point, "0.5", T, 0.5f, T, 0.5, 3},
        {"point", point, "000.0625", T, 0.0625f, T, 0.0625, 8},
        {"point", point, "0010", T, 10.0f, T, 10.0, 4},
        {"comma", comma, "1,5", T, 1.5f, T, 1.5, 3},
        {"comma", comma, "007,5", T, 7.5f, T, 7.5, 5},
        {"comma", comma, "1.5", N, 0, N, 0, 0},
        {"stream", stream, "\t\n1.5e3abc", T, 1500.0f, T, 1500.0, 7},
        {"stream", stream, "1e+", N, 0, N, 0, 0},
        {"stream", stream, "1,5", T, 1.0f, T, 1.0, 1},
        {"stream", stream, "3.5e38 ", R, FLT_MAX, T, 3.5e38, 6},
        {"stream", stream, "-0", T, -0.0f, T, -0.0, 2},
        {"stream", stream, "+.5.5", T, 0.5f, T, 0.5, 3},
        {"stream", stream, " 007.5;", T, 7.5f, T, 7.5, 6},
        {"stream", stream, "-0007.25e1x", T, -72.5f, T, -72.5, 10},
        {"stream", stream, "000123e2", T, 12300.0f, T, 12300.0, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " \"" + c.text + "\"");
        const Tarn::SRealRead<float> single = Tarn::ReadReal<float>(c.text, c.form);
        EXPECT_EQ(single.result, c.singleResult);
        EXPECT_EQ(single.value, c.single);
        // The comparison above takes 0 and -0 as equal. The sign is checked by itself so that
        // "-1e-400", which underflows, is known to give -0.
        EXPECT_EQ(std::signbit(single.value), std::signbit(c.single));
        const Tarn::SRealRead<double> wide = Tarn::ReadReal<double>(c.text, c.form);
        EXPECT_EQ(wide.result, c.doubleResult);
        EXPECT_EQ(wide.value, c.value);
        EXPECT_EQ(std::signbit(wide.value), std::signbit(c.value));
        // For a refused text the end is left unchecked here, unlike in the integer table, so the 0
        // in those rows states no rule.
        if (c.singleResult != ENumberRead::NoNumber) {
            EXPECT_EQ(single.end, c.end);
        }
        if (c.doubleResult != ENumberRead::NoNumber) {
            EXPECT_EQ(wide.end, c.end);
        }
    }
}

// Texts whose mantissa runs to millions of digits, or whose exponent does:
// each reads as the number it writes, or out of range on the side it lies,
// never as another number.
TEST(NumberText, RealReaderTakesAnyLengthOfDigits)
{
    // Mantissa and exponent must be weighed together. In "0." + zeros + "1e1999990" the 1 stands
    // at decimal place 2000001, so the number is 10^(1999990 - 2000001) = 1e-11. Likewise "1" +
    // zeros + "e-1999692" is 10^(2000000 - 1999692) = 1e308, which a double holds, and an exponent
    // larger by one gives 1e309, which it does not.
    const std::string zeros(2000000, '0');
    // 0.999... with two million nines lies closer to 1 than to the next smaller float or double,
    // so with "e1" it must round to exactly 10.
    const std::string nines(2000000, '9');
    const Tarn::SRealForm stream = Tarn::kStreamReal;
    const struct {
        const char* name;
        std::string text;
        ENumberRead singleResult;
        float single;
        ENumberRead doubleResult;
        double value;
    } cases[] = {
        {"far fraction, far exponent", "0." + zeros + "1e1999990", T, 1e-11f, T, 1e-11},
        {"long integer, far negative exponent", "1" + zeros + "e-99999999999", T, 0.0f, T, 0.0},
        {"long integer, exponent to one", "-1" + zeros + "e-2000000", T, -1.0f, T, -1.0},
        {"long integer, beyond the range", "1" + zeros + "e-1999691", R, FLT_MAX, R, DBL_MAX},
        {"long integer, within the range", "1" + zeros + "e-1999692", R, FLT_MAX, T, 1e308},
        {"far fraction, beyond the range", "0." + zeros + "1e2000311", R, FLT_MAX, R, DBL_MAX},
        {"far fraction, far positive exponent", "0." + zeros + "1e99999999999", R, FLT_MAX, R, DBL_MAX},
        {"far fraction, tiny", "0." + zeros + "1e-5", T, 0.0f, T, 0.0},
        {"nines round up", "0." + nines + "e1", T, 10.0f, T, 10.0},
        {"many digits past the first", "1." + zeros + "1", T, 1.0f, T, 1.0},
        {"an exponent of 19 digits and more", "1e-" + std::string(30, '9'), T, 0.0f, T, 0.0},
        {"zero with a far exponent", "0." + zeros + "e99999999999999999999", T, 0.0f, T, 0.0},
    };
    for (const auto& c : cases) {
        // Names the row by its label, since the text itself can be two million characters long.
        SCOPED_TRACE(c.name);
        const Tarn::SRealRead<float> single = Tarn::ReadReal<float>(c.text, stream);
        EXPECT_EQ(single.result, c.singleResult);
        EXPECT_EQ(single.value, c.single);
        // The end is the full length even where the value is held at a limit or becomes zero, so a
        // caller goes on after the number and not inside its digits.
        EXPECT_EQ(single.end, c.text.size());
        const Tarn::SRealRead<double> wide = Tarn::ReadReal<double>(c.text, stream);
        EXPECT_EQ(wide.result, c.doubleResult);
        EXPECT_EQ(wide.value, c.value);
        EXPECT_EQ(std::signbit(wide.value), std::signbit(c.value));
        EXPECT_EQ(wide.end, c.text.size());
    }
}

// A number that is not zero but lies below the normal range of its type is
// told, whether it reads as zero or as a subnormal; zero itself, however it
// is written, and the smallest normal number are not.
TEST(NumberText, RealReaderTellsANumberBelowTheNormalRange)
{
    // The limits differ per type: DBL_MIN is the smallest normal double, but far below the normal
    // range of float, so its row is true for float and false for double.
    const struct {
        const char* text;
        bool single; // below the normal range of float
        bool wide; // below the normal range of double
    } cases[] = {
        {"1e-50", true, false},
        {"1.1754943508222875e-38", false, false}, // FLT_MIN
        {"1.1754942e-38", true, false},
        {"2.2250738585072014e-308", true, false}, // DBL_MIN
        {"2.2250738585072e-308", true, true},
        {"-4.9e-324", true, true}, // the smallest subnormal double
        {"1e-400", true, true}, // reads as zero
        {"-0.0001e-99999", true, true},
        {"0.000000000000000000000000000000001e-300", true, true},
        {"0", false, false},
        {"-0.000e-999", false, false},
        {"000.000", false, false},
        {"1e308", false, false},
        {"1e400", false, false}, // beyond the range, not below it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The result alone does not tell: "1e-50" reads into a float as Taken with the value 0,
        // just like a written "0". This flag is what separates the two.
        EXPECT_EQ(Tarn::ReadReal<float>(c.text, Tarn::kStreamReal).belowNormal, c.single);
        EXPECT_EQ(Tarn::ReadReal<double>(c.text, Tarn::kStreamReal).belowNormal, c.wide);
    }
}

} // namespace
