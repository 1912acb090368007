// A file taken for sending: opened once, its size taken once and judged
// against the limit, read whole or in pieces, its identity checked after
// every read, and why it could not be taken as a value.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "FileSnapshot.h"
#include "HostUpgrade.h"
#include "SendFile.h"
#include "TempFiles.h"

using Iot::CSendFile;
using Iot::ESendFileFault;
using Iot::SSendFileFault;
using Tarn::SFileReason;
using Tarn::TFileReason;

namespace {

class SendFileTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return files.Path(name); }
    // A file of `bytes`, dated back as one that was there before: a later
    // change's time differs from it at any time stamp granularity.
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        return files.WriteDatedBack(name, bytes);
    }

    TestFiles::CTempDir files{"sendfile"};
};

// A /sys attribute that gives a page as its size and holds a line, when
// this machine has one that can be read.
std::optional<std::string> SysPageAttribute()
{
    for (const char* sys : {"/sys/devices/system/cpu/online", "/sys/kernel/mm/transparent_hugepage/enabled"}) {
        struct stat info { };
        if (stat(sys, &info) == 0 && info.st_size == 4096 && access(sys, R_OK) == 0)
            return std::string(sys);
    }
    return std::nullopt;
}

} // namespace

TEST_F(SendFileTest, TakenWholeOrInPiecesExactlyItsSize)
{
    const std::string bytes = "hello, host\n";
    const std::string path = Write("f", bytes);
    CSendFile file;
    ASSERT_TRUE(file.Open(path)) << int(file.Fault()->kind);
    EXPECT_FALSE(file.Fault());
    EXPECT_EQ(int64_t(bytes.size()), file.Size());
    std::string whole(bytes.size(), '\0');
    ASSERT_TRUE(file.ReadAll(whole.data()));
    EXPECT_EQ(bytes, whole);

    // In pieces, from the start again: the same bytes, then the end.
    ASSERT_TRUE(file.Rewind());
    std::string pieces;
    char buffer[5];
    while (const size_t got = file.Read(buffer, sizeof buffer))
        pieces.append(buffer, got);
    EXPECT_EQ(bytes, pieces);
    EXPECT_FALSE(file.Failed());
    EXPECT_FALSE(file.Fault());

    // The text form of Open, which the firmware's callers use: the reason's
    // text.
    std::string error;
    EXPECT_FALSE(file.Open(Path("missing"), &error));
    EXPECT_EQ("文件不存在", error);
    EXPECT_FALSE(file.IsOpen());
}

// Within a limit, a file outside it is refused for its size before a byte
// of it is read, and so is one without a size to judge (it cannot be
// opened, or its size tells nothing and is outside the limit); the reason
// goes with the fault. Without a limit, the same files are refused with
// their reasons, and a file of any size opens.
TEST_F(SendFileTest, TheLimitRefusesFilesBySize)
{
    const TestFiles::SSpecialFiles special = files.MakeSpecialFiles();
    const Iot::SFileSizeLimit sizes{1, 8};
    struct Case {
        const char* name;
        std::string path;
        std::optional<SSendFileFault> limited; // none: opened
        std::optional<SSendFileFault> unlimited;
    };
    std::vector<Case> cases = {
        {"1 byte", Write("one", "1"), std::nullopt, std::nullopt},
        {"8 bytes", Write("eight", "12345678"), std::nullopt, std::nullopt},
        {"9 bytes", Write("nine", "123456789"), SSendFileFault{ESendFileFault::Size, std::nullopt, 9}, std::nullopt},
        {"empty", Write("empty", ""), SSendFileFault{ESendFileFault::Size, SFileReason{TFileReason::Empty, 0}, 0},
         SSendFileFault{ESendFileFault::Unreadable, SFileReason{TFileReason::Empty, 0}, std::nullopt}},
        {"missing", Path("missing"),
         SSendFileFault{ESendFileFault::Size, SFileReason{TFileReason::Missing, std::nullopt}, std::nullopt},
         SSendFileFault{ESendFileFault::Unreadable, SFileReason{TFileReason::Missing, std::nullopt}, std::nullopt}},
        {"folder", special.folder,
         SSendFileFault{ESendFileFault::Size, SFileReason{TFileReason::Folder, std::nullopt}, std::nullopt},
         SSendFileFault{ESendFileFault::Unreadable, SFileReason{TFileReason::Folder, std::nullopt}, std::nullopt}},
        {"named pipe, not waited on", special.pipe,
         SSendFileFault{ESendFileFault::Size, SFileReason{TFileReason::NotRegular, std::nullopt}, std::nullopt},
         SSendFileFault{ESendFileFault::Unreadable, SFileReason{TFileReason::NotRegular, std::nullopt}, std::nullopt}},
    };
    if (access("/proc/version", R_OK) == 0) {
        cases.push_back(
            {"/proc, size 0 with content", "/proc/version",
             SSendFileFault{ESendFileFault::Size, SFileReason{TFileReason::LongerThanItsSize, 0}, 0},
             SSendFileFault{ESendFileFault::Unreadable, SFileReason{TFileReason::LongerThanItsSize, 0}, std::nullopt}});
    }
    for (const Case& c : cases) {
        for (const bool limited : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (limited ? ", limited" : ", unlimited"));
            CSendFile file;
            const std::optional<SSendFileFault>& expected = limited ? c.limited : c.unlimited;
            EXPECT_EQ(!expected, limited ? file.Open(c.path, sizes) : file.Open(c.path));
            EXPECT_EQ(expected, file.Fault());
            EXPECT_EQ(!expected, file.IsOpen());
        }
    }
}

