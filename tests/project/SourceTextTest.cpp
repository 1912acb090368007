// Checks over the product's sources as a whole: texts in the hosts' code
// page (GBK) are written in one place, client/WireTexts.h, whose table test
// holds each against its readable text. A GBK text written anywhere else
// would hold bytes that nothing checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The product's folders and the one file that may hold GBK texts.
const char* const kProductFolders[] = {"app", "client", "core", "platform", "records", "ui"};
const char kWireTexts[] = "client/WireTexts.h";

// The lines of `text` that hold a GBK text: a byte of 0x80-0xFF written as
// an escape (\xD5, \325), or a readable literal handed to a converter to
// GBK where it is used (Gbk("正常"), Utf8ToGbk("正常")).
std::vector<int> GbkTextLines(const std::string& text)
{
    static const std::regex escape(R"(\\(x[89a-fA-F][0-9a-fA-F]|[23][0-7][0-7]))");
    static const std::regex converted(R"((Gbk|Utf8ToGbk|WireText)\(\s*(u8)?"([^"\\]|\\.)*")");
    std::vector<int> lines;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        bool found = std::regex_search(line, escape);
        for (std::sregex_iterator it(line.begin(), line.end(), converted), end; !found && it != end; ++it) {
            for (char c : it->str())
                found = found || static_cast<unsigned char>(c) >= 0x80;
        }
        if (found)
            lines.push_back(number);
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
        {"return Gbk(\"\xe6\xad\xa3\xe5\xb8\xb8\");", {1}},
        {"err = Tarn::Utf8ToGbk( \"IdHTTP Post\xe5\xa4\xb1\xe8\xb4\xa5(\").gbk;", {1}},
        // ASCII escapes, readable texts shown as they are, conversions of
        // what the operator typed.
        {"const char k[] = \"\\x41\\x7f\\101\\0\";", {}},
        {"ShowInfo(QStringLiteral(\"\xe6\xad\xa3\xe5\xb8\xb8\"));", {}},
        {"return Gbk(fileName.c_str());", {}},
        {"Gbk(\"ok\"); // \xe6\xad\xa3", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GbkTextLines(c.text), c.lines);
    }
}

TEST(SourceText, GbkTextsAreWrittenOnlyInTheWireTable)
{
    const fs::path top = TARN_SOURCE_DIR;
    std::vector<std::string> found;
    int files = 0;
    for (const char* folder : kProductFolders) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(top / folder)) {
            const fs::path& path = entry.path();
            if (!entry.is_regular_file() || (path.extension() != ".h" && path.extension() != ".cpp"))
                continue;
            ++files;
            const std::string name = path.lexically_relative(top).generic_string();
            std::ifstream in(path, std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const std::vector<int> lines = GbkTextLines(text);
            if (name == kWireTexts) {
                EXPECT_FALSE(lines.empty()) << "the table holds no GBK text: is this check still looking?";
                continue;
            }
            for (int line : lines)
                found.push_back(name + ":" + std::to_string(line));
        }
    }
    EXPECT_GT(files, 100); // the product's sources were found
    EXPECT_TRUE(found.empty()) << "a GBK text outside " << kWireTexts << ", give it a row there: "
                               << ::testing::PrintToString(found);
}

} // namespace
