// A record list reads a plain list answer without the library's value tree.
// Whatever way a text takes, the list must end up as the library's reader
// and FromJson leave it: the same records, the same marks, the same failure.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <json/reader.h>
#include <json/value.h>

#include "JsonFlatList.h"
#include "JsonText.h"
#include "ListHolder.h"
#include "Records.h"
#include "TestRecords.h"

namespace {

using AllTypesList = Iot::IotListObject<coretest::AllTypes>;

struct SOutcome {
    bool read = false; // the text was taken
    std::string thrown; // what a failed conversion said
    std::vector<std::string> records;

    bool operator==(const SOutcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SOutcome& o)
{
    out << "read=" << o.read << " thrown='" << o.thrown << "' records:";
    for (const std::string& r : o.records)
        out << " [" << r << "]";
    return out;
}

// A list that holds one record already, as a list read on from an earlier
// answer does.
AllTypesList HeldList()
{
    AllTypesList list;
    list.emplace_back().i = 77;
    return list;
}

// A list (T: AllTypesList) or a record (T: coretest::AllTypes) that holds
// values already.
template <class T>
T Held()
{
    if constexpr (Iot::kIsRecordList<T>)
        return HeldList();
    else if constexpr (std::is_same_v<T, coretest::ListHolder>)
        return coretest::HeldHolder();
    else
        return coretest::HeldRecord();
}

SOutcome OutcomeOf(AllTypesList& list, bool read, std::string thrown)
{
    SOutcome outcome{read, std::move(thrown), {}};
    for (coretest::AllTypes& r : list)
        outcome.records.push_back(coretest::FieldKey(r));
    return outcome;
}

SOutcome OutcomeOf(coretest::AllTypes& record, bool read, std::string thrown)
{
    return {read, std::move(thrown), {coretest::FieldKey(record)}};
}

SOutcome OutcomeOf(coretest::ListHolder& holder, bool read, std::string thrown)
{
    return {read, std::move(thrown), {coretest::FieldKey(holder)}};
}

// The library's way, into a list or a record as Held gives it: the
// reader's value tree, then FromJson.
template <class T>
SOutcome ByTree(const std::string& text)
{
    T held = Held<T>();
    Json::Value root;
    bool read = false;
    try {
        Json::Reader reader;
        read = reader.parse(text.data(), text.data() + text.size(), root, false);
    } catch (const Json::Exception&) {
        read = false;
    }
    std::string thrown;
    if (read) {
        try {
            held.FromJson(root);
        } catch (const std::exception& e) {
            thrown = e.what();
        }
    }
    return OutcomeOf(held, read, thrown);
}

// What the client does with an answer text, into a list or a record as
// Held gives it.
template <class T>
SOutcome ByClient(const std::string& text)
{
    T held = Held<T>();
    bool read = false;
    std::string thrown;
    try {
        if constexpr (Iot::kIsRecordList<T>) {
            read = Iot::FromJsonStringChecked(held, text);
        } else {
            Iot::CRecordTextReader<T> reader(held);
            read = Iot::FromJsonStringChecked(reader, text);
        }
    } catch (const std::exception& e) {
        read = true;
        thrown = e.what();
    }
    return OutcomeOf(held, read, thrown);
}

// The one pass alone, into a list or a record: whether it read the text.
bool ReadFlat(AllTypesList& list, const std::string& text)
{
    return list.ReadJsonText(text);
}

bool ReadFlat(coretest::AllTypes& record, const std::string& text)
{
    return Iot::ReadRecordJsonText(record, text, {}) == Iot::EJsonFlatRead::Read;
}

bool ReadFlat(coretest::ListHolder& holder, const std::string& text)
{
    return Iot::ReadRecordJsonText(holder, text, {}) == Iot::EJsonFlatRead::Read;
}

// A text that the one pass reads into a list or a record as Held gives it
// (without the tree): the reader takes it, and the one pass, the client
// and the tree leave the same values.
template <class T>
void ExpectReadAsTheTreeReadsIt(const std::string& text)
{
    const SOutcome byTree = ByTree<T>(text);
    EXPECT_TRUE(byTree.read && byTree.thrown.empty()) << "not one the reader takes: " << text;
    T held = Held<T>();
    EXPECT_TRUE(ReadFlat(held, text)) << text;
    EXPECT_EQ(OutcomeOf(held, true, ""), byTree) << text;
    EXPECT_EQ(ByClient<T>(text), byTree) << text;
}

// A text that the one pass leaves to the library: the list or the record
// stays as it was, and the client ends as the tree does.
template <class T>
void ExpectLeftToTheLibrary(const std::string& text)
{
    T untouched = Held<T>();
    T held = Held<T>();
    EXPECT_FALSE(ReadFlat(held, text)) << text;
    EXPECT_EQ(OutcomeOf(held, true, ""), OutcomeOf(untouched, true, "")) << text;
    EXPECT_EQ(ByClient<T>(text), ByTree<T>(text)) << text;
}

// A text whose values a list or a record cannot take, which the library's
// reader reads: the one pass alone ends it as the library's way does (the
// same exception, the records before it appended, a record holding what
// FromJson took), without the library's reader.
template <class T>
void ExpectRefusedInThePass(const std::string& text)
{
    const SOutcome byTree = ByTree<T>(text);
    EXPECT_TRUE(byTree.read && !byTree.thrown.empty()) << "not one the library's way refuses: " << text;
    T held = Held<T>();
    std::string thrown;
    try {
        ReadFlat(held, text);
        ADD_FAILURE() << "not refused in the pass: " << text;
    } catch (const Iot::CConversionError& e) {
        thrown = e.what();
    }
    EXPECT_EQ(OutcomeOf(held, true, thrown), byTree) << text;
    EXPECT_EQ(ByClient<T>(text), byTree) << text;
}

// `levels` arrays, one in the other, around `inner` (nothing: the
// innermost is empty).
std::string Arrays(size_t levels, const std::string& inner)
{
    return std::string(levels, '[') + inner + std::string(levels, ']');
}

// `levels` objects, each the member "a" of the one around it, the innermost
// empty.
std::string Objects(size_t levels)
{
    std::string text;
    for (size_t k = 1; k < levels; ++k)
        text += "{\"a\":";
    return text + "{}" + std::string(levels - 1, '}');
}

// Texts of the plain shape, which the list reads without the tree.
const std::vector<std::string>& PlainTexts()
{
    static const std::vector<std::string> texts = {
        "[]",
        " \t\r\n[ \n]\r\n ",
        "[null]",
        "[{}]",
        "[ { } , null ,{ } ]",
        R"([{"i":-2147483648,"u":4294967295,"i64":-999999999999999999,"s":-32768,"c":"  x","f":1.5,"d":-2.5e-3}])",
        R"([{"i":2147483647,"i64":999999999999999999,"s":32767,"u":0}])",
        R"([{"str":"a\"b\\c\/d\b\f\n\r\te"}])",
        // Of a name given twice the last counts; unknown names are skipped.
        R"([{"i":1,"str":"x","i":2,"unknown":"y"}])",
        R"([{"i":1,"unknown":"x","i":2}])",
        R"([{"i\n":5,"i":7}])",
        R"([{"\"str\"":"q","s\/":1,"str":"\t"}])",
        "[{\"str\":\"\xD6\xD0\xCE\xC4 \x80\xFF\"}]",
        std::string("[{\"str\":\"cut\0here\"}]", 20),
        "[{\"str\":\"raw \x01\x1f\x7f control\"}]",
        // Numbers into fields of other kinds, as the field readers take them.
        R"([{"i":1e2,"u":2.9,"s":-0,"d":-0.0,"f":"2.5"}])",
        R"([{"i":"12","i64":"-7","u":2147483648,"c":5,"str":12.5}])",
        R"([{"str":true,"c":false,"i":"x","d":"1e3"}])",
        R"([{"d":1E+2,"f":3.4e38,"i64":-0.5}])",
        R"([{"d":12345678901234567890.5,"f":0.1}])",
        R"([{"date":"2014-02-14","time":"14:48:40","dt":"2014-02-14 14:48:40"}])",
        R"([{"date":" 2014-02-14 x","time":"bad","dt":"2014-02-14"}])",
        R"([{"i":null,"str":null,"obj":null,"list":null}])",
        R"([{"list":5,"i":3}])",
        R"([{"i":1},{"i":2},null,{"str":"three"}])",
        // Integers of 64 bits.
        R"([{"i64":1234567890123456789}])",
        R"([{"i64":-9223372036854775808},{"i64":9223372036854775807}])",
        // Escapes of code points, decoded byte for byte as the reader does:
        // a pair of surrogates as one point, a high surrogate with any \u
        // after it as a pair, a low surrogate alone as a point of its own.
        R"([{"str":"\u4e2d"}])",
        R"([{"\u0069":6}])",
        R"([{"str":"\ud83d\ude00 \uD83D\uDE00"}])",
        R"([{"str":"\udbff\udfff\u0041\u00e9\u07FF\u0800\uFFFF"}])",
        R"([{"str":"\ud800\u0041"}])",
        R"([{"str":"\ud800\ud800"}])",
        R"([{"str":"\udc00 alone"}])",
        R"([{"str":"a\u0000b","i\u0000":3,"i":4}])",
        R"([{"str":"\u005c\u0022\\u0041"}])",
        R"([{"s\u0074r":"x","\u0022str\u0022":1}])",
        // A member that no field reads holds anything, passed over.
        R"([{"i":1,"unknown":[]}])",
        R"([{"x":{},"i":2,"y":[],"z":[[],{}]}])",
        R"([{"x":{"a":[1,-2.5e3,"s",true,false,null,{"b":{}}],"c":"t"},"i":3},{"x":[{"i":9}],"str":"y"}])",
        R"([{"x":[0,-0,1E+2,9223372036854775807,-9223372036854775808,2147483648,0.5e-3]}])",
        R"([{"x":["a\"b\\c\/d\b\f\n\r\te","\u4e2d\ud83d\ude00\ud800\u0041\udc00","\u0000"]}])",
        "[{\"x\":[\"\xD6\xD0 \x01\x7f\"],\"str\":\"\xCE\xC4\"}]",
        " [ { \"x\" : [ 1 , { \"a\" : 2 , \"b\" : [ ] } ] \r\n, \"i\" :\t4 } ] ",
        // Names that the fields do not read, escapes decoded: "x", "i" and
        // a zero byte, "str " and "obj2".
        R"([{"\u0078":{"y":1},"i\u0000":[],"i":4,"str ":["z"],"\u006fbj2":{"x":1}}])",
        R"([{"\"i\"":{"\u0069":[{"\\":"\/"}]},"i":5}])",
        // Of a name given twice the last counts, whatever the one before held.
        R"([{"x":[1],"x":{"a":2},"i":6,"x":"three"}])",
        R"([{"str":{"a":[]},"str":"x","i":[1],"i":3,"\u0069":4}])",
        R"([{"str":"a\tb","s\u0074r":"plain","d":1,"d":"2.5"}])",
        // Down to the deepest level the reader takes: the member's value
        // lies at level 3, below the array and its element.
        "[{\"x\":" + Arrays(998, "") + ",\"i\":7}]",
        "[{\"x\":" + Arrays(997, "1") + "}]",
        "[{\"x\":" + Objects(998) + "}]",
    };
    return texts;
}

