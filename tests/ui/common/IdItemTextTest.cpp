// "[id] name": the builder writes it, in the UI's text and in 8-bit bytes,
// and the reader takes the id back from exactly what the builder writes.
#include <gtest/gtest.h>

#include <QString>
#include <cstring>
#include <optional>

#include "IdItemText.h"

namespace {

TEST(IdItemText, BuildsAndReadsBack)
{
    struct Case {
        qint64 id;
        QString name;
        QString text;
    };
    const Case cases[] = {
        {12, QStringLiteral("温度"), QStringLiteral("[12] 温度")},
        {0, QStringLiteral("星期天"), QStringLiteral("[0] 星期天")},
        {-3, QStringLiteral("neg"), QStringLiteral("[-3] neg")},
        {5000000000LL, QStringLiteral("wide"), QStringLiteral("[5000000000] wide")},
        {9223372036854775807LL, QString(), QStringLiteral("[9223372036854775807] ")},
        {-9223372036854775807LL - 1, QStringLiteral("x"), QStringLiteral("[-9223372036854775808] x")},
        {7, QStringLiteral("[8] y"), QStringLiteral("[7] [8] y")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(IdItemText(c.id, c.name), c.text);
        EXPECT_EQ(IdOfItemText(c.text), std::optional<qint64>(c.id));
    }
}

TEST(IdItemText, ReaderRefusesWhatTheBuilderNeverWrites)
{
    const QString texts[] = {
        QString(),
        QStringLiteral("12 温度"),
        QStringLiteral("[12 温度"),
        QStringLiteral("[12]温度"),
        QStringLiteral("[] 温度"),
        QStringLiteral("[ab] x"),
        QStringLiteral("[+12] x"),
        QStringLiteral("[ 12] x"),
        QStringLiteral("[012] x"),
        QStringLiteral("[-0] x"),
        QStringLiteral("[-] x"),
        QStringLiteral("[9223372036854775808] x"),
        QStringLiteral(" [12] x"),
        QStringLiteral("a[7] b"),
        QStringLiteral("[１２] x"), // full-width digits
    };
    for (const QString& text : texts)
        EXPECT_EQ(IdOfItemText(text), std::nullopt) << text.toStdString();
}

TEST(IdItemText, BytesAreCutToTheBuffer)
{
    struct Case {
        qint64 id;
        const char* name;
        std::size_t size;
        const char* text;
    };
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
        std::memset(buffer, 'z', sizeof buffer);
        IdItemBytes(c.id, c.name, buffer, c.size);
        EXPECT_STREQ(buffer, c.text);
        for (std::size_t i = std::strlen(c.text); i < c.size; ++i)
            EXPECT_EQ(buffer[i], '\0') << i;
    }
}

} // namespace
