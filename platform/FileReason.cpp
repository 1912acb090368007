/*
 * Turns an errno value into a reason and a reason into its text, each through one switch. Only
 * ENOENT needs a second look at the path, because it alone does not tell a missing file from a
 * broken link.
 */
#include "FileReason.h"

#include <sys/stat.h>

#include <cerrno>

namespace Tarn {

std::string FileReasonText(TFileReason reason, int64_t size)
{
    switch (reason) {
    case TFileReason::Missing:
        return "文件不存在";
    case TFileReason::DanglingLink:
        return "链接指向的文件不存在";
    case TFileReason::NoPermission:
        return "没有读取权限";
    case TFileReason::Folder:
        return "这是文件夹，不是文件";
    case TFileReason::NotRegular:
        return kNotARegularFile;
    case TFileReason::Empty:
        return kEmptyFile;
    case TFileReason::LongerThanItsSize:
        return "文件内容多于系统给出的大小" + std::to_string(size) + "字节";
    case TFileReason::ShorterThanItsSize:
        return "文件内容少于系统给出的大小" + std::to_string(size) + "字节";
    case TFileReason::ReadFailed:
        break;
    }
    // ReadFailed lands here, and so would a value outside the enumeration.
    return "读取失败";
}

TFileReason FileReasonOfError(const std::string& path, int error)
{
    switch (error) {
    case ENOENT: {
        // The path names a link whose target is gone.
        struct stat link { };
        // lstat examines the link itself, where stat would follow it and fail again. If a points
        // to an absent b, a gives DanglingLink; a dangling link higher up the path makes lstat
        // fail too, giving Missing.
        if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
            return TFileReason::DanglingLink;
        return TFileReason::Missing;
    }
    case ENOTDIR:
        return TFileReason::Missing;
    // Links that lead round in a circle never reach a file.
    case ELOOP:
        return TFileReason::DanglingLink;
    case EACCES:
    case EPERM:
        return TFileReason::NoPermission;
    case EISDIR:
        return TFileReason::Folder;
    case ENXIO:
    case ENODEV:
        return TFileReason::NotRegular;
    default:
        return TFileReason::ReadFailed;
    }
}

std::string LongerThanItsSizeText(int64_t size)
{
    return FileReasonText(TFileReason::LongerThanItsSize, size);
}

std::string ShorterThanItsSizeText(int64_t size)
{
    return FileReasonText(TFileReason::ShorterThanItsSize, size);
}

} // namespace Tarn