// Texts that the library's reader takes in ways of its own, which the list
// reads without the tree all the same, as that reader takes them.
const std::vector<std::string>& LenientTexts()
{
    static const std::vector<std::string> texts = {
        // Comments of both kinds wherever the reader skips them: before and
        // after the array, before an element and after it, around members'
        // names and values, in what no record reads; a line comment ends
        // at either line break.
        "/* a */[{\"i\":1}]",
        "// a\n[{\"i\":1}]",
        "//\r[{\"i\":1}]//",
        "[/**/{\"i\":1}/**/,//\n null /* b */]",
        "[{/**/\"i\" :/**/2//\n,/**/\"str\":/**/\"x\"/**/}]",
        "[{ /*/ */ \"i\" : 3 /***/ }]",
        "[{\"i\":1/*,\"i\":2*/}]",
        "[{\"str\":\"/* no comment */ // nor this\"}]",
        "[{\"x\":[/**/1/**/,/**/{/**/\"a\"://\n[]/**/}/**/]//\n,\"i\":4}]",
        "[{\"x\":{/**/},\"y\":[ ],\"i\":5}]",
        // What follows the array is not read, whatever it is.
        "[{\"i\":1}]x",
        "[{\"i\":1}] [{\"i\":2}]",
        "[{\"i\":1}],{",
        "[{\"i\":1}] /* never closed",
        "[{\"i\":1}]/*x/",
        "[{\"i\":1}] // note",
        "[{\"i\":1}]\"open",
        std::string("[{\"i\":1}]\0[{\"i\":2}]", 19),
        // Numbers in the reader's own forms, read as it decodes them.
        R"([{"i":01,"i64":-007,"u":00}])",
        R"([{"i":-}])",
        R"([{"i":-0,"d":-0.0,"f":-.5}])",
        R"([{"d":1.,"f":00.25}])",
        R"([{"d":-.5e1,"i":1.e1}])",
        R"([{"d":1E-0,"f":0.}])",
        R"([{"d":123456789012345678901234567890}])",
        R"([{"d":18446744073709551616,"u":4294967295.0}])",
        R"([{"d":-9223372036854775809}])",
        R"([{"d":1e-400},{"d":-1e-400}])",
        R"([{"d":4.9e-324},{"d":2.2250738585072009e-308},{"d":-1.5e-310}])",
        R"([{"d":0.000001e-318},{"d":1e-1000000000000000000000}])",
        R"([{"d":0e999999},{"d":1.7976931348623157e308}])",
        // And where no record reads them, only checked.
        R"([{"x":[01,-,-0,1.,-.5,1.e5,00.5e-1,-00]}])",
        R"([{"x":[123456789012345678901234567890,18446744073709551616,-9223372036854775809]}])",
        R"([{"x":[1e-400,4.9e-324,1.7976931348623157e308,0e99999999999999999999]}])",
        "[{\"x\":[" + std::string(299, '9') + "." + "]}]",
        "[{\"x\":[" + std::string(308, '9') + "]}]",
        "[{\"x\":[0." + std::string(5000, '0') + "1]}]",
        // A '}' after the comma that follows a member of the empty name.
        R"([{"":1,}])",
        R"([{"i":1,"":2,}])",
        R"([{"x":{"":1,},"i":2}])",
        R"([{"x":{"a":{},"":[], /**/ },"i":3}])",
        // After a comment, any one token in place of the comma.
        R"([{"i":1 /**/ "s" "str":"x"}])",
        R"([{"i":1 /**/ 5 "str":"x"}])",
        R"([{"i":1 /**/ -1.5e "str":"x"}])",
        R"([{"i":1 /**/ : "str":"x"}])",
        R"([{"i":1 /**/ true "str":"x"}])",
        R"([{"i":1 /**/ t"str":"x"}])",
        R"([{"i":1 /**/ @ /**/ "str":"x"}])",
        R"([{"i":1 //
 null "str":"x" /**/ "\q" "s":2}])",
        R"([{"":1 /**/ x }])",
        R"([{"x":{"a":1 /**/ "b" "c":2},"i":1}])",
        R"([{"x":[{"a":1 /**/ 7 "b":[]}] /**/ false "i":2}])",
        std::string("[{\"i\":1 /**/ \0 \"str\":\"x\"}]", 26),
        // A bracket or a brace for the comma opens and closes nothing, and
        // a '/' that begins no comment takes the byte after it along.
        R"([{"i":1 /**/ [ "str":"x"}])",
        R"([{"i":1 /**/ { "str":"x"}])",
        R"([{"i":1 /**/ ] "str":"x"}])",
        R"([{"i":1 /**/ /x "str":"x"}])",
        R"([{"i":1 /**//" "str":"x"},{}])",
        R"([{"x":{"a":1 /**/ ] "b":2},"i":1}])",
        R"([{"x":[{"a":1 /**/ { "b":[[]]}] /**/ [ "i":2}])",
        R"([{"":1 /**/ [ }])",
        // Any other value in place of the array holds no element.
        "null",
        "{}",
        R"({"i":1})",
        R"( /**/ {"x":[1,{"a":"b"}],"":2,} trailing)",
        "5",
        "-",
        "-x",
        R"("text")",
        "true x",
    };
    return texts;
}

