#include "AccessCode.h"

#include <crypt.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>

#include "RegularFile.h"

namespace Tarn {

namespace {

std::mutex g_mutex;
std::string g_path = kDefaultAccessCodePath;
uid_t g_owner = 0;

// Strips the line end and blanks around the stored hash.
std::string TrimLine(const std::string& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ')
        ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ')
        --end;
    return text.substr(begin, end - begin);
}

// Reads the stored line when the file can be trusted. A missing file (or
// folder) is no setting; anything else that is not a small regular file of
// root's, writable by root only, is untrusted.
AccessResult ReadStoredHash(std::string* hash)
{
    const std::string path = AccessCodePath();
    struct stat st { };
    const int fd = Tarn::OpenRegularFile(path, &st, nullptr, true);
    if (fd < 0) {
        struct stat look { };
        if (::lstat(path.c_str(), &look) != 0) {
            if (errno == ENOENT || errno == ENOTDIR)
                return AccessResult::Missing;
            return AccessResult::Unreadable;
        }
        return S_ISREG(look.st_mode) ? AccessResult::Unreadable : AccessResult::NotRegular;
    }
    AccessResult found = AccessResult::Checkable;
    if (st.st_uid != AccessCodeOwner())
        found = AccessResult::WrongOwner;
    else if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        found = AccessResult::WritableByOthers;
    else if (st.st_size > static_cast<off_t>(kMaxAccessCodeFileBytes))
        found = AccessResult::TooLarge;
    std::string text;
    if (found == AccessResult::Checkable) {
        // One byte more than allowed tells a file that grew since fstat.
        text.resize(kMaxAccessCodeFileBytes + 1);
        std::size_t got = 0;
        while (got < text.size()) {
            const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                found = AccessResult::Unreadable;
                break;
            }
            if (n == 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        if (got > kMaxAccessCodeFileBytes)
            found = AccessResult::TooLarge;
        text.resize(got);
    }
    ::close(fd);
    if (found != AccessResult::Checkable)
        return found;
    *hash = TrimLine(text.substr(0, text.find('\n')));
    return hash->empty() ? AccessResult::Empty : AccessResult::Checkable;
}

// True when crypt(3) took `stored` as a hash it can check: what it made
// of a code with it has the stored line's form (the same length, and the
// same method, parameters and salt up to the last "$"), so that the right
// code can give the stored line again.
bool UsableHash(const char* hashed, const std::string& stored)
{
    if (!hashed || hashed[0] == '*' || std::strlen(hashed) != stored.size())
        return false;
    const std::size_t salt = stored.rfind('$');
    return stored.compare(0, salt, hashed, salt) == 0;
}

// The folder of a file's path ("." for a bare name, "/" for one at the top).
std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Compares without stopping at the first difference.
bool SameText(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

std::string AccessCodePath()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_path;
}

std::string AccessCodeFolder()
{
    return FolderOf(AccessCodePath());
}

std::string SetAccessCodePath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    std::string previous = std::move(g_path);
    g_path = path.empty() ? std::string(kDefaultAccessCodePath) : path;
    return previous;
}

uid_t AccessCodeOwner()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_owner;
}

long long SetAccessCodeOwner(long long uid)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    const long long previous = g_owner;
    g_owner = uid < 0 ? 0 : static_cast<uid_t>(uid);
    return previous;
}

namespace {

// Reads the setting and, for a typed code (none for the state alone),
// compares it. The line is tried as a hash even without a code, so that one
// that cannot be checked is told before anybody is asked for a code.
AccessResult CheckSetting(const std::string* typed)
{
    std::string stored;
    const AccessResult file = ReadStoredHash(&stored);
    if (file != AccessResult::Checkable)
        return file;
    // A stored line that is not a crypt(3) hash cannot be checked.
    if (stored[0] != '$')
        return AccessResult::NotAHash;
    const bool typable = typed && !typed->empty() && typed->find('\0') == std::string::npos;
    auto data = std::make_unique<crypt_data>();
    std::memset(data.get(), 0, sizeof(crypt_data));
    const char* hashed = crypt_r(typable ? typed->c_str() : "", stored.c_str(), data.get());
    if (!UsableHash(hashed, stored))
        return AccessResult::UnusableHash;
    if (!typed)
        return AccessResult::Checkable;
    if (!typable)
        return AccessResult::Wrong;
    return SameText(hashed, stored) ? AccessResult::Matches : AccessResult::Wrong;
}

} // namespace

