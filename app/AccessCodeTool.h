// The installer's tool that sets the access code (tarn-set-access-code):
// everything but the process around it, so that tests can run it with the
// access-code seams set.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// Runs the tool with the arguments after the program's name. Without
// --file it writes the installation file (AccessCodePath()), and only for
// the file's owner (AccessCodeOwner(), root): anybody else is told to use
// sudo before anything is read or written; it first prepares that file's
// folder (AccessCodeFolder(), created when missing, mode 0755). With
// --file PATH it writes PATH and touches no folder. The code is read from
// `in`, twice and without echo on a terminal (`tty`); messages go to `err`,
// naming the tool `program` as it was called. Returns the exit status.
int RunSetAccessCode(const std::vector<std::string>& args, const std::string& program, std::istream& in, bool tty,
                     std::ostream& err);
