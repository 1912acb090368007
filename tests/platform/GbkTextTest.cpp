#include <algorithm>
#include <random>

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

namespace {

std::string GbkOf(const std::string& utf8)
{
    SGbkEncoded encoded = Utf8ToGbk(utf8);
    EXPECT_TRUE(encoded.ok) << utf8;
    return encoded.gbk;
}

} // namespace

// A shown host text: whole up to its limit, else cut on a character with
// "…", `limit` units in all.
TEST(GbkText, ShownTextIsCutOnACharacterWithAnEllipsis)
{
    struct Case {
        std::string gbk;
        std::size_t limit;
        std::u16string shown;
    };
    const Case cases[] = {
        {"", 4, u""},
        {"abcd", 4, u"abcd"},
        {"abcde", 4, u"abc…"},
        {GbkOf("处理中请"), 4, u"处理中请"},
        {GbkOf("处理中请稍"), 4, u"处理中…"},
        {GbkOf("a处理中请"), 4, u"a处理…"},
        // The bytes read end inside the third character.
        {GbkOf("a处理中"), 2, u"a…"},
        {GbkOf("处理中"), 1, u"…"},
        {GbkOf("处"), 1, u"处"},
        {"\xC4\x20"
         "abc",
         4, u"\uFFFD a…"},
        {"abc\xD6", 4, u"abc\uFFFD"},
        {"abc", 0, u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GbkToUtf16Shown(c.gbk, c.limit), c.shown) << "input size " << c.gbk.size() << ", limit " << c.limit;
}

// Whatever the bytes, the shown text is the whole conversion cut after it.
TEST(GbkText, ShownTextIsTheWholeConversionCut)
{
    std::mt19937 random(936);
    const char pool[] = {'a',    ' ',    '\x80', '\x81', '\xB4', '\xA6', '\xC0',
                         '\xED', '\xFE', '\xFF', '\x40', '\x7F', '\0'};
    for (int round = 0; round < 3000; ++round) {
        std::string gbk(random() % 24, 'a');
        for (char& c : gbk)
            c = pool[random() % sizeof pool];
        const std::size_t limit = 1 + random() % 12;
        std::u16string whole = GbkToUtf16(gbk);
        if (whole.size() > limit)
            whole = whole.substr(0, limit - 1) + u"…";
        ASSERT_EQ(GbkToUtf16Shown(gbk, limit), whole) << "round " << round << ", limit " << limit;
    }
}

namespace {

std::size_t decodedBytes = 0;

void CountDecoded(std::size_t bytes)
{
    decodedBytes += bytes;
}

} // namespace

// A text of seven million characters is cut before it is converted: of a
// 256-character bound, at most 514 bytes (257 characters of two bytes) are
// read.
TEST(GbkText, ShownTextReadsOnlyTheBytesItShows)
{
    const std::string one = GbkOf("类");
    std::string huge;
    huge.reserve(one.size() * 7'000'000);
    for (int i = 0; i < 7'000'000; ++i)
        huge += one;
    decodedBytes = 0;
    std::u16string shown;
    {
        CScopedGbkDecodeObserver counting(&CountDecoded);
        shown = GbkToUtf16Shown(huge, 256);
    }
    EXPECT_LE(decodedBytes, 514u);
    EXPECT_GT(decodedBytes, 0u);
    EXPECT_EQ(shown, std::u16string(255, u'类') + u"…");
    // The observer is gone with its scope.
    decodedBytes = 0;
    GbkToUtf16(one);
    EXPECT_EQ(decodedBytes, 0u);
}

TEST(FileVersion, ComesFromTheBuild)
{
    const std::string version = FileVersion();
    EXPECT_FALSE(version.empty());
    EXPECT_EQ(std::count(version.begin(), version.end(), '.'), 3) << version;
}