// Texts of any other shape, or that the records cannot read: the list
// leaves them to the library.
const std::vector<std::string>& OtherTexts()
{
    static const std::vector<std::string> texts = {
        "",
        "[{},]",
        "[,]",
        R"([{"i":1,}])",
        R"([{"i":1 "s":2}])",
        R"([{"i" 1}])",
        R"([{i:1}])",
        R"([{":1}])",
        "[}]",
        R"(["i":1}])",
        R"([{"i":.5}])",
        R"([{"i":+1}])",
        R"([{"i":1e}])",
        R"([{"i":0x10}])",
        R"([{"i":TRUE}])",
        R"([{"i":truex}])",
        R"([{"i":nul}])",
        R"([{"d":1e400}])",
        R"([{"d":-1e400}])",
        R"([{"str":"\x"}])",
        R"([{"str":"\u12"}])",
        R"([{"str":"\u12g4"}])",
        R"([{"str":"\ud800"}])",
        R"([{"str":"\ud800 six more"}])",
        R"([{"str":"\ud800\u00g0"}])",
        R"([{"str":"\ud800\n\u0041"}])",
        R"([{"str":"\ud800\u004"}])",
        R"([{"str":"\u"}])",
        R"([{"str":"open}])",
        R"([{"str":"ends in \"}])",
        R"([{"obj":{"x":1,"y":2}}])",
        R"([{"list":[1,2,3]}])",
        "[{\"i\":1}\n# no comment\n]",
        "[{\"i\":1},{\"i\":2}",
        "\xEF\xBB\xBF[]",
        // Fields that read an array or an object whole.
        R"([{"x":{},"obj":{"x":1}}])",
        // A member that no field reads, holding what the reader refuses.
        R"([{"x":[1,]}])",
        R"([{"x":[,1]}])",
        R"([{"x":[1 2]}])",
        R"([{"x":[}]}])",
        R"([{"x":{]}}])",
        R"([{"x":{"a":1,}}])",
        R"([{"x":{"a"}}])",
        R"([{"x":{"a":}}])",
        R"([{"x":{"a" 1}}])",
        R"([{"x":{1:2}}])",
        R"([{"x":{'a':2}}])",
        R"([{"x":[.5]}])",
        R"([{"x":[+1]}])",
        R"([{"x":[1e400]}])",
        R"([{"x":[tru]}])",
        R"([{"x":[nulll]}])",
        R"([{"x":[NaN]}])",
        R"([{"x":["\q"]}])",
        R"([{"x":["\ud800"]}])",
        R"([{"x":["\u00g0"]}])",
        R"([{"x":{"\x":1}}])",
        R"([{"x":["open]}])",
        R"([{"x":[1]x}])",
        R"([{"x":[1],}])",
        R"([{"x":[1])",
        R"([{"x":{"a":[)",
        R"([{"x":)",
        // Comments where the reader takes none, or that never close.
        R"([{"i" /**/ :1}])",
        R"([/**/])",
        R"([{"x":[/**/],"i":1}])",
        R"([{"x":[1,/**/],"i":1}])",
        R"([{"i":1} /* never closed])",
        R"([{"i":1} /* never closed)",
        R"([{"i":1 /* never closed}])",
        "[{\"i\":1} // to the end]",
        R"([{"i":1 / }])",
        R"([{"i":1} /])",
        R"(/[{"i":1}])",
        R"(/*x/)",
        "/* only a comment */",
        // A comma before the '}' after a member of another name, and what
        // the reader does not take in place of that comma.
        R"([{"a":1,}])",
        R"([{"":1,"a":2,}])",
        R"([{"x":{"a":{},}}])",
        R"([{"i":1 /**/ }}])",
        R"([{"i":1 "str":"x"}])",
        R"([{"i":1 /**/ tx "str":"x"}])",
        R"([{"i":1 /**/ 5x "str":"x"}])",
        R"([{"i":1 /**/ "open}])",
        R"([{"i":1 /**/ ,, "str":"x"}])",
        // A bracket for that comma takes the place of the comma alone.
        R"([{"i":1 /**/ [[ "str":"x"}])",
        R"([{"i":1 /**/ ] ] "str":"x"}])",
        R"([{"i":1 /**/ [ "str":"x"]])",
        R"([{"i":1 /**//})",
        // Numbers the reader refuses, read or not.
        R"([{"d":1e+}])",
        R"([{"d":-e5}])",
        R"([{"d":-.}])",
        R"([{"d":1.e}])",
        R"([{"d":--1}])",
        R"([{"d":1.5.5}])",
        R"([{"x":[1e+]}])",
        R"([{"x":[-e5]}])",
        R"([{"x":[-.]}])",
        R"([{"x":[-.e1]}])",
        R"([{"x":[1.7976931348623159e308]}])",
        R"([{"x":[-1e309]}])",
        "[{\"x\":[" + std::string(309, '9') + "]}]",
        "[{\"x\":[" + std::string(400, '1') + ".5]}]",
        // In place of the array, what the reader refuses.
        "+1",
        "}",
        R"({"a":1,})",
        // Below the deepest level the reader takes: it throws.
        "[{\"x\":" + Arrays(999, "") + "}]",
        "[{\"x\":" + Arrays(998, "1") + "}]",
        "[{\"x\":" + Objects(999) + "}]",
        "[{\"x\":" + Arrays(100000, "") + "}]",
    };
    return texts;
}

