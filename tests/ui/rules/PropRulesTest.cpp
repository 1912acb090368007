// Reading and writing a device's property: the access letters and the
// value read laid into the parameter edits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GbkText.h"
#include "PropRules.h"

namespace {

std::string Gbk(const char* utf8)
{
    return Tarn::Utf8ToGbk(utf8).gbk;
}

TEST(PropRules, PropertyAccessLetters)
{
    struct Case {
        const char* type;
        bool readable;
        bool writable;
    };
    // The letters are case-sensitive: "rw" grants both rights, while "R", "W" and an empty type
    // grant neither.
    const Case cases[] = {
        {"rw", true, true}, {"R", false, false}, {"", false, false},
        {"r", true, false}, {"w", false, true},  {"W", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Rules::IsPropReadable(c.type), c.readable) << c.type;
        EXPECT_EQ(Rules::IsPropWritable(c.type), c.writable) << c.type;
    }
}

TEST(DevInfoReadValue, SplitsIntoTheEditsOnlyWhenThePartsFitThem)
{
    struct SCase {
        const char* name;
        std::string value;
        int edits;
        std::vector<std::string> texts;
    };
    // The value is split at commas only when that gives exactly one part per edit. Otherwise the
    // whole text comes back as a single entry, so "35,10" for three edits stays "35,10". Parts are
    // not trimmed and may be empty, and with no edits the result is empty too. The full-width
    // comma is the two bytes A3 AC in GBK, so it never matches the one-byte separator.
    const SCase cases[] = {
        {"one part per edit", "35,10,2", 3, {"35", "10", "2"}},
        {"two edits", "35,10", 2, {"35", "10"}},
        {"too few parts", "35,10", 3, {"35,10"}},
        {"too many parts", "35,10,2,1", 3, {"35,10,2,1"}},
        {"no comma, three edits", "30", 3, {"30"}},
        {"one edit keeps its commas", "1,2", 1, {"1,2"}},
        {"one edit, plain", "5", 1, {"5"}},
        {"empty value", "", 2, {""}},
        {"empty parts fit too", ",", 2, {"", ""}},
        {"parts keep their blanks", "1, 2 ,3", 3, {"1", " 2 ", "3"}},
        {"a full-width comma is no separator", Gbk("1，2,3"), 2, {Gbk("1，2"), "3"}},
        {"no edits", "1,2", 0, {}},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Rules::ReadValueForEdits(c.value, c.edits), c.texts) << c.name;
}

} // namespace
