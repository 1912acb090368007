/*
 * Fixes how an error record, a code with a message, is written to JSON, read back from it and
 * filled by a printf-style call. Reading has three outcomes: a JSON object or null sets both
 * members, text of another kind changes nothing, and a member of an unfit type throws. The reading
 * tests first put 99 and "before" in the record, so that a member left alone can be told from one
 * that was reset.
 */
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "ErrorMsg.h"

using Iot::CErrorMsg;

namespace {

TEST(ErrorMsg, FreshRecordText)
{
    CErrorMsg e;
    EXPECT_EQ(e.ToJsonString(false), "{\"error_code\":0,\"error_msg\":\"\"}");
    // A fresh record writes both members even when only modified ones are asked for.
    EXPECT_EQ(e.ToJsonString(true), "{\"error_code\":0,\"error_msg\":\"\"}");
    e.SetCode(-1001);
    e.SetMsg("<IOT>\xC1\xAC\xBD\xD3");
    EXPECT_EQ(e.ToJsonString(false), "{\"error_code\":-1001,\"error_msg\":\"<IOT>\xC1\xAC\xBD\xD3\"}");
}

TEST(ErrorMsg, ReadingAssignsBothMembers)
{
    struct Case {
        const char* text;
        int code;
        const char* msg;
    };
    // 12.9 is cut to 12, true counts as 1, and 5 or false become their text. A missing or null
    // member does not keep the old 99 or "before": it goes to 0 or the empty text.
    const Case cases[] = {
        {"{\"error_code\":7,\"error_msg\":\"bad\"}", 7, "bad"},
        {"{\"error_msg\":\"only text\"}", 0, "only text"},
        {"{\"error_code\":3}", 3, ""},
        {"{\"error_code\":12.9,\"error_msg\":5}", 12, "5"},
        {"{\"error_code\":true,\"error_msg\":false}", 1, "false"},
        {"{\"error_code\":null,\"error_msg\":null}", 0, ""},
        {"{}", 0, ""},
        {"null", 0, ""},
    };
    for (const auto& c : cases) {
        CErrorMsg e;
        e.SetCode(99);
        e.SetMsg("before");
        EXPECT_TRUE(Iot::FromJsonStringChecked(e, c.text)) << c.text;
        EXPECT_EQ(e.error_code, c.code) << c.text;
        EXPECT_EQ(e.GetMsg(), c.msg) << c.text;
    }
}

TEST(ErrorMsg, UnparseableOrForeignTextLeavesRecord)
{
    for (const char* text : {"", "<html>", "{\"error_code\":1", "[1]", "42"}) {
        CErrorMsg e;
        e.SetCode(99);
        e.SetMsg("before");
        e.FromJsonString(text);
        EXPECT_EQ(e.error_code, 99) << text;
        EXPECT_EQ(e.GetMsg(), "before") << text;
    }
}

TEST(ErrorMsg, ConversionErrorsThrow)
{
    CErrorMsg e;
    e.SetCode(99);
    e.SetMsg("before");
    EXPECT_THROW(e.FromJsonString("{\"error_code\":\"3\",\"error_msg\":\"x\"}"), std::runtime_error);
    EXPECT_EQ(e.error_code, 99);
    EXPECT_EQ(e.GetMsg(), "before");
    // 4294967296 is 2^32, beyond a 32-bit int; it is refused instead of wrapping to 0.
    EXPECT_THROW(e.FromJsonString("{\"error_code\":4294967296,\"error_msg\":\"x\"}"), std::runtime_error);
    EXPECT_EQ(e.error_code, 99);
    // The code is converted before the text and nothing is rolled back: 4 is already stored when
    // the array fails.
    EXPECT_THROW(e.FromJsonString("{\"error_code\":4,\"error_msg\":[1]}"), std::runtime_error);
    EXPECT_EQ(e.error_code, 4);
    EXPECT_EQ(e.GetMsg(), "before");
}

TEST(ErrorMsg, FormatMsgCutsAt511Bytes)
{
    CErrorMsg e;
    e.SetCode(5);
    e.FormatMsg("<IOT>connect %s:%d failed", "127.0.0.1", 3333);
    EXPECT_EQ(e.GetMsg(), "<IOT>connect 127.0.0.1:3333 failed");
    EXPECT_EQ(e.error_code, 5);

    e.FormatMsg("%s", std::string(600, 'a').c_str());
    EXPECT_EQ(e.GetMsg(), std::string(511, 'a'));

    // A two-byte GBK character is kept whole or dropped whole.
    const std::string gbk = "\xC4\xE3";
    struct Case {
        size_t ascii;
        size_t kept;
    };
    // With 509 letters the first character fills bytes 510 and 511 and stays. With 510 it would
    // need byte 512, so its first half goes too and 510 bytes remain. With 508 it is the second
    // character that is dropped.
    for (const Case& c : {Case{509, 511}, Case{510, 510}, Case{508, 510}, Case{511, 511}}) {
        std::string text = std::string(c.ascii, 'a') + gbk + gbk;
        e.FormatMsg("%s", text.c_str());
        EXPECT_EQ(e.GetMsg(), text.substr(0, c.kept)) << c.ascii;
    }
    // 0x80 and 0xFF are single bytes in GBK, never the first of two: one of
    // them at the cut is kept, and the character after it is judged on its own.
    struct ByteCase {
        std::string text;
        size_t kept;
    };
    // In the third row 0x80 is byte 510 and the next character's lead byte is 511, so the cut
    // drops that lead byte and keeps 510.
    const ByteCase singles[] = {
        {std::string(510, 'a') + "\x80" + "bbbb", 511},
        {std::string(510, 'a') + "\xFF" + "bbbb", 511},
        {std::string(509, 'a') + "\x80" + gbk + "bb", 510},
        {std::string(508, 'a') + "\x80\x80" + gbk, 510},
    };
    for (const ByteCase& c : singles) {
        e.FormatMsg("%s", c.text.c_str());
        EXPECT_EQ(e.GetMsg(), c.text.substr(0, c.kept)) << c.text.size();
    }
    // Not cut: a text that itself ends in a lead byte is kept as it is.
    e.FormatMsg("%s", (std::string(10, 'a') + "\xC4").c_str());
    EXPECT_EQ(e.GetMsg().size(), 11u);
}

TEST(ErrorMsg, GetMsgReturnsACopy)
{
    CErrorMsg e;
    e.SetMsg("text");
    std::string copy = e.GetMsg();
    copy += "changed";
    EXPECT_EQ(e.GetMsg(), "text");
}

} // namespace
