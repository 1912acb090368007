// A fresh folder for a test's files, removed with everything in it when the
// folder goes; and the files a test writes there, the special files that
// are no regular file among them. What cannot be made throws (the test
// fails with the reason), so a test never goes on with a file it lacks.
//
//   TestFiles::CTempDir files("upgrade");
//   const std::string script = files.Write("up.sql", "delete from t;");
//   const std::string old = files.WriteDatedBack("f", bytes); // a rewrite's time differs
//   const TestFiles::SSpecialFiles special = files.MakeSpecialFiles();
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace TestFiles {

// Sets both times of the file at `path` far back (2001), as a file that
// was there long before: a later change's time differs from them at any
// time stamp granularity. False when it could not.
inline bool DateBack(const std::string& path)
{
    const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    return ::utimensat(AT_FDCWD, path.c_str(), old, 0) == 0;
}

// Files that are there but are no regular file: a named pipe without a
// writer, a folder and a symbolic link to nothing.
struct SSpecialFiles {
    std::string pipe;
    std::string folder;
    std::string danglingLink;
};

class CTempDir {
public:
    // Makes /tmp/tarn-<tag>-XXXXXX.
    explicit CTempDir(const std::string& tag = "test")
    {
        std::string pattern = "/tmp/tarn-" + tag + "-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            Fail("cannot make a folder like " + pattern);
        dir = pattern;
    }
    ~CTempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    CTempDir(const CTempDir&) = delete;
    CTempDir& operator=(const CTempDir&) = delete;

    const std::string& Dir() const { return dir; }
    std::string Path(const std::string& name) const { return dir + "/" + name; }

    // Writes `bytes` as the whole of the file `name` (made or emptied
    // first); returns its path.
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        const std::string path = Path(name);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out)
            Fail("cannot write " + path);
        return path;
    }
    // A file of `size` bytes of `fill`.
    std::string WriteSized(const std::string& name, long long size, char fill = 'x') const
    {
        return Write(name, std::string(static_cast<size_t>(size), fill));
    }
    // Write, then DateBack.
    std::string WriteDatedBack(const std::string& name, const std::string& bytes) const
    {
        const std::string path = Write(name, bytes);
        if (!DateBack(path))
            Fail("cannot set the times of " + path);
        return path;
    }

    // Makes the special files under the names "pipe", "folder" and
    // "dangling" (to "gone", which is not there).
    SSpecialFiles MakeSpecialFiles() const
    {
        SSpecialFiles made{Path("pipe"), Path("folder"), Path("dangling")};
        if (::mkfifo(made.pipe.c_str(), 0600) != 0)
            Fail("cannot make the named pipe " + made.pipe);
        if (::mkdir(made.folder.c_str(), 0700) != 0)
            Fail("cannot make the folder " + made.folder);
        if (::symlink(Path("gone").c_str(), made.danglingLink.c_str()) != 0)
            Fail("cannot make the link " + made.danglingLink);
        return made;
    }

private:
    [[noreturn]] static void Fail(const std::string& what)
    {
        throw std::runtime_error(what + ": " + std::strerror(errno));
    }

    std::string dir;
};

} // namespace TestFiles
