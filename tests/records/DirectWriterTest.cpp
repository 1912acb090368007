// Records and lists write their JSON text straight from their registries.
// That text must be, byte for byte, what the value built by ToJson gives
// through JsonWriteCompact, for every record type, every field type code and
// every only-modified combination.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <tuple>
#include <typeinfo>
#include <vector>

#include <json/value.h>

#include "ErrorMsg.h"
#include "JsonText.h"
#include "Records.h"

namespace {

using AllRecords =
    std::tuple<Iot::SDefIntfTypeDB, Iot::SDefDevTypeDB, Iot::SDefDevTypeMfDB, Iot::SDefUiDevTypeDB, Iot::SDefPropDB,
               Iot::SDefPropParamDB, Iot::SResIntfDB, Iot::SResDevDB, Iot::SResAreaDB, Iot::SResDevUiDB,
               Iot::SResDevUiPropDB, Iot::SResAiTransDB, Iot::SResDiTransDB, Iot::SResLinkDB, Iot::SViewUiLinkDB,
               Iot::SResPhoneDB, Iot::SSysParamDB, Iot::SClientVer, Iot::SVerInfo, Iot::SIpInfo, Iot::SDateTimeUi,
               Iot::SLogLevel, Iot::SEnable, Iot::SSql, Iot::SType, Iot::SIntfSearch, Iot::SBitRateUi, Iot::SIntfTimeUi,
               Iot::SGetDevParam, Iot::SReadProp, Iot::SWriteProp, Iot::SPropValue, Iot::SAddUiDev, Iot::SUiProp,
               Iot::SReadUiProp, Iot::SWriteUiProp, Iot::SUiPropValue, Iot::SUiDevByDevRet, Iot::SAddLinkUi,
               Iot::SPlaceUi, Iot::SOpPhoneParam, Iot::SCurrentAlarm, Iot::SConfirmAlarmParam>;

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

const std::vector<std::string>& Texts()
{
    static const std::vector<std::string> texts = {
        "",
        "plain text",
        "quote \" and back\\slash / slash",
        "ctrl \x01\x08\x09\x0a\x0c\x0d\x1f\x7f end",
        "\xD6\xD0\xCE\xC4 GBK \x80\xFF\xA1\xA1",
        std::string("cut\0after zero", 14),
        "{\"looks\":[\"like json\"]}",
    };
    return texts;
}

const std::vector<double>& Reals()
{
    static const std::vector<double> reals = {
        0.0,  -1.5,  3.14159265358979, 1e10,   -2.5e-7, 123456789.0, kNaN, kInf, -kInf,
        -0.0, 1e300, 100000.0,         1e-320, 999999.5};
    return reals;
}

const std::vector<int64_t>& Integers()
{
    static const std::vector<int64_t> integers = {0,
                                                  -1,
                                                  42,
                                                  std::numeric_limits<int64_t>::max(),
                                                  std::numeric_limits<int64_t>::min(),
                                                  std::numeric_limits<int32_t>::max(),
                                                  std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<uint32_t>::max(),
                                                  -32768,
                                                  65535,
                                                  1000000007};
    return integers;
}

template <class T>
T Pick(const std::vector<T>& table, size_t seed)
{
    return table[seed % table.size()];
}

void FillRecord(Iot::IIotObject& record, size_t seed);

// Fills a list field with 0, 1 or several records of its own type.
template <class R>
bool FillListOf(Iot::IObject& object, size_t seed)
{
    auto* list = dynamic_cast<Iot::IotListObject<R>*>(&object);
    if (list == nullptr)
        return false;
    list->clear();
    list->SetOnlyModified(seed % 2 == 1); // a nested list's own flag counts for nothing
    const size_t count = std::vector<size_t>{0, 1, 3, 2}[seed % 4];
    for (size_t i = 0; i < count; ++i) {
        R& record = list->emplace_back();
        FillRecord(record, seed * 7 + i);
    }
    return true;
}

template <class... R>
bool FillAnyList(Iot::IObject& object, size_t seed, std::tuple<R...>*)
{
    return (FillListOf<R>(object, seed) || ...);
}

// Gives every registered field a value picked by `seed` and the field's
// position, then a mask and an only-modified flag picked by `seed`.
void FillRecord(Iot::IIotObject& record, size_t seed)
{
    auto& vars = record.GetVars();
    for (size_t i = 0; i < vars.size(); ++i) {
        void* a = vars[i].address;
        const size_t s = seed + i * 3;
        if (a == nullptr)
            continue;
        switch (vars[i].type) {
        case Iot::Int:
            *static_cast<int32_t*>(a) = static_cast<int32_t>(Pick(Integers(), s));
            break;
        case Iot::UInt:
            *static_cast<uint32_t*>(a) = static_cast<uint32_t>(Pick(Integers(), s));
            break;
        case Iot::Int64:
            *static_cast<int64_t*>(a) = Pick(Integers(), s);
            break;
        case Iot::Short:
            *static_cast<int16_t*>(a) = static_cast<int16_t>(Pick(Integers(), s));
            break;
        case Iot::Char:
            *static_cast<char*>(a) = "a\"\\\n\0\xB0 "[s % 7];
            break;
        case Iot::Float:
            *static_cast<float*>(a) = static_cast<float>(Pick(Reals(), s));
            break;
        case Iot::Double:
            *static_cast<double*>(a) = Pick(Reals(), s);
            break;
        case Iot::String:
            *static_cast<std::string*>(a) = Pick(Texts(), s);
            break;
        case Iot::Date: {
            auto& date = *static_cast<Iot::CDate*>(a);
            date.year = static_cast<int32_t>(1990 + s);
            date.month = static_cast<int32_t>(s % 13);
            date.day = -3;
            break;
        }
        case Iot::Time: {
            auto& time = *static_cast<Iot::CTime*>(a);
            time.hour = static_cast<int32_t>(s % 24);
            time.minute = 59;
            time.second = static_cast<int32_t>(s % 61);
            break;
        }
        case Iot::DateTime: {
            auto& dt = *static_cast<Iot::CDateTime*>(a);
            dt.date.year = static_cast<int32_t>(2000 + s % 30);
            dt.date.month = 2;
            dt.date.day = 29;
            dt.time.hour = 23;
            dt.time.minute = static_cast<int32_t>(s % 60);
            dt.time.second = 7;
            break;
        }
        case Iot::List:
            FillAnyList(*static_cast<Iot::IObject*>(a), s, static_cast<AllRecords*>(nullptr));
            break;
        case Iot::Object:
            if (auto* nested = dynamic_cast<Iot::IIotObject*>(static_cast<Iot::IObject*>(a)))
                FillRecord(*nested, s);
            break;
        default:
            break;
        }
    }
    switch (seed % 4) {
    case 0:
        record.SetAllModified(false);
        break;
    case 1:
        record.SetAllModified(true);
        break;
    default:
        record.SetAllModified(false);
        for (size_t i = seed % 2; i < vars.size(); i += 2)
            record.SetModified(vars[i].name);
        break;
    }
    // A nested record's own flag must change nothing: only the outermost
    // object's flag counts.
    record.SetOnlyModified(seed % 5 == 3);
}

std::string TreeDocument(Iot::IObject& object, bool onlyModified, bool* isNull = nullptr)
{
    Json::Value value;
    object.ToJson(value, onlyModified);
    if (isNull)
        *isNull = value.isNull();
    return Iot::JsonWriteCompact(value);
}

// ToJsonString of the tree: ToJson with the object's flag or the argument,
// the compact text, "null" as the empty text.
std::string TreeJsonString(Iot::IObject& object, bool onlyModified)
{
    std::string text = TreeDocument(object, onlyModified || object.GetOnlyModified());
    return text == "null" ? std::string() : text;
}

// Checks the direct text of `object` against the tree's, both through
// ToJsonString and through WriteJsonText itself, for both arguments.
void ExpectSameText(Iot::IObject& object, const std::string& what)
{
    auto* direct = dynamic_cast<Iot::IJsonTextWriter*>(&object);
    ASSERT_NE(direct, nullptr) << what;
    for (bool onlyModified : {false, true}) {
        SCOPED_TRACE(what + (onlyModified ? " (only modified)" : " (all)"));
        EXPECT_EQ(object.ToJsonString(onlyModified), TreeJsonString(object, onlyModified));
        bool treeNull = false;
        const std::string tree = TreeDocument(object, onlyModified, &treeNull);
        std::string text = "prefix";
        EXPECT_EQ(direct->WriteJsonText(text, onlyModified), !treeNull);
        EXPECT_EQ(text, "prefix" + tree);
    }
}

template <class R>
void CheckRecordType()
{
    const std::string name = typeid(R).name();
    for (size_t seed = 0; seed < 24; ++seed) {
        R record;
        FillRecord(record, seed);
        // The outer flag takes all three states of the registry's marks.
        record.SetOnlyModified(seed % 3 == 1);
        ExpectSameText(record, name + " seed " + std::to_string(seed));

        Iot::IotListObject<R> list;
        for (size_t i = 0; i < seed % 4; ++i) {
            R& element = list.emplace_back();
            FillRecord(element, seed + i);
        }
        list.SetOnlyModified(seed % 6 == 5);
        ExpectSameText(list, "list of " + name + " seed " + std::to_string(seed));
    }
}

template <class... R>
void CheckAll(std::tuple<R...>*)
{
    (CheckRecordType<R>(), ...);
}

TEST(DirectWriter, EveryRecordTypeAndItsListWriteTheTreeText)
{
    CheckAll(static_cast<AllRecords*>(nullptr));
}

// The only record with a list field, with 0, 1 and several phones and the
// phones' marks apart from the outer record's.
TEST(DirectWriter, NestedListFollowsTheOuterFlagOnly)
{
    struct Case {
        std::vector<const char*> phones;
        bool phonesMarked;
        bool outerListMarked;
        bool onlyModified;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {{}, false, true, false, R"({"op_type":0,"phones":null})"},
        {{}, false, true, true, R"({"phones":null})"},
        {{"1"}, false, true, false, R"({"op_type":0,"phones":[{"phone":"1"}]})"},
        {{"1", "2"}, false, true, true, R"({"phones":[null,null]})"},
        {{"1", "2"}, true, true, true, R"({"phones":[{"phone":"1"},{"phone":"2"}]})"},
        {{"1", "2"}, true, false, true, ""},
        {{"\"", "\xB1\xB1"},
         true,
         false,
         false,
         "{\"op_type\":0,\"phones\":[{\"phone\":\"\\\"\"},{\"phone\":\"\xB1\xB1\"}]}"},
    };
    for (const Case& c : cases) {
        Iot::SOpPhoneParam param;
        for (const char* p : c.phones) {
            Iot::SResPhoneDB& phone = param.phones.emplace_back();
            phone.phone = p;
            if (c.phonesMarked)
                phone.SetModified("phone");
            phone.SetOnlyModified(!c.onlyModified); // ignored when nested
        }
        if (c.outerListMarked)
            param.SetModified("phones");
        param.SetOnlyModified(c.onlyModified);
        EXPECT_EQ(param.ToJsonString(false), c.expected) << c.expected;
        EXPECT_EQ(TreeJsonString(param, false), c.expected) << c.expected;
    }
}

// A record that registers one field of every type code, nested objects of
// both kinds (a record and an object that only builds a value), a list of
// such objects, and oddities a registry can hold: unknown type codes, fields
// without an address, names that need escaping, sort apart from their
// registration order or repeat.
class AllKinds : public Iot::IIotObject {
public:
    AllKinds()
    {
        AddVar(0, "i", &i, Iot::Int);
        AddVar(0, "u", &u, Iot::UInt);
        AddVar(0, "i64", &i64, Iot::Int64);
        AddVar(0, "s16", &s16, Iot::Short);
        AddVar(0, "c", &c, Iot::Char);
        AddVar(0, "f", &f, Iot::Float);
        AddVar(0, "d", &d, Iot::Double);
        AddVar(0, "text", &text, Iot::String);
        AddVar(0, "date", &date, Iot::Date);
        AddVar(0, "time", &time, Iot::Time);
        AddVar(0, "dt", &dt, Iot::DateTime);
        AddVar(0, "Nested", static_cast<Iot::IObject*>(&nested), Iot::Object);
        AddVar(0, "error", static_cast<Iot::IObject*>(&error), Iot::Object);
        AddVar(0, "errors", static_cast<Iot::IObject*>(&errors), Iot::List);
        AddVar(0, "phones", static_cast<Iot::IObject*>(&phones), Iot::List);
        AddVar(0, "unknown", &i, 99);
        AddVar(0, "zero_code", &i, 0);
        AddVar(0, "no_address", nullptr, Iot::Int);
        AddVar(0, "\xB5\xD8\xD6\xB7", &text2, Iot::String);
        AddVar(0, "quote\"key\\\x01", &i, Iot::Int);
        AddVar(0, "ab", &i, Iot::Int);
        AddVar(0, "a", &u, Iot::UInt);
        AddVar(0, "abc", &c, Iot::Char);
        AddVar(0, "~", &f, Iot::Float);
    }
    AllKinds(const AllKinds&) = delete;

