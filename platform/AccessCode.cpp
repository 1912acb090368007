#include "AccessCode.h"

#include <crypt.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>

namespace {

std::mutex g_mutex;
std::string g_path = kDefaultAccessCodePath;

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

bool ReadStoredHash(std::string* hash)
{
    std::ifstream in(AccessCodePath(), std::ios::binary);
    if (!in)
        return false;
    std::string line;
    std::getline(in, line);
    *hash = TrimLine(line);
    return !hash->empty();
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

std::string SetAccessCodePath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    std::string previous = std::move(g_path);
    g_path = path.empty() ? std::string(kDefaultAccessCodePath) : path;
    return previous;
}

AccessCheck CheckAccessCode(const std::string& typed)
{
    std::string stored;
    if (!ReadStoredHash(&stored))
        return AccessCheck::NotConfigured;
    // A stored line that is not a crypt(3) hash cannot be checked.
    if (stored[0] != '$')
        return AccessCheck::NotConfigured;
    if (typed.empty() || typed.find('\0') != std::string::npos)
        return AccessCheck::Wrong;
    auto data = std::make_unique<crypt_data>();
    std::memset(data.get(), 0, sizeof(crypt_data));
    const char* hashed = crypt_r(typed.c_str(), stored.c_str(), data.get());
    if (!hashed || hashed[0] == '*')
        return AccessCheck::NotConfigured;
    return SameText(hashed, stored) ? AccessCheck::Ok : AccessCheck::Wrong;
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

bool WriteAccessCodeFile(const std::string& path, const std::string& code, std::string* error)
{
    std::string line = HashAccessCode(code);
    if (line.empty()) {
        *error = code.empty() ? "the access code is empty" : "the access code cannot be hashed";
        return false;
    }
    line += '\n';
    std::string temp = path + ".new";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        *error = "cannot write " + temp + ": " + std::strerror(errno);
        return false;
    }
    ::fchmod(fd, 0644);
    bool ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    ok = (::fsync(fd) == 0) && ok;
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
        *error = "cannot write " + path + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}