AccessResult AccessCodeSetting()
{
    return CheckSetting(nullptr);
}

AccessResult CheckAccessCode(const std::string& typed)
{
    return CheckSetting(&typed);
}

std::string HashAccessCode(const std::string& code)
{
    if (code.empty() || code.find('\0') != std::string::npos)
        return "";
    char salt[CRYPT_GENSALT_OUTPUT_SIZE];
    // SHA-512 crypt: available in every libcrypt; the salt comes from the
    // system's random source.
    if (!crypt_gensalt_rn("$6$", 0, nullptr, 0, salt, sizeof salt))
        return "";
    auto data = std::make_unique<crypt_data>();
    std::memset(data.get(), 0, sizeof(crypt_data));
    const char* hashed = crypt_r(code.c_str(), salt, data.get());
    if (!hashed || hashed[0] == '*')
        return "";
    return hashed;
}

namespace {

// A name no one can guess: 16 hexadecimal digits from the system's random
// source.
bool RandomSuffix(std::string* suffix)
{
    unsigned char bytes[8];
    if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes))
        return false;
    static const char digits[] = "0123456789abcdef";
    suffix->clear();
    for (unsigned char b : bytes) {
        suffix->push_back(digits[b >> 4]);
        suffix->push_back(digits[b & 15]);
    }
    return true;
}

bool WriteAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

bool PrepareAccessCodeFolder(const std::string& folder, std::string* error)
{
    if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
        *error = "cannot create " + folder + ": " + std::strerror(errno);
        return false;
    }
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st { };
    if (dir < 0 || ::fstat(dir, &st) != 0) {
        *error = "cannot open " + folder + ": " + std::strerror(errno);
        if (dir >= 0)
            ::close(dir);
        return false;
    }
    bool ok = true;
    if (st.st_uid != AccessCodeOwner()) {
        *error = folder + " is not owned by root: give it to root (or remove it) and run the tool again";
        ok = false;
    } else {
        // Every user's client reads the file, so others must be able to list
        // and enter the folder; whoever may write the folder may replace the
        // file.
        const mode_t mode = st.st_mode & 07777;
        const bool closed = (mode & (S_IROTH | S_IXOTH)) != (S_IROTH | S_IXOTH);
        const bool writable = (mode & (S_IWGRP | S_IWOTH)) != 0;
        if ((closed || writable) && ::fchmod(dir, 0755) != 0) {
            *error = "cannot set the mode of " + folder + ": " + std::strerror(errno);
            ok = false;
        }
    }
    ::close(dir);
    return ok;
}

bool WriteAccessCodeFile(const std::string& path, const std::string& code, std::string* error)
{
    std::string line = HashAccessCode(code);
    if (line.empty()) {
        *error = code.empty() ? "the access code is empty" : "the access code cannot be hashed";
        return false;
    }
    line += '\n';

    const std::string folder = FolderOf(path);
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") {
        *error = "cannot write " + path + ": no file name";
        return false;
    }
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        *error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }

    // O_EXCL with O_CREAT never opens an existing name, a symbolic link
    // included; another random name is tried when one is taken.
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        std::string suffix;
        if (!RandomSuffix(&suffix))
            break;
        temp = "." + name + "." + suffix;
        fd = ::openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        *error = "cannot create a temporary file in " + folder + ": " + std::strerror(errno);
        ::close(dir);
        return false;
    }
    // The mode does not depend on the caller's umask.
    bool ok = ::fchmod(fd, 0644) == 0 && WriteAll(fd, line) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::renameat(dir, temp.c_str(), dir, name.c_str()) == 0;
    if (!ok) {
        *error = "cannot write " + path + ": " + std::strerror(errno);
        ::unlinkat(dir, temp.c_str(), 0);
        ::close(dir);
        return false;
    }
    // The new name itself lasts only once the folder is on disk.
    ::fsync(dir);
    ::close(dir);
    return true;
}

} // namespace Tarn
