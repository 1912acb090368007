// The installation's access code: a salted hash in a file, refused when the
// setting is missing or empty.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "AccessCode.h"

namespace {

class AccessCodeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/tarn-access-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(tmpl));
        dir_ = tmpl;
        path_ = dir_ + "/access-code";
        useFile_.emplace(path_);
    }
    void TearDown() override
    {
        useFile_.reset();
        std::remove(path_.c_str());
        rmdir(dir_.c_str());
    }
    void WriteRaw(const std::string& text)
    {
        std::ofstream(path_, std::ios::binary) << text;
    }
    std::string ReadRaw()
    {
        std::ifstream in(path_, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string dir_;
    std::string path_;
    std::optional<CScopedAccessCodePath> useFile_;
};

} // namespace

TEST_F(AccessCodeTest, DefaultPathIsTheInstallationFile)
{
    CScopedAccessCodePath defaultPath("");
    EXPECT_EQ("/etc/tarnclient/access-code", AccessCodePath());
}

TEST_F(AccessCodeTest, MissingOrEmptySettingRefusesEverything)
{
    const char* typed[] = {"", "secret", "x"};
    for (const char* t : typed)
        EXPECT_EQ(AccessCheck::NotConfigured, CheckAccessCode(t)) << "missing file, " << t;
    const char* contents[] = {"", "\n", "  \n", "plain-text-code\n"};
    for (const char* c : contents) {
        WriteRaw(c);
        for (const char* t : typed)
            EXPECT_EQ(AccessCheck::NotConfigured, CheckAccessCode(t)) << "[" << c << "] " << t;
    }
}

TEST_F(AccessCodeTest, StoredHashChecksTheTypedCodeCaseSensitively)
{
    std::string error;
    ASSERT_TRUE(WriteAccessCodeFile(path_, "Mirl-2024", &error)) << error;
    struct Case {
        const char* typed;
        AccessCheck expected;
    };
    const Case cases[] = {
        {"Mirl-2024", AccessCheck::Ok},
        {"mirl-2024", AccessCheck::Wrong},
        {"MIRL-2024", AccessCheck::Wrong},
        {"Mirl-2024 ", AccessCheck::Wrong},
        {"Mirl-202", AccessCheck::Wrong},
        {"", AccessCheck::Wrong},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, CheckAccessCode(c.typed)) << "[" << c.typed << "]";

    // Only a salted hash is stored, never the code itself.
    std::string stored = ReadRaw();
    EXPECT_EQ(std::string::npos, stored.find("Mirl-2024"));
    EXPECT_EQ('$', stored[0]);
    struct stat st {};
    ASSERT_EQ(0, stat(path_.c_str(), &st));
    EXPECT_EQ(0644u, st.st_mode & 0777);
}

TEST_F(AccessCodeTest, SameCodeHashesDifferentlyEachTime)
{
    std::string a = HashAccessCode("abc");
    std::string b = HashAccessCode("abc");
    EXPECT_FALSE(a.empty());
    EXPECT_NE(a, b);
    EXPECT_EQ("", HashAccessCode(""));
    std::string error;
    EXPECT_FALSE(WriteAccessCodeFile(path_, "", &error));
    EXPECT_FALSE(error.empty());
}

TEST_F(AccessCodeTest, ChineseCodeBytesCompareExactly)
{
    std::string error;
    ASSERT_TRUE(WriteAccessCodeFile(path_, "认证码1", &error)) << error;
    EXPECT_EQ(AccessCheck::Ok, CheckAccessCode("认证码1"));
    EXPECT_EQ(AccessCheck::Wrong, CheckAccessCode("认证码"));
}

// The installer's tool writes a file that the client accepts.
TEST_F(AccessCodeTest, InstallerToolSetsTheCode)
{
    std::string cmd = std::string("printf 'Abc123\\n' | ") + TARN_SET_ACCESS_CODE_EXE + " --file " + path_;
    ASSERT_EQ(0, std::system(cmd.c_str()));
    EXPECT_EQ(AccessCheck::Ok, CheckAccessCode("Abc123"));
    EXPECT_EQ(AccessCheck::Wrong, CheckAccessCode("abc123"));
    // An empty code is refused and the file stays as it was.
    std::string before = ReadRaw();
    cmd = std::string("printf '\\n' | ") + TARN_SET_ACCESS_CODE_EXE + " --file " + path_ + " 2>/dev/null";
    EXPECT_NE(0, std::system(cmd.c_str()));
    EXPECT_EQ(before, ReadRaw());
}
