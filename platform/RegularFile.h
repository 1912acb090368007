// Opening a file whose bytes the program sends to a host or trusts: only a
// regular file is opened, and opening never waits. A named pipe without a
// writer would hold the caller for ever at open(), and a device such as
// /dev/zero never ends; both are refused before a byte is read.
//
//   struct stat info;
//   std::string error;
//   const int fd = Tarn::OpenRegularFile(path, &info, &error);
//   if (fd < 0) { show "cannot open " + path + ": " + error; }
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <cstdint>
#include <string>

#include "FileReason.h"

namespace Tarn {

// Opens `path` for reading when it is a regular file. The type is checked
// before the open and again on the opened descriptor (the path may be
// swapped in between), and the open itself does not block. Returns a
// descriptor (close-on-exec, reads block as usual) with `*info` taken from
// it; -1 with the reason in `*error` otherwise, in the operator's words
// (FileReason.h: a missing file, a dangling link, no permission, a folder,
// kNotARegularFile for a pipe, a device or a socket). With `noFollow` a
// symbolic link as the last part of the path is refused (kNotARegularFile),
// whatever it points at.
int OpenRegularFile(const std::string& path, struct stat* info, std::string* error, bool noFollow = false);
// The same, with the reason as a value (its text is what OpenRegularFile
// gives).
int OpenRegularFileWithReason(const std::string& path, struct stat* info, SFileReason* reason, bool noFollow = false);

// The same as a stdio stream opened "rb"; `*size` is the file's size.
std::FILE* OpenRegularFileStream(const std::string& path, int64_t* size, std::string* error);

} // namespace Tarn