    int32_t i = 0;
    uint32_t u = 0;
    int64_t i64 = 0;
    int16_t s16 = 0;
    char c = 0;
    float f = 0;
    double d = 0;
    std::string text, text2;
    Iot::CDate date;
    Iot::CTime time;
    Iot::CDateTime dt;
    Iot::SResAreaDB nested;
    Iot::CErrorMsg error;
    Iot::IotListObject<Iot::CErrorMsg> errors;
    Iot::ListResPhoneDB phones;
};

TEST(DirectWriter, EveryTypeCodeAndOddRegistries)
{
    for (size_t seed = 0; seed < 60; ++seed) {
        AllKinds record;
        FillRecord(record, seed);
        record.errors.resize(seed % 3);
        for (size_t k = 0; k < record.errors.size(); ++k) {
            record.errors[k].error_code = static_cast<int32_t>(seed * 100 + k) - 50;
            record.errors[k].error_msg = Pick(Texts(), seed + k);
        }
        record.error.error_msg = Pick(Texts(), seed);
        record.SetOnlyModified(seed % 3 == 1);
        ExpectSameText(record, "AllKinds seed " + std::to_string(seed));
    }
}

// Entries with one name make one member; the first whose value is not null
// wins, as when the tree is built.
TEST(DirectWriter, RepeatedNamesAndNamesWithZeroBytes)
{
    AllKinds record;
    record.i = 7;
    record.d = kNaN;
    record.phones.emplace_back().phone = "x";
    auto& vars = record.GetVars();
    const std::vector<Iot::SVar> extra = {
        {0, "dup", static_cast<Iot::IObject*>(&record.errors), Iot::List, 0}, // empty: null
        {0, "dup", &record.i, Iot::Int, 0}, // wins
        {0, "dup", &record.u, Iot::UInt, 0},
        {0, "nan", &record.d, Iot::Double, 0}, // a real written as null still wins
        {0, "nan", &record.i, Iot::Int, 0},
        {0, "empty", static_cast<Iot::IObject*>(&record.errors), Iot::List, 0}, // stays null
        {0, "empty", static_cast<Iot::IObject*>(&record.errors), Iot::List, 0},
        {0, std::string("z\0b", 3), &record.u, Iot::UInt, 0},
        {0, std::string("z\0a", 3), &record.i, Iot::Int, 0},
    };
    vars.insert(vars.begin() + 3, extra.begin(), extra.end());
    ExpectSameText(record, "repeated names");
    const std::string text = record.ToJsonString(false);
    EXPECT_NE(text.find(R"("dup":7,)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("empty":null,)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("nan":null,)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("z":7,"z":0,)"), std::string::npos) << text;
}

// Literal texts, so that the shared helpers cannot drift in both paths alike.
TEST(DirectWriter, LiteralTexts)
{
    Iot::SResAreaDB area;
    area.area_id = -12;
    area.area_name = std::string("\"\\\x01\xD6\xD0\n", 6);
    area.area_x = static_cast<float>(kNaN);
    area.area_y = 1234567.0f;
    area.file_path = "a/b";
    EXPECT_EQ(area.ToJsonString(false),
              "{\"area_id\":-12,\"area_name\":\"\\\"\\\\\\u0001\xD6\xD0\\n\",\"area_x\":null,"
              "\"area_y\":1.23457e+06,\"file_path\":\"a/b\",\"parent_area_id\":0}");
    area.SetModified("area_y");
    EXPECT_EQ(area.ToJsonString(true), R"({"area_y":1.23457e+06})");

    Iot::ListResAreaDB areas;
    EXPECT_EQ(areas.ToJsonString(false), "");
    areas.emplace_back();
    areas.emplace_back().SetAreaId(5);
    EXPECT_EQ(areas.ToJsonString(true), R"([null,{"area_id":5}])");
    areas.SetOnlyModified(true);
    EXPECT_EQ(areas.ToJsonString(false), R"([null,{"area_id":5}])");
}

// The size of a string's text is what AppendJsonString appends: each byte
// alone, a zero byte that cuts the text, and the lot together.
TEST(DirectWriter, StringSizeIsWhatTheWriterAppends)
{
    std::string every;
    for (int c = 1; c < 256; ++c) {
        const std::string one(1, static_cast<char>(c));
        every += one;
        std::string out = "x";
        Iot::AppendJsonString(out, one);
        EXPECT_EQ(Iot::JsonStringSize(one), out.size() - 1) << c;
    }
    for (const std::string& text : {every, every + std::string(1, '\0') + every, std::string()}) {
        std::string out;
        Iot::AppendJsonString(out, text);
        EXPECT_EQ(Iot::JsonStringSize(text), out.size());
    }
}

// A record of scalars and texts is written into room made for all of it at
// once: a long text (an SQL script, every byte value in it) is never moved
// to a larger output as it is written, so the text's capacity is its size
// and the little room that the scalars may take.
TEST(DirectWriter, ALongTextIsWrittenIntoRoomMadeOnce)
{
    std::string script;
    for (int i = 0; script.size() < (1 << 20); ++i)
        script += static_cast<char>(1 + i % 255);
    Iot::SSql sql;
    sql.SetSqls(script);
    const std::string text = sql.ToJsonString(false);
    std::string expected = "{\"sqls\":";
    Iot::AppendJsonString(expected, script);
    EXPECT_EQ(text, expected + "}");
    EXPECT_LE(text.capacity(), text.size() + 8);

    Iot::SResAreaDB area;
    area.SetAreaName(script);
    area.SetFilePath(script);
    const std::string areaText = area.ToJsonString(false);
    EXPECT_LE(areaText.capacity(), areaText.size() + 4 * 32);
}

} // namespace
