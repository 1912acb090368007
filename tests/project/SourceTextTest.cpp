// Checks over the product's sources as a whole: texts in the hosts' code
// page (GBK) are written in one place, client/WireTexts.h, whose table test
// holds each against its readable text. A GBK text written anywhere else
// would hold bytes that nothing checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string_view>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The product's folders and the one file that may hold GBK texts.
const char* const kProductFolders[] = {"app", "client", "core", "platform", "records", "ui"};
const char kWireTexts[] = "client/WireTexts.h";

bool IsHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool IsOctal(char c)
{
    return c >= '0' && c <= '7';
}

// An escape of a byte 0x80-0xFF at text[i] (just past a backslash):
// \x80-\xFF or \200-\377.
bool HighByteEscape(std::string_view text, size_t i)
{
    if (i + 2 < text.size() && text[i] == 'x')
        return IsHex(text[i + 1]) && IsHex(text[i + 2]) && !(text[i + 1] >= '0' && text[i + 1] <= '7');
    return i + 2 < text.size() && (text[i] == '2' || text[i] == '3') && IsOctal(text[i + 1]) && IsOctal(text[i + 2]);
}

// A readable literal with a character beyond ASCII handed, where it is
// used, to a converter to GBK: Gbk("..."), Utf8ToGbk("...").
bool ConvertedLiteral(std::string_view line)
{
    for (size_t at = line.find("Gbk("); at != std::string_view::npos; at = line.find("Gbk(", at + 1)) {
        size_t i = at + 4;
        while (i < line.size() && line[i] == ' ')
            ++i;
        if (line.substr(i, 2) == "u8")
            i += 2;
        if (i >= line.size() || line[i] != '"')
            continue;
        for (++i; i < line.size() && line[i] != '"'; ++i) {
            if (line[i] == '\\')
                ++i;
            else if (static_cast<unsigned char>(line[i]) >= 0x80)
                return true;
        }
    }
    return false;
}

// The lines of `text` that hold a GBK text: a byte of 0x80-0xFF written as
// an escape (\xD5, \325), or a readable literal handed to a converter to
// GBK where it is used (Gbk("正常"), Utf8ToGbk("正常")).
std::vector<int> GbkTextLines(std::string_view text)
{
    std::vector<int> lines;
    int number = 0;
    while (!text.empty()) {
        ++number;
        const size_t eol = text.find('\n');
        const std::string_view line = text.substr(0, eol);
        bool found = ConvertedLiteral(line);
        for (size_t i = line.find('\\'); !found && i != std::string_view::npos; i = line.find('\\', i + 2))
            found = HighByteEscape(line, i + 1);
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
