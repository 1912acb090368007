#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <json/reader.h>

#include "JsonLibraryRead.h"
#include "JsonText.h"

using Iot::JsonValueAsString;
using Iot::JsonWriteCompact;

namespace {

struct RealCase {
    double value;
    const char* text;
};

TEST(JsonText, RealTextHasSixSignificantDigits)
{
    const RealCase cases[] = {
        {static_cast<double>(0.1f), "0.1"},
        {static_cast<double>(23.45f), "23.45"},
        {120.5, "120.5"},
        {20.0, "20"},
        {-2.5, "-2.5"},
        {3.14159265, "3.14159"},
        {123456.0, "123456"},
        {123456.7, "123457"},
        {999999.5, "1e+06"},
        {1234567.0, "1.23457e+06"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {0.0, "0"},
        {-1e100, "-1e+100"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JsonValueAsString(Json::Value(c.value)), c.text) << c.value;
        EXPECT_EQ(JsonWriteCompact(Json::Value(c.value)), c.text) << c.value;
    }
}

TEST(JsonText, NonFiniteRealIsWrittenAsNull)
{
    const double values[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
    for (double v : values) {
        Json::Value a(Json::arrayValue);
        a.append(v);
        EXPECT_EQ(JsonWriteCompact(a), "[null]") << v;
        EXPECT_EQ(JsonValueAsString(Json::Value(v)), "") << v;
    }
}

TEST(JsonText, ValueAsStringPerKind)
{
    struct Case {
        Json::Value value;
        std::string text;
    };
    const Case cases[] = {
        {Json::Value(), ""},
        {Json::Value(Json::Int(-2147483647 - 1)), "-2147483648"},
        {Json::Value(Json::UInt(4294967295u)), "4294967295"},
        {Json::Value(Json::Int64(std::numeric_limits<int64_t>::min())), "-9223372036854775808"},
        {Json::Value(Json::UInt64(std::numeric_limits<uint64_t>::max())), "18446744073709551615"},
        {Json::Value(23.45), "23.45"},
        {Json::Value(true), "true"},
        {Json::Value(false), "false"},
        {Json::Value(" a \"b\" \\ "), " a \"b\" \\ "},
        {Json::Value(std::string("ab\0cd", 5)), "ab"},
        {Json::Value("\xC4\xE3\xBA\xC3"), "\xC4\xE3\xBA\xC3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JsonValueAsString(c.value), c.text);
}

TEST(JsonText, ValueAsStringThrowsForContainers)
{
    const struct {
        Json::ValueType kind;
        Iot::EConversion conversion;
        const char* reason;
    } cases[] = {
        {Json::arrayValue, Iot::EConversion::ArrayForScalar, "成员\"dev_name\"的值是数组，不是文本或数字"},
        {Json::objectValue, Iot::EConversion::ObjectForScalar, "成员\"dev_name\"的值是对象，不是文本或数字"},
    };
    for (const auto& c : cases) {
        try {
            JsonValueAsString(Json::Value(c.kind), "dev_name");
            ADD_FAILURE() << "no exception";
        } catch (const Iot::CConversionError& e) {
            EXPECT_EQ(e.Kind(), c.conversion);
            EXPECT_EQ(e.Member(), "dev_name");
            EXPECT_STREQ(e.what(), c.reason);
        }
    }
}

TEST(JsonText, CompactDocuments)
{
    Json::Value mixed(Json::arrayValue);
    mixed.append(1);
    mixed.append(2.5);
    mixed.append(Json::Value());
    mixed.append(true);
    EXPECT_EQ(JsonWriteCompact(mixed), "[1,2.5,null,true]");

    Json::Value nested(Json::arrayValue);
    nested.append(Json::Value(Json::arrayValue));
    nested.append(Json::Value(Json::objectValue));
    EXPECT_EQ(JsonWriteCompact(nested), "[[],{}]");

    EXPECT_EQ(JsonWriteCompact(Json::Value()), "null");
    EXPECT_EQ(JsonWriteCompact(Json::Value(false)), "false");
    EXPECT_EQ(JsonWriteCompact(Json::Value(Json::objectValue)), "{}");
    EXPECT_EQ(JsonWriteCompact(Json::Value(Json::Int64(std::numeric_limits<int64_t>::min()))), "-9223372036854775808");
    EXPECT_EQ(JsonWriteCompact(Json::Value(Json::UInt64(std::numeric_limits<uint64_t>::max()))),
              "18446744073709551615");

    Json::Value obj;
    obj["b"]["c"] = Json::Value(Json::arrayValue);
    obj["b"]["c"].append("x y");
    obj["a"] = -3;
    EXPECT_EQ(JsonWriteCompact(obj), "{\"a\":-3,\"b\":{\"c\":[\"x y\"]}}");
}

TEST(JsonText, StringEscapes)
{
    struct Case {
        std::string raw;
        std::string written;
    };
    const Case cases[] = {
        {"a\"b", R"("a\"b")"},
        {"a\\b", R"("a\\b")"},
        {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {"\x01\x1B\x1F", R"("\u0001\u001B\u001F")"},
        {"a/b", R"("a/b")"},
        {"\x7F", "\"\x7F\""},
        {"\xC4\xE3\xBA\xC3\x80\xFF", "\"\xC4\xE3\xBA\xC3\x80\xFF\""},
        {std::string("ab\0cd", 5), R"("ab")"},
        {"", R"("")"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JsonWriteCompact(Json::Value(c.raw)), c.written) << c.raw;
}

TEST(JsonText, KeysInByteOrderAndEscaped)
{
    Json::Value obj;
    for (const char* key : {"area_id", "a", "area", "_x", "Zeta", "9", "\xC4\xE3", "z", "t\tab"})
        obj[key] = 0;
    EXPECT_EQ(JsonWriteCompact(obj),
              "{\"9\":0,\"Zeta\":0,\"_x\":0,\"a\":0,\"area\":0,\"area_id\":0,\"t\\tab\":0,\"z\":0,"
              "\"\xC4\xE3\":0}");
}

TEST(JsonText, KeyIsCutAtItsFirstZeroByte)
{
    Json::Value obj;
    obj[std::string("b\0a", 3)] = 1;
    obj["ba"] = 2;
    obj["a"] = 3;
    EXPECT_EQ(JsonWriteCompact(obj), "{\"a\":3,\"b\":1,\"ba\":2}");
}

// The two measures of a text, each without a bound of the other.
size_t Elements(std::string_view text, size_t maxElements = 100)
{
    return Iot::JsonMeasure(text, maxElements, SIZE_MAX).elements;
}

size_t Tree(std::string_view text)
{
    return Iot::JsonMeasure(text, SIZE_MAX, SIZE_MAX).treeBytes;
}

// The element count of a top-level array, taken without parsing: strings,
// escapes, nesting and comments must not fool it. Every text that the
// reader takes gives the reader's own count.
TEST(JsonMeasure, TopLevelElementCount)
{
    struct Case {
        const char* text;
        size_t count;
    };
    const Case parsed[] = {
        {"[]", 0},
        {" [ ] ", 0},
        {"[1]", 1},
        {"[1,2,3]", 3},
        {"[{},{},{}]", 3},
        {"[[1,2],[3]]", 2},
        {R"([{"a":[1,2,3],"b":{"c":[4,5]}},{}])", 2},
        {R"(["a,b","],[",",,,"])", 3},
        {R"(["\"],[\"","x\\",2])", 3},
        {"/* [1,2,3] */ [1,2]", 2},
        {"// [1,2,3]\n[1]", 1},
        {"[1 /* , ] */ ,2]", 2},
        {"[1 // ,]\n,2]", 2},
        {"[1 // ,]\r,2]", 2},
        {"[null,true,false,-1.5e3,\"\"]", 5},
        {"{}", 0},
        {R"({"a":[1,2,3]})", 0},
        {"null", 0},
        {"12", 0},
        {"\"[1,2]\"", 0},
    };
    for (const Case& c : parsed) {
        EXPECT_EQ(Elements(c.text), c.count) << c.text;
        Json::Value root;
        Json::Reader reader;
        ASSERT_TRUE(reader.parse(c.text, root, false)) << c.text;
        EXPECT_EQ(root.isArray() ? root.size() : 0u, c.count) << c.text;
    }
    // Texts that the reader refuses: the elements it put in before it
    // failed, the one whose value broke included.
    const Case broken[] = {{"", 0},     {"[1,2", 2},   {"[\"1,2", 1}, {"[1 /* ,2]", 1}, {"/* never ends", 0},
                           {"[1,]", 2}, {"[/**/]", 1}, {"[1,2}", 2}};
    for (const Case& c : broken) {
        EXPECT_EQ(Elements(c.text), c.count) << c.text;
        EXPECT_EQ(coretest::LibraryRead(c.text).elements, c.count) << c.text;
    }
    // Counting stops once past the bound.
    EXPECT_EQ(Elements("[1,2,3,4,5]", 2), 3u);
    EXPECT_EQ(Elements("[1,2]", 2), 2u);
}

// The estimate of a value tree grows by one node for every element, by a
// node and a key copy for every member, by a map for every array and object
// and by a copy for every string; white space, comments and what strings
// hold do not count.
TEST(JsonMeasure, TreeCountsEveryDepthAndKind)
{
    const size_t map = Tree("[]");
    ASSERT_GT(map, 0u);
    EXPECT_EQ(Tree("{}"), map);
    const size_t node = Tree("[0]") - map;
    ASSERT_GT(node, 0u);
    EXPECT_EQ(Tree("[1,-2.5e3,true,null]"), map + 4 * node);
    EXPECT_EQ(Tree("[[]]"), 2 * map + node);
    EXPECT_EQ(Tree("[[],[],[]]"), 4 * map + 3 * node);
    EXPECT_EQ(Tree("[[[[]]]]"), 4 * map + 3 * node);
    // A member: a node with a copy of its name; its value lives in the node.
    const size_t member = Tree(R"({"a":0})") - map;
    EXPECT_GT(member, node);
    EXPECT_EQ(Tree(R"({"a":0,"b":1,"c":true})"), map + 3 * member);
    EXPECT_EQ(Tree(R"({"a":[]})"), 2 * map + member);
    EXPECT_EQ(Tree(R"({"a":[0,0]})"), 2 * map + member + 2 * node);
    EXPECT_EQ(Tree(R"([{"a":0},{"a":0}])"), 3 * map + 2 * node + 2 * member);
    // A string value costs a copy of its own.
    const size_t shortString = Tree(R"([""])") - map - node;
    EXPECT_GT(shortString, 0u);
    EXPECT_EQ(Tree(R"({"a":""})"), map + member + shortString);
    EXPECT_GT(Tree("[\"" + std::string(1000, 'x') + "\"]"), map + node + 1000);
    // Structure inside strings, white space and comments count nothing.
    EXPECT_EQ(Tree(R"(["],[{"])"), Tree(R"(["abcd"])"));
    EXPECT_EQ(Tree(R"(["\"],["])"), Tree(R"(["abcde"])"));
    EXPECT_EQ(Tree(" [ 1 , /* [[[ {{ */ 2 ] // [[[\n"), Tree("[1,2]"));
    EXPECT_EQ(Tree("{ \"a\" : 1 ,\r\n\t\"b\" : 2 }"), Tree(R"({"a":1,"b":2})"));
    // A member after a nested object is a member again.
    EXPECT_EQ(Tree(R"({"a":{"b":0},"c":0})"), 2 * map + 3 * member);
    // Broken texts: what the reader built before it failed (an element
    // is put in before its value is read; a string that never ends is
    // none).
    EXPECT_EQ(Tree(""), 0u);
    EXPECT_EQ(Tree("[[[[["), 5 * map + 5 * node);
    EXPECT_EQ(Tree(R"(["abc)"), map + node);
    // Strings and names count as decoded (long enough for the heap's
    // blocks to tell).
    const auto times = [](const std::string& piece, size_t count) {
        std::string text;
        for (size_t k = 0; k < count; ++k)
            text += piece;
        return text;
    };
    EXPECT_EQ(Tree("[\"" + times("\\u0041\\n\\ud83d\\ude00", 4) + "\"]"),
              Tree("[\"" + times("A\n\xF0\x9F\x98\x80", 4) + "\"]"));
    EXPECT_EQ(Tree("{\"" + times("\\u4e2d", 8) + "\":0}"), Tree("{\"" + times("\xE4\xB8\xAD", 8) + "\":0}"));
    // A text that holds no array, past the tree's bound: counted exactly to
    // its end (a member given again may replace what passed the bound).
    std::string wide = R"({"a":[)";
    for (int i = 0; i < 1000; ++i)
        wide += i == 0 ? "[]" : ",[]";
    wide += "]}";
    EXPECT_EQ(Tree(wide), 2 * map + member + 1000 * (node + map));
    EXPECT_EQ(Iot::JsonMeasure(wide, SIZE_MAX, 10 * map).treeBytes, Tree(wide));
    const std::string replaced = wide.substr(0, wide.size() - 1) + R"(,"a":0})";
    EXPECT_EQ(Iot::JsonMeasure(replaced, SIZE_MAX, 10 * map).treeBytes, map + member);
}

// A member given again, in the same object, replaces the value of the one
// before in the reader's tree: its node and name count once, and what the
// value it replaced held is no longer held; a value that the reader fails
// to read replaces nothing. Past the tree's bound, the walk counts the tree
// exactly; the estimate within the bound counts every member.
TEST(JsonMeasure, MembersGivenAgainReplaceTheirValues)
{
    const size_t map = Tree("[]");
    const size_t node = Tree("[0]") - map;
    const size_t member = Tree(R"({"a":0})") - map;
    const auto string = [&](size_t length) { return Tree("\"" + std::string(length, 'x') + "\""); };
    const struct {
        std::string text;
        size_t treeBytes;
    } cases[] = {
        {R"({"a":0,"a":1})", map + member},
        {R"({"a":"xyz","b":0,"a":"xyzw"})", map + 2 * member + string(4)},
        {R"({"a":[0,[0]],"a":0})", map + member},
        {R"({"a":0,"a":[0,{"b":""}]})", map + member + 2 * map + 2 * node + member + string(0)},
        {R"({"a":{"b":[0],"b":1,"c":0},"a":{"b":"x"}})", 2 * map + 2 * member + string(1)},
        {R"({"\u0061":[],"a":0,"\u0061":1})", map + member},
        // Objects apart keep their own names.
        {R"([{"a":0},{"a":[]}])", 3 * map + 2 * node + 2 * member + map},
        {R"({"a":{"a":0},"b":{"a":0}})", 3 * map + 4 * member},
        // Of the empty name too.
        {R"({"":[],"":0})", map + Tree(R"({"":0})") - map},
        // A value that fails replaces nothing; one that begins a new array
        // or object has replaced the old one.
        {R"({"a":"xyz","a":tru)", map + member + string(3)},
        {R"({"a":"xyz","a":"\q")", map + member + string(3)},
        {R"({"a":"xyz","a":[0,)", map + member + map + 2 * node},
        {R"({"a":"xyz","a":{"b")", map + member + map},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(coretest::LibraryRead(c.text).treeBytes, c.treeBytes);
        EXPECT_EQ(Iot::JsonMeasure(c.text, SIZE_MAX, SIZE_MAX, true).treeBytes, c.treeBytes);
        // At the tree's own figure within the bound, one byte below past it.
        EXPECT_LE(Iot::JsonMeasure(c.text, SIZE_MAX, c.treeBytes).treeBytes, c.treeBytes);
        EXPECT_GT(Iot::JsonMeasure(c.text, SIZE_MAX, c.treeBytes - 1).treeBytes, c.treeBytes - 1);
    }
    // A million members of one name: counted with every member, past the
    // bound; exactly, one member (the walk keeps one name).
    std::string repeated = R"({"dev_id":1)";
    for (int k = 0; k < 1000000; ++k)
        repeated += R"(,"a":"bc")";
    repeated += '}';
    const size_t tree = map + 2 * member + string(2);
    EXPECT_EQ(coretest::LibraryRead(repeated).treeBytes, tree);
    EXPECT_GT(Iot::JsonMeasure(repeated, SIZE_MAX, SIZE_MAX).treeBytes, 1000000 * member);
    EXPECT_EQ(Iot::JsonMeasure(repeated, SIZE_MAX, tree).treeBytes, tree);
    EXPECT_GT(Iot::JsonMeasure(repeated, SIZE_MAX, tree - 1).treeBytes, tree - 1);
}

// Both measures of texts whose pieces are of every kind, broken ones and
// ones that the reader refuses included; past the tree's bound the walk
// still counts the elements, and it stops counting past their bound.
TEST(JsonMeasure, TakesBothMeasuresInOneWalk)
{
    const size_t map = Tree("[]");
    const size_t node = Tree("[0]") - map;
    const size_t member = Tree(R"({"a":0})") - map;
    auto string = [&](size_t length) { return Tree("\"" + std::string(length, 'x') + "\""); };
    const struct {
        const char* text;
        size_t elements;
        size_t treeBytes;
    } cases[] = {
        {"[]", 0, map},
        {"[1,2]", 2, map + 2 * node},
        {" /* [ */ [{\"a\":[1,{}]},\"x,]\\\"\",null] // ]", 3, 4 * map + 5 * node + member + string(5)},
        {"{\"a\":[1,2]}", 0, 2 * map + member + 2 * node},
        {"[1,2", 2, map + 2 * node},
        {"[\"1,2", 1, map + node},
        {"\"[1]\"", 0, string(3)},
        {"", 0, 0},
        {"[}", 1, map + node},
        {"[:1]", 1, map + node},
        {"[/1,/]", 1, map + node},
        {"[1,\"\\x\"]", 2, map + 2 * node},
        {"[1,1e999]", 2, map + 2 * node},
    };
    for (const auto& c : cases) {
        const Iot::SJsonMeasure m = Iot::JsonMeasure(c.text, 100, SIZE_MAX);
        EXPECT_EQ(m.elements, c.elements) << c.text;
        EXPECT_EQ(m.treeBytes, c.treeBytes) << c.text;
        const coretest::SLibraryRead read = coretest::LibraryRead(c.text);
        EXPECT_EQ(read.elements, c.elements) << c.text;
        EXPECT_EQ(read.treeBytes, c.treeBytes) << c.text;
    }
    std::string wide = "[";
    for (int i = 0; i < 1000; ++i)
        wide += i == 0 ? "[]" : ",[]";
    wide += ']';
    Iot::SJsonMeasure m = Iot::JsonMeasure(wide, 5000, 10 * map);
    EXPECT_EQ(m.elements, 1000u);
    EXPECT_GT(m.treeBytes, 10 * map);
    m = Iot::JsonMeasure(wide, 10, SIZE_MAX);
    EXPECT_EQ(m.elements, 11u);
    // The closing quote of a string: one that no odd run of backslashes
    // precedes.
    const std::string quoted = R"(a\"b\\"c\\\\" d)";
    const char* close = Iot::JsonStringClose(quoted.data(), quoted.data() + quoted.size());
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close - quoted.data(), 6);
    EXPECT_EQ(Iot::JsonStringClose(quoted.data(), quoted.data() + 6), nullptr);
}

// The depth of a text: the deepest level at which the reader reads a value
// within the first value of the text (the outermost value at level 1);
// names are no values, and what follows the first value counts nothing.
TEST(JsonMeasure, DepthOfTheFirstValue)
{
    const struct {
        std::string text;
        size_t depth;
    } cases[] = {
        {"", 1},
        {"1", 1},
        {"\"[[[\"", 1},
        {"[]", 1},
        {"{}", 1},
        {"[1]", 2},
        {"[[]]", 2},
        {R"({"a":{"b":[]}})", 3},
        {R"({"a":{"b":[0]},"c":1})", 4},
        {R"([{"[[":"]]"},[[1]],2])", 4},
        {"/* [[[ */ [ // [[\n [ ] ]", 2},
        // What follows the first value is not read.
        {"{} [[[[", 1},
        {"[1] [[[[[]]]]]", 2},
        {"7 [[[", 1},
        {"\"s\" {\"a\":[[", 1},
        // Broken texts: as deep as the reader went before it failed.
        {"[[[[", 5},
        {"[[]]]][[[", 2},
        {"]]][[", 1},
        {"[[[[/**/]]]]", 5},
        {R"({"a":[ {"b": )", 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Iot::JsonMeasure(c.text, SIZE_MAX, SIZE_MAX).depth, c.depth) << c.text;
        EXPECT_EQ(coretest::LibraryRead(c.text).depth, c.depth) << c.text;
    }
}

// After a comment that follows a member's value, the reader takes any one
// token in place of the comma: a bracket, a brace or a '/' with the byte
// after it opens, closes or starts nothing there. The walk measures each
// such text as the reader reads it: the elements, the depth and the tree
// of what the reader builds (a name given twice builds one member, which
// the estimate counts each time).
TEST(JsonMeasure, TokensForCommasAreMeasuredAsTheReaderReadsThem)
{
    const auto times = [](const std::string& piece, size_t count) {
        std::string text;
        for (size_t k = 0; k < count; ++k)
            text += piece;
        return text;
    };
    std::string members;
    for (size_t k = 0; k < 1000; ++k)
        members += (k > 0 ? ",\"m" : "\"m") + std::to_string(k) + "\":0";
    const struct {
        std::string text;
        bool parsed;
        bool namesTwice;
    } cases[] = {
        {R"([{"a":1/**//" "b":1})" + times(",{}", 1000) + "]", true, false},
        {R"([{"a":1/**/{"b":1})" + times(",null", 1000) + "]", true, false},
        {R"({"ver":"1"/**//" "x":[[])" + times(",[]", 1000) + R"(],"room_type":3})", true, false},
        {R"([{"dev_id":1 /* */ [ "m":{)" + members + "}}]", true, false},
        {R"({"a":1)" + times(R"(/**/["a":1)", 999) + "}", true, true},
        {R"([{"a":1/**/]"":1)" + times(R"(,"":1)", 1000) + "}]", true, true},
        {R"([{"a":1/**/]"b":[[1]]/**/{"c":{"d":[]}}])", true, false},
        {R"({"a":1/**/}x"b":2})", true, false},
        {R"({"a":1/**/@"b":2})", true, false},
        {R"({"a":1/**/:"b":2})", true, false},
        {R"({"a":1/**/"s" "b":2})", true, false},
        {R"({"a":1/**/-1.5e"b":2})", true, false},
        {R"({"a":1/**/tru"b":2})", false, false},
        {R"({"a":1 /* */ // c)"
         "\n"
         R"( /**/ ] "b":2})",
         true, false},
        {std::string(R"({"a":1/**/)") + '\0' + R"("b":2})", true, false},
        {R"({"a":1/**//*"b":2})", false, false},
        {R"({"a":1/**/"b":2})", false, false},
        {R"({"":1/**/[})", true, false},
        {R"({"a":1/**/[})", false, false},
        {R"({"a":1/x"b":2})", false, false},
        {R"([{"a":1/**//)", false, false},
        {R"([[{"a":1/**/[[[[[ "b":[[[[]]]]}]])", false, false},
        {R"([[{"a":1/**/[ "b":[[[[]]]]}]])", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        const Iot::SJsonMeasure m = Iot::JsonMeasure(c.text, SIZE_MAX, SIZE_MAX);
        const coretest::SLibraryRead read = coretest::LibraryRead(c.text);
        EXPECT_EQ(read.parsed, c.parsed);
        EXPECT_EQ(m.taken, c.parsed);
        EXPECT_EQ(m.elements, read.elements);
        EXPECT_EQ(m.depth, read.depth);
        // The estimate counts a name given twice each time; the exact count
        // as the tree holds it.
        if (c.namesTwice)
            EXPECT_GT(m.treeBytes, read.treeBytes);
        else
            EXPECT_EQ(m.treeBytes, read.treeBytes);
        EXPECT_EQ(Iot::JsonMeasure(c.text, SIZE_MAX, SIZE_MAX, true).treeBytes, read.treeBytes);
    }
}

// Between an array's elements the reader takes a comma or a ']' and
// nothing else, comments before them included: the token after a comment
// is no comma there, as it is between an object's members. In place of a
// member's name, a '}' closes the object only where the name before it
// (of the same object) was empty. Each text is measured side by side with
// the reader's own outcome: where the reader fails, nothing after that
// point is read, so what follows builds nothing and counts no element; the
// tree is that of the text the reader built before it failed.
TEST(JsonMeasure, CommasAndClosingBracesWhereTheReaderTakesThem)
{
    const struct {
        std::string text;
        bool parsed;
        size_t elements;
        std::string built; // a text that the reader builds the same tree of
    } cases[] = {
        // Arrays: a comment, then a comma or a ']'.
        {"[1/**/,2,3]", true, 3, "[1,2,3]"},
        {"[1 // c\n ,2]", true, 2, "[1,2]"},
        {"[1/**/]", true, 1, "[1]"},
        {"[1/**/2,3]", false, 1, "[1]"},
        {"[1 /* , */ 2,3]", false, 1, "[1]"},
        {"[1/**/[2],3]", false, 1, "[1]"},
        {"[1/**/{\"a\":2},3]", false, 1, "[1]"},
        {"[1/**/\"s\",3]", false, 1, "[1]"},
        {"[1/**/:3,4]", false, 1, "[1]"},
        {"[[1/**/2,3],[4,5]]", false, 1, "[[1]]"},
        {"{\"a\":[1/**/2,3],\"b\":[4,5]}", false, 0, "{\"a\":[1]}"},
        // Objects: '}' for a name after an empty name only.
        {R"({"":1,})", true, 0, R"({"":1})"},
        {R"([{"":1,},2])", true, 2, R"([{"":1},2])"},
        {R"([{"a":1,"":2,},3])", true, 2, R"([{"a":1,"":2},3])"},
        {R"([{"":{"a":1},},3])", true, 2, R"([{"":{"a":1}},3])"},
        {R"([{"a":1,},2])", false, 1, R"([{"a":1}])"},
        {R"([{"":1,"a":2,},3])", false, 1, R"([{"":1,"a":2}])"},
        {R"([{"a":{"":1},},3])", false, 1, R"([{"a":{"":1}}])"},
        {R"([{"a":1/**/[},5])", false, 1, R"([{"a":1}])"},
        {R"([{"\u0000":1,},2])", false, 1, R"([{"\u0000":1}])"},
        {R"({"x":{"a":1,},"y":[1,2]})", false, 0, R"({"x":{"a":1}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Iot::SJsonMeasure m = Iot::JsonMeasure(c.text, SIZE_MAX, SIZE_MAX);
        const coretest::SLibraryRead read = coretest::LibraryRead(c.text);
        const coretest::SLibraryRead built = coretest::LibraryRead(c.built);
        ASSERT_TRUE(built.parsed);
        EXPECT_EQ(read.parsed, c.parsed);
        EXPECT_EQ(read.root, built.root);
        EXPECT_EQ(read.elements, c.elements);
        EXPECT_EQ(m.elements, c.elements);
        EXPECT_EQ(read.treeBytes, built.treeBytes);
        EXPECT_EQ(m.treeBytes, read.treeBytes);
        EXPECT_EQ(m.depth, read.depth);
    }
}

// The reader's own limit is the named one: a value at kMaxJsonDepth is read,
// one below it makes the reader throw.
TEST(JsonMeasure, DeepestLevelIsTheReadersOwn)
{
    EXPECT_EQ(Iot::kMaxJsonDepth, 1000u);
    auto parses = [](const std::string& text) {
        Json::Reader reader;
        Json::Value root;
        try {
            return reader.parse(text.data(), text.data() + text.size(), root, false);
        } catch (const Json::Exception&) {
            return false;
        }
    };
    auto arrays = [](size_t levels, const std::string& inner) {
        return std::string(levels, '[') + inner + std::string(levels, ']');
    };
    std::string objects;
    for (size_t k = 1; k < Iot::kMaxJsonDepth; ++k)
        objects += R"({"a":)";
    objects += "0" + std::string(Iot::kMaxJsonDepth - 1, '}');
    const struct {
        std::string text;
        size_t depth;
    } cases[] = {
        {arrays(1000, ""), 1000},
        {arrays(999, "0"), 1000},
        {objects, 1000},
        {arrays(1001, ""), 1001},
        {arrays(1000, "0"), 1001},
        {R"({"a":)" + objects + "}", 1001},
        // The walk ends where the reader throws.
        {arrays(100000, ""), 1001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 16) + "... of depth " + std::to_string(c.depth));
        EXPECT_EQ(Iot::JsonMeasure(c.text, SIZE_MAX, SIZE_MAX).depth, c.depth);
        EXPECT_EQ(parses(c.text), c.depth <= Iot::kMaxJsonDepth);
    }
}

// What follows a complete value is not read: it adds nothing to the walk's
// estimate, whatever it holds, and its elements are not counted.
TEST(JsonMeasure, TreeOfWhatFollowsAValue)
{
    const std::string values[] = {"[]", R"([{"a":1},null])", R"({"b":[{}]})", "5", R"("s")"};
    const std::string rests[] = {
        "",
        " [1,{\"c\":\"de\"}]",
        R"(,{"f":[[]]} "g")",
        "] } {\"h\":[",
        "/* [[[ */ [[ // ]]\n]]",
        R"(x "unclosed [)",
        "\"a\\\"b\" {\"k\" [] : ,}",
    };
    for (const std::string& value : values)
        for (const std::string& rest : rests) {
            SCOPED_TRACE(value + rest);
            const Iot::SJsonMeasure whole = Iot::JsonMeasure(value + rest, SIZE_MAX, SIZE_MAX);
            const Iot::SJsonMeasure alone = Iot::JsonMeasure(value, SIZE_MAX, SIZE_MAX);
            EXPECT_EQ(whole.treeBytes, alone.treeBytes);
            EXPECT_EQ(whole.elements, alone.elements);
            EXPECT_EQ(whole.depth, alone.depth);
        }
    // However much it looks like: a bound that the value keeps holds.
    std::string wide = "[]";
    for (int i = 0; i < 100000; ++i)
        wide += "[[],{\"a\":[]}]";
    EXPECT_EQ(Iot::JsonMeasure(wide, 0, Tree("[]")).treeBytes, Tree("[]"));
}

} // namespace