// A size that tells nothing but lies within the limit is no size fault:
// the file is refused with its reason, which names the size.
TEST_F(SendFileTest, ASysAttributeWithinTheLimitIsRefusedWithItsReason)
{
    const std::optional<std::string> sys = SysPageAttribute();
    if (!sys)
        GTEST_SKIP() << "no /sys attribute of a page here";
    CSendFile file;
    EXPECT_FALSE(file.Open(*sys, Iot::kUpgradeFileSizes));
    EXPECT_EQ(
        file.Fault(),
        (SSendFileFault{ESendFileFault::Unreadable, SFileReason{TFileReason::ShorterThanItsSize, 4096}, std::nullopt}));
}

// The size is judged in 64 bits: a file of 4 GiB and one byte is far over
// the upgrade's limit, never a file of one byte.
TEST_F(SendFileTest, FourGibibytesAndOneByteIsOverTheLimit)
{
    const std::string path = Path("huge");
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    const bool sparse = ftruncate(fileno(f), (int64_t(1) << 32) + 1) == 0;
    std::fclose(f);
    if (!sparse)
        GTEST_SKIP() << "no sparse file here";
    CSendFile file;
    EXPECT_FALSE(file.Open(path, Iot::kUpgradeFileSizes));
    EXPECT_EQ(file.Fault(), (SSendFileFault{ESendFileFault::Size, std::nullopt, (int64_t(1) << 32) + 1}));
}

// A second writer that changes the file while it is read fails the read,
// whole or in pieces: a file of another size then names it, one of the
// same size (rewritten in place) or none at all is changed. Nothing more
// is read after it.
TEST_F(SendFileTest, AChangeWhileReadIsAFaultWithTheSizeFoundThen)
{
    const std::string first(3 << 20, 'a'); // read whole in several pieces
    struct Change {
        const char* name;
        std::function<void(const std::string& path)> change;
        SSendFileFault fault;
    } changes[] = {
        {"rewritten in place",
         [&](const std::string& path) {
             const int fd = open(path.c_str(), O_WRONLY);
             ASSERT_GE(fd, 0);
             const std::string second(first.size(), 'b');
             EXPECT_EQ(pwrite(fd, second.data(), second.size(), 0), ssize_t(second.size()));
             close(fd);
         },
         {ESendFileFault::Changed, std::nullopt, std::nullopt}},
        {"grown",
         [](const std::string& path) { std::ofstream(path, std::ios::app) << "more"; },
         {ESendFileFault::SizeChanged, std::nullopt, int64_t(first.size() + 4)}},
        {"shrunk",
         [](const std::string& path) { ASSERT_EQ(0, truncate(path.c_str(), 10)); },
         {ESendFileFault::SizeChanged, std::nullopt, 10}},
        {"removed",
         [](const std::string& path) { ASSERT_EQ(0, unlink(path.c_str())); },
         {ESendFileFault::Changed, std::nullopt, std::nullopt}},
    };
    for (const Change& c : changes) {
        for (const bool whole : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (whole ? ", whole" : ", in pieces"));
            const std::string path = Write("f", first);
            CSendFile file;
            ASSERT_TRUE(file.Open(path, Iot::kUpgradeFileSizes));
            bool changed = false;
            const Tarn::CScopedSnapshotReadHook writer([&] {
                if (std::exchange(changed, true))
                    return;
                std::thread second(c.change, path);
                second.join();
            });
            std::vector<char> data(first.size());
            if (whole) {
                EXPECT_FALSE(file.ReadAll(data.data()));
            } else {
                size_t got = 0;
                while (const size_t n = file.Read(data.data() + got, std::min<size_t>(64 << 10, data.size() - got)))
                    got += n;
                EXPECT_LT(got, first.size());
            }
            EXPECT_TRUE(changed);
            EXPECT_TRUE(file.Changed());
            EXPECT_EQ(file.Fault(), c.fault);
            char more[1];
            EXPECT_EQ(0u, file.Read(more, 1));
            EXPECT_EQ(file.Fault(), c.fault);
        }
    }
}

// A change after the last byte was read leaves what was read as it was.
TEST_F(SendFileTest, AChangeAfterTheLastReadLeavesTheBytesAsRead)
{
    const std::string path = Write("f", "small");
    CSendFile file;
    ASSERT_TRUE(file.Open(path));
    const Tarn::CScopedSnapshotReadHook writer([&] { std::ofstream(path, std::ios::app) << "more"; });
    std::string data(5, '\0');
    EXPECT_TRUE(file.ReadAll(data.data()));
    EXPECT_EQ("small", data);
    EXPECT_FALSE(file.Fault());
}
