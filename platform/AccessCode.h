// The access code of the installation, which guards the broadcast MAC
// setting, the host-type change and the module serial number.
//
// The code is never part of the program: an installer stores a salted hash
// of it in a root-owned file (one line in crypt(3) form, see README and the
// tarn-set-access-code tool). When the file is missing or empty, or its
// line is no hash that can be checked, every guarded command is refused; an
// empty typed code never passes. Whoever can write the file sets the code,
// so it is trusted only when it is a regular file of a small size, owned by
// root and writable by nobody else; otherwise everything is refused as well.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

#include "ScopedSeam.h"

namespace Tarn {

// What the installation's setting gives: whether a code can be checked at
// all and, for a typed code, whether it is the code. Every value but
// Checkable, Matches and Wrong refuses every guarded command, whatever is
// typed.
enum class AccessResult {
    Checkable, // (AccessCodeSetting) a typed code can be checked against the setting
    Matches, // (CheckAccessCode) the typed code is the code
    Wrong, // (CheckAccessCode) a code can be checked and the typed one differs
    // No usable setting (a trusted file, or none):
    Missing, // there is no file (or no folder)
    Empty, // the file holds no line, or a blank one
    NotAHash, // its line is no crypt(3) hash (a code written in by hand, say)
    UnusableHash, // its line looks like a hash that this system's crypt(3) cannot check
    // A file that cannot be trusted:
    NotRegular, // a symbolic link, named pipe, device or folder
    WrongOwner, // not owned by root
    WritableByOthers, // group or others may write it
    TooLarge, // more than kMaxAccessCodeFileBytes
    Unreadable, // it cannot be opened or read
};

// The file holds one short line; a larger one is not read at all.
inline constexpr std::size_t kMaxAccessCodeFileBytes = 4096;

// The installation file, by default /etc/tarnclient/access-code.
inline constexpr const char* kDefaultAccessCodeFolder = "/etc/tarnclient";
inline constexpr const char* kDefaultAccessCodePath = "/etc/tarnclient/access-code";
std::string AccessCodePath();
// The folder of the installation file, which the installer's tool prepares:
// the folder of AccessCodePath(), so that setting the path moves it too.
std::string AccessCodeFolder();
// Points the reader (and writer) at another file; an empty path restores the
// default. Returns the previous path. Tests use a temporary file.
std::string SetAccessCodePath(const std::string& path);
using CScopedAccessCodePath = Tarn::CScopedSeam<&SetAccessCodePath>;

// The owner the file must have: root. Tests, which cannot give a file away
// to another user and back, set another uid; a negative one restores root.
// Returns the previous owner.
uid_t AccessCodeOwner();
long long SetAccessCodeOwner(long long uid);
using CScopedAccessCodeOwner = Tarn::CScopedSeam<&SetAccessCodeOwner>;

// The state of the setting, before anybody is asked for a code: Checkable when
// the current file holds a hash that a typed code can be checked against,
// otherwise why every code is refused (never Wrong). The file is opened
// without following a symbolic link and without waiting, checked on the
// opened descriptor and read up to kMaxAccessCodeFileBytes.
AccessResult AccessCodeSetting();

// Compares the typed code (case-sensitive, its bytes as given) with the
// stored hash of the current file, read as AccessCodeSetting reads it:
// Matches, Wrong (an empty code included), or why no code can be checked.
AccessResult CheckAccessCode(const std::string& typed);

// Makes the file's line for a code: a fresh random salt and its hash.
// Returns the empty text for an empty code or when hashing fails.
std::string HashAccessCode(const std::string& code);

// The folder of the installation file as the installer's tool leaves it:
// created with mode 0755 whatever the umask; an existing folder of the
// file's owner (root) that others cannot list and enter, or that the group
// or others may write, is set to 0755; other modes are kept. False with a
// reason in *error when the folder cannot be made or mended, or when it is
// not a folder of that owner (then it is left alone).
bool PrepareAccessCodeFolder(const std::string& folder, std::string* error);

// Writes the hash of `code` into `path` (mode 0644, replacing the file as a
// whole). The line goes into a fresh temporary file of a random name in the
// same folder, created so that it never follows or reuses an existing name,
// synced and then renamed over `path`: a symbolic link planted at `path` is
// replaced, never written through. False with a reason in *error when the
// code is empty or the file cannot be written.
bool WriteAccessCodeFile(const std::string& path, const std::string& code, std::string* error);

} // namespace Tarn
