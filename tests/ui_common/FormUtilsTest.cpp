/*
 * Checks the small helpers that forms share: reading an id from a bracketed caption, judging an IP
 * text, testing access letters and fetching the program version. Most are plain tables of input
 * and expected result. The id parser reports a bad number by throwing EConvertError, and
 * RunGuarded is the layer that turns this into an error box and a false result. That test uses a
 * scripted prompt, so no real window opens.
 */
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

#include "FormUtils.h"
#include "ScriptedPrompt.h"

TEST(FormUtils, ParseBracketId)
{
    struct Case {
        QString text;
        int id;
    };
    // Without both brackets the result is 0 and nothing is thrown. With several pairs the first
    // one counts, so "a[7]b[8]" gives 7. The smallest int is written as a subtraction because
    // 2147483648 itself does not fit an int.
    const Case cases[] = {
        {QStringLiteral("[12] 温度"), 12},
        {QStringLiteral("12 温度"), 0},
        {QStringLiteral("[12 温度"), 0},
        {QStringLiteral("12] 温度"), 0},
        {QString(), 0},
        {QStringLiteral("[-3] x"), -3},
        {QStringLiteral("[2147483647] x"), 2147483647},
        {QStringLiteral("[-2147483648] x"), -2147483647 - 1},
        {QStringLiteral("a[7]b[8]"), 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseBracketId(c.text), c.id) << c.text.toStdString();
}

TEST(FormUtils, ParseBracketIdRaisesTheConversionError)
{
    // Once both brackets are there, the text has to convert completely: empty, non-numeric, out of
    // range by one, or with a trailing blank all throw. "]5[" has both brackets in the wrong order
    // and throws as well.
    const QString bad[] = {
        QStringLiteral("[] 温度"),
        QStringLiteral("[ab] 温度"),
        QStringLiteral("]5["),
        QStringLiteral("[2147483648] x"),
        QStringLiteral("[-2147483649] x"),
        QStringLiteral("[5 ] x"),
    };
    for (const QString& text : bad)
        EXPECT_THROW(ParseBracketId(text), EConvertError) << text.toStdString();
}

TEST(FormUtils, ConversionErrorInAHandlerIsShownAndStopsIt)
{
    CScriptedPrompt script;
    CScopedPrompt use(script);
    bool reachedEnd = false;
    const bool ran = RunGuarded([&] {
        ParseBracketId(QStringLiteral("[ab] x"));
        reachedEnd = true;
    });
    EXPECT_FALSE(ran);
    EXPECT_FALSE(reachedEnd);
    // The count is asserted before Records()[0] is read, as indexing an empty list would be
    // undefined.
    ASSERT_EQ(script.Records().size(), 1u);
    EXPECT_EQ(script.Records()[0].type, mtError);
    EXPECT_TRUE(script.Records()[0].text.contains(QStringLiteral("ab")));

    // A handler that finishes returns true and adds no box, so the count stays at 1.
    EXPECT_TRUE(RunGuarded([] {}));
    EXPECT_EQ(script.Records().size(), 1u);
}

TEST(FormUtils, IsValidIp)
{
    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {"192.168.1.10", true},
        {"0.1.2.3", false},
        {"10.0.0.0", false},
        {"1.2.3", false},
        {"1.2.3.4.5", false},
        {"1.2.3.4.", false},
        {"256.1.1.1", false},
        {"1.1.1.256", false},
        {"1..2.3", true},
        {"1.x.2.3", true},
        {"1.-2.3.4", false},
        {"", false},
        {"255.255.255.255", true},
        {"127.0.0.30", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidIp(c.text), c.valid) << c.text;
}

TEST(FormUtils, PropertyAccessLetters)
{
    struct Case {
        const char* type;
        bool readable;
        bool writable;
    };
    const Case cases[] = {
        {"rw", true, true}, {"R", false, false}, {"", false, false},
        {"r", true, false}, {"w", false, true},  {"W", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsPropReadable(c.type), c.readable) << c.type;
        EXPECT_EQ(IsPropWritable(c.type), c.writable) << c.type;
    }
}

TEST(FormUtils, ExeFileVersionComesFromTheBuild)
{
    char buffer[64];
    std::memset(buffer, 0, sizeof buffer);
    GetExeFileVersion(buffer);
    const std::string version = buffer;
    EXPECT_FALSE(version.empty());
    // Three dots mean a version of four parts.
    EXPECT_EQ(std::count(version.begin(), version.end(), '.'), 3) << version;
    GetExeFileVersion(nullptr); // nothing happens
}
