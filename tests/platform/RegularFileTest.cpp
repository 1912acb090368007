// Files to send or to trust are opened only when they are regular files,
// and opening never waits on a named pipe.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "RegularFile.h"
#include "TempFiles.h"

namespace {

// Sets up one regular file of three bytes beside things that can be mistaken for one. gtest builds
// a new fixture object for each test, so `files` is not shared between tests.
class RegularFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        files.Write("file", "abc");
        // Nobody writes to this pipe, so a plain blocking open for reading would hang the test
        // instead of failing it.
        ASSERT_EQ(0, mkfifo(Path("pipe").c_str(), 0600));
        ASSERT_EQ(0, symlink(Path("file").c_str(), Path("link").c_str()));
        // A link to a device: even when links are followed, the kind of the target decides.
        ASSERT_EQ(0, symlink("/dev/zero", Path("zero").c_str()));
        ASSERT_EQ(0, mkdir(Path("folder").c_str(), 0700));
    }
    std::string Path(const std::string& name) const { return files.Path(name); }

    TestFiles::CTempDir files{"regular"};
};

} // namespace

TEST_F(RegularFileTest, OnlyRegularFilesOpenAndNothingWaits)
{
    using Tarn::TFileReason;
    struct Case {
        std::string path;
        // When set, a link is refused even if it leads to a regular file: "link" opens without it
        // and is NotRegular with it.
        bool noFollow;
        bool opens;
        std::string error;
        TFileReason reason; // as a value, when it does not open
    };
    const Case cases[] = {
        {Path("file"), false, true, "", {}},
        {Path("file"), true, true, "", {}},
        {Path("link"), false, true, "", {}},
        {Path("link"), true, false, Tarn::kNotARegularFile, TFileReason::NotRegular},
        {Path("pipe"), false, false, Tarn::kNotARegularFile, TFileReason::NotRegular},
        {Path("pipe"), true, false, Tarn::kNotARegularFile, TFileReason::NotRegular},
        {Path("zero"), false, false, Tarn::kNotARegularFile, TFileReason::NotRegular},
        {"/dev/null", false, false, Tarn::kNotARegularFile, TFileReason::NotRegular},
        {Path("folder"), false, false, "这是文件夹，不是文件", TFileReason::Folder},
        {Path("missing"), false, false, "文件不存在", TFileReason::Missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + (c.noFollow ? " (no link)" : ""));
        struct stat st { };
        std::string error = "untouched";
        const int fd = Tarn::OpenRegularFile(c.path, &st, &error, c.noFollow);
        EXPECT_EQ(c.opens, fd >= 0);
        // The same with the reason as a value: no size, as nothing was open.
        Tarn::SFileReason why{TFileReason::Empty, 7};
        // The stat argument may be null. The preset Empty with size 7 matches no row, so a refusal
        // must overwrite both parts.
        const int other = Tarn::OpenRegularFileWithReason(c.path, nullptr, &why, c.noFollow);
        EXPECT_EQ(c.opens, other >= 0);
        if (other >= 0)
            close(other);
        // Refused: both calls must agree, and the text made from the reason must equal the error
        // string.
        if (fd < 0) {
            EXPECT_EQ(c.error, error);
            EXPECT_EQ(why, (Tarn::SFileReason{c.reason, std::nullopt}));
            EXPECT_EQ(c.error, why.Text());
            continue;
        }
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(3, st.st_size);
        // An ordinary descriptor: reads block as usual, closed on exec.
        EXPECT_EQ(0, fcntl(fd, F_GETFL) & O_NONBLOCK);
        // Without this flag a program started by exec would inherit the open file.
        EXPECT_NE(0, fcntl(fd, F_GETFD) & FD_CLOEXEC);
        char buffer[8];
        EXPECT_EQ(3, read(fd, buffer, sizeof buffer));
        close(fd);
    }
}

TEST_F(RegularFileTest, StreamReadsTheBytesAndRefusesAPipe)
{
    int64_t size = -1;
    std::string error;
    std::FILE* file = Tarn::OpenRegularFileStream(Path("file"), &size, &error);
    ASSERT_NE(nullptr, file) << error;
    EXPECT_EQ(3, size);
    // Zeroed and longer than the file, so the three bytes read are followed by the zero that
    // EXPECT_STREQ needs.
    char buffer[8] = {};
    EXPECT_EQ(3u, std::fread(buffer, 1, sizeof buffer, file));
    EXPECT_STREQ("abc", buffer);
    std::fclose(file);

    // Set back so that the last check shows a refusal leaving the size unwritten.
    size = -1;
    EXPECT_EQ(nullptr, Tarn::OpenRegularFileStream(Path("pipe"), &size, &error));
    EXPECT_EQ(Tarn::kNotARegularFile, error);
    EXPECT_EQ(-1, size);
}
