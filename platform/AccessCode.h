// The access code of the installation, which guards the broadcast MAC
// setting, the host-type change and the module serial number.
//
// The code is never part of the program: an installer stores a salted hash
// of it in a root-owned file (one line in crypt(3) form, see README and the
// tarn-set-access-code tool). When the file is missing, unreadable or empty
// every guarded command is refused; an empty typed code never passes.
#pragma once

#include <string>

#include "ScopedSeam.h"

enum class AccessCheck {
    Ok,            // the typed code matches
    Wrong,         // a code is configured and the typed one differs
    NotConfigured, // no usable setting: everything is refused
};

// The installation file, by default /etc/tarnclient/access-code.
inline constexpr const char* kDefaultAccessCodePath = "/etc/tarnclient/access-code";
std::string AccessCodePath();
// Points the reader (and writer) at another file; an empty path restores the
// default. Returns the previous path. Tests use a temporary file.
std::string SetAccessCodePath(const std::string& path);
using CScopedAccessCodePath = CScopedSeam<&SetAccessCodePath>;

// Compares the typed code (case-sensitive, its bytes as given) with the
// stored hash of the current file.
AccessCheck CheckAccessCode(const std::string& typed);

// Makes the file's line for a code: a fresh random salt and its hash.
// Returns the empty text for an empty code or when hashing fails.
std::string HashAccessCode(const std::string& code);

// Writes the hash of `code` into `path` (mode 0644, replacing the file as a
// whole). False with a reason in *error when the code is empty or the file
// cannot be written.
bool WriteAccessCodeFile(const std::string& path, const std::string& code, std::string* error);
