// The core's number texts must not follow the process locale: the GUI sets
// the user's locale, and a comma-decimal one must not reach a host.
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <locale>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/lsan_interface.h>)
#include <sanitizer/lsan_interface.h>
// The C library keeps (and never frees) its search path list when a locale
// is loaded from LOCPATH; that is not ours to free.
using LeakScope = __lsan::ScopedDisabler;
#else
// Does nothing; its own constructor keeps the unused scope variable from a
// warning.
struct LeakScope {
    LeakScope() { }
};
#endif

#include "ErrorMsg.h"
#include "JsonText.h"
#include "TestRecords.h"

extern char** environ;

namespace {

const char* const kCandidates[] = {"de_DE.UTF-8", "de_DE.utf8",  "fr_FR.UTF-8", "ru_RU.UTF-8",
                                   "es_ES.UTF-8", "it_IT.UTF-8", "nl_NL.UTF-8"};

bool HasCommaDecimal(const char* name)
{
    LeakScope noLeakCheck;
    locale_t l = newlocale(LC_ALL_MASK, name, locale_t(0));
    if (l == locale_t(0))
        return false;
    locale_t old = uselocale(l);
    bool comma = std::localeconv()->decimal_point[0] == ',';
    uselocale(old);
    freelocale(l);
    return comma;
}

// Builds de_DE.UTF-8 into a private directory with localedef when the
// machine has no comma-decimal locale installed.
bool GenerateLocale(const std::string& dir)
{
    std::filesystem::create_directories(dir);
    std::string out = dir + "/de_DE.utf8";
    const char* argv[] = {"localedef", "-i", "de_DE", "-f", "UTF-8", out.c_str(), nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, "localedef", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) <= 1; // 1: warnings only
}

std::string generatedDir;

const char* FindCommaLocale()
{
    for (const char* name : kCandidates)
        if (HasCommaDecimal(name))
            return name;
    std::string dir = testing::TempDir() + "tarn-core-locale-" + std::to_string(getpid());
    generatedDir = dir;
    if (!GenerateLocale(dir))
        return nullptr;
    setenv("LOCPATH", dir.c_str(), 1);
    return HasCommaDecimal("de_DE.UTF-8") ? "de_DE.UTF-8" : nullptr;
}

TEST(Locale, NumberTextsIgnoreACommaDecimalLocale)
{
    const char* name = FindCommaLocale();
    if (name == nullptr) {
        if (!generatedDir.empty())
            std::filesystem::remove_all(generatedDir);
        GTEST_SKIP() << "no comma-decimal locale available (needs localedef)";
    }

    LeakScope noLeakCheck;
    std::string oldC = std::setlocale(LC_ALL, nullptr);
    std::locale oldCxx;
    ASSERT_NE(std::setlocale(LC_ALL, name), nullptr);
    // The C locale alone (what the GUI toolkit sets) must not change what
    // the library's reader and our field readers make of a real.
    coretest::AllTypes parsedText;
    bool textParsed = Iot::FromJsonStringChecked(parsedText, "{\"d\":3.25,\"f\":\"2.5\"}");
    // Our own texts also ignore the C++ global locale.
    std::locale::global(std::locale(name));
    ASSERT_EQ(std::localeconv()->decimal_point[0], ',');

    coretest::AllTypes r;
    r.f = 2.5f;
    r.d = 1234567.0;
    r.i = 1234567;
    Json::Value reals(Json::arrayValue);
    reals.append(23.45);
    reals.append(0.00001);
    std::string written = Iot::JsonWriteCompact(reals);
    std::string asString = Iot::JsonValueAsString(Json::Value(120.5));
    std::string record = r.ToJsonString(false);
    std::string dump = r.Dump();
    coretest::AllTypes back;
    Json::Value in;
    in["d"] = 3.25;
    in["f"] = "0.5";
    back.FromJson(in);
    Iot::CErrorMsg e;
    e.FormatMsg("%.1f", 2.5);
    Iot::CDateTime dt;
    bool parsed = dt.Parse("2014-02-14 14:48:40");

    std::locale::global(oldCxx);
    std::setlocale(LC_ALL, oldC.c_str());
    if (!generatedDir.empty())
        std::filesystem::remove_all(generatedDir);

    EXPECT_TRUE(textParsed);
    EXPECT_EQ(parsedText.d, 3.25);
    EXPECT_EQ(parsedText.f, 2.5f);
    EXPECT_EQ(written, "[23.45,1e-05]");
    EXPECT_EQ(asString, "120.5");
    EXPECT_NE(record.find("\"d\":1.23457e+06,"), std::string::npos) << record;
    EXPECT_NE(record.find("\"f\":2.5,"), std::string::npos) << record;
    EXPECT_NE(record.find("\"i\":1234567,"), std::string::npos) << record;
    EXPECT_NE(dump.find("f : 2.500000\nd : 1234567.000000"), std::string::npos) << dump;
    EXPECT_EQ(back.d, 3.25);
    EXPECT_EQ(back.f, 0.5f);
    EXPECT_EQ(e.GetMsg(), "2.5");
    EXPECT_TRUE(parsed);
    EXPECT_EQ(dt.Format(), "2014-02-14 14:48:40");
}

} // namespace
