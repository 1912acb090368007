// A file read as one snapshot: a change by a second writer between two
// reads, of any kind that leaves other bytes or another file under the
// name, fails the read; reading alone changes nothing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <iostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "FileSnapshot.h"
#include "TempFiles.h"

namespace {

class FileSnapshotTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return files.Path(name); }
    // A file of `bytes`, dated back as one that was there before: a later
    // change's time differs from it at any time stamp granularity.
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        return files.WriteDatedBack(name, bytes);
    }

    TestFiles::CTempDir files{"snapshot"};
};

} // namespace

TEST_F(FileSnapshotTest, AChangeBetweenReadsFailsTheRead)
{
    const std::string first(8, 'a');
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> change; // null: none
        bool changed;
        std::optional<int64_t> sizeAtChange; // the size found at the path then
    };
    const Case cases[] = {
        {"unchanged", nullptr, false, std::nullopt},
        {"rewritten in place, same size",
         [](const std::string& path) {
             const int fd = open(path.c_str(), O_WRONLY);
             ASSERT_GE(fd, 0);
             ASSERT_EQ(8, pwrite(fd, "bbbbbbbb", 8, 0));
             close(fd);
         },
         true, 8},
        {"grown", [](const std::string& path) { std::ofstream(path, std::ios::app) << "more"; }, true, 12},
        {"shrunk", [](const std::string& path) { ASSERT_EQ(0, truncate(path.c_str(), 4)); }, true, 4},
        {"replaced under its name",
         [this](const std::string& path) {
             const std::string other = Write("other", std::string(8, 'a'));
             ASSERT_EQ(0, rename(other.c_str(), path.c_str()));
         },
         true, 8},
        {"removed", [](const std::string& path) { ASSERT_EQ(0, unlink(path.c_str())); }, true, std::nullopt},
        {"a folder in its place",
         [](const std::string& path) {
             ASSERT_EQ(0, unlink(path.c_str()));
             ASSERT_EQ(0, mkdir(path.c_str(), 0700));
         },
         true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write("file", first);
        Tarn::CFileSnapshot file;
        std::string error;
        ASSERT_TRUE(file.Open(path, &error)) << error;
        EXPECT_EQ(8, file.Size());
        char got[8] = {};
        ASSERT_EQ(4u, file.Read(got, 4));
        if (c.change) {
            std::thread writer(c.change, path); // a second writer
            writer.join();
        }
        const size_t rest = file.Read(got + 4, 4);
        EXPECT_EQ(c.changed, file.Changed());
        EXPECT_EQ(c.changed, file.Failed());
        EXPECT_EQ(c.changed ? 0u : 4u, rest);
        EXPECT_EQ(c.sizeAtChange, file.SizeAtChange());
        EXPECT_EQ(!c.changed, file.Unchanged());
        if (!c.changed) {
            EXPECT_EQ(first, std::string(got, 8));
        }
        // Nothing more is read once it changed; the whole read fails too.
        std::vector<char> all(8);
        EXPECT_EQ(!c.changed, file.ReadAll(all.data()));
        file.Close();
        rmdir(path.c_str());
    }
}

// Each part of the identity tells a change on its own, as when a time stamp
// too coarse to move or a writer that sets the times back leaves only one
// part changed; the access time, which reading alone moves, is no part.
TEST(FileIdentity, EachPartTellsAChange)
{
    struct stat base { };
    base.st_dev = 1;
    base.st_ino = 2;
    base.st_size = 8;
    base.st_mtim = {100, 5};
    base.st_ctim = {100, 6};
    base.st_atim = {100, 7};
    const std::pair<const char*, std::function<void(struct stat&)>> changes[] = {
        {"device", [](struct stat& s) { s.st_dev = 3; }},
        {"inode", [](struct stat& s) { s.st_ino = 3; }},
        {"size", [](struct stat& s) { s.st_size = 9; }},
        {"modified, seconds", [](struct stat& s) { s.st_mtim.tv_sec = 101; }},
        {"modified, nanoseconds", [](struct stat& s) { s.st_mtim.tv_nsec = 50; }},
        {"changed, seconds", [](struct stat& s) { s.st_ctim.tv_sec = 101; }},
        {"changed, nanoseconds", [](struct stat& s) { s.st_ctim.tv_nsec = 60; }},
    };
    for (const auto& [name, change] : changes) {
        struct stat other = base;
        change(other);
        EXPECT_FALSE(Tarn::FileIdentityOf(other) == Tarn::FileIdentityOf(base)) << name;
    }
    struct stat read = base;
    read.st_atim = {200, 0};
    EXPECT_TRUE(Tarn::FileIdentityOf(read) == Tarn::FileIdentityOf(base));
}

