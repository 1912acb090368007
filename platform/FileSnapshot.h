// A file whose bytes go to a host is taken as one snapshot: its identity
// (device, inode, size, modification and change time, to the nanosecond) is
// taken when it is opened and checked again after every read, on the file
// at its path. A file rewritten in place (even to the same size), replaced
// or removed while it is read is never taken for the one that was opened:
// the read fails and the file counts as changed.
//
//   Tarn::CFileSnapshot file;
//   if (!file.Open(path, &error)) { show "cannot open " + path + ": " + error; }
//   std::vector<char> data(size_t(file.Size()));
//   if (!file.ReadAll(data.data())) { file.Changed() ? "changed" : "cannot read"; }
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include "FileReason.h"
#include "ScopedSeam.h"

namespace Tarn {

// What tells one state of a file from another.
struct SFileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const SFileIdentity& other) const;
};
SFileIdentity FileIdentityOf(const struct stat& info);

class CFileSnapshot {
public:
    // ReadAll reads at most this many bytes at a time.
    static constexpr size_t kReadPiece = size_t{1} << 20;

    CFileSnapshot() = default;
    ~CFileSnapshot();
    CFileSnapshot(const CFileSnapshot&) = delete;
    CFileSnapshot& operator=(const CFileSnapshot&) = delete;

    // Opens a regular file for reading (OpenRegularFile: never waits, no
    // pipe or device) and takes its identity. False with the reason (UTF-8,
    // the operator's words of FileReason.h) when it cannot be: why the
    // system refused it, or one of the size reasons for a file whose size
    // tells nothing, which is refused
    // before anything is read from it: an empty file, and a file whose
    // content is longer or shorter than the size the system gives (a /proc
    // file that says 0 bytes and has content, a /sys file that says 4096
    // and holds a few).
    bool Open(const std::string& path, std::string* error);
    // Why the last Open refused the file, as a value (its Text is what Open
    // gave); the size the system gave is in it once the file was open.
    const SFileReason& Refusal() const { return refusal; }
    // True when the last Open refused the file for its size.
    bool RefusedForItsSize() const;
    void Close();
    bool IsOpen() const { return fd >= 0; }
    // The size taken at Open: exactly this many bytes are read.
    int64_t Size() const { return static_cast<int64_t>(identity.size); }

    // Reads from the start again.
    bool Rewind();
    // Reads the next bytes, at most `length` and never beyond Size(), and
    // checks the identity after the read. 0 at the end, after a read error
    // (Failed) or once the file changed (Changed); nothing more is read
    // after either.
    size_t Read(char* buffer, size_t length);
    // Reads the whole file from its start into `buffer` (Size() bytes), in
    // pieces of kReadPiece; false after a read error or a change.
    bool ReadAll(char* buffer);
    // True while the file at its path is still the opened file with the
    // identity taken at Open; false, and Changed from then on, otherwise.
    bool Unchanged();

    // True after a read error or a change.
    bool Failed() const { return failed || changed; }
    bool Changed() const { return changed; }
    // Once Changed: the size of the regular file that was at the path when
    // the change was found (the size taken at Open for a read that ended
    // before it); none when no regular file was there.
    std::optional<int64_t> SizeAtChange() const { return sizeAtChange; }

private:
    int fd = -1;
    std::string path;
    SFileIdentity identity;
    int64_t offset = 0;
    bool failed = false;
    bool changed = false;
    SFileReason refusal;
    std::optional<int64_t> sizeAtChange;
};

// The reasons Open gives for a file whose size tells nothing are kEmptyFile,
// LongerThanItsSizeText and ShorterThanItsSizeText (FileReason.h).

// For tests: called after every read of a snapshot that found the file
// unchanged, on the reading thread (a test rewrites the file there, as a
// second writer would while it is read). An empty hook calls nothing.
// Returns the previous hook.
using TSnapshotReadHook = std::function<void()>;
TSnapshotReadHook SetSnapshotReadHook(TSnapshotReadHook hook);
using CScopedSnapshotReadHook = Tarn::CScopedSeam<&SetSnapshotReadHook>;

} // namespace Tarn
