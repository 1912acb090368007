// Checks over the product's sources as a whole: texts in the hosts' code
// page (GBK) are written in one place, client/WireTexts.h, whose table test
// holds each against its readable text. A GBK text written anywhere else
// would hold bytes that nothing checks, and a readable text of the sources
// converted into GBK where it is used (by any function that converts, or
// that hands what it is given on to one) is a GBK text outside the table
// too, as is a readable text handed to a function that takes GBK bytes as
// they are, or written into a member that holds them (an error's text, a
// message box's GBK text, a view's own message box, a host text to be
// shown): what takes GBK is found from the declarations, which say so with
// the GBK layer's names of GBK bytes (platform/GbkText.h).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string_view>
#include <string>
#include <vector>

#include "GbkRoutes.h"

namespace {

namespace fs = std::filesystem;

// The product's folders and the one file that may hold GBK texts.
const char* const kProductFolders[] = {"app", "client", "core", "platform", "records", "ui"};
const char kWireTexts[] = "client/WireTexts.h";

// The lines of `text` that hold a GBK text: a byte of 0x80-0xFF written as
// an escape (\xD5, \325).
std::vector<int> GbkTextLines(std::string_view text)
{
    std::vector<int> lines;
    int number = 0;
    while (!text.empty()) {
        ++number;
        const size_t eol = text.find('\n');
        const std::string_view line = text.substr(0, eol);
        bool found = false;
        for (size_t i = line.find('\\'); !found && i != std::string_view::npos;) {
            const SourceScan::SEscape escape = SourceScan::EscapeAt(line, i + 1);
            found = escape.byte && escape.value >= 0x80;
            i = line.find('\\', i + 1 + escape.length);
        }
        if (found)
            lines.push_back(number);
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
    }
    return lines;
}

TEST(SourceText, GbkTextLinesFindsEachForm)
{
    const struct {
        const char* text;
        std::vector<int> lines;
    } cases[] = {
        {"const char k[] = \"\\xD5\\xFD\\xB3\\xA3\";", {1}},
        {"a\nconst char k[] = \"\\xd5\\xfd\";\n", {2}},
        {"const char k[] = \"\\325\\375\";", {1}},
        // ASCII escapes, readable texts (their conversions are the routes'
        // check below).
        {"const char k[] = \"\\x41\\x7f\\101\\0\";", {}},
        // An escaped backslash before "xD5", a character's escape.
        {"const char k[] = \"\\\\xD5\"; const char16_t u[] = u\"\\u6B63\";", {}},
        {"ShowInfo(QStringLiteral(\"\xe6\xad\xa3\xe5\xb8\xb8\"));", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GbkTextLines(c.text), c.lines);
    }
}

// The line of the first byte of `text` that is no part of well-formed UTF-8
// (a GBK text written as raw bytes, say), or 0 when there is none. Overlong
// forms, surrogates and points past U+10FFFF are not well formed.
int FirstLineNotUtf8(std::string_view text)
{
    int line = 1;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            line += lead == '\n' ? 1 : 0;
            ++i;
            continue;
        }
        // The length of the sequence and the bounds of its second byte,
        // which rule out the overlong forms, the surrogates and the points
        // past U+10FFFF.
        size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return line;
        }
        if (i + length > text.size())
            return line;
        for (size_t k = 1; k < length; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF))
                return line;
        }
        i += length;
    }
    return 0;
}

TEST(SourceText, FirstLineNotUtf8FindsEachForm)
{
    const struct {
        std::string_view text;
        int line;
    } cases[] = {
        {"ShowInfo(QStringLiteral(\"\xe6\xad\xa3\xe5\xb8\xb8\")); // \xe2\x80\xa6 \xf0\x9f\x98\x80", 0},
        {"a\nconst char k[] = \"\xd5\xfd\xb3\xa3\";\n", 2}, // GBK bytes
        {"a\nb\n\xe6\xad", 3}, // cut short at the end
        {"\xc0\xaf", 1}, // overlong
        {"\xe0\x80\xaf", 1}, // overlong
        {"\xed\xa0\x80", 1}, // a surrogate
        {"\xf4\x90\x80\x80", 1}, // past U+10FFFF
        {"\xe6\x41\xa3", 1}, // a trail byte missing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(FirstLineNotUtf8(c.text), c.line);
    }
}