// A file whose size tells nothing of its content is refused when it is
// opened, before a byte of it is read, each with its own reason: an empty
// file, a /proc file that says 0 bytes and has content, and a /sys file that
// says a page and holds a few bytes. Files of the running system serve
// where they exist.
TEST_F(FileSnapshotTest, AFileWhoseSizeTellsNothingIsRefusedAtOpen)
{
    struct Case {
        const char* name;
        std::string path;
        std::string reason; // empty: opened
        Tarn::SFileReason refusal; // the reason as a value, the system's size in it
    };
    using Tarn::TFileReason;
    std::vector<Case> cases = {
        {"empty", Write("file", ""), Tarn::kEmptyFile, {TFileReason::Empty, 0}},
        {"one byte", Write("other", "x"), "", {}},
        {"/proc, size 0 with content",
         "/proc/version",
         Tarn::LongerThanItsSizeText(0),
         {TFileReason::LongerThanItsSize, 0}},
        {"missing", Path("missing"), "文件不存在", {TFileReason::Missing, std::nullopt}},
    };
    // A /sys attribute: a page by its size, a line by its content.
    for (const char* sys : {"/sys/devices/system/cpu/online", "/sys/kernel/mm/transparent_hugepage/enabled"}) {
        struct stat info { };
        if (stat(sys, &info) == 0 && info.st_size == 4096) {
            cases.push_back({"/sys, a page by its size",
                             sys,
                             Tarn::ShorterThanItsSizeText(4096),
                             {TFileReason::ShorterThanItsSize, 4096}});
            break;
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (access(c.path.c_str(), R_OK) != 0) {
            std::cout << "no " << c.path << " here; left out\n";
            continue;
        }
        Tarn::CFileSnapshot file;
        std::string error;
        EXPECT_EQ(c.reason.empty(), file.Open(c.path, &error));
        EXPECT_EQ(c.reason, error);
        EXPECT_EQ(c.reason.empty(), file.IsOpen());
        EXPECT_EQ(!c.reason.empty() && c.refusal.size.has_value(), file.RefusedForItsSize());
        if (!c.reason.empty()) {
            EXPECT_EQ(c.refusal, file.Refusal());
            EXPECT_EQ(c.reason, file.Refusal().Text());
        }
    }
    if (cases.size() < 5)
        std::cout << "no /sys attribute of a page here; that case was left out\n";
}

// A read that ends before the size taken at Open ends the snapshot as
// changed, whatever the file's identity says (a special file whose content
// shrank, or anything else that moved the read to the end): the reader
// never takes a short read for the end of the file.
TEST_F(FileSnapshotTest, AReadThatEndsBeforeTheSizeCountsAsAChange)
{
    const std::string path = Write("file", std::string(8, 'a'));
    Tarn::CFileSnapshot file;
    std::string error;
    ASSERT_TRUE(file.Open(path, &error)) << error;
    // The snapshot's own descriptor, moved to the end of the file.
    int descriptor = -1;
    for (int fd = 3; fd < 1024 && descriptor < 0; ++fd) {
        char target[4096] = {};
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
        if (n > 0 && std::string(target, size_t(n)) == path)
            descriptor = fd;
    }
    ASSERT_GE(descriptor, 0);
    char got[8] = {};
    ASSERT_EQ(4u, file.Read(got, 4));
    ASSERT_EQ(8, lseek(descriptor, 0, SEEK_END));
    EXPECT_EQ(0u, file.Read(got + 4, 4));
    EXPECT_TRUE(file.Failed());
    EXPECT_TRUE(file.Changed());
    // The file at its path still has the size taken at Open.
    EXPECT_EQ(std::optional<int64_t>(8), file.SizeAtChange());
}