// Texts whose values the records cannot take, in a text that the library's
// reader reads: the one pass ends them as the library's way does.
const std::vector<std::string>& RefusedTexts()
{
    static const std::vector<std::string> texts = {
        // Elements that are no objects.
        "[1]",
        "[\"x\"]",
        "[[]]",
        "[true]",
        R"([{"i":1},{"str":"two"},7])",
        R"([{"i":1},{"str":"two"},[{"i":3}]] /* text after it */ x)",
        // Conversions that fail: the records before the failing one stay,
        // as the library's way leaves them.
        R"([{"i":2147483648}])",
        R"([{"i":1},{"i":99999999999}])",
        R"([{"s":40000}])",
        R"([{"u":-1}])",
        R"([{"u":"x"}])",
        R"([{"f":1e39}])",
        R"([{"i64":18446744073709551615}])",
        R"([{"obj":5}])",
        // Fields given an array or an object, passed over, however large.
        R"([{"i":[]}])",
        R"([{"str":{"a":1}}])",
        R"([{"x":[],"i":{}}])",
        R"([{"i":1},{"str":{"a":[1,{"b":[]}],"c":"d"},"i":2}])",
        R"([{"date":[[[]]]}])",
        // The first field in the record's order that cannot take its value
        // decides, wherever the member stands.
        R"([{"str":{},"i":2147483648}])",
        R"([{"d":[],"u":"x"}])",
        // A member given again: the last value counts.
        R"([{"str":"x","str":{}}])",
        R"([{"i":0,"i":[1]}])",
    };
    return texts;
}

TEST(FlatListRead, PlainTextsAreReadWithoutTheTreeAndAsTheTreeReadsThem)
{
    for (const std::string& text : PlainTexts())
        ExpectReadAsTheTreeReadsIt<AllTypesList>(text);
}

TEST(FlatListRead, LenientTextsAreReadWithoutTheTreeAsTheReaderTakesThem)
{
    for (const std::string& text : LenientTexts())
        ExpectReadAsTheTreeReadsIt<AllTypesList>(text);
}

TEST(FlatListRead, OtherTextsAreLeftToTheLibraryWithTheListUntouched)
{
    for (const std::string& text : OtherTexts())
        ExpectLeftToTheLibrary<AllTypesList>(text);
}

TEST(FlatListRead, ValuesTheRecordsCannotTakeAreRefusedInThePass)
{
    for (const std::string& text : RefusedTexts())
        ExpectRefusedInThePass<AllTypesList>(text);
}

