// Why a file is refused, in the operator's words: each kind of file that
// cannot be taken has its own short Chinese reason, from open and from a
// snapshot alike, and no reason speaks English.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "FileReason.h"
#include "FileSnapshot.h"
#include "RegularFile.h"
#include "TempFiles.h"

namespace {

class FileReasonTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return files.Path(name); }
    std::string Write(const std::string& name, const std::string& content) const { return files.Write(name, content); }

    // A UNIX socket file at `name`, left behind when its socket is closed.
    std::string Socket(const std::string& name) const
    {
        const std::string path = Path(name);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        EXPECT_LT(path.size(), sizeof address.sun_path);
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(0, bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address));
        close(fd);
        return path;
    }

    TestFiles::CTempDir files{"reason"};
};

bool HasLatinLetter(const std::string& text)
{
    for (const char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            return true;
    }
    return false;
}

} // namespace

TEST_F(FileReasonTest, EachRefusedFileHasItsReasonInChinese)
{
    struct Case {
        const char* name;
        std::string path;
        std::string reason;
    };
    const TestFiles::SSpecialFiles special = files.MakeSpecialFiles();
    std::vector<Case> cases = {
        {"empty file", Write("empty", ""), "文件为空"},
        {"named pipe", special.pipe, "不是普通文件"},
        {"folder", special.folder, "这是文件夹，不是文件"},
        {"device", "/dev/null", "不是普通文件"},
        {"socket", Socket("socket"), "不是普通文件"},
        {"dangling link", special.danglingLink, "链接指向的文件不存在"},
        {"missing file", Path("missing"), "文件不存在"},
        {"a file taken for a folder", Write("plain", "x") + "/inside", "文件不存在"},
        {"/proc file, size 0 with content", "/proc/version", "文件内容多于系统给出的大小0字节"},
    };
    // A /sys attribute: a page by its size, a line by its content.
    for (const char* sys : {"/sys/devices/system/cpu/online", "/sys/kernel/mm/transparent_hugepage/enabled"}) {
        struct stat info { };
        if (stat(sys, &info) == 0 && info.st_size == 4096) {
            cases.push_back({"/sys file, a page by its size", sys, "文件内容少于系统给出的大小4096字节"});
            break;
        }
    }
    // Root reads whatever the mode says.
    if (geteuid() != 0) {
        const std::string locked = Write("locked", "abc");
        ASSERT_EQ(0, chmod(locked.c_str(), 0));
        cases.push_back({"no permission", locked, "没有读取权限"});
    } else {
        std::cout << "run as root: the case without permission was left out\n";
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.path.rfind("/proc/", 0) == 0 && access(c.path.c_str(), R_OK) != 0)
            continue;
        Tarn::CFileSnapshot file;
        std::string error;
        EXPECT_FALSE(file.Open(c.path, &error));
        EXPECT_EQ(c.reason, error);
        EXPECT_FALSE(HasLatinLetter(error)) << error;
    }
}

// A UNIX socket is a file that is there but not a regular one: refused as
// such on every way in, the look before the open, with and without
// following links, and the system's own failure to open it.
TEST_F(FileReasonTest, ASocketIsNotARegularFile)
{
    const std::string path = Socket("socket");
    for (const bool noFollow : {false, true}) {
        SCOPED_TRACE(noFollow);
        std::string error;
        EXPECT_EQ(-1, Tarn::OpenRegularFile(path, nullptr, &error, noFollow));
        EXPECT_EQ("不是普通文件", error);
    }
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    const int failure = errno;
    ASSERT_EQ(-1, fd) << "a socket file opened";
    EXPECT_EQ("不是普通文件", Tarn::FileReasonText(Tarn::FileReasonOfError(path, failure))) << failure;
}

// A reason that only the system's failure tells is still said in Chinese.
TEST(FileReason, EveryReasonIsInChinese)
{
    const struct {
        int error;
        std::string reason;
    } errors[] = {
        {ENOENT, "文件不存在"},
        {ENOTDIR, "文件不存在"},
        {EACCES, "没有读取权限"},
        {EPERM, "没有读取权限"},
        {EISDIR, "这是文件夹，不是文件"},
        {ELOOP, "链接指向的文件不存在"},
        {EIO, "读取失败"},
        {EMFILE, "读取失败"},
        {ENXIO, "不是普通文件"},
        {ENODEV, "不是普通文件"},
    };
    for (const auto& e : errors) {
        SCOPED_TRACE(e.error);
        EXPECT_EQ(e.reason, Tarn::FileReasonText(Tarn::FileReasonOfError("/nonexistent/tarn-reason", e.error)));
    }
    for (const auto reason :
         {Tarn::TFileReason::Missing, Tarn::TFileReason::DanglingLink, Tarn::TFileReason::NoPermission,
          Tarn::TFileReason::Folder, Tarn::TFileReason::NotRegular, Tarn::TFileReason::Empty,
          Tarn::TFileReason::LongerThanItsSize, Tarn::TFileReason::ShorterThanItsSize, Tarn::TFileReason::ReadFailed})
        EXPECT_FALSE(HasLatinLetter(Tarn::FileReasonText(reason, 4096))) << Tarn::FileReasonText(reason, 4096);
}
