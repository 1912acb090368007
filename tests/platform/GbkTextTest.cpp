#include <algorithm>

#include <gtest/gtest.h>

#include "FileVersion.h"
#include "GbkText.h"

using namespace Tarn;

TEST(GbkText, ChineseRoundTrip)
{
    const std::string utf8 = "处理中，请稍后......温度传感器";
    SGbkEncoded encoded = Utf8ToGbk(utf8);
    ASSERT_TRUE(encoded.ok);
    // "处理" in GBK is B4 A6 C0 ED.
    EXPECT_EQ(encoded.gbk.substr(0, 4), std::string("\xB4\xA6\xC0\xED"));
    EXPECT_EQ(GbkToUtf8(encoded.gbk), utf8);
    EXPECT_EQ(GbkToUtf16(encoded.gbk), u"处理中，请稍后......温度传感器");
}

TEST(GbkText, CharacterOutsideGbkIsRefusedAndNamed)
{
    // "ab" then U+1F600, which GBK cannot hold; nothing is replaced by "?".
    SGbkEncoded encoded = Utf8ToGbk("ab\xF0\x9F\x98\x80"
                                    "cd");
    EXPECT_FALSE(encoded.ok);
    EXPECT_EQ(encoded.badChar, U'\U0001F600');
    EXPECT_EQ(encoded.badOffset, 2u);
    EXPECT_EQ(GbkByteLength("ab\xF0\x9F\x98\x80"), -1);

    // Broken UTF-8 is refused too, reported as U+FFFD.
    SGbkEncoded broken = Utf8ToGbk("a\xC3");
    EXPECT_FALSE(broken.ok);
    EXPECT_EQ(broken.badChar, U'\uFFFD');
}

TEST(GbkText, LenientDecodeOfBrokenBytes)
{
    struct Case {
        std::string gbk;
        std::string utf8;
    };
    const Case cases[] = {
        // Lead byte C4 followed by a blank, which no GBK character has as trail byte.
        {"\xC4\x20x", "\xEF\xBF\xBD x"},
        // A lone lead byte at the end.
        {"ab\xD6", "ab\xEF\xBF\xBD"},
        // 0xFF is never valid.
        {"\xFF"
         "A",
         "\xEF\xBF\xBD"
         "A"},
        // 0x80 is the euro sign of code page 936.
        {"\x80", "\xE2\x82\xAC"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GbkToUtf8(c.gbk), c.utf8) << "input size " << c.gbk.size();
}

TEST(GbkText, ByteLengthCountsAfterConversion)
{
    std::string fifteen;
    for (int i = 0; i < 15; ++i)
        fifteen += "设";
    EXPECT_EQ(fifteen.size(), 45u); // UTF-8 bytes
    EXPECT_EQ(GbkByteLength(fifteen), 30);
    EXPECT_EQ(GbkByteLength(fifteen + "a"), 31);
    EXPECT_EQ(GbkByteLength(""), 0);
}

TEST(GbkText, Utf16HelpersKeepSurrogatePairs)
{
    const std::u16string text = u"a\U0001F600中";
    EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(text)), text);
    // An unpaired surrogate becomes U+FFFD.
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(FileVersion, ComesFromTheBuild)
{
    const std::string version = FileVersion();
    EXPECT_FALSE(version.empty());
    EXPECT_EQ(std::count(version.begin(), version.end(), '.'), 3) << version;
}
