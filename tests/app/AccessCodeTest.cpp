// The installation's access code: a salted hash in a file, refused when the
// setting is missing or empty, or when the file cannot be trusted.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <optional>
#include <sstream>
#include <string>

#include "AccessCode.h"
#include "AccessCodeTool.h"

// Readable names in failure messages; a new value fails the build here
// until it has one.
void PrintTo(Tarn::AccessResult result, std::ostream* out)
{
    switch (result) {
    case Tarn::AccessResult::Checkable:
        *out << "Checkable";
        return;
    case Tarn::AccessResult::Matches:
        *out << "Matches";
        return;
    case Tarn::AccessResult::Wrong:
        *out << "Wrong";
        return;
    case Tarn::AccessResult::Missing:
        *out << "Missing";
        return;
    case Tarn::AccessResult::Empty:
        *out << "Empty";
        return;
    case Tarn::AccessResult::NotAHash:
        *out << "NotAHash";
        return;
    case Tarn::AccessResult::UnusableHash:
        *out << "UnusableHash";
        return;
    case Tarn::AccessResult::NotRegular:
        *out << "NotRegular";
        return;
    case Tarn::AccessResult::WrongOwner:
        *out << "WrongOwner";
        return;
    case Tarn::AccessResult::WritableByOthers:
        *out << "WritableByOthers";
        return;
    case Tarn::AccessResult::TooLarge:
        *out << "TooLarge";
        return;
    case Tarn::AccessResult::Unreadable:
        *out << "Unreadable";
        return;
    }
    *out << static_cast<int>(result);
}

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
        // The files of the test are the running user's own.
        useOwner_.emplace(geteuid());
    }
    void TearDown() override
    {
        useFile_.reset();
        useOwner_.reset();
        // The folder and whatever a case left in it.
        if (DIR* d = opendir(dir_.c_str())) {
            while (dirent* e = readdir(d)) {
                const std::string name = e->d_name;
                if (name != "." && name != "..")
                    std::remove((dir_ + "/" + name).c_str()); // also empty folders
            }
            closedir(d);
        }
        rmdir(dir_.c_str());
    }
    // Writes `text` as the file, mode 0644 whatever the umask.
    void WriteRaw(const std::string& text, const std::string& path = {})
    {
        const std::string target = path.empty() ? path_ : path;
        std::ofstream(target, std::ios::binary) << text;
        chmod(target.c_str(), 0644);
    }
    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        if (DIR* d = opendir(dir_.c_str())) {
            while (dirent* e = readdir(d)) {
                const std::string name = e->d_name;
                if (name != "." && name != "..")
                    names.insert(name);
            }
            closedir(d);
        }
        return names;
    }
    std::string ReadRaw(const std::string& path = {})
    {
        std::ifstream in(path.empty() ? path_ : path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string dir_;
    std::string path_;
    std::optional<Tarn::CScopedAccessCodePath> useFile_;
    std::optional<Tarn::CScopedAccessCodeOwner> useOwner_;
};

} // namespace

TEST_F(AccessCodeTest, DefaultPathIsTheInstallationFileOfRoot)
{
    Tarn::CScopedAccessCodePath defaultPath("");
    EXPECT_EQ("/etc/tarnclient/access-code", Tarn::AccessCodePath());
    EXPECT_EQ("/etc/tarnclient", Tarn::AccessCodeFolder());
    Tarn::CScopedAccessCodeOwner root(-1);
    EXPECT_EQ(0u, Tarn::AccessCodeOwner());
}

