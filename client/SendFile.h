// A file taken for sending to a host: the one way the client takes a file
// whose bytes go to a host, for the host upgrade (read whole before the
// first request) and the module firmware (read while the body goes out)
// alike.
//
// The file is opened once, as one snapshot (Tarn::CFileSnapshot): its size
// is taken once, when it is opened, and exactly that many bytes are read;
// its identity is checked after every read, and a file that changes before
// its last byte was read fails the read. Why a file could not be taken is
// a value (SSendFileFault): the caller words it.
//
//   Iot::CSendFile file;
//   if (!file.Open(path, Iot::SFileSizeLimit{1, 8 << 20})) { ... *file.Fault() ... }
//   std::vector<char> data(size_t(file.Size()));
//   if (!file.ReadAll(data.data())) { ... *file.Fault() ... }
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "FileReason.h"
#include "FileSnapshot.h"

namespace Iot {

// The sizes a file may have to be sent: from `least` to `most` bytes.
struct SFileSizeLimit {
    int64_t least = 1;
    int64_t most = std::numeric_limits<int64_t>::max();

    bool Holds(int64_t size) const { return size >= least && size <= most; }
};

enum class ESendFileFault {
    // It could not be opened or read: `reason` says why.
    Unreadable,
    // Its size is outside the limit it was opened with, or it had no size
    // that could be judged: `size` when it had one, `reason` when it could
    // not be opened or its size told nothing of its content.
    Size,
    // It changed while it was read and had another size then (`size`).
    SizeChanged,
    // It changed otherwise while it was read (or was no longer there).
    Changed,
};

// Why a file could not be taken.
struct SSendFileFault {
    ESendFileFault kind = ESendFileFault::Unreadable;
    std::optional<Tarn::SFileReason> reason;
    std::optional<int64_t> size;

    bool operator==(const SSendFileFault& other) const = default;
};

class CSendFile {
public:
    CSendFile() = default;
    CSendFile(const CSendFile&) = delete;
    CSendFile& operator=(const CSendFile&) = delete;

    // Opens the file at `path` (its native form) as one snapshot. With
    // `sizes`, a file whose size is outside them is refused (Size), and so
    // is one without a size to judge: one that cannot be opened, or whose
    // size tells nothing of its content and is outside them (an empty
    // file, a /proc file that says 0 bytes). False with the reason in
    // Fault(); nothing is open then.
    bool Open(const std::string& path, std::optional<SFileSizeLimit> sizes = std::nullopt);
    // The same without a limit, the reason's text (FileReason.h, UTF-8) in
    // `error`.
    bool Open(const std::string& path, std::string* error);
    void Close();
    bool IsOpen() const { return snapshot.IsOpen(); }
    // The size taken at Open: exactly this many bytes are read.
    int64_t Size() const { return snapshot.Size(); }

    // Reads the whole file from its start into `buffer` (Size() bytes);
    // false with the reason in Fault() after a read error or a change.
    bool ReadAll(char* buffer);
    // Reads from the start again.
    bool Rewind() { return snapshot.Rewind(); }
    // Reads the next bytes, at most `length`: 0 at the end, and after a
    // read error or a change, with the reason in Fault() (nothing more is
    // read after either).
    size_t Read(char* buffer, size_t length);

    // True after a read error or a change.
    bool Failed() const { return snapshot.Failed(); }
    bool Changed() const { return snapshot.Changed(); }
    // Why the last Open refused the file or a read failed; none while the
    // file is taken as it was opened.
    const std::optional<SSendFileFault>& Fault() const { return fault; }

private:
    void NoteReadFault();

    Tarn::CFileSnapshot snapshot;
    std::optional<SSendFileFault> fault;
};

} // namespace Iot
