// Why a file that the program reads or sends could not be taken, in the
// operator's words: every such reason that reaches a window comes from the
// one table in FileReason.cpp (short Chinese, UTF-8), never from the
// system's English texts. The windows put it into their own texts
// ("打开文件<path>失败(<reason>)", "无法打开文件 \"<path>\". <reason>").
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Tarn {

enum class TFileReason {
    Missing, // no file at the path
    DanglingLink, // a symbolic link whose target is missing
    NoPermission, // the file (or a folder on its path) may not be read
    Folder, // a folder, not a file
    NotRegular, // a named pipe, a device or a socket
    Empty, // a file of no bytes
    LongerThanItsSize, // holds more than the size the system gives
    ShorterThanItsSize, // holds fewer than the size the system gives
    ReadFailed, // any other failure of the system
};

// The text of `reason`; `size` is the size the system gives (for the two
// size reasons).
std::string FileReasonText(TFileReason reason, int64_t size = 0);

// A reason as a value: what kept the file from being taken, and the size
// the system gave for it once the file was open (none when it could not be
// opened). Its text is FileReasonText of both.
struct SFileReason {
    TFileReason reason = TFileReason::ReadFailed;
    std::optional<int64_t> size;

    std::string Text() const { return FileReasonText(reason, size.value_or(0)); }
    bool operator==(const SFileReason& other) const = default;
};

// The reason for a look at, an open of or a read from `path` that failed
// with `error` (errno).
TFileReason FileReasonOfError(const std::string& path, int error);

// The texts by the names the file code has always used.
inline constexpr const char* kNotARegularFile = "不是普通文件";
inline constexpr const char* kEmptyFile = "文件为空";
std::string LongerThanItsSizeText(int64_t size);
std::string ShorterThanItsSizeText(int64_t size);

} // namespace Tarn
