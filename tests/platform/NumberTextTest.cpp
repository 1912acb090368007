#include "NumberText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>

namespace {

struct SIntCase {
    const char* text;
    std::optional<int> strict;
    std::optional<int> withHex;
};

TEST(NumberText, IntegerTable)
{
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
        int strict = 4242;
        const bool strictOk = Tarn::StrToIntStrict(c.text, strict);
        EXPECT_EQ(strictOk, c.strict.has_value()) << '"' << c.text << '"';
        EXPECT_EQ(strict, c.strict.value_or(4242)) << '"' << c.text << '"';
        int hex = 4242;
        const bool hexOk = Tarn::StrToIntHex(c.text, hex);
        EXPECT_EQ(hexOk, c.withHex.has_value()) << '"' << c.text << '"';
        EXPECT_EQ(hex, c.withHex.value_or(4242)) << '"' << c.text << '"';
    }
}

TEST(NumberText, InvalidIntegerText)
{
    EXPECT_EQ(Tarn::InvalidIntegerText("5a"), "'5a' is not a valid integer value");
    EXPECT_EQ(Tarn::InvalidIntegerText(""), "'' is not a valid integer value");
}

TEST(NumberText, FloatToStr15Table)
{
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
    EXPECT_EQ(Tarn::FloatToStr15(static_cast<double>(0.1f), ','), "0,100000001490116");
    EXPECT_EQ(Tarn::FloatToStr15(1.5e-7, ','), "1,5E-7");
}

TEST(NumberText, SingleTableInBothSeparators)
{
    struct SCase {
        const char* text;
        std::optional<float> point; // separator '.'
        std::optional<float> comma; // separator ','
    };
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
    };
    for (const auto& c : cases) {
        float v = 77.0f;
        EXPECT_EQ(Tarn::StrToSingleText(c.text, '.', v), c.point.has_value()) << '"' << c.text << '"';
        EXPECT_EQ(v, c.point.value_or(77.0f)) << '"' << c.text << '"';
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
        float back = 0;
        ASSERT_TRUE(Tarn::StrToSingleText(Tarn::FloatToStr15(f), '.', back)) << f;
        EXPECT_EQ(back, f);
    }
}

TEST(NumberText, DoubleOverflowRefusedUnderflowIsZero)
{
    double d = 1;
    EXPECT_FALSE(Tarn::StrToFloatText("1e400", '.', d));
    EXPECT_EQ(d, 1);
    EXPECT_TRUE(Tarn::StrToFloatText("-1e-400", '.', d));
    EXPECT_EQ(d, 0);
    EXPECT_TRUE(std::signbit(d));
    EXPECT_TRUE(Tarn::StrToFloatText("0.000e999", '.', d));
    EXPECT_EQ(d, 0);
}

} // namespace