// The values themselves, read from a row as a host sends it.
TEST(FlatListRead, HostRowGivesItsValues)
{
    Iot::ListResDevDB devs;
    const std::string text =
        "[{\"dev_addr\":\"12\",\"dev_id\":7,\"dev_name\":\"\xC9\xE8\xB1\xB8\\t1\",\"dev_type\":101,"
        "\"intf_id\":3,\"intf_sub\":0,\"mf_id\":1,\"remark\":\"\"},null]";
    ASSERT_TRUE(devs.ReadJsonText(text));
    ASSERT_EQ(devs.size(), 2u);
    EXPECT_EQ(devs[0].dev_id, 7);
    EXPECT_EQ(devs[0].dev_type, 101);
    EXPECT_EQ(devs[0].dev_name, "\xC9\xE8\xB1\xB8\t1");
    EXPECT_EQ(devs[0].dev_addr, "12");
    EXPECT_EQ(devs[0].intf_id, 3);
    EXPECT_EQ(devs[0].remark, "");
    EXPECT_EQ(devs[0].GetModifiedMask(), 0xFFu);
    EXPECT_EQ(devs[1].GetModifiedMask(), 0u);

    Iot::ListResAreaDB areas;
    ASSERT_TRUE(areas.ReadJsonText(R"([{"area_id":2,"area_x":0.1,"area_y":-12.75,"parent_area_id":-1}])"));
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0].area_x, 0.1f);
    EXPECT_EQ(areas[0].area_y, -12.75f);
    EXPECT_EQ(areas[0].parent_area_id, -1);
}

// A record that reads an object its own way is never read past it.
class OwnReader : public coretest::Point {
public:
    void FromJson(const Json::Value& value) override
    {
        Point::FromJson(value);
        x += 1000;
    }
};

TEST(FlatListRead, RecordsWithAReaderOfTheirOwnTakeTheLibrarysWay)
{
    Iot::IotListObject<OwnReader> list;
    EXPECT_FALSE(list.ReadJsonText(R"([{"x":1}])"));
    EXPECT_TRUE(list.empty());
    ASSERT_TRUE(Iot::FromJsonStringChecked(list, R"([{"x":1}])"));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].x, 1001);
}

// A text is read within its own bytes: cut anywhere before the end of its
// array, in a buffer that ends where the cut does, it is refused without a
// look past its end; cut in what follows the array (which is not read), it
// is read. The texts hold comments, numbers of the reader's lenient form, a
// member that is passed over, a token in place of a comma, and a lone '/'
// at the very end.
TEST(FlatListRead, CutTextsAreRefusedWithinTheirBytes)
{
    const struct {
        std::string array; // up to the end of the array
        std::string after; // what follows it
    } cases[] = {
        {R"([{"i":-12,"d":1.5e3,"c":true,"s":null,"str":"a\"b\\c"},null])", ""},
        {"/* a */[{\"i\":1 // b\n,\"x\":[-.5e1,{\"\":{},}] /**/ \"t\" \"d\":1.e2,\"f\":-}]", ""},
        {"[{\"x\":{\"a\":[1E+2] /**/ -5 \"b\":true}//\r}, null]", " /* c */ /"},
    };
    for (const auto& c : cases) {
        const std::string whole = c.array + c.after;
        AllTypesList list;
        ASSERT_TRUE(list.ReadJsonText(whole)) << whole;
        for (size_t size = 0; size < whole.size(); ++size) {
            const std::vector<char> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
            EXPECT_EQ(AllTypesList().ReadJsonText(std::string_view(cut.data(), cut.size())), size >= c.array.size())
                << whole.substr(0, size);
        }
    }
}