std::string FileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The product's sources (.h and .cpp), by their names from the top.
std::vector<SourceScan::SSource> ProductSources()
{
    const fs::path top = TARN_SOURCE_DIR;
    std::vector<SourceScan::SSource> sources;
    for (const char* folder : kProductFolders) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(top / folder)) {
            const fs::path& path = entry.path();
            if (!entry.is_regular_file() || (path.extension() != ".h" && path.extension() != ".cpp"))
                continue;
            sources.push_back({path.lexically_relative(top).generic_string(), FileText(path)});
        }
    }
    return sources;
}

std::string SourceText(const std::vector<SourceScan::SSource>& sources, const std::string& name)
{
    for (const SourceScan::SSource& source : sources)
        if (source.name == name)
            return source.text;
    ADD_FAILURE() << name << " is not among the sources";
    return {};
}

TEST(SourceText, GbkTextsAreWrittenOnlyInTheWireTable)
{
    std::vector<std::string> found;
    std::vector<std::string> notUtf8;
    const std::vector<SourceScan::SSource> sources = ProductSources();
    for (const SourceScan::SSource& source : sources) {
        // GBK bytes written as they are compile silently (and read as
        // something else in every other editor).
        if (const int line = FirstLineNotUtf8(source.text); line != 0)
            notUtf8.push_back(source.name + ":" + std::to_string(line));
        const std::vector<int> lines = GbkTextLines(source.text);
        if (source.name == kWireTexts) {
            EXPECT_FALSE(lines.empty()) << "the table holds no GBK text: is this check still looking?";
            continue;
        }
        for (int line : lines)
            found.push_back(source.name + ":" + std::to_string(line));
    }
    EXPECT_GT(sources.size(), 100u); // the product's sources were found
    EXPECT_TRUE(found.empty()) << "a GBK text outside " << kWireTexts
                               << ", give it a row there: " << ::testing::PrintToString(found);
    EXPECT_TRUE(notUtf8.empty()) << "a source that is not UTF-8, write it in UTF-8 (GBK texts as escapes in "
                                 << kWireTexts << "): " << ::testing::PrintToString(notUtf8);
}

// ---- readable texts converted into GBK --------------------------------------

// The functions of the GBK layer (platform/GbkText.h) that turn a text into
// GBK bytes, with the argument they convert. Every other conversion of the
// product goes through one of them: the functions that hand an argument of
// their own on to one are found from the sources.
const char kGbkLayer[] = "platform/GbkText.h";
const char kGbkLayerBody[] = "platform/GbkText.cpp";
const SourceScan::TConverters kRoots = {{"Utf8ToGbk", {{0}}}};
// The layer's other functions: decoders, a byte count and UTF helpers.
const std::set<std::string> kNotIntoGbk = {"GbkToUtf8",      "GbkToUtf16",  "GbkToUtf16Shown", "SetGbkDecodeObserver",
                                           "GbkByteLength",  "Utf16ToUtf8", "Utf8ToUtf16",     "AppendUtf8",
                                           "AppendUtf8Point"};

// The prompt that fills a text with what the operator typed.
const std::set<std::string> kPrompts = {"InputQuery"};

// "file:line" of each finding.
std::vector<std::string> Lines(const std::vector<SourceScan::SFinding>& findings)
{
    std::vector<std::string> lines;
    for (const SourceScan::SFinding& f : findings)
        lines.push_back(f.file + ":" + std::to_string(f.line));
    return lines;
}

// The lines of the route cases' own source, "Case.cpp", where `sources`
// hand a text to one of `converters`.
std::vector<int> CaseLines(const std::vector<SourceScan::SSource>& sources, const SourceScan::TConverters& converters)
{
    std::vector<int> lines;
    for (const SourceScan::SFinding& f : SourceScan::FindConvertedTexts(sources, converters, kPrompts))
        if (f.file == "Case.cpp")
            lines.push_back(f.line);
    return lines;
}

// One source of the product as it is, by its name from the top.
SourceScan::SSource ProductSource(const std::string& name)
{
    SourceScan::SSource source = {name, FileText(fs::path(TARN_SOURCE_DIR) / name)};
    if (source.text.empty())
        ADD_FAILURE() << name << " could not be read";
    return source;
}

