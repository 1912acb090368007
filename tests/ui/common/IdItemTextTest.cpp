// "[id] name": the builder writes it, in the UI's text and in 8-bit bytes,
// and the windows' reader (ParseBracketId) takes an id back from it.
#include <gtest/gtest.h>

#include <QString>
#include <climits>
#include <cstring>

#include "IdItemText.h"
#include "NumberConvert.h"

namespace {

TEST(IdItemText, BuildsWhatTheWindowsReadBack)
{
    struct Case {
        qint64 id;
        QString name;
        QString text;
    };
    // An empty name still leaves the blank after the bracket. A name with brackets of its own does
    // no harm to reading: "[7] [8] y" gives 7, the first pair.
    const Case cases[] = {
        {12, QStringLiteral("温度"), QStringLiteral("[12] 温度")},
        {0, QStringLiteral("星期天"), QStringLiteral("[0] 星期天")},
        {-3, QStringLiteral("neg"), QStringLiteral("[-3] neg")},
        {2147483647, QString(), QStringLiteral("[2147483647] ")},
        {-2147483647LL - 1, QStringLiteral("x"), QStringLiteral("[-2147483648] x")},
        {7, QStringLiteral("[8] y"), QStringLiteral("[7] [8] y")},
        {5000000000LL, QStringLiteral("wide"), QStringLiteral("[5000000000] wide")},
        {9223372036854775807LL, QString(), QStringLiteral("[9223372036854775807] ")},
        {-9223372036854775807LL - 1, QStringLiteral("x"), QStringLiteral("[-9223372036854775808] x")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(IdItemText(c.id, c.name), c.text);
        // The windows' ids are int: those read back.
        if (c.id >= INT_MIN && c.id <= INT_MAX) {
            // Without the range check, a wider id such as 5000000000 would make the reader raise
            // its conversion error.
            EXPECT_EQ(ParseBracketId(c.text), c.id);
        }
    }
}

TEST(IdItemText, BytesAreCutToTheBuffer)
{
    struct Case {
        qint64 id;
        const char* name;
        std::size_t size;
        const char* text;
    };
    // The size includes the closing zero: 8 leaves room for the seven bytes "[12] ab", and 1 for
    // the zero alone. A null name gives an empty text, without even the id. In the GBK case, 9
    // leaves eight bytes, so the second character loses its second half.
    const Case cases[] = {
        {2, "IP", 128, "[2] IP"},
        {-3, "neg", 128, "[-3] neg"},
        {12, "abcdef", 8, "[12] ab"},
        {12345, "x", 4, "[12"},
        {1, "x", 1, ""},
        {1, nullptr, 16, ""},
        {11, "\xce\xc2\xb6\xc8", 9, "[11] \xce\xc2\xb6"}, // GBK bytes cut as bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        char buffer[128];
        // Filled with a byte other than zero, so that zeros found later must have been written by
        // the call.
        std::memset(buffer, 'z', sizeof buffer);
        IdItemBytes(c.id, c.name, buffer, c.size);
        EXPECT_STREQ(buffer, c.text);
        // The whole rest of the given size must be zeroed, not just the byte that ends the text:
        // "[2] IP" in 128 bytes means indexes 6 to 127.
        for (std::size_t i = std::strlen(c.text); i < c.size; ++i)
            EXPECT_EQ(buffer[i], '\0') << i;
    }
}

} // namespace