// No file, an empty one, or a line that cannot be checked refuses every
// code, also none at all (so the prompt can say why before asking), and
// says which it is.
TEST_F(AccessCodeTest, MissingEmptyOrUnusableSettingRefusesEverything)
{
    const char* typed[] = {"", "secret", "x", "plain-text-code"};
    const struct {
        const char* content; // nullptr: no file
        Tarn::AccessResult fault;
    } cases[] = {
        {nullptr, Tarn::AccessResult::Missing},
        {"", Tarn::AccessResult::Empty},
        {"\n", Tarn::AccessResult::Empty},
        {"  \n", Tarn::AccessResult::Empty},
        {"plain-text-code\n", Tarn::AccessResult::NotAHash},
        {"$9$abcdefgh$0123456789\n", Tarn::AccessResult::UnusableHash}, // no such method
        {"$6$abcdefgh$0123456789\n", Tarn::AccessResult::UnusableHash}, // cut short
        {"$6$\n", Tarn::AccessResult::UnusableHash},
        {"$9\n", Tarn::AccessResult::UnusableHash}, // as long as crypt's answer to a failure
    };
    for (const auto& c : cases) {
        std::remove(path_.c_str());
        if (c.content)
            WriteRaw(c.content);
        for (const char* t : typed) {
            SCOPED_TRACE(std::string("[") + (c.content ? c.content : "no file") + "] " + t);
            EXPECT_EQ(c.fault, Tarn::CheckAccessCode(t));
        }
        EXPECT_EQ(c.fault, Tarn::AccessCodeSetting());
    }
    // A whole hash is usable, a longer one is not.
    std::string error;
    ASSERT_TRUE(Tarn::WriteAccessCodeFile(path_, "secret", &error)) << error;
    const std::string line = ReadRaw().substr(0, ReadRaw().find('\n'));
    EXPECT_EQ(Tarn::AccessResult::Checkable, Tarn::AccessCodeSetting());
    EXPECT_EQ(Tarn::AccessResult::Wrong, Tarn::CheckAccessCode(""));
    WriteRaw(line + "0\n");
    EXPECT_EQ(Tarn::AccessResult::UnusableHash, Tarn::CheckAccessCode("secret"));
    EXPECT_EQ(Tarn::AccessResult::UnusableHash, Tarn::AccessCodeSetting());
    // A salt longer than the method takes: crypt's answer is as long as the
    // line, but no code gives the line again.
    WriteRaw("$6$abcdefghijklmnopqr$" + std::string(84, 'x') + "\n");
    EXPECT_EQ(Tarn::AccessResult::UnusableHash, Tarn::CheckAccessCode("secret"));
}

// An empty typed code never passes, not even against a hash of the empty
// code made by hand; a typed code with a zero byte is not the code before it.
TEST_F(AccessCodeTest, EmptyOrCutTypedCodeNeverPasses)
{
    // crypt(3) of the empty code with the salt "abcdefgh".
    WriteRaw("$6$abcdefgh$v7sYNA18/BerGOYQLppYLyjH4yJilp8kqe/ef3KYMK9hOIdzH1yzcmP74Ay.m51y1jP3QqxM7Jl75S4CxDhBq.\n");
    EXPECT_EQ(Tarn::AccessResult::Wrong, Tarn::CheckAccessCode(""));
    EXPECT_EQ(Tarn::AccessResult::Wrong, Tarn::CheckAccessCode(std::string("\0", 1)));
    std::string error;
    ASSERT_TRUE(Tarn::WriteAccessCodeFile(path_, "abc", &error)) << error;
    EXPECT_EQ(Tarn::AccessResult::Matches, Tarn::CheckAccessCode("abc"));
    EXPECT_EQ(Tarn::AccessResult::Wrong, Tarn::CheckAccessCode(std::string("abc\0def", 7)));
}

TEST_F(AccessCodeTest, StoredHashChecksTheTypedCodeCaseSensitively)
{
    std::string error;
    ASSERT_TRUE(Tarn::WriteAccessCodeFile(path_, "Mirl-2024", &error)) << error;
    struct Case {
        const char* typed;
        Tarn::AccessResult expected;
    };
    const Case cases[] = {
        {"Mirl-2024", Tarn::AccessResult::Matches}, {"mirl-2024", Tarn::AccessResult::Wrong},
        {"MIRL-2024", Tarn::AccessResult::Wrong},   {"Mirl-2024 ", Tarn::AccessResult::Wrong},
        {"Mirl-202", Tarn::AccessResult::Wrong},    {"", Tarn::AccessResult::Wrong},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Tarn::CheckAccessCode(c.typed)) << "[" << c.typed << "]";

    // Only a salted hash is stored, never the code itself.
    std::string stored = ReadRaw();
    EXPECT_EQ(std::string::npos, stored.find("Mirl-2024"));
    EXPECT_EQ('$', stored[0]);
    struct stat st { };
    ASSERT_EQ(0, stat(path_.c_str(), &st));
    EXPECT_EQ(0644u, st.st_mode & 0777);
}

