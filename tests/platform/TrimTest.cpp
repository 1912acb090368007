/*
 * Checks that Trim removes characters up to U+0020 from both ends of UTF-16 and byte strings and
 * keeps inner blanks.
 */
#include <gtest/gtest.h>

#include "Trim.h"

using Tarn::Trim;

TEST(Trim, RemovesOnlyCharactersUpToBlank)
{
    struct Case {
        std::u16string in;
        std::u16string out;
    };
    const Case cases[] = {
        {u"  abc  ", u"abc"},
        {u"\t\r\n\x01"
         u"abc\x1F",
         u"abc"},
        {u"\u3000abc\u3000", u"\u3000abc\u3000"}, // ideographic blank is kept
        {u"\u00A0abc\u00A0", u"\u00A0abc\u00A0"}, // no-break blank is kept
        {u"   ", u""},
        {u"", u""},
        {u" a b ", u"a b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Trim(c.in), c.out);
}

TEST(Trim, BytesAboveAsciiAreKept)
{
    // Where char is signed these bytes are negative, so a plain comparison with ' ' would cut them
    // too.
    EXPECT_EQ(Trim(std::string(" \xD6\xD0 ")), "\xD6\xD0");
    EXPECT_EQ(Trim(std::string("\x80 ")), "\x80");
    EXPECT_EQ(Trim(std::string(" \t")), "");
}