// The layer above the platform's, as the windows have it: a QString
// converter, and one for a field that names the field in its refusal.
const char kQtLayer[] = "ui/common/GbkQt.cpp";

// Wrappers of a converter, as the product writes them: a printf formatter
// into an error (declared before it is defined), a member that converts a
// QString, and a message box of two texts converted.
const SourceScan::SSource kWrappers = {"Wrappers.cpp", R"(
namespace {
void Report(Iot::CErrorMsg* err, int code, const char* format, ...) __attribute__((format(printf, 3, 4)));
void Report(Iot::CErrorMsg* err, int code, const char* format, ...)
{
    char buffer[512] = {};
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    err->SetMsg(Tarn::Utf8ToGbk(buffer).gbk);
}
} // namespace
std::string TfrmIotDev::GbkOf(const QString& text)
{
    std::string gbk;
    ToGbk(text, gbk);
    return gbk;
}
void TfrmIotDev::ShowOwnMessage(const QString& caption, const QString& text)
{
    ShowMessageDlg(GbkOf(caption), GbkOf(text), mtInformation, mbOK, 0);
}
)"};

TEST(SourceText, ConvertersAreFoundThroughTheFunctionsThatHandOnTheirArguments)
{
    const SourceScan::SSource callers = {"Check.cpp", R"(
bool Within(int value, const char* bounded, Iot::CErrorMsg* err)
{
    Report(err, 2, "%d %s", value, bounded);
    return false;
}
TPhone::TPhone(QWidget* owner, const QString& title) : QWidget(owner), title(title), shown{}
{
    Show(GbkOf(title));
}
std::string Shown(const QString& text)
{
    return text.toStdString();
}
)"};
    const SourceScan::TConverters converters =
        SourceScan::DeriveConverters({ProductSource(kQtLayer), kWrappers, callers}, kRoots, {kGbkLayerBody});
    const SourceScan::TConverters expected = {
        {"Utf8ToGbk", {{0}}}, {"ToGbk", {{0}}}, {"ToGbkField", {{1}}},        {"Report", {{2}, 3}},
        {"Within", {{0, 1}}}, {"GbkOf", {{0}}}, {"ShowOwnMessage", {{0, 1}}}, {"TPhone", {{1}}},
    };
    EXPECT_EQ(converters, expected);
}