// The bounds of one read: the elements are counted and the library's tree
// estimated as they are read, as JsonMeasure takes them; a text past a
// bound leaves the list as it was.
TEST(FlatListRead, BoundsAreTakenAsTheTextIsRead)
{
    const std::string kPassedOver = R"([{"i":1,"x":{"a":[1,"bc",{},[[]],{"\u0064":"e\n"}],"f":null}}])";
    const std::string kFollowed = R"([{"i":1}] [{"a":"bc"},[[]],{"d":[]}] "e")";
    const std::string kTokenForComma = R"([{"i":1 /**/ "ab" "str":"x" /**/ "cd" "x":{"a":1 // ef
"ghi" "b":[]}}])";
    const std::string kObjectForArray = R"({"a":[1,"bc",{}],"d":{"e":null}})";
    // Members given again, read and passed over, in the record and in what
    // is passed over: the tree holds each name once, with its last value.
    const std::string kGivenAgain =
        R"([{"i":1,"x":[[],[],{"a":"bc"}],"str":"long text","x":0,"i":2,"str":"t","y":{"a":[[]],"a":1}}])";
    auto treeOf = [](std::string_view text) { return Iot::JsonMeasure(text, SIZE_MAX, SIZE_MAX).treeBytes; };
    auto exactTreeOf = [](std::string_view text) { return Iot::JsonMeasure(text, SIZE_MAX, SIZE_MAX, true).treeBytes; };
    ASSERT_LT(exactTreeOf(kGivenAgain), treeOf(kGivenAgain));
    const std::string three = R"([{"i":1},null,{"str":"x"}])";
    const size_t tree = treeOf(three);
    using Iot::EJsonFlatRead;
    const struct {
        std::string text;
        size_t maxElements;
        size_t maxTreeBytes;
        EJsonFlatRead result;
    } cases[] = {
        {three, 3, tree, EJsonFlatRead::Read},
        {three, 2, tree, EJsonFlatRead::TooManyElements},
        {three, 3, tree - 1, EJsonFlatRead::TreeTooLarge},
        // Past both bounds: the elements decide, as in the library's way.
        {three, 0, 0, EJsonFlatRead::TooManyElements},
        {"[]", 0, 0, EJsonFlatRead::TreeTooLarge}, // the array's own map
        {"[]", 0, treeOf("[]"), EJsonFlatRead::Read},
        // What begins past the bound counts, whatever follows it.
        {R"([{},{},x])", 2, SIZE_MAX, EJsonFlatRead::TooManyElements},
        {R"([{},{},{"a":[]}])", 2, SIZE_MAX, EJsonFlatRead::TooManyElements},
        // What is no element does not count.
        {R"([{},{},])", 2, SIZE_MAX, EJsonFlatRead::LibraryWay},
        {R"([{},{} /* c */])", 2, SIZE_MAX, EJsonFlatRead::Read},
        {R"([{},{}, /* c */ {}])", 2, SIZE_MAX, EJsonFlatRead::TooManyElements},
        {R"(/* [{},{},{}] */ [{},{}] [{}])", 2, SIZE_MAX, EJsonFlatRead::Read},
        // Escaped strings count as they are decoded.
        {R"([{"\u0069":"\u0041"}])", 1, treeOf(R"([{"\u0069":"\u0041"}])"), EJsonFlatRead::Read},
        {R"([{"\u0069":"\u0041"}])", 1, treeOf(R"([{"\u0069":"\u0041"}])") - 1, EJsonFlatRead::TreeTooLarge},
        // What is passed over counts as it would be built: its arrays,
        // objects, members, strings and elements.
        {kPassedOver, 1, treeOf(kPassedOver), EJsonFlatRead::Read},
        {kPassedOver, 1, treeOf(kPassedOver) - 1, EJsonFlatRead::TreeTooLarge},
        {kPassedOver, 0, SIZE_MAX, EJsonFlatRead::TooManyElements},
        // What follows the array is not read and builds nothing; a token of
        // the reader's in place of a comma and the name after it count, and
        // so does any value in place of the array.
        {kFollowed, 1, treeOf(R"([{"i":1}])"), EJsonFlatRead::Read},
        {kFollowed, 1, treeOf(R"([{"i":1}])") - 1, EJsonFlatRead::TreeTooLarge},
        {kTokenForComma, 1, treeOf(kTokenForComma), EJsonFlatRead::Read},
        {kTokenForComma, 1, treeOf(kTokenForComma) - 1, EJsonFlatRead::TreeTooLarge},
        {kObjectForArray, 0, treeOf(kObjectForArray), EJsonFlatRead::Read},
        {kObjectForArray, 0, treeOf(kObjectForArray) - 1, EJsonFlatRead::TreeTooLarge},
        // Read at the tree's own figure, far below the estimate that counts
        // every member.
        {kGivenAgain, 1, exactTreeOf(kGivenAgain), EJsonFlatRead::Read},
        {kGivenAgain, 1, exactTreeOf(kGivenAgain) - 1, EJsonFlatRead::TreeTooLarge},
    };
    const SOutcome untouched = [] {
        AllTypesList held = HeldList();
        return OutcomeOf(held, true, "");
    }();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " within " + std::to_string(c.maxElements) + " elements, " +
                     std::to_string(c.maxTreeBytes) + " bytes");
        AllTypesList list = HeldList();
        EXPECT_EQ(list.ReadJsonText(c.text, {c.maxElements, c.maxTreeBytes}), c.result);
        if (c.result != EJsonFlatRead::Read) {
            EXPECT_EQ(OutcomeOf(list, true, ""), untouched);
        }
        // The walk that decides for the library's way agrees.
        const Iot::SJsonMeasure measure = Iot::JsonMeasure(c.text, c.maxElements, c.maxTreeBytes);
        if (c.result == EJsonFlatRead::TooManyElements) {
            EXPECT_GT(measure.elements, c.maxElements);
        }
        if (c.result == EJsonFlatRead::TreeTooLarge) {
            EXPECT_LE(measure.elements, c.maxElements);
            EXPECT_GT(measure.treeBytes, c.maxTreeBytes);
        }
        if (c.result == EJsonFlatRead::Read) {
            EXPECT_LE(measure.elements, c.maxElements);
            EXPECT_LE(measure.treeBytes, c.maxTreeBytes);
        }
    }
}

// ---- one record ---------------------------------------------------------------

// Record texts of the plain shape, which a record reads without the tree.
const std::vector<std::string>& PlainRecordTexts()
{
    static const std::vector<std::string> texts = {
        "{}",
        " \r\n{ \t} ",
        R"({"i":-5,"u":7,"str":"a\u0041\n","d":2.5,"c":true,"date":"2014-02-14"})",
        R"({"i":1,"unknown":"x","i":2})",
        R"({"i":1,"x":{"a":[1,{"b":null}],"c":"\ud83d\ude00"},"str":"s"})",
        R"({"x":[],"i":3,"x":{},"\u0078":[[]]})",
        R"({"i":null,"obj":null,"list":null})",
        // The member's value lies at level 2, below the record.
        "{\"x\":" + Arrays(999, "") + ",\"i\":4}",
        "{\"x\":" + Arrays(998, "true") + "}",
    };
    return texts;
}

// Record texts that the reader takes in ways of its own, which a record
// reads without the tree all the same.
const std::vector<std::string>& LenientRecordTexts()
{
    static const std::vector<std::string> texts = {
        R"(/* note */ {"i":1})",
        "// note\r\n{\"i\":1} // note",
        R"({/**/"i":/**/1/**/,/**/"str"://
"x"/**/})",
        R"({"i":1} {"i":2})",
        R"({"i":1},{"i":2})",
        R"({"i":1}x)",
        R"({"i":1} /* never closed)",
        R"({"i":01,"d":1.,"f":-.5e1,"u":-,"i64":-0012,"c":123456789012345678901})",
        R"({"x":[-,01,1.e5],"i":1})",
        R"({"x":{"":1,},"i":1})",
        R"({"":1,})",
        R"({"i":1 /**/ "s" "str":"x" /**/ : "d":2})",
        R"({"x":{"a":[] /**/ 1 "b":{}},"i":1})",
        R"({"i":1 /**/ ] "str":"x"})",
        R"({"i":1 /**/ { "str":"x" /**//" "d":2})",
    };
    return texts;
}

// Texts of any other shape, or that the record cannot read.
const std::vector<std::string>& OtherRecordTexts()
{
    static const std::vector<std::string> texts = {
        "",
        "null",
        "nul",
        "[1,]",
        R"({"obj":{"x":1}})",
        R"({"list":[1,2]})",
        R"({"x":[1,],"i":1})",
        R"({"x":[1e400]})",
        // A value the record cannot take, in a text the reader refuses.
        R"({"i":[],"x":[1,]})",
        R"({"i":1)",
        R"({"i":1,})",
        R"({"i" /**/ :1})",
        R"({"i":1 /* never closed})",
        R"({"i":1 /**/ ]] "str":"x"})",
        R"({"i":1e})",
        R"({"x":[1e400],"i":1})",
        "{\"x\":" + Arrays(1000, "") + "}",
        "{\"x\":" + Arrays(999, "1") + "}",
    };
    return texts;
}