TEST_F(AccessCodeTest, SameCodeHashesDifferentlyEachTime)
{
    std::string a = Tarn::HashAccessCode("abc");
    std::string b = Tarn::HashAccessCode("abc");
    EXPECT_FALSE(a.empty());
    EXPECT_NE(a, b);
    EXPECT_EQ("", Tarn::HashAccessCode(""));
    std::string error;
    EXPECT_FALSE(Tarn::WriteAccessCodeFile(path_, "", &error));
    EXPECT_FALSE(error.empty());
}

TEST_F(AccessCodeTest, ChineseCodeBytesCompareExactly)
{
    std::string error;
    ASSERT_TRUE(Tarn::WriteAccessCodeFile(path_, "认证码1", &error)) << error;
    EXPECT_EQ(Tarn::AccessResult::Matches, Tarn::CheckAccessCode("认证码1"));
    EXPECT_EQ(Tarn::AccessResult::Wrong, Tarn::CheckAccessCode("认证码"));
}

// Whoever can write the file, or put something else in its place, would set
// the code: such a file is refused before the typed code is looked at, and
// reading it never waits or runs without bound.
TEST_F(AccessCodeTest, OnlyASmallRegularFileOfTheOwnerWritableByItAloneIsTrusted)
{
    const std::string good = dir_ + "/good";
    std::string error;
    ASSERT_TRUE(Tarn::WriteAccessCodeFile(good, "Tarn-42", &error)) << error;
    std::string line;
    std::getline(std::ifstream(good), line);

    struct Case {
        const char* name;
        Tarn::AccessResult expected;
        void (*make)(const std::string& path, const std::string& good, const std::string& line);
    };
    const Case cases[] = {
        {"mode 0644", Tarn::AccessResult::Matches,
         [](const std::string& p, const std::string&, const std::string& l) {
             std::ofstream(p) << l << "\n";
             chmod(p.c_str(), 0644);
         }},
        {"mode 0400", Tarn::AccessResult::Matches,
         [](const std::string& p, const std::string&, const std::string& l) {
             std::ofstream(p) << l << "\n";
             chmod(p.c_str(), 0400);
         }},
        {"writable by anybody", Tarn::AccessResult::WritableByOthers,
         [](const std::string& p, const std::string&, const std::string& l) {
             std::ofstream(p) << l << "\n";
             chmod(p.c_str(), 0666);
         }},
        {"writable by the group", Tarn::AccessResult::WritableByOthers,
         [](const std::string& p, const std::string&, const std::string& l) {
             std::ofstream(p) << l << "\n";
             chmod(p.c_str(), 0664);
         }},
        {"empty but writable by anybody", Tarn::AccessResult::WritableByOthers,
         [](const std::string& p, const std::string&, const std::string&) {
             std::ofstream(p) << "";
             chmod(p.c_str(), 0666);
         }},
        {"named pipe", Tarn::AccessResult::NotRegular,
         [](const std::string& p, const std::string&, const std::string&) { mkfifo(p.c_str(), 0644); }},
        {"link to /dev/zero", Tarn::AccessResult::NotRegular,
         [](const std::string& p, const std::string&, const std::string&) { (void)!symlink("/dev/zero", p.c_str()); }},
        {"link to a good file", Tarn::AccessResult::NotRegular,
         [](const std::string& p, const std::string& g, const std::string&) { (void)!symlink(g.c_str(), p.c_str()); }},
        {"folder", Tarn::AccessResult::NotRegular,
         [](const std::string& p, const std::string&, const std::string&) { mkdir(p.c_str(), 0755); }},
        {"exactly the bound", Tarn::AccessResult::Matches,
         [](const std::string& p, const std::string&, const std::string& l) {
             std::ofstream(p) << l << "\n" << std::string(Tarn::kMaxAccessCodeFileBytes - l.size() - 1, '#');
             chmod(p.c_str(), 0644);
         }},
        {"larger than the bound", Tarn::AccessResult::TooLarge,
         [](const std::string& p, const std::string&, const std::string& l) {
             std::ofstream(p) << l << "\n" << std::string(Tarn::kMaxAccessCodeFileBytes, '#');
             chmod(p.c_str(), 0644);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make(path_, good, line);
        EXPECT_EQ(c.expected, Tarn::CheckAccessCode("Tarn-42"));
        // An untrusted file refuses every code, also without one, and is
        // told before anybody is asked.
        EXPECT_EQ(c.expected == Tarn::AccessResult::Matches ? Tarn::AccessResult::Wrong : c.expected,
                  Tarn::CheckAccessCode(""));
        EXPECT_EQ(c.expected == Tarn::AccessResult::Matches ? Tarn::AccessResult::Checkable : c.expected,
                  Tarn::AccessCodeSetting());
        std::remove(path_.c_str());
    }
}

TEST_F(AccessCodeTest, FileOfAnotherOwnerIsRefused)
{
    std::string error;
    ASSERT_TRUE(Tarn::WriteAccessCodeFile(path_, "Tarn-42", &error)) << error;
    ASSERT_EQ(Tarn::AccessResult::Matches, Tarn::CheckAccessCode("Tarn-42"));
    // The file belongs to the running user; expect another one.
    Tarn::CScopedAccessCodeOwner other(static_cast<long long>(geteuid()) + 1000);
    EXPECT_EQ(Tarn::AccessResult::WrongOwner, Tarn::CheckAccessCode("Tarn-42"));
    EXPECT_EQ(Tarn::AccessResult::WrongOwner, Tarn::AccessCodeSetting());
}

// A symbolic link planted at the file's name, or at the name the writer
// used for its temporary file, never makes it write another file.
TEST_F(AccessCodeTest, WriterNeverWritesThroughAPlantedLink)
{
    const std::string victim = dir_ + "/victim";
    WriteRaw("precious\n", victim);
    struct Case {
        const char* name;
        std::string link;
    };
    const Case cases[] = {
        {"link at the file", path_},
        {"link at the old temporary name", path_ + ".new"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(path_.c_str());
        ASSERT_EQ(0, symlink(victim.c_str(), c.link.c_str()));
        std::string error;
        ASSERT_TRUE(Tarn::WriteAccessCodeFile(path_, "Tarn-42", &error)) << error;
        EXPECT_EQ("precious\n", ReadRaw(victim));
        struct stat st { };
        ASSERT_EQ(0, lstat(path_.c_str(), &st));
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(Tarn::AccessResult::Matches, Tarn::CheckAccessCode("Tarn-42"));
        std::remove(c.link.c_str());
    }
    // No temporary file is left behind.
    EXPECT_EQ((std::set<std::string>{"access-code", "victim"}), Names());
}

TEST_F(AccessCodeTest, WrittenFileHasMode0644WhateverTheUmask)
{
    for (mode_t mask : {mode_t(0), mode_t(077)}) {
        const mode_t saved = umask(mask);
        std::string error;
        const bool written = Tarn::WriteAccessCodeFile(path_, "Tarn-42", &error);
        umask(saved);
        ASSERT_TRUE(written) << error;
        struct stat st { };
        ASSERT_EQ(0, stat(path_.c_str(), &st));
        EXPECT_EQ(0644u, st.st_mode & 07777) << "umask " << mask;
        EXPECT_EQ(Tarn::AccessResult::Matches, Tarn::CheckAccessCode("Tarn-42"));
    }
    // A folder in the way is reported, nothing else is touched.
    std::remove(path_.c_str());
    ASSERT_EQ(0, mkdir(path_.c_str(), 0755));
    std::string error;
    EXPECT_FALSE(Tarn::WriteAccessCodeFile(path_, "Tarn-42", &error));
    EXPECT_NE(std::string::npos, error.find(path_)) << error;
    EXPECT_EQ((std::set<std::string>{"access-code"}), Names());
}

// The installer's tool writes a file that the client accepts.
TEST_F(AccessCodeTest, InstallerToolSetsTheCode)
{
    std::string cmd = std::string("printf 'Abc123\\n' | ") + TARN_SET_ACCESS_CODE_EXE + " --file " + path_;
    ASSERT_EQ(0, std::system(cmd.c_str()));
    EXPECT_EQ(Tarn::AccessResult::Matches, Tarn::CheckAccessCode("Abc123"));
    EXPECT_EQ(Tarn::AccessResult::Wrong, Tarn::CheckAccessCode("abc123"));
    // An empty code is refused and the file stays as it was.
    std::string before = ReadRaw();
    cmd = std::string("printf '\\n' | ") + TARN_SET_ACCESS_CODE_EXE + " --file " + path_ + " 2>/dev/null";
    EXPECT_NE(0, std::system(cmd.c_str()));
    EXPECT_EQ(before, ReadRaw());
    // A link planted at the file is replaced, the file it points at kept.
    const std::string victim = dir_ + "/victim";
    WriteRaw("precious\n", victim);
    std::remove(path_.c_str());
    ASSERT_EQ(0, symlink(victim.c_str(), path_.c_str()));
    cmd = std::string("printf 'Abc123\\n' | ") + TARN_SET_ACCESS_CODE_EXE + " --file " + path_ + " 2>/dev/null";
    ASSERT_EQ(0, std::system(cmd.c_str()));
    EXPECT_EQ(Tarn::AccessResult::Matches, Tarn::CheckAccessCode("Abc123"));
    EXPECT_EQ("precious\n", ReadRaw(victim));
}

// The folder of the installation file: every user's client must be able to
// read the file in it, and only its owner (root) may change it.
TEST_F(AccessCodeTest, FolderIsOpenToEveryReaderAndClosedToWriters)
{
    const std::string folder = dir_ + "/etc-folder";
    struct Case {
        const char* name;
        int existing; // -1: the tool creates the folder
        mode_t umask;
        unsigned expected;
    };
    const Case cases[] = {
        {"created, umask 027", -1, 027, 0755},
        {"created, umask 077", -1, 077, 0755},
        {"created, umask 0", -1, 0, 0755},
        {"closed to others", 0750, 022, 0755},
        {"closed to all but root", 0700, 022, 0755},
        {"others may list only", 0754, 022, 0755},
        {"writable by the group", 0775, 022, 0755},
        {"writable by anybody", 0777, 022, 0755},
        {"usual mode", 0755, 077, 0755},
        {"read-only for all", 0555, 022, 0555},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.existing >= 0) {
            ASSERT_EQ(0, mkdir(folder.c_str(), 0700));
            ASSERT_EQ(0, chmod(folder.c_str(), static_cast<mode_t>(c.existing)));
        }
        const mode_t saved = umask(c.umask);
        std::string error;
        const bool prepared = Tarn::PrepareAccessCodeFolder(folder, &error);
        umask(saved);
        EXPECT_TRUE(prepared) << error;
        struct stat st { };
        ASSERT_EQ(0, stat(folder.c_str(), &st));
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(c.expected, st.st_mode & 07777);
        ASSERT_EQ(0, rmdir(folder.c_str()));
    }

    // A folder of somebody else, or something else at its name, is left
    // as it is.
    ASSERT_EQ(0, mkdir(folder.c_str(), 0700));
    {
        Tarn::CScopedAccessCodeOwner other(static_cast<long long>(geteuid()) + 1000);
        std::string error;
        EXPECT_FALSE(Tarn::PrepareAccessCodeFolder(folder, &error));
        EXPECT_NE(std::string::npos, error.find(folder)) << error;
        struct stat st { };
        ASSERT_EQ(0, stat(folder.c_str(), &st));
        EXPECT_EQ(0700u, st.st_mode & 07777);
    }
    ASSERT_EQ(0, rmdir(folder.c_str()));
    WriteRaw("x", folder);
    std::string error;
    EXPECT_FALSE(Tarn::PrepareAccessCodeFolder(folder, &error));
    EXPECT_NE(std::string::npos, error.find(folder)) << error;
}

// Without --file the tool writes the installation file of root: an
// ordinary user is told to use sudo before anything is asked or written.
TEST_F(AccessCodeTest, InstallerToolAsAnOrdinaryUserSaysSudo)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "run as root the tool would set the installation's code";
    const std::string out = dir_ + "/out";
    const std::string cmd = std::string("printf 'Abc123\\n' | ") + TARN_SET_ACCESS_CODE_EXE + " >" + out + " 2>&1";
    EXPECT_NE(0, std::system(cmd.c_str()));
    const std::string said = ReadRaw(out);
    EXPECT_NE(std::string::npos, said.find("sudo")) << said;
    EXPECT_NE(std::string::npos, said.find("/etc/tarnclient/access-code")) << said;
}

// The tool as the installer runs it on a fresh machine: the installation
// file's folder does not exist yet; the tool creates it (mode 0755 whatever
// the umask) and writes the file the client accepts.
TEST_F(AccessCodeTest, InstallerToolCreatesTheFolderOnAFreshMachine)
{
    const std::string folder = dir_ + "/tarnclient";
    Tarn::CScopedAccessCodePath installation(folder + "/access-code");
    for (mode_t mask : {mode_t(022), mode_t(077)}) {
        SCOPED_TRACE(mask);
        std::istringstream in("Abc123\n");
        std::ostringstream err;
        const mode_t saved = umask(mask);
        const int status = RunSetAccessCode({}, "tarn-set-access-code", in, false, err);
        umask(saved);
        ASSERT_EQ(0, status) << err.str();
        struct stat st { };
        ASSERT_EQ(0, stat(folder.c_str(), &st));
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(0755u, st.st_mode & 07777);
        EXPECT_EQ(Tarn::AccessResult::Matches, Tarn::CheckAccessCode("Abc123"));
        ASSERT_EQ(0, std::remove((folder + "/access-code").c_str()));
        ASSERT_EQ(0, rmdir(folder.c_str()));
    }
}

// Whoever is not the installation file's owner (root) is told to use sudo
// before anything is read or written; the owner seam shows it under root
// too.
TEST_F(AccessCodeTest, InstallerToolSaysSudoToAnybodyButTheOwner)
{
    const std::string folder = dir_ + "/tarnclient";
    const std::string file = folder + "/access-code";
    Tarn::CScopedAccessCodePath installation(file);
    Tarn::CScopedAccessCodeOwner root(static_cast<long long>(geteuid()) + 1000);
    std::istringstream in("Abc123\n");
    std::ostringstream err;
    EXPECT_EQ(1, RunSetAccessCode({}, "tarn-set-access-code", in, false, err));
    EXPECT_NE(std::string::npos, err.str().find("sudo tarn-set-access-code")) << err.str();
    EXPECT_NE(std::string::npos, err.str().find(file)) << err.str();
    EXPECT_EQ(0, in.tellg()); // nothing was asked
    struct stat st { };
    EXPECT_NE(0, stat(folder.c_str(), &st)); // nothing was made

    // --file writes the given file for anybody, and prepares no folder.
    const std::string other = dir_ + "/other";
    std::istringstream again("Abc123\n");
    EXPECT_EQ(0, RunSetAccessCode({"--file", other}, "tarn-set-access-code", again, false, err)) << err.str();
    EXPECT_EQ(0, stat(other.c_str(), &st));
    EXPECT_NE(0, stat(folder.c_str(), &st));
}
