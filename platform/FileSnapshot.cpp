#include "FileSnapshot.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <optional>
#include <utility>

#include "RegularFile.h"

namespace Tarn {

namespace {

std::mutex g_hookMutex;
TSnapshotReadHook g_readHook;

void RunReadHook()
{
    TSnapshotReadHook hook;
    {
        const std::lock_guard<std::mutex> lock(g_hookMutex);
        hook = g_readHook;
    }
    if (hook)
        hook();
}

bool SameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Reads one byte at `at`: 1 there is one, 0 the file ends before, -1 the
// read failed.
int ByteAt(int fd, off_t at)
{
    char byte = 0;
    ssize_t got = 0;
    do {
        got = ::pread(fd, &byte, 1, at);
    } while (got < 0 && errno == EINTR);
    return got < 0 ? -1 : static_cast<int>(got);
}

// None when the content of the file open at `fd` ends exactly at `size`,
// else why not. Files of /proc and /sys give sizes that tell nothing of
// their content (0, or a page); a look at the last byte and the one after
// it tells.
std::optional<SFileReason> SizeFault(int fd, off_t size)
{
    const int after = ByteAt(fd, size);
    const int last = after == 0 && size > 0 ? ByteAt(fd, size - 1) : 1;
    if (after < 0 || last < 0)
        return SFileReason{TFileReason::ReadFailed, size};
    if (after > 0)
        return SFileReason{TFileReason::LongerThanItsSize, size};
    if (size == 0)
        return SFileReason{TFileReason::Empty, size};
    if (last == 0)
        return SFileReason{TFileReason::ShorterThanItsSize, size};
    return std::nullopt;
}

} // namespace

bool SFileIdentity::operator==(const SFileIdentity& other) const
{
    return device == other.device && inode == other.inode && size == other.size && SameTime(modified, other.modified) &&
        SameTime(changed, other.changed);
}

SFileIdentity FileIdentityOf(const struct stat& info)
{
    SFileIdentity identity;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    identity.size = info.st_size;
    identity.modified = info.st_mtim;
    identity.changed = info.st_ctim;
    return identity;
}

CFileSnapshot::~CFileSnapshot()
{
    Close();
}

bool CFileSnapshot::Open(const std::string& nativePath, std::string* error)
{
    Close();
    struct stat info { };
    const int opened = OpenRegularFileWithReason(nativePath, &info, &refusal);
    if (opened >= 0) {
        const std::optional<SFileReason> fault = SizeFault(opened, info.st_size);
        if (!fault) {
            fd = opened;
            path = nativePath;
            identity = FileIdentityOf(info);
            return true;
        }
        ::close(opened);
        refusal = *fault;
    }
    if (error)
        *error = refusal.Text();
    return false;
}

void CFileSnapshot::Close()
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
    path.clear();
    identity = SFileIdentity{};
    offset = 0;
    failed = false;
    changed = false;
    refusal = SFileReason{};
    sizeAtChange.reset();
}

bool CFileSnapshot::RefusedForItsSize() const
{
    const TFileReason why = refusal.reason;
    return fd < 0 &&
        (why == TFileReason::Empty || why == TFileReason::LongerThanItsSize || why == TFileReason::ShorterThanItsSize);
}

bool CFileSnapshot::Rewind()
{
    if (fd < 0 || Failed() || ::lseek(fd, 0, SEEK_SET) != 0)
        return false;
    offset = 0;
    return true;
}

bool CFileSnapshot::Unchanged()
{
    if (changed)
        return false;
    // The file at the path with the opened file's device and inode is the
    // opened file (which, held open, keeps its inode number to itself): one
    // look at the path tells both.
    struct stat named { };
    const bool looked = fd >= 0 && ::stat(path.c_str(), &named) == 0;
    if (!looked || !(FileIdentityOf(named) == identity)) {
        changed = true;
        if (looked && S_ISREG(named.st_mode))
            sizeAtChange = static_cast<int64_t>(named.st_size);
    }
    return !changed;
}

size_t CFileSnapshot::Read(char* buffer, size_t length)
{
    if (fd < 0 || Failed())
        return 0;
    const size_t want = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(length), Size() - offset));
    if (want == 0)
        return 0;
    ssize_t got = 0;
    do {
        got = ::read(fd, buffer, want);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        failed = true;
        return 0;
    }
    offset += got;
    // A file that ends before its size has changed, whatever its identity
    // says.
    if (!Unchanged())
        return 0;
    if (got == 0) {
        changed = true;
        sizeAtChange = Size();
        return 0;
    }
    RunReadHook();
    return static_cast<size_t>(got);
}

bool CFileSnapshot::ReadAll(char* buffer)
{
    if (!Rewind())
        return false;
    const size_t size = static_cast<size_t>(Size());
    size_t got = 0;
    while (got < size) {
        const size_t n = Read(buffer + got, std::min(kReadPiece, size - got));
        if (n == 0)
            return false;
        got += n;
    }
    return true;
}

TSnapshotReadHook SetSnapshotReadHook(TSnapshotReadHook hook)
{
    const std::lock_guard<std::mutex> lock(g_hookMutex);
    return std::exchange(g_readHook, std::move(hook));
}

} // namespace Tarn