// Record texts whose values the record cannot take: the one pass ends them
// as the library's way does, the record holding what FromJson took.
const std::vector<std::string>& RefusedRecordTexts()
{
    static const std::vector<std::string> texts = {
        R"({"i":[]})",
        R"({"i":2147483648})",
        R"({"str":"x","u":-1})",
        R"({"i":5,"str":{"a":[1,{"b":[]}]},"d":1.5})",
        R"({"c":[] /**/ ] "x":[[]]} trailing)",
        R"({"str":"x","str":["y"]})",
        // Any other value in the record's place.
        "[]",
        "5",
        R"("text")",
        R"( /**/ [{"i":1},[[]]] trailing)",
    };
    return texts;
}

TEST(FlatRecordRead, ValuesTheRecordCannotTakeAreRefusedInThePass)
{
    for (const std::string& text : RefusedRecordTexts())
        ExpectRefusedInThePass<coretest::AllTypes>(text);
}

TEST(FlatRecordRead, PlainTextsAreReadWithoutTheTreeAndAsTheTreeReadsThem)
{
    for (const std::string& text : PlainRecordTexts())
        ExpectReadAsTheTreeReadsIt<coretest::AllTypes>(text);
}

TEST(FlatRecordRead, LenientTextsAreReadWithoutTheTreeAsTheReaderTakesThem)
{
    for (const std::string& text : LenientRecordTexts())
        ExpectReadAsTheTreeReadsIt<coretest::AllTypes>(text);
}

TEST(FlatRecordRead, OtherTextsAreLeftToTheLibraryWithTheRecordUntouched)
{
    for (const std::string& text : OtherRecordTexts())
        ExpectLeftToTheLibrary<coretest::AllTypes>(text);
    // The lists' texts too (a few of them are records' plain texts): each
    // ends as the tree ends it.
    for (const auto* texts : {&PlainTexts(), &LenientTexts(), &OtherTexts(), &RefusedTexts()})
        for (const std::string& text : *texts)
            EXPECT_EQ(ByClient<coretest::AllTypes>(text), ByTree<coretest::AllTypes>(text)) << text;
}

// A record is read within the tree's bound as a list is, what is passed
// over counted; a record with a reader of its own is never read past it.
TEST(FlatRecordRead, BoundsAndOwnReaders)
{
    const std::string text = R"({"i":1,"x":{"a":[1,"bc",{},[[]]]}})";
    const size_t tree = Iot::JsonMeasure(text, SIZE_MAX, SIZE_MAX).treeBytes;
    coretest::AllTypes record;
    EXPECT_EQ(Iot::ReadRecordJsonText(record, text, {0, tree - 1}), Iot::EJsonFlatRead::TreeTooLarge);
    EXPECT_EQ(record.i, 0);
    EXPECT_EQ(Iot::ReadRecordJsonText(record, text, {0, tree}), Iot::EJsonFlatRead::Read);
    EXPECT_EQ(record.i, 1);
    // What follows the record is not read, and costs nothing within the
    // bound of the record alone.
    const std::string followed = text + R"( /**/ [{"a":"bc"},[]])";
    EXPECT_EQ(Iot::JsonMeasure(followed, SIZE_MAX, SIZE_MAX).treeBytes, tree);
    coretest::AllTypes other;
    EXPECT_EQ(Iot::ReadRecordJsonText(other, followed, {0, tree - 1}), Iot::EJsonFlatRead::TreeTooLarge);
    EXPECT_EQ(other.i, 0);
    EXPECT_EQ(Iot::ReadRecordJsonText(other, followed, {0, tree}), Iot::EJsonFlatRead::Read);
    EXPECT_EQ(other.i, 1);

    OwnReader own;
    EXPECT_EQ(Iot::ReadRecordJsonText(own, R"({"x":1})", {}), Iot::EJsonFlatRead::LibraryWay);
    EXPECT_EQ(own.x, 0);
    Iot::CRecordTextReader<OwnReader> reader(own);
    ASSERT_TRUE(Iot::FromJsonStringChecked(reader, R"({"x":1})"));
    EXPECT_EQ(own.x, 1001);
}

TEST(FlatListRead, LastMemberOfANameCounts)
{
    std::vector<Iot::SJsonFlatMember> members(3);
    for (int i = 0; i < 3; ++i) {
        members[i].name = i == 1 ? "b" : "a";
        members[i].type = Json::intValue;
        members[i].integer = i + 1;
    }
    EXPECT_EQ(Iot::FindLastMember(members.data(), members.size(), "a")->integer, 3);
    EXPECT_EQ(Iot::FindLastMember(members.data(), members.size(), "b")->integer, 2);
    EXPECT_EQ(Iot::FindLastMember(members.data(), members.size(), "A"), nullptr);
}

// ---- a list that a record holds ---------------------------------------------

// The list of records that a record's member holds is read in the pass:
// appended after the records it held, as FromJson of the array appends
// them.
TEST(FlatHeldListRead, PlainTextsAreReadWithoutTheTreeAndAsTheTreeReadsThem)
{
    for (const std::string& text : {
             std::string(R"({"i":1,"rows":[{"i":2,"str":"a"},null,{"x":[[{}]],"d":1.5}],"str":"b"})"),
             std::string(R"({"rows":[]})"),
             std::string(R"({"rows":[ ]})"),
             std::string(R"({"rows":null,"i":3})"),
             // A list reads an object, or any other value, as no element.
             std::string(R"({"rows":{"i":5,"x":[1]},"i":3})"),
             std::string(R"({"rows":"text"})"),
             // Given again: the last value counts, whatever it is.
             std::string(R"({"rows":[{"i":1}],"rows":[{"i":2},{"i":3}]})"),
             std::string(R"({"rows":[{"i":1}],"rows":7})"),
             std::string(R"({"rows":7,"rows":[{"i":1}]})"),
             std::string(R"({"rows":[{"i":1,"i":2,"str":"A"}]})"),
             // Comments and the reader's other leniencies inside the list.
             std::string(R"({"rows":[/**/{"i":01}/**/,//
null/**/]/**/ "s" "str":"c"})"),
             std::string(R"({"rows":[{"i":1 /**/ ] "str":"d"}]})"),
             // A list of many records, which it makes room for at once.
             R"({"rows":[)" +
                 [] {
                     std::string rows = "null";
                     for (int k = 1; k < 300; ++k)
                         rows += k % 3 == 0 ? std::string(",null") : R"(,{"i":)" + std::to_string(k) + "}";
                     return rows;
                 }() +
                 R"(],"i":9} trailing)",
         })
        ExpectReadAsTheTreeReadsIt<coretest::ListHolder>(text);
}

