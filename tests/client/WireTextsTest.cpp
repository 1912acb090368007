// The client's GBK texts: the bytes of each, next to the text an operator
// reads, converted here by the system's converter.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "ConversionError.h"
#include "ConversionText.h"
#include "GbkText.h"
#include "WireTexts.h"

namespace {

struct SWireTextRow {
    const char* name;
    std::string bytes; // the constant, as the program uses it
    const char* readable; // the same text in UTF-8
};

#define TARN_WIRE_TEXT_ROW(name, gbk, readable) \
    {#name, std::string(Iot::Detail::name, sizeof Iot::Detail::name - 1), readable},
const SWireTextRow kRows[] = {TARN_WIRE_TEXTS(TARN_WIRE_TEXT_ROW)};
#undef TARN_WIRE_TEXT_ROW

TEST(WireTextsTest, EachTextsBytesAreItsReadableTextInGbk)
{
    for (const SWireTextRow& row : kRows) {
        SCOPED_TRACE(row.name);
        const Tarn::SGbkEncoded encoded = Tarn::Utf8ToGbk(row.readable);
        ASSERT_TRUE(encoded.ok);
        EXPECT_EQ(encoded.gbk, row.bytes);
        EXPECT_EQ(Tarn::GbkToUtf8(row.bytes), row.readable);
        EXPECT_EQ(std::strlen(row.bytes.c_str()), row.bytes.size()); // no zero byte cuts it short
    }
}

// A few constants against literal bytes of their own, so that the table
// and the constants cannot drift apart unseen (the row of "正常" is what a
// host's answer holds, byte for byte).
TEST(WireTextsTest, ConstantsHoldTheirBytes)
{
    EXPECT_EQ(std::string(Iot::Detail::kTextNormal), "\xd5\xfd\xb3\xa3");
    EXPECT_EQ(std::string(Iot::Detail::kConnectOpen), "\xc1\xac\xbd\xd3\xd6\xf7\xbb\xfa\x5b");
    EXPECT_EQ(
        std::string(Iot::Detail::kTextSetBroadcast),
        "\xc9\xe8\xd6\xc3\x55\x44\x50\xb2\xce\xca\xfd\x53\x4f\x5f\x42\x52\x4f\x41\x44\x43\x41\x53\x54\xca\xa7\xb0\xdc");
    EXPECT_EQ(std::string(Iot::Detail::kHttpPostFailed), "IdHTTP Post\xca\xa7\xb0\xdc(");
    EXPECT_EQ(std::string(Iot::Detail::kIot), "<IOT>");
}

// Why an answer's value cannot be read, as the operator reads it: each kind
// of conversion error in Chinese, naming the member or the element (the
// same words as the error's own text); any other exception its own text.
TEST(WireTextsTest, ConversionTextsSayWhatWasWrongNamingTheMember)
{
    using Iot::EConversion;
    const struct {
        EConversion kind;
        const char* member;
        size_t element;
        const char* readable;
    } cases[] = {
        {EConversion::ObjectForScalar, "dev_name", 0, "成员\"dev_name\"的值是对象，不是文本或数字"},
        {EConversion::ArrayForScalar, "ver", 0, "成员\"ver\"的值是数组，不是文本或数字"},
        {EConversion::TextForNumber, "u", 0, "成员\"u\"的值是文本，不是数字"},
        {EConversion::OutOfRange, "dev_id", 0, "成员\"dev_id\"的数值超出范围"},
        {EConversion::NotAnObject, "obj", 0, "成员\"obj\"的值不是对象"},
        {EConversion::NotAnObject, "", 0, "应答数据不是对象"},
        {EConversion::ElementNotAnObject, "", 12, "列表第12个元素不是对象"},
        {EConversion::Unconvertible, "", 0, "应答数据的值与记录的字段类型不符"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.readable);
        const Iot::CConversionError error(c.kind, c.member, c.element);
        EXPECT_STREQ(error.what(), c.readable);
        EXPECT_EQ(Iot::ConversionText(error), Tarn::Utf8ToGbk(c.readable).gbk);
    }
    EXPECT_EQ(Iot::ConversionText(std::runtime_error("other")), "other");
}

} // namespace