// Each way a readable text of the sources can reach a conversion into GBK
// outside the table, and what is no such way.
TEST(SourceText, ConvertedTextsAreFoundOnEveryRoute)
{
    const SourceScan::SSource callers = {"Callers.cpp", R"(
bool TakePhone(int minBytes, const QString& shortText, std::string& phone)
{
    if (phone.size() < static_cast<size_t>(minBytes)) {
        ShowOwnMessage(QString(), shortText);
        return false;
    }
    return true;
}
std::string Gbk(const char* utf8)
{
    return Tarn::Utf8ToGbk(utf8).gbk;
}
)"};
    const SourceScan::SSource reasons = {"Reasons.h", R"(
namespace Tarn {
inline constexpr const char* kEmptyFile = "文件为空";
inline constexpr const char* kAsciiName = "fw.bin";
std::string ChangedWhileSentText(const std::string& fileName)
{
    return "文件\"" + fileName + "\"在发送时被改变";
}
std::string MissingText()
{
    return ChangedWhileSentText("x");
}
}
)"};
    const struct {
        const char* name;
        const char* text;
        std::vector<int> lines;
    } cases[] = {
        {"a literal in the call", "void F() { std::string gbk; ToGbk(QStringLiteral(\"错误\"), gbk); }", {1}},
        {"a u8 literal, an escaped one", "void F()\n{\n Utf8ToGbk(u8\"正常\");\n Utf8ToGbk(\"\\u6B63\");\n}", {3, 4}},
        {"a raw literal", "void F() { Utf8ToGbk(R\"(正常)\"); }", {1}},
        {"the converted argument of a field",
         "void F() { ToGbkField(QStringLiteral(\"名称\"), edit->text(), gbk); }",
         {}},
        {"a field's own text", "void F() { ToGbkField(edit->text(), QStringLiteral(\"名称\"), gbk); }", {1}},
        {"a printf format", "void F(int i) { Report(err, 2, \"第%d个参数为空\", i); }", {1}},
        {"a format's argument", "void F(int i) { Report(err, 2, \"%d %s\", i, \"值\"); }", {1}},
        {"a format of ASCII, a code", "void F(int i) { Report(err, 2, \"%d\", i); Report(err, 2, kListFull); }", {}},
        {"through three wrappers", "void F()\n{\n TakePhone(5, QStringLiteral(\"手机号码不能为空.\"), phone);\n}", {3}},
        {"a caption of a wrapper", "void F() { ShowOwnMessage(QStringLiteral(\"提示\"), text); }", {1}},
        {"a function that returns a text",
         "void F(const std::string& n) { Gbk(Tarn::ChangedWhileSentText(n).c_str()); }",
         {1}},
        {"a function that returns another's", "void F() { Utf8ToGbk(Tarn::MissingText()); }", {1}},
        {"a constant", "void F() { Utf8ToGbk(Tarn::kEmptyFile); Utf8ToGbk(Tarn::kAsciiName); }", {1}},
        {"a local variable",
         "void F(QLineEdit* edit)\n{\n QString text = QStringLiteral(\"提示\");\n std::string gbk;\n ToGbk(text, "
         "gbk);\n"
         " QString typed = edit->text();\n ToGbk(typed, gbk);\n}",
         {5}},
        {"a text built up",
         "void F()\n{\n QString text;\n text += QStringLiteral(\"提示\");\n ToGbk(text, gbk);\n}",
         {5}},
        {"a text appended",
         "void F()\n{\n QString text;\n text.append(QStringLiteral(\"提示\"));\n ToGbk(text, gbk);\n}",
         {5}},
        {"formatted into a buffer",
         "void F(int n)\n{\n char buffer[64];\n std::snprintf(buffer, sizeof buffer, \"%d个\", n);\n "
         "Utf8ToGbk(buffer);\n}",
         {5}},
        {"a constant's initializer", "const std::string kTitle = Gbk(\"标题\");", {1}},
        {"the operator's text in place of a default",
         "void F()\n{\n QString typed = QStringLiteral(\"新区域\");\n if (!InputQuery(QStringLiteral(\"区域名称\"), "
         "QStringLiteral(\"请输入\"), typed))\n return;\n ToGbkField(QStringLiteral(\"区域名称\"), typed, gbk);\n}",
         {}},
        {"a text that is shown, a comment",
         "void F()\n{\n ShowInfo(QStringLiteral(\"错误\"));\n ToGbk(QStringLiteral(\"ok\"), gbk); // 错误\n"
         " if (ToGbk(edit->text(), gbk)) ShowInfo(QStringLiteral(\"已发送\"));\n}",
         {}},
        {"a member of the same name as a text's function", "void F() { ToGbk(edit->MissingText(), gbk); }", {}},
        {"a lambda that converts its argument",
         "void F()\n{\n auto gbk = [](const QString& text) { std::string out; ToGbk(text, out); return out; };\n"
         " Send(gbk(QStringLiteral(\"错误\")));\n Send(gbk(edit->text()));\n}",
         {4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<SourceScan::SSource> sources = {
            ProductSource(kQtLayer), kWrappers, callers, reasons, {"Case.cpp", c.text}};
        EXPECT_EQ(CaseLines(sources, SourceScan::DeriveConverters(sources, kRoots, {kGbkLayerBody})), c.lines);
    }
}

// The GBK layer's functions are the ones this check knows: a new function
// there is either a conversion into GBK (a root) or none, and says which.
TEST(SourceText, EveryFunctionOfTheGbkLayerIsKnown)
{
    const std::vector<SourceScan::SSource> sources = ProductSources();
    std::set<std::string> known = kNotIntoGbk;
    for (const auto& [name, converted] : kRoots)
        known.insert(name);
    EXPECT_EQ(SourceScan::DeclaredFunctions(SourceText(sources, kGbkLayer)), known);
    // No conversion past the layer: the system's converter and Qt's codecs
    // are used in its body alone, and nothing converts through the locale
    // (whose code page may be anything).
    for (const SourceScan::SSource& source : sources) {
        if (source.name == kGbkLayerBody)
            continue;
        const std::set<std::string> names = SourceScan::NamesUsed(source.text);
        for (const char* codec : {"iconv", "iconv_open", "QStringEncoder", "QStringDecoder", "QStringConverter",
                                  "QTextCodec", "QTextEncoder", "toLocal8Bit", "wcstombs", "wcrtomb", "codecvt"})
            EXPECT_EQ(names.count(codec), 0u) << source.name << " uses " << codec;
    }
}

TEST(SourceText, ReadableTextsReachGbkOnlyFromTheWireTable)
{
    std::vector<SourceScan::SSource> sources = ProductSources();
    std::erase_if(sources, [](const SourceScan::SSource& s) { return s.name == kWireTexts; });
    const SourceScan::TConverters converters = SourceScan::DeriveConverters(sources, kRoots, {kGbkLayerBody});
    // The windows' converters are found (the check reads the real sources).
    ASSERT_TRUE(converters.count("ToGbk"));
    EXPECT_EQ(converters.at("ToGbk"), SourceScan::SConverted{{0}});
    ASSERT_TRUE(converters.count("ToGbkField"));
    EXPECT_EQ(converters.at("ToGbkField"), SourceScan::SConverted{{1}});
    const std::vector<std::string> found = Lines(SourceScan::FindConvertedTexts(sources, converters, kPrompts));
    EXPECT_TRUE(found.empty()) << "a readable text converted into GBK outside " << kWireTexts
                               << ", give it a row there: " << ::testing::PrintToString(found);
}

// ---- readable texts handed to a function that takes GBK --------------------

// The GBK layer's names of GBK bytes (platform/GbkText.h). A function that
// takes GBK bytes as they are and converts nothing (an error's text and
// its printf format, a message box's GBK text, a host text to be shown)
// declares the parameter with one of them, a member that holds GBK is
// declared with one: the check finds what takes GBK from the declarations,
// and the functions that hand their arguments on to one from their bodies.
// A readable text handed to one would reach the host or the operator as
// UTF-8 bytes read as GBK.
const std::set<std::string> kGbkNames = {"GbkString", "GbkView", "GbkChars"};

// What the product's declarations and bodies say takes GBK.
SourceScan::SGbkSinks GbkSinks(const std::vector<SourceScan::SSource>& sources)
{
    return SourceScan::DeriveGbkSinks(sources, SourceScan::DeclaredGbkSinks(sources, kGbkNames));
}

// The lines of "Case.cpp" where `sources` hand a readable text to what
// takes GBK.
std::vector<int> GbkCaseLines(const std::vector<SourceScan::SSource>& sources)
{
    std::vector<int> lines;
    for (const SourceScan::SFinding& f : SourceScan::FindTextsIntoGbk(sources, GbkSinks(sources), kPrompts))
        if (f.file == "Case.cpp")
            lines.push_back(f.line);
    return lines;
}

TEST(SourceText, GbkNamesAreTheLayers)
{
    const std::string layer = SourceText(ProductSources(), kGbkLayer);
    for (const std::string& name : kGbkNames)
        EXPECT_NE(layer.find("using " + name + " = "), std::string::npos) << name;
}

// What a declaration says takes GBK, and what says nothing.
TEST(SourceText, GbkSinksAreFoundFromTheirDeclarations)
{
    const SourceScan::SSource declarations = {"Declarations.h", R"(
namespace Tarn {
using GbkString = std::string;
using GbkView = std::string_view;
using GbkChars = const char*;
}
int ShowMessageDlg(const QString& caption, const QString& text, TMsgDlgType type);
int ShowMessageDlg(const QString& caption, const Tarn::GbkString& gbkText, TMsgDlgType type);
QString ShownHostText(Tarn::GbkView gbk, int limit = kShownFieldChars);
class CErrorMsg : public IObject {
public:
    void SetMsg(Tarn::GbkString text) { error_msg = std::move(text); }
    void FormatMsg(Tarn::GbkChars format, ...) __attribute__((format(printf, 2, 3)));
    Tarn::GbkString GetMsg() const { return error_msg; }
    Tarn::GbkString error_msg;
    std::string error_name;
};
class TfrmIotDev : public QWidget {
    virtual int ShowMessageDlg(const Tarn::GbkString& caption, const Tarn::GbkString& text, TMsgDlgType type);
    explicit TfrmIotDev(Tarn::GbkChars title);
};
bool Send(int op, const std::vector<std::string>& names, const Tarn::GbkString& gbkPhone)
{
    const Tarn::GbkString local = Tarn::GbkString(names[0]);
    return Take(Tarn::GbkString(local));
}
#define TARN_FIELDS_SResAreaDB(F) \
    F(1, int32_t, area_id, AreaId) \
    F(0, Tarn::GbkString, area_name, AreaName) \
    F(0, std::string, file_path, FilePath) \
    F(0, GbkString, remark, Remark)
TARN_TABLE_RECORD(SResAreaDB, "res_area", TARN_FIELDS_SResAreaDB)
)"};
    const SourceScan::SGbkSinks sinks = SourceScan::DeclaredGbkSinks({declarations}, kGbkNames);
    // A record's field declared with one: its member, and its setter
    // (records/RecordFields.h), which takes the value first.
    const SourceScan::TConverters functions = {
        {"ShowMessageDlg", {{0, 1}}}, {"ShownHostText", {{0}}}, {"SetMsg", {{0}}},      {"FormatMsg", {{0}, 1}},
        {"TfrmIotDev", {{0}}},        {"Send", {{2}}},          {"SetAreaName", {{0}}}, {"SetRemark", {{0}}},
    };
    EXPECT_EQ(sinks.functions, functions);
    EXPECT_EQ(sinks.members, (std::set<std::string>{"error_msg", "area_name", "remark"}));
}

// Each way a readable text can reach what takes GBK, as the product
// declares it (the real headers), through the product's own wrappers (a
// formatter into an error, Report; a check of a phone number with its
// message, TakePhone; the message boxes of ui/common), and what is no such
// way: a text of Qt's to the overload that takes one, the rows of the wire
// table.
TEST(SourceText, ReadableTextsHandedToGbkSinksAreFound)
{
    std::vector<SourceScan::SSource> product;
    for (const char* name : {"platform/GbkText.h", "core/ErrorMsg.h", "records/ResRecords.h", "ui/common/MessageDlg.h",
                             "ui/common/MessageDlg.cpp", "ui/common/ShownText.h", "ui/monitor/formIotDev.h",
                             "ui/rules/CheckPropParams.cpp", "ui/monitor/formCDMA.cpp"})
        product.push_back(ProductSource(name));
    const SourceScan::SSource fill = {"Fill.cpp", R"(
void Fill(Iot::CErrorMsg& error, const std::string& why)
{
    error.error_code = 2;
    error.error_msg = why;
}
)"};
    const struct {
        const char* name;
        const char* text;
        std::vector<int> lines;
    } cases[] = {
        {"a UTF-8 format to a Report that does not convert",
         "void F(int i) { Report(err, 2, \"第%d个参数为空\", i); }",
         {1}},
        {"a format's argument", "void F(int i) { Report(err, 2, \"%d %s\", i, \"值\"); }", {1}},
        {"an error's text", "void F(Iot::CErrorMsg* error)\n{\n error->SetMsg(\"失败\");\n}", {3}},
        {"an error's format", "void F(Iot::CErrorMsg& error, int n) { error.FormatMsg(\"第%d个\", n); }", {1}},
        {"a caption, a text of the view's own",
         "void F()\n{\n ShowOwnMessage(\"提示\", kDone);\n ShowOwnMessage(kHint, u8\"完成\");\n}",
         {3, 4}},
        {"through a wrapper", "void F(std::string& phone) { TakePhone(1, \"手机号码不能为空.\", phone); }", {1}},
        {"a local variable", "void F()\n{\n std::string text = \"失败\";\n error->SetMsg(text);\n}", {4}},
        {"the message box's GBK text, a local",
         "void F()\n{\n const std::string text = \"读取失败\";\n ShowMessageDlg(QStringLiteral(\"错误\"), text, "
         "mtError, "
         "mbOK, 0);\n}",
         {4}},
        {"the message box's GBK text, a literal",
         "void F() { ShowMessageDlg(QString(), std::string(\"读取失败\"), mtError, mbOK, 0); }",
         {1}},
        {"the view's message box, a caption and a text",
         "void TfrmAI::Check()\n{\n ShowMessageDlg(\"提示\", Iot::Detail::kSmsSent, mtInformation, mbOK, 0);\n"
         " ShowMessageDlg(Iot::Detail::kCaptionHint, std::string(\"已发送\"), mtInformation, mbOK, 0);\n}",
         {3, 4}},
        {"a host text to be shown",
         "void F()\n{\n label->setText(ShownHostText(\"机房\"));\n const char* name = \"机房\";\n"
         " SetShownText(label, ShownHostText(name, 30));\n}",
         {3, 5}},
        {"an error's member",
         "void F(Iot::CErrorMsg& error, Iot::CErrorMsg* other)\n{\n error.error_msg = \"失败\";\n"
         " other->error_msg += \"，重试\";\n error.error_msg.assign(std::string(\"空\"));\n}",
         {3, 4, 5}},
        {"a member written by a wrapper", "void F(Iot::CErrorMsg& error) { Fill(error, \"失败\"); }", {1}},
        {"a record's GBK field, by its setter and as a member",
         "void F(Iot::SResAreaDB& area, Iot::SResAreaDB* other)\n{\n area.SetAreaName(\"机房\");\n"
         " area.area_name = \"机房\";\n other->remark += \"，备用\";\n}",
         {3, 4, 5}},
        {"a lambda that hands its argument on",
         "bool F(Iot::CErrorMsg& error)\n{\n auto fail = [&](const char* why) {\n error.SetMsg(why);\n return false;\n"
         " };\n return fail(\"失败\");\n}",
         {7}},
        {"a generic lambda, one with a return type",
         "void F(Iot::CErrorMsg& error, Iot::SResAreaDB& area)\n{\n const auto fail = [&error](const auto& why) { "
         "error.SetMsg(why); };\n fail(\"失败\");\n auto name = [&area](std::string text) mutable -> bool { "
         "area.SetAreaName(std::move(text)); return true; };\n name(\"机房\");\n}",
         {4, 6}},
        {"a lambda into a member, through a wrapper",
         "void F(Iot::CErrorMsg& error)\n{\n auto fill = [&](std::string why) { Fill(error, why); };\n"
         " fill(\"失败\");\n}",
         {4}},
        {"a record's number, variables of a field's name, a lambda that takes a text of Qt's",
         "void F(Iot::SResAreaDB& area)\n{\n area.SetAreaId(3);\n QLabel* remark = new "
         "QLabel(QStringLiteral(\"备注\"));\n"
         " QString area_name;\n area_name = QStringLiteral(\"机房\");\n const char* file_path = \"图\";\n"
         " auto show = [&](const QString& text) { ShowMessageDlg(QString(), text, mtError, mbOK, 0); };\n"
         " show(QStringLiteral(\"失败\"));\n}",
         {}},
        {"texts of Qt's to the boxes that take them",
         "void F(const QString& shown)\n{\n ShowMessageDlg(QStringLiteral(\"提示\"), QStringLiteral(\"已发送\"), "
         "mtInformation, mbOK, 0);\n QString text = QStringLiteral(\"失败\");\n ShowMessageDlg(QString(), text, "
         "mtError, "
         "mbOK, 0);\n const auto wide = u\"失败\"_s;\n ShowMessageDlg(QString(), wide, mtError, mbOK, 0);\n"
         " ShowMessageDlg(QString(), shown, mtError, mbOK, 0);\n"
         " ConfirmRemoval(QStringLiteral(\"提示\"), QStringLiteral(\"确定删除么\"));\n "
         "ShowInfo(QStringLiteral(\"完成\"));\n}",
         {}},
        {"a text of Qt's turned into UTF-8 bytes",
         "void F() { ShowMessageDlg(QString(), QStringLiteral(\"失败\").toStdString(), mtError, mbOK, 0); }",
         {1}},
        {"rows of the table, ASCII, a host's text",
         "void F(int i)\n{\n Report(err, 2, Iot::Detail::kParamEmpty, i);\n error->SetMsg(\"<IOT>\");\n"
         " ShowOwnMessage(Iot::Detail::kCaptionHint, Iot::Detail::kSmsSent);\n TakePhone(1, kPhoneEmpty, phone);\n"
         " error.error_msg = other.GetMsg();\n ShowMessageDlg(QString(), error.GetMsg(), mtError, mbOK, 0);\n}",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SourceScan::SSource> sources = product;
        sources.push_back(fill);
        sources.push_back({"Case.cpp", c.text});
        EXPECT_EQ(GbkCaseLines(sources), c.lines);
    }
}

TEST(SourceText, ReadableTextsReachGbkSinksOnlyFromTheWireTable)
{
    std::vector<SourceScan::SSource> sources = ProductSources();
    std::erase_if(sources, [](const SourceScan::SSource& s) { return s.name == kWireTexts; });
    const SourceScan::SGbkSinks sinks = GbkSinks(sources);
    // What the product declares takes GBK is found (the check reads the
    // real sources), and the wrappers of it.
    const std::map<std::string, SourceScan::SConverted> known = {
        {"SetMsg", {{0}}},        {"FormatMsg", {{0}, 1}}, {"ShowMessageDlg", {{0, 1}}}, {"ShowOwnMessage", {{0, 1}}},
        {"ShownHostText", {{0}}}, {"Report", {{2}, 3}},    {"TakePhone", {{1}}},         {"SetAreaName", {{0}}},
        {"SetDevName", {{0}}},    {"SetUiDevName", {{0}}},
    };
    for (const auto& [name, taken] : known) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(sinks.functions.count(name));
        EXPECT_EQ(sinks.functions.at(name), taken);
    }
    for (const char* member : {"error_msg", "area_name", "dev_name", "remark"})
        EXPECT_TRUE(sinks.members.count(member)) << member;
    const std::vector<std::string> found = Lines(SourceScan::FindTextsIntoGbk(sources, sinks, kPrompts));
    EXPECT_TRUE(found.empty()) << "a readable text handed as GBK to what converts nothing, give it a row in "
                               << kWireTexts << ": " << ::testing::PrintToString(found);
}

// Every text field of a record holds what a host sends or is sent, in GBK:
// each is declared with one of the layer's names, so that the check above
// knows its member and its setter.
TEST(SourceText, RecordTextFieldsAreDeclaredAsGbk)
{
    const std::regex unmarked(R"(\bF\(\s*\d+\s*,\s*(std::)?string\s*,\s*(\w+))");
    std::vector<std::string> found;
    size_t fields = 0;
    for (const SourceScan::SSource& source : ProductSources()) {
        if (!source.name.starts_with("records/"))
            continue;
        for (std::sregex_iterator it(source.text.begin(), source.text.end(), unmarked), end; it != end; ++it)
            found.push_back(source.name + ": " + (*it)[2].str());
        for (const std::string& name : kGbkNames)
            for (size_t at = source.text.find(name + ", "); at != std::string::npos;
                 at = source.text.find(name + ", ", at + 1))
                ++fields;
    }
    EXPECT_GT(fields, 50u); // the records' fields were found
    EXPECT_TRUE(found.empty()) << "a record's text field not declared as GBK: " << ::testing::PrintToString(found);
}

// A parameter named as GBK bytes is declared with the layer's names, so
// that what takes GBK cannot be missed by the check above.
TEST(SourceText, ParametersNamedAsGbkAreDeclaredSo)
{
    const SourceScan::SSource fixture = {"Case.cpp", R"(
QString FromGbk(std::string_view gbk);
QString HostText(const Tarn::GbkString& gbk);
bool ToGbk(const QString& text, std::string& gbk, QString* badChar = nullptr);
bool SendPhone(CIotClient* client, int op,
               const std::string& gbkPhone);
void Show(const char* gbkText, std::string gbkName, std::string* gbkOut, const QString& gbkish);
void F() { Show(gbk.c_str(), gbkName, &gbk, text); }
)"};
    const std::vector<std::string> expected = {"Case.cpp:2", "Case.cpp:5", "Case.cpp:7", "Case.cpp:7"};
    EXPECT_EQ(Lines(SourceScan::UnmarkedGbkParameters({fixture}, kGbkNames)), expected);
    const std::vector<std::string> found = Lines(SourceScan::UnmarkedGbkParameters(ProductSources(), kGbkNames));
    EXPECT_TRUE(found.empty()) << "a parameter named as GBK bytes, declare it with one of "
                               << ::testing::PrintToString(kGbkNames) << ": " << ::testing::PrintToString(found);
}

} // namespace
