#include "RegularFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace Tarn {

namespace {

bool Fail(SFileReason* why, TFileReason reason)
{
    if (why)
        *why = SFileReason{reason, std::nullopt};
    return false;
}

// The reason for a failure of the system at `path`.
bool FailWith(SFileReason* why, const std::string& path, int code)
{
    return Fail(why, FileReasonOfError(path, code));
}

// A folder has a reason of its own; every other kind is named alike.
bool Regular(const struct stat& st, SFileReason* why)
{
    if (S_ISREG(st.st_mode))
        return true;
    return Fail(why, S_ISDIR(st.st_mode) ? TFileReason::Folder : TFileReason::NotRegular);
}

} // namespace

int OpenRegularFileWithReason(const std::string& path, struct stat* info, SFileReason* why, bool noFollow)
{
    // Looking first keeps devices from being opened at all (opening some has
    // effects of its own); the descriptor is checked again below.
    struct stat st { };
    const int looked = noFollow ? ::lstat(path.c_str(), &st) : ::stat(path.c_str(), &st);
    if (looked != 0) {
        FailWith(why, path, errno);
        return -1;
    }
    if (!Regular(st, why))
        return -1;

    int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (noFollow)
        flags |= O_NOFOLLOW;
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) {
        if (errno == ELOOP && noFollow)
            Fail(why, TFileReason::NotRegular);
        else
            FailWith(why, path, errno);
        return -1;
    }
    if (::fstat(fd, &st) != 0) {
        FailWith(why, path, errno);
        ::close(fd);
        return -1;
    }
    if (!Regular(st, why)) {
        ::close(fd);
        return -1;
    }
    // Reads of the regular file block as usual from here on.
    const int status = ::fcntl(fd, F_GETFL);
    if (status != -1)
        ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    if (info)
        *info = st;
    return fd;
}

int OpenRegularFile(const std::string& path, struct stat* info, std::string* error, bool noFollow)
{
    SFileReason why;
    const int fd = OpenRegularFileWithReason(path, info, &why, noFollow);
    if (fd < 0 && error)
        *error = why.Text();
    return fd;
}

std::FILE* OpenRegularFileStream(const std::string& path, int64_t* size, std::string* error)
{
    struct stat st { };
    const int fd = OpenRegularFile(path, &st, error);
    if (fd < 0)
        return nullptr;
    std::FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr) {
        if (error)
            *error = FileReasonText(FileReasonOfError(path, errno));
        ::close(fd);
        return nullptr;
    }
    if (size)
        *size = static_cast<int64_t>(st.st_size);
    return file;
}

} // namespace Tarn