// An element that the list cannot take ends the read in the pass as
// FromJson ends it: the records before it appended, the error of the first
// field in the record's order that cannot take its value.
TEST(FlatHeldListRead, ValuesTheListCannotTakeAreRefusedInThePass)
{
    for (const std::string text : {
             R"({"rows":[[]]})",
             R"({"rows":[{"i":1},7,{"i":"x"}]})",
             R"({"rows":[null,{"i":1},"two"],"x":1})",
             R"({"rows":[{"i":1},{"i":99999999999},[]]})",
             R"({"rows":[{"str":{}}]})",
             R"({"rows":[{"obj":5}]})",
             // Fields before the list in the record's order decide first,
             // those after it only when the list takes its array.
             R"({"rows":[5],"i":[]})",
             R"({"str":{},"rows":[5]})",
             R"({"str":{},"rows":[{"i":1}]})",
             // The last of a name given again.
             R"({"rows":[1],"rows":[{"i":1},[]]})",
             R"({"rows":[{"i":1}],"rows":[[]]})",
             // Nested arrays before a long number, after the list's end.
             R"({"rows":[[],[[]],[]],"x":0.77777777777777777777777777777777})",
         })
        ExpectRefusedInThePass<coretest::ListHolder>(text);
}

// What the pass does not read in a list's records (a field that reads a
// value whole), or what the reader refuses, is left to the library.
TEST(FlatHeldListRead, OtherTextsAreLeftToTheLibraryWithTheRecordUntouched)
{
    for (const std::string text : {
             R"({"rows":[{"obj":{"x":1}}]})",
             R"({"rows":[{"list":[1]}],"i":1})",
             R"({"rows":[{"i":1},]})",
             R"({"rows":[,]})",
             R"({"rows":[{"i":1} {"i":2}]})",
             R"({"rows":[/**/]})",
             R"({"rows":[5,]})",
             R"({"rows":[{"i":1}])",
         })
        ExpectLeftToTheLibrary<coretest::ListHolder>(text);
    for (const auto* texts : {&PlainRecordTexts(), &LenientRecordTexts(), &OtherRecordTexts(), &RefusedRecordTexts()})
        for (const std::string& text : *texts)
            EXPECT_EQ(ByClient<coretest::ListHolder>(text), ByTree<coretest::ListHolder>(text)) << text;
}

// The list's elements and what they hold count in the tree as they are
// read; the list of a record of a list answer is read as well.
TEST(FlatHeldListRead, BoundsAndListsOfAListAnswer)
{
    const std::string text = R"({"i":1,"rows":[{"i":2,"x":[1,{}]},null,{"str":"abc"}]})";
    const size_t tree = Iot::JsonMeasure(text, SIZE_MAX, SIZE_MAX).treeBytes;
    coretest::ListHolder holder;
    EXPECT_EQ(Iot::ReadRecordJsonText(holder, text, {0, tree - 1}), Iot::EJsonFlatRead::TreeTooLarge);
    EXPECT_TRUE(holder.rows.empty());
    EXPECT_EQ(Iot::ReadRecordJsonText(holder, text, {0, tree}), Iot::EJsonFlatRead::Read);
    ASSERT_EQ(holder.rows.size(), 3u);
    EXPECT_EQ(holder.rows[2].str, "abc");

    Iot::IotListObject<coretest::ListHolder> holders;
    const std::string list = "[" + text + R"(,{"rows":[{"i":4}]},null])";
    ASSERT_TRUE(holders.ReadJsonText(list));
    ASSERT_EQ(holders.size(), 3u);
    EXPECT_EQ(holders[0].rows.size(), 3u);
    ASSERT_EQ(holders[1].rows.size(), 1u);
    EXPECT_EQ(holders[1].rows[0].i, 4);
    EXPECT_TRUE(holders[2].rows.empty());
    EXPECT_THROW(holders.ReadJsonText(R"([{"rows":[{"i":1}]},{"rows":[{"i":2},3]}])"), Iot::CConversionError);
    EXPECT_EQ(holders.size(), 4u);
    EXPECT_EQ(holders[3].rows.size(), 1u);
}

// The room a list makes at once for the records still to come is never
// more than the tree's bound leaves for them: a long member after a few
// small records does not make room for the records it could have held.
TEST(FlatHeldListRead, RoomForTheRecordsStaysWithinTheTreesBound)
{
    // A list answer of one such record: the list that it holds is the one
    // the pass made room in.
    std::string text = R"([{"rows":[{})";
    for (int k = 1; k < 40; ++k)
        text += ",{}";
    text += R"(],"str":")" + std::string(1 << 20, 's') + R"("}])";
    const size_t tree = Iot::JsonMeasure(text, SIZE_MAX, SIZE_MAX).treeBytes;
    Iot::IotListObject<coretest::ListHolder> holders;
    ASSERT_EQ(holders.ReadJsonText(text, {1, tree}), Iot::EJsonFlatRead::Read);
    ASSERT_EQ(holders.size(), 1u);
    EXPECT_EQ(holders[0].rows.size(), 40u);
    EXPECT_EQ(holders[0].str.size(), size_t{1} << 20);
    // At the records' mean size the rest of the text would hold some
    // 350,000 more; what the bound leaves holds a few thousand.
    EXPECT_LT(holders[0].rows.capacity(), 20000u);
}

} // namespace
